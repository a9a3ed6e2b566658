#include "fields.h"

#include "config_store.h"
#include "protocol.h"
#include "texts.h"

#include <QCoreApplication>

#include <array>

namespace kestavo::fields {

using namespace Qt::StringLiterals;

namespace {
// The one table of the fields: name in lines and the command line, text id
// of its name in sentences, and the range an edit accepts.
struct FieldRow {
    QStringView name;
    const char* text_id;
    std::int64_t low, high;
};
const std::array<FieldRow, COUNT> TABLE{{
    //% "MIDI channel"
    {u"midi_ch", QT_TRID_NOOP("field_midi_ch"), 1, 16},
    //% "message type"
    {u"msg_type", QT_TRID_NOOP("field_msg_type"), 0, 3},
    //% "parameter"
    {u"param", QT_TRID_NOOP("field_param"), FRAME_BYTE_MIN, FRAME_BYTE_MAX},
}};

// A field's row; anything else reads as the parameter, as get() and set() do.
const FieldRow& row(int field) {
    return TABLE[size_t(field == MidiCh || field == MsgType ? field : Param)];
}
} // namespace

std::int64_t get(const CvEntry& entry, int field) {
    return field == MidiCh ? entry.midi_ch : field == MsgType ? entry.msg_type : entry.param;
}

void set(CvEntry& entry, int field, std::int64_t value) {
    (field == MidiCh ? entry.midi_ch : field == MsgType ? entry.msg_type : entry.param) = value;
}

bool in_range(int field, std::int64_t value) {
    return field >= 0 && field < COUNT && value >= row(field).low && value <= row(field).high;
}

QString range_text(int field) {
    return QString::number(row(field).low) + u'-' + QString::number(row(field).high);
}

QString name(int field) {
    return row(field).name.toString();
}

QString text(int field) {
    return qtTrId(row(field).text_id);
}

Reading read(int field, const QString& text) {
    Reading out;
    out.text = trim_unicode(text);
    if (field == MsgType) {
        for (const auto& [code, name] : MSG_TYPE_MAP)
            if (out.text.compare(name, Qt::CaseInsensitive) == 0) {
                out.status = Reading::Ok;
                out.value = code;
                return out;
            }
    }
    const DecimalReading r = read_decimal(out.text);
    if (r.status == DecimalReading::NotInteger)
        return out;
    out.text = r.plain;
    out.value = r.value;
    out.status = r.status == DecimalReading::Ok && in_range(field, r.value) ? Reading::Ok
                                                                            : Reading::OutOfRange;
    return out;
}

std::optional<std::int64_t> single_edit(int field, const Reading& reading, bool* warn) {
    *warn = false;
    if (reading.status == Reading::Ok)
        return reading.value;
    if (field == MsgType)
        return std::nullopt; // never a made-up code
    *warn = reading.status == Reading::OutOfRange;
    return 1;
}

QString name_problem_text(NameCheck problem) {
    switch (problem) {
    case NameCheck::LineBreak:
        //% "holds a line break"
        return qtTrId("name_problem_break");
    case NameCheck::Unwritable:
        //% "holds a character a file cannot hold (NUL or half of a surrogate pair)"
        return qtTrId("name_problem_unwritable");
    case NameCheck::Control:
        //% "holds a tab, an escape or another control character"
        return qtTrId("name_problem_control");
    case NameCheck::TooLong:
    case NameCheck::Ok:
        break;
    }
    //% "is longer than %1 characters"
    return qtTrId("name_problem_long").arg(MAX_NAME);
}

NameReading read_name(const QString& given) {
    NameReading out{NameCheck::Ok, given};
    if (out.name.endsWith(u'\r'))
        out.name.chop(1); // a spreadsheet's line end
    if (trim_unicode(out.name).isEmpty()) {
        out.name.clear();
        return out;
    }
    out.problem = check_name(out.name);
    if (!out.ok())
        out.name = given;
    return out;
}

NameCheck check_name(const QString& name) {
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == 0x0b || u == 0x0c || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            return NameCheck::LineBreak;
    }
    // Text a file cannot hold as it is: a NUL, half of a surrogate pair.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.unicode() == 0)
            return NameCheck::Unwritable;
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return NameCheck::Unwritable;
    }
    // A tab would split the row on its way through the clipboard; an escape
    // or any other control would reach terminals and sheets as a command.
    if (first_control(name) >= 0)
        return NameCheck::Control;
    // Characters as the owner counts them: a letter outside the BMP is one.
    return name.toUcs4().size() > MAX_NAME ? NameCheck::TooLong : NameCheck::Ok;
}

qsizetype first_control(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // The controls of C0, DEL and C1, and the marks that reorder text
        // (a name "abc<RLO>exe.txt" would show as "abctxt.exe").
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || reorders_text(u))
            return i;
    }
    return -1;
}

} // namespace kestavo::fields
