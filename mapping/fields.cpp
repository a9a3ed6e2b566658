#include "fields.h"

#include <QCoreApplication>

namespace kestavo::fields {

using namespace Qt::StringLiterals;

std::int64_t get(const CvEntry& entry, int field) {
    return field == MidiCh ? entry.midi_ch : field == MsgType ? entry.msg_type : entry.param;
}

void set(CvEntry& entry, int field, std::int64_t value) {
    (field == MidiCh ? entry.midi_ch : field == MsgType ? entry.msg_type : entry.param) = value;
}

bool in_range(int field, std::int64_t value) {
    switch (field) {
    case MidiCh:
        return value >= 1 && value <= 16;
    case MsgType:
        return value >= 0 && value <= 3;
    case Param:
        return value >= 0 && value <= 255;
    default:
        return false;
    }
}

QString range_text(int field) {
    return field == MidiCh ? u"1-16"_s : field == MsgType ? u"0-3"_s : u"0-255"_s;
}

QString name(int field) {
    return field == MidiCh ? u"midi_ch"_s : field == MsgType ? u"msg_type"_s : u"param"_s;
}

QString text(int field) {
    switch (field) {
    case MidiCh:
        //% "MIDI channel"
        return qtTrId("field_midi_ch");
    case MsgType:
        //% "message type"
        return qtTrId("field_msg_type");
    default:
        //% "parameter"
        return qtTrId("field_param");
    }
}

} // namespace kestavo::fields
