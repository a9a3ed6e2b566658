// The window's current language and the texts looked up in it. Qt's own
// texts (the buttons of message boxes, the file dialog) follow it through
// Qt's translations of its own, where the system has them.
#pragma once

#include "text_catalogue.h"

#include <QObject>

class QTranslator;

namespace kestavo {

class Language : public QObject {
    Q_OBJECT
public:
    explicit Language(QObject* parent = nullptr);
    ~Language() override;

    const QString& code() const { return code_; }
    void set_code(const QString& code);
    QString text(const QString& key) const { return kestavo::text(code_, key); }
    QString format(const QString& key, const Placeholders& values) const {
        return format_text(code_, key, values);
    }

    // An operation's name as the history keeps it: a text key and its
    // values, so that it shows in whichever language is current when it is
    // shown (an undo entry, a log line after a switch).
    static QString operation_id(const QString& key, const Placeholders& values = {});
    QString operation(const QString& id) const;

signals:
    void changed();

private:
    void follow_with_qt();

    QString code_ = LANG_ZH;
    QTranslator* qt_texts_ = nullptr; // Qt's Chinese texts, installed while zh
    bool installed_ = false;
};

} // namespace kestavo
