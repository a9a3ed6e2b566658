/*
 * Keeps the presets in a vector in order of arrival, with a hash from each tag to its position
 * there, and converts between report values, row labels, edits and frame values. A report line
 * runs through parse_data, which checks it, turns its values into entries, builds the table rows
 * and then stores the entries. An edit of a cell runs from its label through read_row_label to
 * set_field. No method takes a preset out or reorders the vector, so a stored position stays
 * right. Names live in a map of their own and need no stored preset.
 */
#include "config_store.h"

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

// The codes run from 0 without a gap and the map iterates in ascending order, so a name's position
// in msg_type_names() equals its code: NOTE_ON_OFF is at 2. fields::read() matches typed names
// against this map too.
const std::map<std::int64_t, QString> MSG_TYPE_MAP = {
    {0, u"CONTROL_CHANGE"_s},
    {1, u"NOTE_NUMBER"_s},
    {2, u"NOTE_ON_OFF"_s},
    {3, u"NOTE_VEL"_s},
};

QStringList msg_type_names() {
    QStringList names;
    for (const auto& [code, name] : MSG_TYPE_MAP)
        names << name;
    return names;
}

QString msg_type_name(std::int64_t code) {
    auto it = MSG_TYPE_MAP.find(code);
    return it != MSG_TYPE_MAP.end() ? it->second : u"Unknown("_s + QString::number(code) + u')';
}

QList<CvEntry> report_entries(const ReportValues& values) {
    QList<CvEntry> entries;
    for (int cv = 0; cv < CV_COUNT; ++cv)
        entries << CvEntry{values[value_index(cv, 0)], values[value_index(cv, 1)],
                           values[value_index(cv, 2)]};
    return entries;
}

QString entry_text(const CvEntry& e) {
    return u"[%1, %2, %3]"_s.arg(e.midi_ch).arg(e.msg_type).arg(e.param);
}

QString make_row_label(const LabelPrefixes& prefixes, std::int64_t preset, int cv) {
    return prefixes.preset + QString::number(preset) + u'-' + prefixes.cv + QString::number(cv);
}

namespace {

struct LabelParts {
    QString preset_part; // prefixes removed
    QString cv_part;
};

std::optional<LabelParts> split_label(const QString& label) {
    // "Preset-1-CV3" splits into "Preset-1" and "CV3"; a split at the first dash would lose the
    // minus sign.
    const qsizetype dash = label.lastIndexOf(u'-');
    if (dash < 0)
        return std::nullopt;
    QString p = label.first(dash);
    QString c = label.sliced(dash + 1);
    // Both spellings are removed, so a label written in one language still reads back after a
    // switch to the other.
    p.remove(u"preset"_s).remove(u"Preset"_s);
    c.remove(u"CV"_s);
    return LabelParts{p, c};
}

std::optional<std::int64_t> read_int(const QString& s) {
    const DecimalReading r = read_decimal(trim_unicode(s));
    if (r.status != DecimalReading::Ok)
        return std::nullopt;
    return r.value;
}

} // namespace

std::optional<LabelRef> read_row_label(const QString& label) {
    const auto parts = split_label(label);
    if (!parts)
        return std::nullopt;
    const auto preset = read_int(parts->preset_part);
    const auto cv = read_int(parts->cv_part);
    if (!preset || !cv)
        return std::nullopt;
    return LabelRef{*preset, *cv};
}

std::optional<QString> relabel(const QString& label, const LabelPrefixes& prefixes) {
    const auto parts = split_label(label);
    if (!parts)
        return std::nullopt;
    // The number parts are carried over as text without being parsed, so only a label with no dash
    // gives nullopt.
    return prefixes.preset + parts->preset_part + u'-' + prefixes.cv + parts->cv_part;
}

QString preset_tag(std::int64_t preset) {
    return u'P' + QString::number(preset);
}

QString place_text(std::int64_t preset, int cv) {
    return preset_tag(preset) + (cv > 0 ? u" CV"_s + QString::number(cv) : QString());
}

std::optional<std::int64_t> tag_number(const QString& tag) {
    if (!tag.startsWith(u'P'))
        return std::nullopt;
    const DecimalReading r = read_decimal(QStringView(tag).sliced(1));
    if (r.status != DecimalReading::Ok)
        return std::nullopt;
    return r.value;
}

ConfigStore::ConfigStore() {
    for (const QString& tag : module_presets())
        add(tag);
}

QList<CvEntry>& ConfigStore::add(const QString& tag) {
    // The size before the append is the position the new preset gets, so the index is filled
    // first. The tag must not be stored yet: a second add would point the index at the new element
    // and strand the old one in the vector. The reference returned holds only until the next add,
    // which may move the elements.
    index_.insert(tag, presets_.size());
    presets_.emplace_back(tag, QList<CvEntry>{});
    return presets_.back().second;
}

QStringList ConfigStore::keys() const {
    QStringList k;
    for (const auto& [tag, entries] : presets_)
        k << tag;
    return k;
}

