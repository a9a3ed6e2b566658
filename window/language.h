// The window's current language and the texts looked up in it.
#pragma once

#include "text_catalogue.h"

#include <QObject>

namespace kestavo {

class Language : public QObject {
    Q_OBJECT
public:
    explicit Language(QObject* parent = nullptr) : QObject(parent) {}

    const QString& code() const { return code_; }
    void set_code(const QString& code) {
        code_ = code;
        emit changed();
    }
    QString text(const QString& key) const { return kestavo::text(code_, key); }
    QString format(const QString& key, const Placeholders& values) const {
        return format_text(code_, key, values);
    }

signals:
    void changed();

private:
    QString code_ = LANG_ZH;
};

} // namespace kestavo
