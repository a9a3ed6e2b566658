#include "message_log.h"

#include "appearance.h"
#include "fonts.h"
#include "texts.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <QTime>

namespace kestavo {

using namespace Qt::StringLiterals;

MessageLog::MessageLog(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(u"log_text"_s);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(log_font());
    setFocusPolicy(Qt::ClickFocus);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The log is never edited; an undo history would keep every line twice.
    document()->setUndoRedoEnabled(false);
    fit_lines();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

int MessageLog::line_height() const {
    // A line as the log draws it: its Chinese characters come from another
    // face, whose ascent and descent make the line taller than the log's own
    // font says.
    QTextLayout line(u"[Helper] [00:00:00] 模块接收：Recv Success P1 — 已加载"_s, font());
    line.setCacheEnabled(false);
    line.beginLayout();
    const QTextLine first = line.createLine();
    line.endLayout();
    return std::max(QFontMetrics(font()).lineSpacing(), int(std::ceil(first.height())));
}

void MessageLog::fit_lines() {
    const int line = line_height();
    const int margins = int(document()->documentMargin() * 2) + frameWidth() * 2;
    // Eight whole lines; on a short screen it gives up to five of them to
    // the table, and the window scrolls below that.
    setMinimumHeight(line * 3 + margins);
    // One pixel more: the edit counts the lines that fit above its bottom
    // margin less one pixel, and would scroll the newest eight to seven.
    setMaximumHeight(line * LINES_SHOWN + margins + 1);
}

QSize MessageLog::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), maximumHeight()};
}

QString MessageLog::shown(const QString& content) const {
    // Shortened before escaping, so that a long line costs no more than a
    // short one; what is kept is then escaped.
    if (content.size() <= MAX_SHOWN_CHARS)
        return visible_controls(content);
    return visible_controls(QStringView(content).first(MAX_SHOWN_CHARS)) +
           //% "… (shortened, {len} characters in all)"
           fill_placeholders(qtTrId("log_shortened_mark"),
                             {{u"len"_s, QString::number(content.size())}});
}

void MessageLog::write_line(const QString& source, const QString& stamp, const QString& text,
                            const QTextCharFormat& format, QTextCursor& cursor) {
    // "[source] [stamp] text". The space after the stamp is the Chinese
    // face's: every line is then as tall as a line with Chinese characters,
    // whatever it holds, and the log's eight lines are eight whole lines.
    QTextCharFormat tall = format;
    tall.setFont(log_line_font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    cursor.insertText(u"["_s + source + u"] ["_s + stamp + u"]"_s, format);
    cursor.insertText(u" "_s, tall);
    cursor.insertText(text, format);
}

QTextCursor MessageLog::new_line() {
    // Every line in a block of its own; no empty line waits at the end (it
    // would take one of the eight).
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock();
    return cursor;
}

void MessageLog::log(const QString& content, bool is_error, const QString& source) {
    // Inserted as plain text: lines from the module are shown as they came,
    // never read as markup. The pane is read-only for the user only.
    const QString stamp = is_error ? u"ERROR"_s : QTime::currentTime().toString(u"HH:mm:ss"_s);
    QTextCharFormat format;
    if (is_error)
        format.setForeground(Appearance::error_colour(palette()));
    QTextCursor cursor = new_line();
    write_line(visible_controls(source), stamp, shown(content), format, cursor);
    ++lines_;
    if (is_error) {
        // A screen reader is told of a new error: the log's description
        // becomes the line, and an alert is raised for it.
        setAccessibleDescription(shown(content));
        QAccessibleEvent described(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
    if (lines_ > KEEP_LINES + TRIM_SLACK)
        trim();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void MessageLog::trim() {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    if (!note_shown_) {
        // Said once, at the top, where the removed lines were.
        //% "Older log lines were removed; the newest {count} lines are kept"
        write_line(SOURCE_HELPER, QTime::currentTime().toString(u"HH:mm:ss"_s),
                   fill_placeholders(qtTrId("log_trimmed_note"),
                                     {{u"count"_s, QString::number(KEEP_LINES)}}),
                   QTextCharFormat(), cursor);
        cursor.insertBlock(); // the oldest line is the next one now
        note_shown_ = true;
    } else {
        cursor.movePosition(QTextCursor::NextBlock);
    }
    // The cursor now stands at the start of the oldest line.
    const int remove = lines_ - KEEP_LINES;
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, remove);
    cursor.removeSelectedText();
    lines_ -= remove;
}

void MessageLog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // Error lines take the red that reads on the new background.
        const QColor now = Appearance::error_colour(palette());
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.charFormat().hasProperty(QTextFormat::ForegroundBrush) &&
                    f.charFormat().foreground().color() != now) {
                    QTextCursor c(document());
                    c.setPosition(f.position());
                    c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                    QTextCharFormat format;
                    format.setForeground(now);
                    c.mergeCharFormat(format);
                }
            }
    }
    if (event->type() == QEvent::FontChange)
        fit_lines();
    QPlainTextEdit::changeEvent(event);
}

} // namespace kestavo
