/*
 * Compares two mappings field by field, puts each difference into words, and turns chosen
 * differences into an edit of the document. compare() yields a list ordered by preset, then CV,
 * with the a side and the b side of each difference. line() prints one of them, and plan_take()
 * plans the change from a to b without applying it.
 */
#include "mapping_diff.h"

#include "texts.h"

#include <set>

namespace kestavo {

using namespace Qt::StringLiterals;

QList<Difference> MappingDiff::compare(const MappingFile::Mapping& a,
                                       const MappingFile::Mapping& b) {
    // The union of both sides, in ascending order and without duplicates. Presets that have only
    // names count too, or a difference in their names would be missed.
    std::set<std::int64_t> presets;
    for (const auto& [p, _] : a.presets)
        presets.insert(p);
    for (const auto& [p, _] : b.presets)
        presets.insert(p);
    for (const auto& [key, _] : a.names)
        presets.insert(key.preset);
    for (const auto& [key, _] : b.names)
        presets.insert(key.preset);
    const auto name_of = [](const MappingFile::Mapping& m, const NameKey& key) {
        const auto it = m.names.find(key);
        return it == m.names.end() ? QString() : it->second;
    };
    QList<Difference> out;
    for (const std::int64_t preset : presets) {
        const auto ia = a.presets.find(preset);
        const auto ib = b.presets.find(preset);
        const QList<CvEntry>* ea = ia == a.presets.end() ? nullptr : &ia->second;
        const QList<CvEntry>* eb = ib == b.presets.end() ? nullptr : &ib->second;
        if (const QString na = name_of(a, {preset, 0}), nb = name_of(b, {preset, 0}); na != nb)
            out << Difference{preset, 0, Difference::Name, {}, {}, na, nb};
        for (int cv = 1; cv <= CV_COUNT; ++cv) {
            for (const Difference::Field f :
                 {Difference::MidiCh, Difference::MsgType, Difference::Param}) {
                // A missing preset and one with too few entries both give nullopt. Two absent
                // values are equal and yield nothing, while a full preset held by one side only
                // yields a difference for each of its 8 x 3 = 24 values.
                const auto value = [&](const QList<CvEntry>* e) -> std::optional<qint64> {
                    if (!e || e->size() < cv)
                        return std::nullopt;
                    const CvEntry& entry = (*e)[cv - 1];
                    return f == Difference::MidiCh    ? entry.midi_ch
                           : f == Difference::MsgType ? entry.msg_type
                                                      : entry.param;
                };
                const auto va = value(ea);
                const auto vb = value(eb);
                if (va != vb)
                    out << Difference{preset, cv, f, va, vb, {}, {}};
            }
            if (const QString na = name_of(a, {preset, cv}), nb = name_of(b, {preset, cv});
                na != nb)
                out << Difference{preset, cv, Difference::Name, {}, {}, na, nb};
        }
    }
    return out;
}

QString MappingDiff::field_name(Difference::Field field) {
    // Name is caught first because fields::name() reads a field it does not know as the parameter.
    return field == Difference::Name ? u"name"_s : fields::name(field);
}

QString MappingDiff::side_text(const Difference& d, bool b_side) {
    if (d.field == Difference::Name) {
        const QString& name = b_side ? d.b_name : d.a_name;
        if (name.isEmpty())
            return u"-"_s;
        // Quoted as a C string is, so that no name can pass for the line's
        // own " -> " or closing quote, and no control character reaches the
        // screen.
        QString quoted = name;
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslash added before a quote would be doubled as well. The name a"b comes out as
        // "a\"b".
        quoted.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        return u'"' + visible_controls(quoted) + u'"';
    }
    const std::optional<qint64>& v = b_side ? d.b_value : d.a_value;
    if (!v)
        return u"-"_s;
    return d.field == Difference::MsgType ? msg_type_name(*v) : QString::number(*v);
}

QString MappingDiff::line(const Difference& d) {
    return place_text(d.preset, d.cv) + u' ' + field_name(d.field) + u": "_s + side_text(d, false) +
           u" -> "_s + side_text(d, true);
}

MappingDiff::Take MappingDiff::plan_take(const MappingDocument& document,
                                         const QList<Difference>& wanted,
                                         const MappingFile::Mapping& b, bool whole_presets) {
    Take take;
    QList<CellChange> changes;
    QList<std::pair<NameKey, QString>> names;
    std::set<std::int64_t> whole;
    for (const Difference& d : wanted) {
        // A value present on both sides becomes a change of one cell, with the CV number 1 to 8
        // turned into an index from 0. A value that one side lacks can't be set alone, as a preset
        // holds no entries or all eight: its whole preset is taken, or the difference is counted
        // as skipped. The set takes a preset once, however many of its values differ.
        if (d.field == Difference::Name)
            names.append({NameKey{d.preset, d.cv}, d.b_name});
        else if (d.a_value && d.b_value)
            changes << CellChange{preset_tag(d.preset), d.cv - 1, int(d.field), *d.a_value,
                                  *d.b_value};
        else if (whole_presets)
            whole.insert(d.preset);
        else
            ++take.skipped;
    }
    QList<std::pair<QString, QList<CvEntry>>> presets;
    for (const std::int64_t preset : whole) {
        const auto it = b.presets.find(preset);
        // A preset that b lacks is planned as an empty list, and its tag is reported in emptied.
        presets.append({preset_tag(preset), it == b.presets.end() ? QList<CvEntry>() : it->second});
        if (it == b.presets.end())
            take.emptied << preset_tag(preset);
    }
    // This assignment replaces the whole edit, so the cells and names must be put in after it.
    take.edit = document.plan_presets(presets);
    take.edit.cells = changes;
    for (const auto& [key, name] : names)
        if (document.store().name(key) != name)
            take.edit.names << NameChange{key, document.store().name(key), name};
    return take;
}

} // namespace kestavo
