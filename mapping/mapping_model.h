// The mapping as a table: one row per loaded (preset, CV) pair, in the order
// the presets were loaded, over the store that holds every value.
#pragma once

#include "config_store.h"

#include <QAbstractTableModel>
#include <QHash>

#include <array>
#include <functional>
#include <vector>

namespace kestavo {

class MappingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { COL_PRESET_CV = 0, COL_MIDI_CH = 1, COL_MSG_TYPE = 2, COL_PARAM = 3 };
    static constexpr int COLUMN_COUNT = 4;
    // A value cell whose value is not what the module last reported or was
    // last sent (or the module's is not known): bool.
    static constexpr int UnsentRole = Qt::UserRole + 1;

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
    QList<ParseResult> load_file(const QStringList& reports);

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
    // The tooltip of a marked cell.
    void set_unsent_tooltip(const QString& text);
    // What a parameter means for a message type, for the parameter's tooltip.
    void set_param_describer(std::function<QString(std::int64_t type, std::int64_t param)> f) {
        describe_param_ = std::move(f);
    }

    // Sets one value as an edit does, without the editors' rules: the store,
    // the cell and entry_updated. For undo and redo.
    void set_value(const QString& tag, int cv_index, int column, std::int64_t value);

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

    // An edit of one cell, with the rules of the editors: channel and
    // parameter are read from text (Unicode digits, white space trimmed; text
    // that is no number gives 1) or taken as a number, and a value out of
    // range becomes 1 after range_warning; the type is set by its name, and a
    // name without a code changes nothing. A change goes into the store and
    // is announced by entry_updated, even when the value stays as it was.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // column: COL_MIDI_CH or COL_PARAM; entered: the number as entered.
    void range_warning(int column, const QString& entered);
    void entry_updated(const QString& label, const kestavo::CvEntry& entry);
    // An edit changed a value (not emitted by set_value).
    void edited(const QString& tag, int cv_index, int column, qint64 before, qint64 after);
    // A report from the module replaced a preset's values. before: what the
    // preset held (empty when it held nothing); unsent: how many of those
    // values were not on the module and are now gone (differ from the new).
    void preset_replaced(const QString& tag, const QList<kestavo::CvEntry>& before, int unsent);

private:
    struct LoadedPreset {
        QString tag;
        std::int64_t number = 0;
    };
    void replace_rows(const QString& tag, std::int64_t number);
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
    QString unsent_tooltip_;
    std::function<QString(std::int64_t, std::int64_t)> describe_param_;
};

} // namespace kestavo
