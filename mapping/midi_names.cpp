#include "midi_names.h"

#include "texts.h"

#include <array>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

struct Controller {
    int number;
    const char* id; // of its name's text
};

// The controller numbers with an assigned use in MIDI 1.0.
constexpr Controller CONTROLLERS[] = {
    //% "Bank Select"
    {0, QT_TRID_NOOP("midi_cc_0")},
    //% "Modulation"
    {1, QT_TRID_NOOP("midi_cc_1")},
    //% "Breath Controller"
    {2, QT_TRID_NOOP("midi_cc_2")},
    //% "Foot Controller"
    {4, QT_TRID_NOOP("midi_cc_4")},
    //% "Portamento Time"
    {5, QT_TRID_NOOP("midi_cc_5")},
    //% "Data Entry"
    {6, QT_TRID_NOOP("midi_cc_6")},
    //% "Volume"
    {7, QT_TRID_NOOP("midi_cc_7")},
    //% "Balance"
    {8, QT_TRID_NOOP("midi_cc_8")},
    //% "Pan"
    {10, QT_TRID_NOOP("midi_cc_10")},
    //% "Expression"
    {11, QT_TRID_NOOP("midi_cc_11")},
    //% "Effect Control 1"
    {12, QT_TRID_NOOP("midi_cc_12")},
    //% "Effect Control 2"
    {13, QT_TRID_NOOP("midi_cc_13")},
    //% "General Purpose Controller 1"
    {16, QT_TRID_NOOP("midi_cc_16")},
    //% "General Purpose Controller 2"
    {17, QT_TRID_NOOP("midi_cc_17")},
    //% "General Purpose Controller 3"
    {18, QT_TRID_NOOP("midi_cc_18")},
    //% "General Purpose Controller 4"
    {19, QT_TRID_NOOP("midi_cc_19")},
    //% "Sustain Pedal"
    {64, QT_TRID_NOOP("midi_cc_64")},
    //% "Portamento On/Off"
    {65, QT_TRID_NOOP("midi_cc_65")},
    //% "Sostenuto Pedal"
    {66, QT_TRID_NOOP("midi_cc_66")},
    //% "Soft Pedal"
    {67, QT_TRID_NOOP("midi_cc_67")},
    //% "Legato Footswitch"
    {68, QT_TRID_NOOP("midi_cc_68")},
    //% "Hold 2"
    {69, QT_TRID_NOOP("midi_cc_69")},
    //% "Sound Variation"
    {70, QT_TRID_NOOP("midi_cc_70")},
    //% "Resonance (Timbre)"
    {71, QT_TRID_NOOP("midi_cc_71")},
    //% "Release Time"
    {72, QT_TRID_NOOP("midi_cc_72")},
    //% "Attack Time"
    {73, QT_TRID_NOOP("midi_cc_73")},
    //% "Brightness (Cutoff)"
    {74, QT_TRID_NOOP("midi_cc_74")},
    //% "Decay Time"
    {75, QT_TRID_NOOP("midi_cc_75")},
    //% "Vibrato Rate"
    {76, QT_TRID_NOOP("midi_cc_76")},
    //% "Vibrato Depth"
    {77, QT_TRID_NOOP("midi_cc_77")},
    //% "Vibrato Delay"
    {78, QT_TRID_NOOP("midi_cc_78")},
    //% "Sound Controller 10"
    {79, QT_TRID_NOOP("midi_cc_79")},
    //% "General Purpose Controller 5"
    {80, QT_TRID_NOOP("midi_cc_80")},
    //% "General Purpose Controller 6"
    {81, QT_TRID_NOOP("midi_cc_81")},
    //% "General Purpose Controller 7"
    {82, QT_TRID_NOOP("midi_cc_82")},
    //% "General Purpose Controller 8"
    {83, QT_TRID_NOOP("midi_cc_83")},
    //% "Portamento Control"
    {84, QT_TRID_NOOP("midi_cc_84")},
    //% "High Resolution Velocity Prefix"
    {88, QT_TRID_NOOP("midi_cc_88")},
    //% "Reverb Depth"
    {91, QT_TRID_NOOP("midi_cc_91")},
    //% "Tremolo Depth"
    {92, QT_TRID_NOOP("midi_cc_92")},
    //% "Chorus Depth"
    {93, QT_TRID_NOOP("midi_cc_93")},
    //% "Detune Depth"
    {94, QT_TRID_NOOP("midi_cc_94")},
    //% "Phaser Depth"
    {95, QT_TRID_NOOP("midi_cc_95")},
    //% "Data Increment"
    {96, QT_TRID_NOOP("midi_cc_96")},
    //% "Data Decrement"
    {97, QT_TRID_NOOP("midi_cc_97")},
    //% "NRPN LSB"
    {98, QT_TRID_NOOP("midi_cc_98")},
    //% "NRPN MSB"
    {99, QT_TRID_NOOP("midi_cc_99")},
    //% "RPN LSB"
    {100, QT_TRID_NOOP("midi_cc_100")},
    //% "RPN MSB"
    {101, QT_TRID_NOOP("midi_cc_101")},
    //% "All Sound Off"
    {120, QT_TRID_NOOP("midi_cc_120")},
    //% "Reset All Controllers"
    {121, QT_TRID_NOOP("midi_cc_121")},
    //% "Local Control"
    {122, QT_TRID_NOOP("midi_cc_122")},
    //% "All Notes Off"
    {123, QT_TRID_NOOP("midi_cc_123")},
    //% "Omni Mode Off"
    {124, QT_TRID_NOOP("midi_cc_124")},
    //% "Omni Mode On"
    {125, QT_TRID_NOOP("midi_cc_125")},
    //% "Mono Mode On"
    {126, QT_TRID_NOOP("midi_cc_126")},
    //% "Poly Mode On"
    {127, QT_TRID_NOOP("midi_cc_127")},
};

