// The mapping the owner edits, as one document: the store of presets and
// names, the order of the table's rows, the undo stack, the file it was
// opened from or saved to, and what the module holds. Every change is a
// MappingEdit that one command (EditCommand) applies through apply(): a
// cell, a batch, a paste, a name, a preset copied or swapped, a comparison's
// take, a file opened, defaults filled for an upload, a module's report over
// values not on it. Two routes change the mapping without a step of their
// own, both here: a module's report that replaces nothing the module lacked
// (load_report: the table shows what the module holds), and a value
// committed as it was (edit_value: the owner's own now, no change). The item
// model is the view's adapter over this class and follows it by its row
// signals.
#pragma once

#include "config_store.h"
#include "mapping_file.h"
#include "read_back_marks.h"

#include <QHash>
#include <QObject>
#include <QUndoStack>

#include <optional>
#include <utility>
#include <vector>

namespace kestavo {

// A preset's entries and its place in the table (-1: no rows), before and
// after. Rows that move are removed and inserted, so that an editor open
// over one of them closes; reinsert does so even in place (a report).
struct PresetChange {
    QString tag;
    std::int64_t number = 0;
    QList<CvEntry> before;
    int before_pos = -1;
    QList<CvEntry> after;
    int after_pos = -1;
    bool reinsert = false;
};

// The file a document stands for: its path, the comments kept for the next
// save, and the fingerprint of its bytes as last read or written.
struct FileState {
    QString path;
    QList<MappingFile::KeptLine> kept;
    QByteArray fingerprint;
    friend bool operator==(const FileState&, const FileState&) = default;
};

struct NameChange {
    NameKey key;
    QString before;
    QString after;
};

// One step of the undo stack: values, presets and names, applied in that
// order (undone in reverse).
struct MappingEdit {
    QList<CellChange> cells;
    QList<PresetChange> presets;
    QList<NameChange> names;
    // The shown presets in table order before and after a step that changes
    // presets (set by the document when the step is made): undo and redo
    // give back the whole order, whatever a module's report moved between.
    std::vector<QString> order_before;
    std::vector<QString> order_after;
    // A file opened: the document's file before and after (undo gives the
    // earlier file back, so that Save never writes into the file undone).
    std::optional<std::pair<FileState, FileState>> file;
    // How many values and names it changes.
    int count() const;
    bool empty() const { return count() == 0; }
};

class MappingDocument : public QObject {
    Q_OBJECT
public:
    enum class Step { Done, Undone, Redone };
    Q_ENUM(Step)

    explicit MappingDocument(QObject* parent = nullptr);

    const ConfigStore& store() const { return store_; }
    const ReadBackMarks& module() const { return module_; }

    // The rows: CV_COUNT per shown preset, in the order the table shows them.
    int row_count() const { return int(order_.size()) * CV_COUNT; }
    QString row_tag(int row) const { return order_[size_t(row / CV_COUNT)].tag; }
    static int row_cv(int row) { return row % CV_COUNT; }
    std::int64_t row_preset(int row) const;
    QString row_label(int row) const;
    int row_of(const QString& tag, int cv) const;
    QStringList loaded_tags() const;
    const CvEntry* entry(int row) const { return store_.entry(row_tag(row), row_cv(row)); }
    const LabelPrefixes& prefixes() const { return prefixes_; }
    void set_prefixes(const LabelPrefixes& prefixes);

    // Presets given new entries (none: empty) and, in this order, the places
    // their rows take: a plan to commit. Presets of the table not named keep
    // their rows, after the named ones.
    MappingEdit plan_presets(const QList<std::pair<QString, QList<CvEntry>>>& presets) const;
    // Makes an edit one step of the undo stack, named text (a StepName's
    // encoding); nothing when it changes nothing. announce: the step's first
    // application is told by batch_applied (the caller tells it otherwise).
    bool commit(const MappingEdit& edit, const QString& text, bool announce = true);
    // Values and names set by one operation (a paste, a fill) as one step;
    // all or nothing: a name the rule refuses (fields::read_name) refuses the
    // step (name_refused).
    bool commit_values(const QList<CellChange>& cells,
                       const QList<std::pair<NameKey, QString>>& names, const QString& text);
    // One value of one cell, the editors' single edit: a step, or, when the
    // value stays as it was, the owner's value all the same (its read-back
    // mark goes) and told by entry_updated, with no step.
    bool edit_value(int row, int column, std::int64_t value);

    // A name of a preset or an input as one step, by the name rule; a name
    // it refuses (name_refused) changes nothing.
    bool commit_name(const NameKey& key, const QString& given);

    // The undo stack, as the window asks it.
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }
    bool can_undo() const { return stack_.canUndo(); }
    bool can_redo() const { return stack_.canRedo(); }
    // The next step's name, shown in the current language.
    QString undo_text() const;
    QString redo_text() const;
    int step_count() const { return stack_.count(); }
    // Whether the table differs from its file (or from none).
    bool modified() const { return !stack_.isClean(); }
    // Whether letting the table go would lose something: edits not in its
    // file, or, for a mapping that has no file, a value the module does not
    // hold or a name (a module holds none).
    bool would_lose_edits() const;

