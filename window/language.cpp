#include "language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace kestavo {

using namespace Qt::StringLiterals;

Language::Language(QObject* parent) : QObject(parent) {
    follow_with_qt();
}

Language::~Language() {
    if (installed_)
        QCoreApplication::removeTranslator(qt_texts_);
}

QString Language::operation_id(const QString& key, const Placeholders& values) {
    QStringList parts{key};
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        parts << it.key() + u'=' + it.value();
    return parts.join(u'|');
}

QString Language::operation(const QString& id) const {
    const QStringList parts = id.split(u'|');
    if (parts.isEmpty() || parts.first().isEmpty())
        return {};
    Placeholders values;
    for (const QString& p : parts.mid(1)) {
        const qsizetype eq = p.indexOf(u'=');
        if (eq > 0)
            values.insert(p.first(eq), p.sliced(eq + 1));
    }
    return format(parts.first(), values);
}

void Language::set_code(const QString& code) {
    code_ = code;
    follow_with_qt();
    emit changed();
}

void Language::follow_with_qt() {
    // Qt's texts are English of themselves; Chinese comes from Qt's own
    // translation (Debian: qt6-translations-l10n). Without it, Qt's few
    // texts stay English and everything of this program is still Chinese.
    const bool want = code_ == LANG_ZH;
    if (want == installed_)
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
        installed_ = QCoreApplication::installTranslator(qt_texts_);
    } else {
        QCoreApplication::removeTranslator(qt_texts_);
        installed_ = false;
    }
}

} // namespace kestavo
