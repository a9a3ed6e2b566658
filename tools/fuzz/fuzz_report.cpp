// libFuzzer target: received bytes through the line decoder, the receiver's
// filter and the report check. Besides crashes and sanitizer reports it
// checks that every accepted report really has the report grammar, and that
// frames round-trip.
#include "finding.h"
#include "protocol.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kestavo;

namespace {

// An independent reading of the grammar: prefix, at least one comma, 25
// fields after ';' are stripped from both ends, each a sign and Nd digits.
bool matches_grammar(const QString& line, ReportValues* values) {
    static const QRegularExpression prefix(QStringLiteral("^P[1-4]="));
    static const QRegularExpression field(QStringLiteral("^[+-]?\\p{Nd}+$"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    if (!prefix.match(line).hasMatch() || !line.contains(QLatin1Char(',')))
        return false;
    QString payload = line.mid(line.indexOf(QLatin1Char('=')) + 1);
    while (payload.startsWith(QLatin1Char(';')))
        payload.remove(0, 1);
    while (payload.endsWith(QLatin1Char(';')))
        payload.chop(1);
    const QStringList fields = payload.split(QLatin1Char(','));
    if (fields.size() != REPORT_FIELD_COUNT)
        return false;
    for (int i = 0; i < REPORT_FIELD_COUNT; ++i) {
        const QString f = fields[i].trimmed();
        if (!field.match(f).hasMatch())
            return false;
        // the value, summed digit by digit in 128 bits
        __int128 v = 0;
        bool neg = false;
        const QList<uint> cps = f.toUcs4();
        for (uint c : cps) {
            if (c == '-' || c == '+') {
                neg = c == '-';
                continue;
            }
            v = v * 10 + QChar::digitValue(char32_t(c));
            if (v > (__int128(1) << 64))
                return false; // too large: not a report (a range error)
        }
        if (neg)
            v = -v;
        if (v > INT64_MAX || v < INT64_MIN)
            return false;
        (*values)[size_t(i)] = std::int64_t(v);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString line = decode_line(bytes);
    if (line != line.trimmed())
        fail("decoded line not trimmed");
    if (line.contains(QChar(0xFFFD)) && !bytes.contains("\xef\xbf\xbd"))
        fail("replacement character made up");
    (void)is_forwarded_line(line);

    const ReportCheck c = check_report(line);
    ReportValues expected{};
    const bool grammar = matches_grammar(line, &expected);
    if ((c.outcome == ReportCheck::Report) != grammar)
        fail("report check disagrees with the grammar");
    if (grammar && c.values != expected)
        fail("report values differ");

    if (c.outcome == ReportCheck::Report) {
        const FrameEncoding e = encode_frame(c.values);
        bool fits = true;
        for (auto v : c.values)
            fits = fits && v >= 0 && v <= 255;
        if (e.ok != fits)
            fail("frame accepted a value outside a byte, or refused a good one");
        if (e.ok) {
            const QByteArray hex = e.frame.mid(e.frame.indexOf('#') + 1).chopped(1);
            const QByteArray raw = QByteArray::fromHex(hex);
            if (raw.size() != REPORT_FIELD_COUNT || hex != hex.toLower() || !e.frame.endsWith(';'))
                fail("frame layout");
            for (int i = 0; i < REPORT_FIELD_COUNT; ++i)
                if (static_cast<unsigned char>(raw[i]) != c.values[size_t(i)])
                    fail("frame byte");
        }
    }

    const QString text = QString::fromUtf8(bytes);
    const DecimalReading r = read_decimal(text);
    if (r.status == DecimalReading::Ok && r.plain != QString::number(r.value))
        fail("plain form of a number");
    return 0;
}
