/*
 * Turns the module's raw lines into text, sorts them by prefix and checks the numbers in preset
 * reports. received_line() decodes a line, classify_line() decides its kind, and check_report()
 * splits a report into fields and reads each with read_decimal(). encode_frame() goes the other
 * way, from numbers to a hex frame. Apart from the preset list, built on first use, no state is
 * kept between calls.
 */
#include "protocol.h"

#include <QStringDecoder>

#include <limits>

namespace kestavo {

const QStringList& module_presets() {
    static const QStringList PRESETS = [] {
        QStringList out;
        for (int n = FIRST_PRESET; n <= LAST_PRESET; ++n)
            out << u'P' + QString::number(n);
        return out;
    }();
    return PRESETS;
}

QString decode_line(const QByteArray& bytes, bool* dropped) {
    // QStringDecoder has no mode that drops invalid input, but it can turn each
    // invalid sequence into U+0000. A genuine NUL byte is valid UTF-8, so the
    // line is decoded piecewise around NUL bytes and the NULs put back; every
    // U+0000 inside a piece then stands for invalid input and is removed.
    QString out;
    out.reserve(bytes.size());
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype nul = bytes.indexOf('\0', start);
        const qsizetype end = nul < 0 ? bytes.size() : nul;
        // A fresh decoder for each piece, so that nothing from the bytes before a NUL carries
        // over.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::ConvertInvalidToNull |
                                   QStringConverter::Flag::ConvertInitialBom);
        QString piece = decoder.decode(QByteArrayView(bytes).sliced(start, end - start));
        // The flag is set but not cleared here, so the caller must start it at false.
        if (dropped && piece.contains(QChar(u'\0')))
            *dropped = true;
        piece.remove(QChar(u'\0'));
        out += piece;
        if (nul < 0)
            break;
        out += QChar(u'\0');
        start = nul + 1;
    }
    return trim_unicode(out);
}

QString received_line(const QByteArray& bytes) {
    bool dropped = false;
    QString line = decode_line(bytes, &dropped);
    if (!dropped || classify_line(line) != LineClass::PresetReport)
        return line;
    // Dropping a bad byte between 1 and 2 would turn a damaged field into a believable 12.
    // Decoding again leaves U+FFFD in its place, which read_decimal() rejects as no digit.
    return trim_unicode(QString::fromUtf8(bytes));
}

QString trim_unicode(QStringView text) {
    // QChar::isSpace covers exactly Unicode White_Space: Zs, Zl, Zp, the ASCII
    // controls 9..13 and U+0085, which includes the ideographic space U+3000.
    return text.trimmed().toString();
}

// Written by hand: QString::toLongLong() and std::from_chars read ASCII digits
// only, and the full-width digits of a Chinese input method must count too.
DecimalReading read_decimal(QStringView text) {
    DecimalReading r;
    // Decimal digits outside the Basic Multilingual Plane take two QChars, so the text is read by
    // code point.
    const QList<uint> code_points = text.toUcs4();
    qsizetype i = 0;
    bool negative = false;
    if (!code_points.isEmpty() && (code_points[0] == U'+' || code_points[0] == U'-')) {
        negative = (code_points[0] == U'-');
        i = 1;
    }
    if (i >= code_points.size())
        return r;
    // Accumulate as a negative number so that INT64_MIN is reachable.
    std::int64_t acc = 0;
    bool overflow = false;
    QString digits;
    for (; i < code_points.size(); ++i) {
        const char32_t c = code_points[i];
        if (QChar::category(c) != QChar::Number_DecimalDigit)
            return r;
        const int d = QChar::digitValue(c);
        if (d < 0 || d > 9)
            return r;
        if (digits.isEmpty() && d == 0) {
            // leading zero: keeps the plain form short
        } else {
            digits += QChar(u'0' + d);
        }
        // After an overflow the loop goes on: r.plain still needs all the digits, and a later
        // non-digit still ends the reading as no integer.
        if (!overflow) {
            // The division rounds toward zero, which makes the limit exact: with acc at
            // -922337203685477580, a digit 8 passes and gives INT64_MIN, while 9 overflows.
            if (acc < (std::numeric_limits<std::int64_t>::min() + d) / 10)
                overflow = true;
            else
                acc = acc * 10 - d;
        }
    }
    // Input of zeros alone collected no digits above; "000" becomes "0".
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    // 9223372036854775808 fits the negative accumulator but has no positive int64 form, and
    // negating it below would overflow.
    if (!overflow && !negative && acc == std::numeric_limits<std::int64_t>::min())
        overflow = true;
    r.plain = (negative && digits != QLatin1String("0")) ? QLatin1Char('-') + digits : digits;
    if (overflow) {
        r.status = DecimalReading::Overflow;
        return r;
    }
    r.status = DecimalReading::Ok;
    r.value = negative ? acc : -acc;
    return r;
}