    // Checks a report from the module and, when it is one, stores it and
    // puts that preset's rows at the end. Values the owner had that the
    // module did not hold make it one step of the undo stack (Ctrl+Z gives them
    // back); otherwise the module's report is no edit. A report of a new
    // preset when the table holds MAX_PRESETS is not taken (over_limit).
    ParseResult load_report(const QString& line);
    // More distinct presets than a module has (four) by far, and few enough
    // that a stream of made-up preset numbers keeps the table small.
    static constexpr qsizetype MAX_PRESETS = 256;

    // A file's mapping in place of the table, as one step: its presets in
    // its order, the others empty; its names. Its path, kept lines and
    // fingerprint become the document's file.
    void load_file(const MappingFile::Contents& contents, const QString& path, const QString& text);
    const QString& path() const { return path_; }
    const QList<MappingFile::KeptLine>& kept() const { return kept_; }
    const QByteArray& fingerprint() const { return fingerprint_; }
    // The document was written to path: it equals the file now.
    void saved(const QString& path, const QByteArray& fingerprint);

    // An upload fills the empty presets among tags with defaults (it has
    // asked first), as one step without rows in the table; false when none
    // was empty.
    bool fill_for_upload(const QStringList& tags);

    // The table as a whole mapping (presets 1 to 4 and the names).
    MappingFile::Mapping mapping() const;

    // What the module holds: its account, fed by every event on the line.
    const ModuleAccount& account() const { return module_.account(); }
    bool unsent(int row, int column) const;
    // A report the table does not take yet (an upload is under way): what
    // the module holds, in the order the module said it.
    void module_reported(const QString& tag, const QList<CvEntry>& values);
    // A preset's frame went out whole, or may have in part.
    void written(const QString& tag, const QList<CvEntry>& values);
    void write_failed(const QString& tag, const QList<CvEntry>& values);
    // The module answered a frame (named: the answer named its preset; see
    // ModuleAccount::answered); false when it changed nothing.
    bool answered(const QString& tag, bool accepted, bool named = true);
    // The module's answers to a preset's frame are in doubt (see
    // ModuleAccount::doubted).
    bool doubted(const QString& tag);
    // No answer will come for the frames still awaiting one.
    void unanswered();
    // The module connected: when it is another than the account's, nothing
    // is known of what it holds.
    void set_module(const QString& module);
    void begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded);
    void end_read_back();
    bool reading_back() const { return module_.reading_back(); }

signals:
    // For the item model, as QAbstractItemModel tells them.
    void rows_about_to_be_inserted(int first, int last);
    void rows_inserted();
    void rows_about_to_be_removed(int first, int last);
    void rows_removed();
    void about_to_reset();
    void reset_done();
    void cells_changed(int top, int bottom); // every column of those rows
    void labels_changed();

    // One value changed by a step (the editors' single edit).
    void entry_updated(const QString& label, const kestavo::CvEntry& entry);
    // A step of more than one value, or of names or presets, was made
    // (first), undone or redone; count: the values and names it changes.
    void batch_applied(const QString& text, int count, kestavo::MappingDocument::Step step);
    // A report replaced a preset's values (see load_report); unsent: how many
    // of the values it replaced were not on the module.
    void preset_replaced(const QString& tag, const QList<kestavo::CvEntry>& before, int unsent);
    // Every uploaded preset has been reported back.
    void read_back(int presets, const QList<kestavo::CellChange>& differences);
    void name_refused(const kestavo::NameKey& key, kestavo::MappingFile::NameCheck problem);
    void name_changed(const kestavo::NameKey& key, const QString& name);
    // The undo stack moved: what Undo and Redo do and are called changed.
    void undo_changed();
    void modified_changed(bool modified);
    // The document's file changed: opened, saved as, or an open undone.
    void file_changed();

private:
    friend class EditCommand;
    // The one way a change is made: by the stack's command, or by the two
    // routes named at the top.
    void apply(const MappingEdit& edit, bool forward, const QString& text, bool first,
               bool announce);
    // A report changed the table without a step: the steps to redo were
    // made over values that are no longer there, and go.
    void drop_redo();
    // The edit with the orders before and after it.
    MappingEdit ordered(const MappingEdit& edit) const;
    // The rows put in the order target gives: presets the edit touched
    // shown where target says and only there, the others kept in place.
    void arrange(const std::vector<QString>& target, const QList<PresetChange>& touched);
    struct Shown {
        QString tag;
        std::int64_t number = 0;
    };
    void remove_rows(int at);
    void insert_rows(const QString& tag, std::int64_t number, int at);
    void preset_changed(const QString& tag);
    int position(const QString& tag) const;

    static constexpr qsizetype RESET_PRESETS = 8;
    bool resetting_ = false;
    ConfigStore store_;
    LabelPrefixes prefixes_{QStringLiteral("preset"), QStringLiteral("CV")};
    std::vector<Shown> order_;        // the shown presets, in table order
    QHash<QString, size_t> position_; // tag to its place in order_
    ReadBackMarks module_;
    QUndoStack stack_;
    QString path_;
    QList<MappingFile::KeptLine> kept_; // the file's comments, for the next save
    QByteArray fingerprint_;            // of the file as last read or written
};

} // namespace kestavo
