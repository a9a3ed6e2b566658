/*
 * Turns MIDI note and controller numbers into text to show, such as "C4" for note 60 or "Volume"
 * for controller 7. The two public functions do not use each other and keep no state; controller
 * names come from a constant table with an English and a Chinese name in each row. A number
 * outside 0..127, or a controller without a name, gives an empty string.
 */
#include "midi_names.h"

#include "text_catalogue.h"

#include <array>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

// Both names are null-terminated UTF-16 literals: QString::fromUtf16 is called without a length
// and reads up to the terminator.
struct Controller {
    int number;
    const char16_t* en;
    const char16_t* zh;
};

// The controller numbers with an assigned use in MIDI 1.0.
constexpr Controller CONTROLLERS[] = {
    {0, u"Bank Select", u"音色库选择"},
    {1, u"Modulation", u"调制"},
    {2, u"Breath Controller", u"呼吸控制器"},
    {4, u"Foot Controller", u"脚踏控制器"},
    {5, u"Portamento Time", u"滑音时间"},
    {6, u"Data Entry", u"数据输入"},
    {7, u"Volume", u"音量"},
    {8, u"Balance", u"平衡"},
    {10, u"Pan", u"声像"},
    {11, u"Expression", u"表情"},
    {12, u"Effect Control 1", u"效果控制1"},
    {13, u"Effect Control 2", u"效果控制2"},
    {16, u"General Purpose Controller 1", u"通用控制器1"},
    {17, u"General Purpose Controller 2", u"通用控制器2"},
    {18, u"General Purpose Controller 3", u"通用控制器3"},
    {19, u"General Purpose Controller 4", u"通用控制器4"},
    {64, u"Sustain Pedal", u"延音踏板"},
    {65, u"Portamento On/Off", u"滑音开关"},
    {66, u"Sostenuto Pedal", u"选择性延音踏板"},
    {67, u"Soft Pedal", u"弱音踏板"},
    {68, u"Legato Footswitch", u"连奏踏板"},
    {69, u"Hold 2", u"保持2"},
    {70, u"Sound Variation", u"音色变化"},
    {71, u"Resonance (Timbre)", u"共鸣（音色）"},
    {72, u"Release Time", u"释音时间"},
    {73, u"Attack Time", u"起音时间"},
    {74, u"Brightness (Cutoff)", u"亮度（截止频率）"},
    {75, u"Decay Time", u"衰减时间"},
    {76, u"Vibrato Rate", u"颤音速度"},
    {77, u"Vibrato Depth", u"颤音深度"},
    {78, u"Vibrato Delay", u"颤音延迟"},
    {79, u"Sound Controller 10", u"声音控制器10"},
    {80, u"General Purpose Controller 5", u"通用控制器5"},
    {81, u"General Purpose Controller 6", u"通用控制器6"},
    {82, u"General Purpose Controller 7", u"通用控制器7"},
    {83, u"General Purpose Controller 8", u"通用控制器8"},
    {84, u"Portamento Control", u"滑音控制"},
    {88, u"High Resolution Velocity Prefix", u"高精度力度前缀"},
    {91, u"Reverb Depth", u"混响深度"},
    {92, u"Tremolo Depth", u"震音深度"},
    {93, u"Chorus Depth", u"合唱深度"},
    {94, u"Detune Depth", u"失谐深度"},
    {95, u"Phaser Depth", u"移相深度"},
    {96, u"Data Increment", u"数据加一"},
    {97, u"Data Decrement", u"数据减一"},
    {98, u"NRPN LSB", u"非注册参数号低位"},
    {99, u"NRPN MSB", u"非注册参数号高位"},
    {100, u"RPN LSB", u"注册参数号低位"},
    {101, u"RPN MSB", u"注册参数号高位"},
    {120, u"All Sound Off", u"全部声音关闭"},
    {121, u"Reset All Controllers", u"重置所有控制器"},
    {122, u"Local Control", u"本地控制"},
    {123, u"All Notes Off", u"全部音符关闭"},
    {124, u"Omni Mode Off", u"全能模式关"},
    {125, u"Omni Mode On", u"全能模式开"},
    {126, u"Mono Mode On", u"单音模式开"},
    {127, u"Poly Mode On", u"复音模式开"},
};

// The comparison is made in 64 bits, so a large number is not cut down to one that matches. The
// result points into the constant table and stays valid; null means no row, as for 3 or 9.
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
    // Checked before the array is read: a negative note would give a negative remainder and an
    // index before its start.
    if (note < 0 || note > 127)
        return {};
    // The octave is counted from -1: note 0 is C-1, 60 is C4 (60 / 12 - 1), 127 is G9.
    return QString::fromLatin1(NAMES[note % 12]) + QString::number(note / 12 - 1);
}

QString midi_controller_name(std::int64_t controller, const QString& lang) {
    if (controller < 0 || controller > 127)
        return {};
    // Every language but LANG_ZH gets the English name.
    const bool zh = lang == LANG_ZH;
    // The number's own row comes first; 33 has none, so it falls back to row 1 and reads
    // "Modulation (LSB)".
    if (const Controller* c = find_controller(controller))
        return QString::fromUtf16(zh ? c->zh : c->en);
    // 32..63 carry the low seven bits of controllers 0..31.
    if (controller >= 32 && controller <= 63)
        if (const Controller* c = find_controller(controller - 32))
            return QString::fromUtf16(zh ? c->zh : c->en) + (zh ? u"（低位）"_s : u" (LSB)"_s);
    // Reached by gaps such as 3, and by 35, whose counterpart 3 has no row either.
    return {};
}

} // namespace kestavo
