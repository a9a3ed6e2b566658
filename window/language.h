// The window's language: Chinese ("zh", the default) or English ("en").
// Every text of the program is a text id looked up with qtTrId() in the
// translations compiled into it (res/translations/*.ts); switching installs
// the other language's translator, and Qt sends every widget a
// QEvent::LanguageChange. Qt's own texts (the buttons of message boxes, the
// file dialog) follow through Qt's translations of its own, where the system
// has them.
#pragma once

#include "texts.h"

#include <QObject>
#include <QString>

class QTranslator;

namespace kestavo {

inline const QString LANG_ZH = QStringLiteral("zh");
inline const QString LANG_EN = QStringLiteral("en");

class Language : public QObject {
    Q_OBJECT
public:
    // Installs the texts of code (LANG_ZH or LANG_EN).
    explicit Language(const QString& code = LANG_ZH, QObject* parent = nullptr);
    ~Language() override;

    const QString& code() const { return code_; }
    void set_code(const QString& code);

    // The language of the system's locale: zh for Chinese, else en.
    static QString system_code();
    // The translation file's locale of a code ("zh_CN", "en").
    static QString locale_name(const QString& code);

signals:
    void changed();

private:
    void install();

    QString code_;
    QTranslator* texts_ = nullptr;    // this program's
    QTranslator* qt_texts_ = nullptr; // Qt's own Chinese, while zh
    bool qt_installed_ = false;
};

// The name of a table column as a sentence names it ("MIDI channel").
QString column_text(int column);

} // namespace kestavo