namespace {
bool starts_with_report_prefix(QStringView line) {
    // digitValue() also accepts full-width digits, hence the separate test that the character is
    // ASCII.
    return line.size() >= 3 && line[0] == u'P' && line[1].digitValue() >= FIRST_PRESET &&
           line[1].digitValue() <= LAST_PRESET && line[1].unicode() < 0x80 && line[2] == u'=';
}
} // namespace

LineClass classify_line(QStringView line) {
    if (starts_with_report_prefix(line))
        return LineClass::PresetReport;
    if (line.startsWith(u"Recv Success"))
        return LineClass::Acknowledgement;
    // Must follow the test for "Recv Success", which begins with the same word.
    if (line.startsWith(u"Recv"))
        return LineClass::OtherReceiveNotice;
    return LineClass::Other;
}

bool is_forwarded_line(QStringView line) {
    return !line.isEmpty() && classify_line(line) != LineClass::Other;
}

bool is_acceptance(QStringView line) {
    return classify_line(line) == LineClass::Acknowledgement;
}

bool is_module_answer(QStringView line) {
    return is_acceptance(line) || line.startsWith(u"Recv Error");
}

ReportCheck check_report(QStringView line) {
    ReportCheck c;
    if (!starts_with_report_prefix(line) || !line.contains(u','))
        return c;
    QStringView payload = line.sliced(line.indexOf(u'=') + 1);
    // Semicolons are stripped at the ends only: ";1,2;;" becomes "1,2", while one inside a field
    // makes that field no integer.
    while (payload.startsWith(u';'))
        payload = payload.sliced(1);
    while (payload.endsWith(u';'))
        payload.chop(1);
    const auto fields = payload.split(u',');
    c.field_count = int(fields.size());
    if (fields.size() != REPORT_FIELD_COUNT) {
        c.outcome = ReportCheck::LengthError;
        return c;
    }
    for (int i = 0; i < REPORT_FIELD_COUNT; ++i) {
        const DecimalReading r = read_decimal(fields[i].trimmed());
        // A field that is no integer ends the check at once, even after an overflowing one, and
        // values keeps what was read before it.
        if (r.status == DecimalReading::NotInteger) {
            c.outcome = ReportCheck::FormatError;
            return c;
        }
        // Only the first overflowing field is recorded, counted from 1 so that 0 can mean none.
        if (r.status == DecimalReading::Overflow && c.bad_field == 0) {
            c.bad_field = i + 1;
            c.bad_number = r.plain;
        }
        c.values[i] = r.value;
    }
    c.outcome = c.bad_field ? ReportCheck::RangeError : ReportCheck::Report;
    // A report with a number out of range hands on no values, not even those that were read.
    if (c.bad_field)
        c.values = {};
    return c;
}

FrameEncoding encode_frame(const FrameValues& values) {
    FrameEncoding e;
    QByteArray bytes;
    bytes.reserve(REPORT_FIELD_COUNT);
    for (int i = 0; i < REPORT_FIELD_COUNT; ++i) {
        if (!fits_frame_byte(values[i])) {
            // Counted from 0, unlike bad_field in check_report().
            e.bad_index = i;
            e.bad_value = values[i];
            return e;
        }
        bytes.append(char(values[i]));
    }
    // The first value appears twice, in decimal after the P and as the first hex byte: 1, 16, 255
    // begins "P1#0110ff".
    e.frame = "P" + QByteArray::number(values[0]) + "#" + bytes.toHex() + ";";
    e.ok = true;
    return e;
}

FrameField frame_field(int index) {
    if (index <= 0)
        return {};
    // Indexes from 1 on fall into groups of three, the group counted from 1 and the place in it
    // from 0: index 5 gives group 2, place 1.
    return {(index - 1) / 3 + 1, (index - 1) % 3};
}

} // namespace kestavo
