// The fields of a CV entry, the one place that numbers, names and limits
// them: MIDI channel, message type code and parameter, numbered 0, 1, 2 as a
// report, a frame and a file carry them. The table shows field f in column
// f + 1 (column 0 is the row label, column 4 the name).
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace kestavo {

struct CvEntry {
    std::int64_t midi_ch = 1;
    std::int64_t msg_type = 0;
    std::int64_t param = 1;
    friend bool operator==(const CvEntry&, const CvEntry&) = default;
};

namespace fields {

enum Field { MidiCh = 0, MsgType = 1, Param = 2 };
inline constexpr int COUNT = 3;

// The table's column of a field, and the field of a value column.
constexpr int column_of(int field) {
    return field + 1;
}
constexpr int field_of(int column) {
    return column - 1;
}
constexpr bool is_value_column(int column) {
    return column >= 1 && column <= COUNT;
}

std::int64_t get(const CvEntry& entry, int field);
void set(CvEntry& entry, int field, std::int64_t value);
// The range an edit accepts and a file may hold: channel 1 to 16, type 0 to
// 3, parameter 0 to 255.
bool in_range(int field, std::int64_t value);
// The range as the owner reads it: "1-16", "0-3", "0-255".
QString range_text(int field);
// The field's name in lines and the command line: midi_ch, msg_type, param.
QString name(int field);
// The field as a sentence names it, in the current language ("MIDI channel").
QString text(int field);

// Text typed, pasted or filled into a value, read once for every way in: the
// cell editor, paste, fill and the model. Unicode white space around it is
// dropped; a type is read by its name in any case (note_on_off) or its code;
// any other field by its decimal digits (full-width digits count).
struct Reading {
    enum Status { Ok, NotAValue, OutOfRange };
    Status status = NotAValue;
    std::int64_t value = 0;
    // As the owner wrote it: the trimmed text, or the number written plainly
    // (the digits of a number too large for 64 bits included).
    QString text;
};
Reading read(int field, const QString& text);

// The two policies over a reading. A single edit (a cell's editor): a value
// in range is taken; a channel or parameter out of range, or too large,
// becomes 1 and is warned of (warn: set); a channel or parameter that is no
// number becomes 1 silently; a type that is no type changes nothing
// (nullopt). A batch (paste, fill) takes only a value in range: anything
// else refuses the whole batch, so it has no function of its own.
std::optional<std::int64_t> single_edit(int field, const Reading& reading, bool* warn);

// The one rule for the owner's names of presets and inputs (the table, a
// paste, a fill, a file): a spreadsheet's line end is dropped, a name of
// white space only is no name, then the name must be one a file can hold.
enum class NameCheck { Ok, TooLong, LineBreak, Unwritable, Control };
struct NameReading {
    NameCheck problem = NameCheck::Ok;
    QString name; // the name to keep (empty: no name); as given when refused
    bool ok() const { return problem == NameCheck::Ok; }
};
NameReading read_name(const QString& given);
// Names: at most MAX_NAME characters, any text but line breaks and controls.
inline constexpr int MAX_NAME = 40;
NameCheck check_name(const QString& name);
// Why a name is refused, one wording for every place that says it (the log
// of a name typed, a paste's or fill's refusal), said of the name: "holds a
// line break".
QString name_problem_text(NameCheck problem);
// The first control character of a text (C0, DEL, C1), or -1.
qsizetype first_control(QStringView text);

} // namespace fields
} // namespace kestavo
