// The fields of a CV entry, the one place that numbers, names and limits
// them: MIDI channel, message type code and parameter, numbered 0, 1, 2 as a
// report, a frame and a file carry them. The table shows field f in column
// f + 1 (column 0 is the row label, column 4 the name).
#pragma once

#include <QString>

#include <cstdint>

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

} // namespace fields
} // namespace kestavo
