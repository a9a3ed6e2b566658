// The mapping as a table: one row per loaded (preset, CV) pair, in the order
// the presets were loaded, over the store that holds every value.
#pragma once

#include "config_store.h"
#include "mapping_file.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QUndoStack;

namespace kestavo {

// One value of the table: its preset, CV (0..7) and column, before and after.
struct CellChange {
    QString tag;
    int cv = 0;
    int column = 0;
    qint64 before = 0;
    qint64 after = 0;
    friend bool operator==(const CellChange&, const CellChange&) = default;
};

class MappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // COL_NAME: the owner's name of the row's input (text, never sent).
    enum Column { COL_PRESET_CV = 0, COL_MIDI_CH = 1, COL_MSG_TYPE = 2, COL_PARAM = 3, COL_NAME = 4 };
    static constexpr int COLUMN_COUNT = 5;
    // How a step of the history was applied.
    enum class Step { Done, Undone, Redone };
    Q_ENUM(Step)
    // A value cell whose value is not on the module: it differs from what
    // the module last reported or confirmed (or the module's is not known).
    static constexpr int UnsentRole = Qt::UserRole + 1;

    // The edit role speaks values: the channel and the parameter as numbers,
    // the type as its code; the display role shows the type by its name.

    explicit MappingModel(QObject* parent = nullptr);

    const ConfigStore& store() const { return store_; }

    // The prefixes of the row labels; a change relabels every row.
    void set_prefixes(const LabelPrefixes& prefixes);
    const LabelPrefixes& prefixes() const { return prefixes_; }

    // Checks a report from the module and, when it is one, stores it and
    // replaces that preset's rows by eight new ones at the end. The cost does
    // not depend on how many rows the table holds. What a report carries is
    // what the module holds.
    ParseResult load_report(const QString& line);

    // Replaces the whole table with a file's presets, in file order (reports
    // already checked): presets not in the file become empty and leave the
    // table. What the module holds is not changed by a file.
    QList<ParseResult> load_file(const QStringList& reports, const Names& names = {});

    // The names of presets and inputs (see MappingFile for their rules).
    // commit_name makes a change one step of the history; a name the rules
    // refuse changes nothing and is announced by name_refused.
    bool commit_name(const NameKey& key, const QString& name);
    void apply_name(const NameKey& key, const QString& name);
    // The preset number of a row.
    std::int64_t row_preset(int row) const;

    // The table as a whole mapping (presets 1 to 4 and the names), to
    // compare, print or save.
    MappingFile::Mapping mapping() const;
    // What a screen reader says of a cell ("Preset 1, CV 3, MIDI channel 6,
    // not on module"), in the current language; also its AccessibleTextRole.
    QString accessible_text(int row, int column) const;

    // The loaded presets' tags, in table order.
    QStringList loaded_tags() const;

    // The preset's values as they are now were sent to the module; they
    // count as on the module only once it confirms them.
    void note_sent(const QString& tag);
    // The module confirmed the values last sent for this preset: their marks
    // go. False when none were waiting (nothing sent, or a report came since).
    bool confirm_sent(const QString& tag);
    // Forgets values sent and not confirmed (a new upload starts).
    void forget_sent() { sent_.clear(); }

