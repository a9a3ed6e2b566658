/*
 * Stands between callers and another Dialogs object, handing each call on and returning that
 * object's answer unchanged. Message boxes and questions first have their text put through
 * bounded() and their title through visible_controls(). The step, text, file and print dialogs get
 * their arguments exactly as given.
 */
#include "bounded_dialogs.h"

#include "message_log.h"
#include "texts.h"

namespace kestavo {

using namespace Qt::StringLiterals;

// Only a reference is kept, so the wrapped dialogs must outlive this object.
BoundedDialogs::BoundedDialogs(Dialogs& boxes) : boxes_(boxes) {}

QString BoundedDialogs::bounded(const QString& text) const {
    constexpr qsizetype MAX = MessageLog::MAX_SHOWN_CHARS;
    // A text within the limit as a whole cannot hold a line over it, so it needs no splitting.
    if (text.size() <= MAX)
        return visible_lines(text);
    // The limit holds for each line, not for the sum: two lines of exactly MAX characters get
    // here, at 2 * MAX + 1 with the line break, yet neither is cut. A line of MAX + 1 loses one
    // character and gains the mark, which gives the length before the cut.
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.size() > MAX)
            //% "… (shortened, {len} characters in all)"
            line = line.first(MAX) + fill_placeholders(qtTrId("log_shortened_mark"),
                                                       {{u"len"_s, QString::number(line.size())}});
    // Made visible last, so that the cut and the count apply to the original characters and no
    // escape is cut in two.
    return visible_lines(lines.join(u'\n'));
}

void BoundedDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    boxes_.information(parent, visible_controls(title), bounded(text));
}

void BoundedDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    boxes_.warning(parent, visible_controls(title), bounded(text));
}

void BoundedDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    boxes_.error(parent, visible_controls(title), bounded(text));
}

bool BoundedDialogs::question(QWidget* parent, const QString& title, const QString& text,
                              bool default_yes) {
    return boxes_.question(parent, visible_controls(title), bounded(text), default_yes);
}

Dialogs::Unsaved BoundedDialogs::ask_unsaved(QWidget* parent, const QString& title,
                                             const QString& text) {
    return boxes_.ask_unsaved(parent, visible_controls(title), bounded(text));
}

std::optional<int> BoundedDialogs::ask_step(QWidget* parent, const QString& title,
                                            const QString& label, int value) {
    return boxes_.ask_step(parent, title, label, value);
}

QString BoundedDialogs::open_file_name(QWidget* parent, const QString& title, const QString& filter,
                                       const QString& folder) {
    return boxes_.open_file_name(parent, title, filter, folder);
}

QString BoundedDialogs::save_file_name(QWidget* parent, const QString& title,
                                       const QString& suggested, const QString& filter) {
    // The suggested name is not escaped or shortened, as either would change the name itself.
    return boxes_.save_file_name(parent, title, suggested, filter);
}

std::optional<QString> BoundedDialogs::ask_text(QWidget* parent, const QString& title,
                                                const QString& label, const QString& text) {
    return boxes_.ask_text(parent, title, label, text);
}

bool BoundedDialogs::print(QWidget* parent, const std::function<void(QPagedPaintDevice*)>& paint) {
    return boxes_.print(parent, paint);
}

} // namespace kestavo
