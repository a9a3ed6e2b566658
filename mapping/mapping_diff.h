// The differences between two whole mappings (a table and a file, or two
// files): every value and name that is not the same, in preset, input and
// field order. One implementation for the window's compare view and for the
// command line's diff.
#pragma once

#include "fields.h"
#include "mapping_document.h"
#include "mapping_file.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestavo {

struct Difference {
    // The value fields as fields.h numbers them, then the name.
    enum Field { MidiCh = fields::MidiCh, MsgType = fields::MsgType, Param = fields::Param, Name };
    std::int64_t preset = 0;
    int cv = 0; // 1..8; 0 for the preset's own name
    Field field = MidiCh;
    // A value (channel, type code, parameter) of each side; nullopt where
    // that side has no such preset.
    std::optional<qint64> a_value;
    std::optional<qint64> b_value;
    // A name of each side (empty: none).
    QString a_name;
    QString b_name;
    friend bool operator==(const Difference&, const Difference&) = default;
};

class MappingDiff {
public:
    static QList<Difference> compare(const MappingFile::Mapping& a, const MappingFile::Mapping& b);

    // The field's name in a line: midi_ch, msg_type, param, name.
    static QString field_name(Difference::Field field);
    // One side of a difference as a line shows it: the number, the type by
    // its name, a name in quotes, "-" for nothing.
    static QString side_text(const Difference& d, bool b_side);
    // "P2 CV3 param: 40 -> 41"; "P1 name: \"Live A\" -> \"Live B\"".
    static QString line(const Difference& d);

    // What taking differences from b into the document changes: a line its
    // own value or name; a value of a preset one side lacks only with
    // whole_presets, its preset taken whole (b's entries, or none: emptied).
    struct Take {
        MappingEdit edit;
        int skipped = 0;     // lines not taken alone
        QStringList emptied; // presets the take empties, for the owner's word first
    };
    static Take plan_take(const MappingDocument& document, const QList<Difference>& wanted,
                          const MappingFile::Mapping& b, bool whole_presets);
};

} // namespace kestavo
