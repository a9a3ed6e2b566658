// Message boxes whose texts are bounded and shown as log lines are: a line of
// a box longer than MessageLog::MAX_SHOWN_CHARS is shortened with the same
// mark and its full length, so that no box runs off the screen whatever a
// file or the module held, and hidden characters (a file name's reordering
// mark) are shown as escapes. Everything else is passed on to the boxes it
// wraps.
#pragma once

#include "dialogs.h"

namespace kestavo {

class BoundedDialogs : public Dialogs {
public:
    explicit BoundedDialogs(Dialogs& boxes);

    void information(QWidget* parent, const QString& title, const QString& text) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text,
                  bool default_yes = true) override;
    Unsaved ask_unsaved(QWidget* parent, const QString& title, const QString& text) override;
    std::optional<int> ask_step(QWidget* parent, const QString& title, const QString& label,
                                int value) override;
    QString open_file_name(QWidget* parent, const QString& title, const QString& filter,
                           const QString& folder) override;
    QString save_file_name(QWidget* parent, const QString& title, const QString& suggested,
                           const QString& filter) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) override;
    bool print(QWidget* parent, const std::function<void(QPagedPaintDevice*)>& paint) override;

    QString bounded(const QString& text) const;

private:
    Dialogs& boxes_;
};

} // namespace kestavo
