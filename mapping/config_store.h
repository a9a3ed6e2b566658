// The in-memory mapping of the module: presets of eight CV entries, the
// message type names, row labels, and the conversions between reports, table
// rows, edits and frame values.
#pragma once

#include "fields.h"
#include "protocol.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestavo {

inline constexpr CvEntry DEFAULT_ENTRY{1, 0, 1};

// Message type code to name, and name to code.
extern const std::map<std::int64_t, QString> MSG_TYPE_MAP;

// The four names in code order, as the type editor offers them.
QStringList msg_type_names();
// The name of a code, or "Unknown(n)".
QString msg_type_name(std::int64_t code);

// "[1, 0, 74]"
QString entry_text(const CvEntry& entry);

// The prefixes of the current language, passed in by the window.
struct LabelPrefixes {
    QString preset; // "preset" (zh) or "Preset" (en)
    QString cv;     // "CV"
};

// "Preset2-CV3"; a negative preset gives "Preset-1-CV3".
QString make_row_label(const LabelPrefixes& prefixes, std::int64_t preset, int cv);

struct LabelRef {
    std::int64_t preset = 0;
    std::int64_t cv = 0;
};
// Reads a label of either language back. The label is split at its last "-",
// so that a negative preset number reads back too.
std::optional<LabelRef> read_row_label(const QString& label);
// Writes a label anew with other prefixes, or returns nullopt when it cannot
// be read.
std::optional<QString> relabel(const QString& label, const LabelPrefixes& prefixes);

// The eight entries a report's values carry (after the preset number).
QList<CvEntry> report_entries(const ReportValues& values);

QString preset_tag(std::int64_t preset); // "P2"
// The preset number of a tag ("P2" gives 2), or nullopt.
std::optional<std::int64_t> tag_number(const QString& tag);

// A name's place: a preset (cv 0) or one of its inputs (cv 1 to 8).
struct NameKey {
    std::int64_t preset = 0;
    int cv = 0;
    // clang-tidy 14 takes the defaulted comparison's literal 0 for a null pointer.
    friend auto operator<=>(const NameKey&,
                            const NameKey&) = default; // NOLINT(modernize-use-nullptr)
};
using Names = std::map<NameKey, QString>;
// A place as every text names it: "P1 CV3", or "P1" for a preset (cv 0).
QString place_text(std::int64_t preset, int cv);
inline QString place_text(const NameKey& key) {
    return place_text(key.preset, key.cv);
}

struct TableRow {
    QString preset_cv;
    std::int64_t midi_ch = 0;
    QString msg_type;
    std::int64_t param = 0;
};

struct ParseResult {
    ReportCheck::Outcome outcome = ReportCheck::NotReport;
    int field_count = 0; // for LengthError
    int bad_field = 0;   // for RangeError
    QString bad_number;  // for RangeError
    QString mode_tag;
    std::int64_t preset = 0;
    QList<TableRow> rows;
    QList<CvEntry> replaced; // what the preset held before (empty: nothing)
    bool over_limit = false; // a report of a preset past the table's bound, not taken
};

class ConfigStore {
public:
    ConfigStore(); // P1..P4, empty

    // Preset tags in key order: P1..P4 first, new tags in order of arrival.
    QStringList keys() const;
    // The entries of a preset (empty list for an empty or unknown preset).
    QList<CvEntry> entries(const QString& tag) const;
    bool is_empty(const QString& tag) const;
    bool contains(const QString& tag) const { return index_.contains(tag); }
    qsizetype size() const { return qsizetype(presets_.size()); }

    // Checks a report line and, when it is one, replaces its preset's
    // entries and yields the eight table rows.
    ParseResult parse_data(const QString& raw_data, const LabelPrefixes& prefixes);

    // Sets one field of the entry a row label names: column 1 the MIDI
    // channel, 2 the message type code, 3 the parameter. Yields the entry
    // after the change, or nullopt when the label names no stored entry.
    std::optional<CvEntry> update_config_data(const QString& label, int col_idx,
                                              std::int64_t value);
    // The same for a preset tag, a CV index (0..7) and a field.
    std::optional<CvEntry> set_field(const QString& tag, int cv_index, int field,
                                     std::int64_t value);
    // One entry, or null when the preset does not hold it.
    const CvEntry* entry(const QString& tag, int cv_index) const;

    void fill_with_defaults(const QString& tag);
    // Sets all of a preset's entries at once (none, or eight); adds the tag
    // when it is new.
    void set_entries(const QString& tag, const QList<CvEntry>& entries);

    // The owner's names of presets and inputs: kept with the mapping and its
    // files, never sent to the module. An empty name removes it.
    QString name(const NameKey& key) const;
    void set_name(const NameKey& key, const QString& name);
    const Names& names() const { return names_; }
    void set_names(Names names) { names_ = std::move(names); }

    // The preset number followed by the three values of each entry, or
    // nullopt when the preset does not hold eight entries.
    std::optional<FrameValues> frame_values(const QString& tag) const;
    static std::optional<FrameValues> frame_values(const QString& tag,
                                                   const QList<CvEntry>& entries);

private:
    QList<CvEntry>* find(const QString& tag);
    const QList<CvEntry>* find(const QString& tag) const;
    QList<CvEntry>& add(const QString& tag);
    // In key order; the index finds a tag without a walk over all presets.
    std::vector<std::pair<QString, QList<CvEntry>>> presets_;
    QHash<QString, size_t> index_;
    Names names_;
};

} // namespace kestavo
