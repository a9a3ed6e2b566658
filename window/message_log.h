// The message log: one line per event, "[source] [time] text", error lines
// red with "[ERROR]" in place of the time. Whatever a line holds, it stays
// one line and reads as it is: hidden characters are shown as escapes
// (visible_controls), and a very long text is shortened with a mark and its length. The
// newest lines are kept; older ones go once there are too many.
#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

namespace kestavo {

// A line's source: the same in every language, part of the line's form.
inline const QString SOURCE_HELPER = QStringLiteral("Helper");
inline const QString SOURCE_MODULE = QStringLiteral("Module");

class MessageLog : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int KEEP_LINES = 10000;
    // Lines beyond KEEP_LINES before the oldest are removed, in one go.
    static constexpr int TRIM_SLACK = 1000;
    static constexpr int MAX_SHOWN_CHARS = 512;
    static constexpr int LINES_SHOWN = 8;

    explicit MessageLog(QWidget* parent = nullptr);

    void log(const QString& content, bool is_error = false, const QString& source = SOURCE_HELPER);

    // Lines now in the log, the note about removed lines not counted.
    int line_count() const { return lines_; }

    QSize sizeHint() const override; // eight lines high
    // A line's height as drawn, Chinese characters and all.
    int line_height() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QString shown(const QString& content) const;
    void fit_lines();
    // The cursor at the start of a new line at the end.
    QTextCursor new_line();
    void trim();
    static void write_line(const QString& source, const QString& stamp, const QString& text,
                           const QTextCharFormat& format, QTextCursor& cursor);

    int lines_ = 0;
    bool note_shown_ = false;
};

} // namespace kestavo
