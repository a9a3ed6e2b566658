// What a parameter number means in MIDI: note names (60 = C4, so note 0 is
// C-1) and the standard controller names, in the current language.
#pragma once

#include <QString>

#include <cstdint>

namespace kestavo {

// "C4", "F#2"; empty outside 0..127.
QString midi_note_name(std::int64_t note);
// The standard name of a controller number in the current language; empty
// when the number has no assigned use or lies outside 0..127.
QString midi_controller_name(std::int64_t controller);

// What a parameter means for a message type code (0 a controller, 1 to 3 a
// note), as a tooltip says it: "Controller 74: Brightness (Cutoff)", "Note C4
// (counting 60 = C4)"; empty for an unknown type.
QString midi_meaning(std::int64_t type, std::int64_t param);
// The same, short, as a sheet says it: "Brightness (Cutoff)", "60 = C4".
QString midi_meaning_short(std::int64_t type, std::int64_t param);

} // namespace kestavo
