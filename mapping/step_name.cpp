/*
 * Percent-encodes the id, keys and values one by one before joining them, so that decoded() can
 * split on the bare separators first and decode each piece afterwards.
 */
#include "step_name.h"

#include <QStringList>

#include <algorithm>

namespace kestavo {

namespace {

QString encode(const QString& text) {
    // Percent-encoding leaves pure ASCII, so Latin-1 loses nothing: "a|b" becomes "a%7Cb".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

QString decode(QStringView text) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
}

} // namespace

StepName::StepName(const char* id, const Placeholders& values) : id_(id), values_(values) {}

QString StepName::encoded() const {
    // id|key=value|key=value, the keys in order so that a name encodes one
    // way; '|' and '=' inside a key or value are percent-encoded.
    QStringList parts{encode(QString::fromLatin1(id_))};
    QStringList keys = values_.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys)
        parts << encode(key) + u'=' + encode(values_.value(key));
    return parts.join(u'|');
}

StepName StepName::decoded(const QString& text) {
    StepName out;
    // split() yields at least one part, so first() holds even for empty text, which gives an empty
    // id.
    const QStringList parts = text.split(u'|');
    out.id_ = decode(parts.first()).toLatin1();
    for (const QString& part : parts.mid(1)) {
        const qsizetype eq = part.indexOf(u'=');
        // A part with no '=' or an empty key is dropped; "place=" is kept with an empty value.
        if (eq > 0)
            out.values_.insert(decode(QStringView(part).first(eq)),
                               decode(QStringView(part).sliced(eq + 1)));
    }
    return out;
}

QString StepName::shown() const {
    if (id_.isEmpty())
        return {};
    return fill_placeholders(qtTrId(id_.constData()), values_);
}

} // namespace kestavo