QList<CvEntry>* ConfigStore::find(const QString& tag) {
    const auto it = index_.constFind(tag);
    return it == index_.constEnd() ? nullptr : &presets_[*it].second;
}

const QList<CvEntry>* ConfigStore::find(const QString& tag) const {
    return const_cast<ConfigStore*>(this)->find(tag);
}

QList<CvEntry> ConfigStore::entries(const QString& tag) const {
    const auto* e = find(tag);
    return e ? *e : QList<CvEntry>{};
}

bool ConfigStore::is_empty(const QString& tag) const {
    const auto* e = find(tag);
    return !e || e->isEmpty();
}

ParseResult ConfigStore::parse_data(const QString& raw_data, const LabelPrefixes& prefixes) {
    ParseResult result;
    const ReportCheck check = check_report(raw_data);
    // The details of a refusal are copied before the early return, which leaves the store
    // untouched and the rows empty.
    result.outcome = check.outcome;
    result.field_count = check.field_count;
    result.bad_field = check.bad_field;
    result.bad_number = check.bad_number;
    if (check.outcome != ReportCheck::Report)
        return result;

    const std::int64_t preset = check.values[0];
    result.preset = preset;
    const QList<CvEntry> entries = report_entries(check.values);
    for (int i = 0; i < CV_COUNT; ++i) {
        const CvEntry& e = entries[i];
        result.rows << TableRow{make_row_label(prefixes, preset, i + 1), e.midi_ch,
                                msg_type_name(e.msg_type), e.param};
    }
    result.mode_tag = preset_tag(preset);
    if (auto* existing = find(result.mode_tag))
        result.replaced = std::exchange(*existing, entries);
    else
        add(result.mode_tag) = entries;
    return result;
}

std::optional<CvEntry> ConfigStore::update_config_data(const QString& label, int col_idx,
                                                       std::int64_t value) {
    const auto ref = read_row_label(label);
    // The CV number is tested as 64 bits before the cast to int below, which could narrow
    // 4294967297 to 1. "CV3" becomes index 2, and column 2 becomes field 1.
    if (!ref || ref->cv < 1 || ref->cv > CV_COUNT)
        return std::nullopt;
    if (!fields::is_value_column(col_idx))
        return std::nullopt;
    return set_field(preset_tag(ref->preset), int(ref->cv - 1), fields::field_of(col_idx), value);
}

std::optional<CvEntry> ConfigStore::set_field(const QString& tag, int cv_index, int field,
                                              std::int64_t value) {
    auto* entries = find(tag);
    // A preset without its full set of entries, such as an empty one, is refused rather than
    // filled. The value is stored as given, with no range test here.
    if (!entries || entries->size() != CV_COUNT || cv_index < 0 || cv_index >= CV_COUNT ||
        field < 0 || field >= fields::COUNT)
        return std::nullopt;
    CvEntry& e = (*entries)[cv_index];
    fields::set(e, field, value);
    return e;
}

const CvEntry* ConfigStore::entry(const QString& tag, int cv_index) const {
    const auto* entries = find(tag);
    if (!entries || cv_index < 0 || cv_index >= entries->size())
        return nullptr;
    return &(*entries)[cv_index];
}

void ConfigStore::fill_with_defaults(const QString& tag) {
    const QList<CvEntry> defaults(CV_COUNT, DEFAULT_ENTRY);
    if (auto* e = find(tag))
        *e = defaults;
    else
        add(tag) = defaults;
}

void ConfigStore::set_entries(const QString& tag, const QList<CvEntry>& entries) {
    if (auto* e = find(tag))
        *e = entries;
    else
        add(tag) = entries;
}

std::optional<FrameValues> ConfigStore::frame_values(const QString& tag) const {
    const auto* entries = find(tag);
    return entries ? frame_values(tag, *entries) : std::nullopt;
}

std::optional<FrameValues> ConfigStore::frame_values(const QString& tag,
                                                     const QList<CvEntry>& entries) {
    if (entries.size() != CV_COUNT)
        return std::nullopt;
    const auto number = tag_number(tag);
    if (!number)
        return std::nullopt;
    FrameValues v{};
    // Slot 0 holds the preset number, as in a report; the entries follow at the value_index()
    // positions that report_entries() reads.
    v[0] = *number;
    for (int i = 0; i < CV_COUNT; ++i) {
        v[value_index(i, 0)] = entries[i].midi_ch;
        v[value_index(i, 1)] = entries[i].msg_type;
        v[value_index(i, 2)] = entries[i].param;
    }
    return v;
}

QString ConfigStore::name(const NameKey& key) const {
    const auto it = names_.find(key);
    return it == names_.end() ? QString() : it->second;
}

void ConfigStore::set_name(const NameKey& key, const QString& name) {
    // Erasing keeps empty names out of the map; name() gives an empty string for a missing key, so
    // both read alike.
    if (name.isEmpty())
        names_.erase(key);
    else
        names_[key] = name;
}

} // namespace kestavo