    // Read-back: after an upload, the module's next report of each uploaded
    // preset is compared with what was uploaded, once all have come. A new
    // upload or an opened file ends a read-back still waiting.
    void begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded);
    void end_read_back();
    bool reading_back() const { return !read_back_.isEmpty(); }
    // A value the module holds other than it was uploaded: bool, and its
    // uploaded value in ReadBackUploadedRole.
    static constexpr int ReadBackRole = Qt::UserRole + 2;
    static constexpr int ReadBackUploadedRole = Qt::UserRole + 3;
    // The tooltip of a marked cell.
    void set_unsent_tooltip(const QString& text);
    // What a parameter means for a message type, for the parameter's tooltip.
    void set_param_describer(std::function<QString(std::int64_t type, std::int64_t param)> f) {
        describe_param_ = std::move(f);
    }

    // The history that edits go into as steps; without one, they apply at
    // once.
    void set_history(QUndoStack* history) { history_ = history; }
    QUndoStack* history() const { return history_; }

    // The column's name: preset_cv, midi_ch, msg_type, param.
    static QString column_name(int column);
    // The tooltip of a value read back other than uploaded; {uploaded} is
    // replaced by the uploaded value.
    void set_read_back_tooltip(const QString& text) { read_back_tooltip_ = text; }

    // The range an edit accepts, the one place of that rule: channel 1 to 16,
    // type 0 to 3, parameter 0 to 255.
    static bool in_range(int column, qint64 value);
    // One field of an entry by its column (channel, type code, parameter).
    static qint64 field(const CvEntry& entry, int column);
    // The range of a column as the owner reads it: "1-16", "0-3", "0-255".
    static QString range_text(int column);
    // A cell's value (number or type code), or nullopt for the label column
    // and rows without entries.
    std::optional<qint64> value(int row, int column) const;

    // Makes changes as one step of the history, named text (empty for a
    // single cell's edit, which the log tells as an entry update).
    void commit(const QList<CellChange>& changes, const QString& text);
    // Values and names changed by one operation, as one step.
    void commit(const QList<CellChange>& changes,
                const QList<std::pair<NameKey, QString>>& names, const QString& text);
    // Puts the values in (after, or before when undoing), announcing one
    // change by entry_updated and more by batch_applied.
    void apply(const QList<CellChange>& changes, bool forward, const QString& text,
               bool first = false);

    // Sets all of a preset's entries, as undoing a report does.
    void set_entries(const QString& tag, const QList<CvEntry>& entries);

    // Fills a preset with default entries if it is still empty; true if it did.
    bool fill_with_defaults_if_empty(const QString& tag);

    // The preset tag and CV index (0..7) of a row.
    QString row_tag(int row) const;
    int row_cv(int row) const { return row % CV_COUNT; }
    QString row_label(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

    // An edit of one cell, with the rules of the editors: a channel or a
    // parameter out of range becomes 1 after range_warning (a number too
    // large for 64 bits comes as its digits, a string); a type code that is
    // not 0 to 3 changes nothing. A change is one step of the history; a
    // value that stays as it was is still written and announced by
    // entry_updated.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // column: COL_MIDI_CH or COL_PARAM; entered: the number as entered.
    void range_warning(int column, const QString& entered);
    void entry_updated(const QString& label, const kestavo::CvEntry& entry);
    // Every uploaded preset has been reported back; differences lists the
    // values the module holds other than uploaded (empty: it holds them all).
    void read_back(int presets, const QList<kestavo::CellChange>& differences);
    // A step of more than one value was made (first), undone or redone.
    void batch_applied(const QString& text, int count, kestavo::MappingModel::Step step);
    // A report from the module replaced a preset's values. before: what the
    // preset held (empty when it held nothing); unsent: how many of those
    // values were not on the module and are now gone (differ from the new).
    void preset_replaced(const QString& tag, const QList<kestavo::CvEntry>& before, int unsent);
    void name_refused(kestavo::MappingFile::NameCheck problem);
    void name_changed(const kestavo::NameKey& key, const QString& name);

private:
    struct LoadedPreset {
        QString tag;
        std::int64_t number = 0;
    };
    void replace_rows(const QString& tag, std::int64_t number);
    void remove_rows(const QString& tag); // the preset's rows, if shown
    void preset_changed(const QString& tag);
    int row_of(const QString& tag, int cv_index) const;
    bool unsent(int row, int column) const;
    static bool differs(const CvEntry& a, const CvEntry& b, int column);

    ConfigStore store_;
    LabelPrefixes prefixes_{QStringLiteral("preset"), QStringLiteral("CV")};
    std::vector<LoadedPreset> loaded_; // load order; CV_COUNT rows each
    QHash<QString, size_t> position_;  // tag to its place in loaded_
    std::array<QString, COLUMN_COUNT> headers_;
    QHash<QString, QList<CvEntry>> on_module_; // last reported or confirmed
    QHash<QString, QList<CvEntry>> sent_;      // sent, not yet confirmed
    QHash<QString, QList<CvEntry>> read_back_; // uploaded, waiting for the module's report
    QSet<QString> read_back_seen_;             // of those, reported since
    // Values found other than uploaded: (tag, cv, column) to the uploaded value.
    QHash<QString, qint64> read_back_marks_;
    static QString mark_key(const QString& tag, int cv, int column);
    void compare_read_back();
    QString unsent_tooltip_;
    QString read_back_tooltip_;
    std::function<QString(std::int64_t, std::int64_t)> describe_param_;
    QUndoStack* history_ = nullptr;
};

} // namespace kestavo