const Controller* find_controller(std::int64_t n) {
    for (const Controller& c : CONTROLLERS)
        if (c.number == n)
            return &c;
    return nullptr;
}

} // namespace

QString midi_note_name(std::int64_t note) {
    static const char* const NAMES[] = {"C",  "C#", "D",  "D#", "E",  "F",
                                        "F#", "G",  "G#", "A",  "A#", "B"};
    if (note < 0 || note > 127)
        return {};
    return QString::fromLatin1(NAMES[note % 12]) + QString::number(note / 12 - 1);
}

QString midi_controller_name(std::int64_t controller) {
    if (controller < 0 || controller > 127)
        return {};
    if (const Controller* c = find_controller(controller))
        return qtTrId(c->id);
    // 32..63 carry the low seven bits of controllers 0..31.
    if (controller >= 32 && controller <= 63)
        if (const Controller* c = find_controller(controller - 32))
            //% "{name} (LSB)"
            return fill_placeholders(qtTrId("midi_cc_lsb"), {{u"name"_s, qtTrId(c->id)}});
    return {};
}

QString midi_meaning(std::int64_t type, std::int64_t param) {
    if (type < 0 || type > 3)
        return {}; // Unknown(n): no meaning to give
    if (param < 0 || param > 127)
        //% "outside the MIDI range 0-127"
        return qtTrId("midi_out_of_range");
    if (type == 0) {
        const QString name = midi_controller_name(param);
        //% "Controller {number}: {name}"
        return fill_placeholders(
            qtTrId("midi_cc_tooltip"),
            {{u"number"_s, QString::number(param)},
             //% "undefined"
             {u"name"_s, name.isEmpty() ? qtTrId("midi_cc_undefined") : name}});
    }
    //% "Note {note} (counting 60 = C4)"
    return fill_placeholders(qtTrId("midi_note_tooltip"), {{u"note"_s, midi_note_name(param)}});
}

QString midi_meaning_short(std::int64_t type, std::int64_t param) {
    if (type < 0 || type > 3)
        return {};
    if (param < 0 || param > 127)
        //% "outside the MIDI range 0-127"
        return qtTrId("midi_out_of_range");
    if (type == 0) {
        const QString name = midi_controller_name(param);
        //% "undefined"
        return name.isEmpty() ? qtTrId("midi_cc_undefined") : name;
    }
    return QString::number(param) + u" = "_s + midi_note_name(param);
}

} // namespace kestavo
