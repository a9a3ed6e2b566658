// The wire protocol spoken with the Kestavo module: line settings, decoding of
// received lines, the preset report grammar and the preset frame layout.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestavo {

// The module's presets, P1 to P4: what it reports, holds and takes, in the
// order an upload sends them.
inline constexpr int FIRST_PRESET = 1;
inline constexpr int LAST_PRESET = 4;
const QStringList& module_presets();

inline constexpr int BAUDRATE = 31250;
inline constexpr int READ_TIMEOUT_MS = 100;
inline constexpr int REPORT_FIELD_COUNT = 25;
// A report's and a frame's values: the preset number, then the three fields
// (channel, type, parameter) of CV1 to CV8. value_index gives where field f
// of input cv (both counted from 0) sits.
inline constexpr int CV_COUNT = 8;
inline constexpr int FIELDS_PER_CV = 3;
static_assert(1 + CV_COUNT * FIELDS_PER_CV == REPORT_FIELD_COUNT);
// A frame carries each value as one byte.
inline constexpr std::int64_t FRAME_BYTE_MIN = 0;
inline constexpr std::int64_t FRAME_BYTE_MAX = 255;
constexpr bool fits_frame_byte(std::int64_t value) {
    return value >= FRAME_BYTE_MIN && value <= FRAME_BYTE_MAX;
}
constexpr std::size_t value_index(int cv, int field) {
    return std::size_t(1) + std::size_t(FIELDS_PER_CV) * std::size_t(cv) + std::size_t(field);
}
inline constexpr int FRAME_LENGTH_P1_TO_P4 = 54;

// The longest line the receiver keeps, in bytes, line feed not counted. A
// report of 25 fields, each a 64-bit number written in full-width digits (the
// widest form the grammar reads: 19 digits of 3 bytes and a sign) with the
// commas and the prefix, is about 1,500 bytes; the module's own reports are
// about 100. 4 KiB leaves room for white space around fields and still bounds
// what one line can cost the window.
inline constexpr int MAX_LINE_BYTES = 4096;

// Decodes one received line as UTF-8, dropping byte sequences that are not
// valid UTF-8, and trims Unicode white space (U+3000 included) at both ends.
// dropped (when given) tells whether anything was dropped.
QString decode_line(const QByteArray& bytes, bool* dropped = nullptr);

// A received line as the receiver passes it on: decoded as decode_line does,
// but a preset report that lost bytes to the decoding keeps a replacement
// character in their place. Dropped bytes could join two digits of a field
// into another number ("1\x806" read as 16); marked, the report is refused
// by its check instead of storing a value the module never sent.
QString received_line(const QByteArray& bytes);

// Trims every Unicode white-space character at both ends.
QString trim_unicode(QStringView text);

struct DecimalReading {
    enum Status { Ok, Overflow, NotInteger };
    Status status = NotInteger;
    std::int64_t value = 0;
    // The number written plainly in ASCII: sign only when negative, no leading
    // zeros. Set for Ok and Overflow.
    QString plain;
};

// Reads an optional sign followed by one or more Unicode decimal digits
// (category Nd, so full-width digits count). No white space is allowed; trim
// first. A number that does not fit in 64 bits reads as Overflow.
DecimalReading read_decimal(QStringView text);

enum class LineClass { PresetReport, Acknowledgement, OtherReceiveNotice, Other };

// Classifies a decoded, trimmed line by its case-sensitive prefix.
LineClass classify_line(QStringView line);

// Whether the receiver passes the line on: a preset report, an
// acknowledgement or another receive notice.
bool is_forwarded_line(QStringView line);
// The module's answer to a frame, the one place that recognises it: a line
// that begins "Recv Success" takes the frame, one that begins "Recv Error"
// refuses it.
bool is_acceptance(QStringView line);
bool is_module_answer(QStringView line);

using ReportValues = std::array<std::int64_t, REPORT_FIELD_COUNT>;

struct ReportCheck {
    // RangeError: every field is a decimal integer, but one does not fit in
    // 64 bits (a format error takes precedence).
    enum Outcome { Report, NotReport, LengthError, FormatError, RangeError };
    Outcome outcome = NotReport;
    int field_count = 0; // fields found, for LengthError
    int bad_field = 0;   // 1-based field number, for RangeError
    QString bad_number;  // that field's number, written plainly
    ReportValues values{};
};

// Checks a received line against the preset report grammar.
ReportCheck check_report(QStringView line);

using FrameValues = std::array<std::int64_t, REPORT_FIELD_COUNT>;

struct FrameEncoding {
    bool ok = false;
    QByteArray frame;
    int bad_index = -1; // first value that does not fit in a byte
    std::int64_t bad_value = 0;
};

// Builds a preset frame: "P", the preset number, "#", 25 bytes as lower-case
// hex, ";". A value outside 0..255 is never wrapped: the encoding fails and
// names the first such value.
FrameEncoding encode_frame(const FrameValues& values);

// Which CV (1..8) and which field (0 channel, 1 type, 2 parameter) a frame
// value index stands for; index 0 is the preset number (cv 0, field -1).
struct FrameField {
    int cv = 0;
    int field = -1;
};
FrameField frame_field(int index);

} // namespace kestavo
