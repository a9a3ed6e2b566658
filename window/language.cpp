#include "language.h"

#include "mapping_model.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace kestavo {

using namespace Qt::StringLiterals;

Language::Language(const QString& code, QObject* parent) : QObject(parent), code_(code) {
    install();
}

Language::~Language() {
    QCoreApplication::removeTranslator(texts_);
    if (qt_installed_)
        QCoreApplication::removeTranslator(qt_texts_);
}

QString Language::system_code() {
    return QLocale::system().language() == QLocale::Chinese ? LANG_ZH : LANG_EN;
}

QString Language::locale_name(const QString& code) {
    return code == LANG_ZH ? u"zh_CN"_s : u"en"_s;
}

void Language::set_code(const QString& code) {
    if (code == code_)
        return;
    code_ = code;
    install();
    emit changed();
}

void Language::install() {
    // The new translator goes in before the old one leaves, so that no
    // widget ever retranslates to bare text ids in between.
    QTranslator* texts = install_texts(locale_name(code_), this);
    if (!texts)
        qCritical("kestavo: the %s texts are missing from the program", qPrintable(code_));
    if (texts_) {
        QCoreApplication::removeTranslator(texts_);
        delete texts_;
    }
    texts_ = texts;

    // Qt's texts are English of themselves; Chinese comes from Qt's own
    // translation (Debian: qt6-translations-l10n). Without it, Qt's few
    // texts stay English and everything of this program is still Chinese.
    const bool want = code_ == LANG_ZH;
    if (want == qt_installed_)
        return;
    if (want) {
        if (!qt_texts_) {
            qt_texts_ = new QTranslator(this);
            if (!qt_texts_->load(u"qtbase_zh_CN"_s,
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                return; // not installed: nothing to switch
        }
        if (qt_texts_->isEmpty())
            return;
        qt_installed_ = QCoreApplication::installTranslator(qt_texts_);
    } else {
        QCoreApplication::removeTranslator(qt_texts_);
        qt_installed_ = false;
    }
}

QString column_text(int column) {
    switch (column) {
    case MappingModel::COL_PRESET_CV:
        //% "row label"
        return qtTrId("field_label");
    case MappingModel::COL_NAME:
        //% "name"
        return qtTrId("field_name");
    default:
        return fields::text(fields::field_of(column));
    }
}

} // namespace kestavo
