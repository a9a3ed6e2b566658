#include "mapping_document.h"

#include "edit_command.h"
#include "step_name.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

int differing_values(const QList<CvEntry>& a, const QList<CvEntry>& b) {
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size())) * fields::COUNT;
    int n = 0;
    for (qsizetype cv = 0; cv < a.size(); ++cv)
        for (int f = 0; f < fields::COUNT; ++f)
            n += fields::get(a[cv], f) != fields::get(b[cv], f);
    return n;
}

} // namespace

int MappingEdit::count() const {
    int n = 0;
    for (const CellChange& c : cells)
        n += c.before != c.after;
    for (const PresetChange& p : presets)
        n += differing_values(p.before, p.after);
    for (const NameChange& c : names)
        n += c.before != c.after;
    return n;
}

MappingDocument::MappingDocument(QObject* parent) : QObject(parent) {
    connect(&stack_, &QUndoStack::indexChanged, this, &MappingDocument::undo_changed);
    connect(&stack_, &QUndoStack::cleanChanged, this, &MappingDocument::undo_changed);
    connect(&stack_, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modified_changed(!clean); });
}

QString MappingDocument::undo_text() const {
    return StepName::decoded(stack_.undoText()).shown();
}

QString MappingDocument::redo_text() const {
    return StepName::decoded(stack_.redoText()).shown();
}

std::int64_t MappingDocument::row_preset(int row) const {
    return row >= 0 && row < row_count() ? order_[size_t(row / CV_COUNT)].number : 0;
}

QString MappingDocument::row_label(int row) const {
    return make_row_label(prefixes_, order_[size_t(row / CV_COUNT)].number, row_cv(row) + 1);
}

int MappingDocument::position(const QString& tag) const {
    const auto it = position_.constFind(tag);
    return it == position_.constEnd() ? -1 : int(*it);
}

int MappingDocument::row_of(const QString& tag, int cv) const {
    const int at = position(tag);
    return at < 0 ? -1 : at * CV_COUNT + cv;
}

QStringList MappingDocument::loaded_tags() const {
    QStringList tags;
    for (const Shown& s : order_)
        tags << s.tag;
    return tags;
}

void MappingDocument::set_prefixes(const LabelPrefixes& prefixes) {
    prefixes_ = prefixes;
    emit labels_changed();
}

MappingEdit
MappingDocument::plan_presets(const QList<std::pair<QString, QList<CvEntry>>>& presets) const {
    // The places are worked out on a copy of the order, step by step, so
    // that undoing the steps in reverse gives back exactly the order that
    // was. A preset shown keeps its place; a new one comes at the end.
    std::vector<QString> order;
    for (const Shown& s : order_)
        order.push_back(s.tag);
    const auto place = [&order](const QString& tag) {
        const auto it = std::find(order.begin(), order.end(), tag);
        return it == order.end() ? -1 : int(it - order.begin());
    };
    MappingEdit edit;
    for (const auto& [tag, after] : presets) {
        PresetChange change{
            tag, tag_number(tag).value_or(0), store_.entries(tag), place(tag), after, -1, false};
        if (after.isEmpty()) {
            if (change.before_pos >= 0)
                order.erase(order.begin() + change.before_pos);
        } else if (change.before_pos >= 0) {
            change.after_pos = change.before_pos;
        } else {
            change.after_pos = int(order.size());
            order.push_back(tag);
        }
        edit.presets << change;
    }
    return edit;
}

MappingEdit MappingDocument::ordered(const MappingEdit& edit) const {
    MappingEdit out = edit;
    if (edit.presets.isEmpty())
        return out;
    for (const Shown& s : order_)
        out.order_before.push_back(s.tag);
    // The places are worked out change by change, as the plans give them.
    std::vector<QString>& order = out.order_after;
    order = out.order_before;
    for (const PresetChange& p : edit.presets) {
        if (const auto it = std::find(order.begin(), order.end(), p.tag); it != order.end())
            order.erase(it);
        if (p.after_pos >= 0)
            order.insert(order.begin() + std::min<qsizetype>(p.after_pos, qsizetype(order.size())),
                         p.tag);
    }
    return out;
}

bool MappingDocument::commit(const MappingEdit& edit, const QString& text, bool announce) {
    bool moves = false;
    for (const PresetChange& p : edit.presets)
        moves = moves || p.before_pos != p.after_pos || p.reinsert;
    if (edit.empty() && !moves)
        return false;
    stack_.push(new EditCommand(*this, ordered(edit), text, announce)); // applies itself
    return true;
}

bool MappingDocument::commit_values(const QList<CellChange>& cells,
                                    const QList<std::pair<NameKey, QString>>& names,
                                    const QString& text) {
    MappingEdit edit;
    edit.cells = cells;
    for (const auto& [key, given] : names) {
        const fields::NameReading name = fields::read_name(given);
        if (!name.ok()) {
            emit name_refused(key, name.problem);
            return false; // all or nothing
        }
        if (const QString before = store_.name(key); before != name.name)
            edit.names << NameChange{key, before, name.name};
    }
    return commit(edit, text);
}

bool MappingDocument::edit_value(int row, int column, std::int64_t value) {
    if (row < 0 || row >= row_count() || !fields::is_value_column(column) || !entry(row))
        return false;
    const QString tag = row_tag(row);
    const int cv = row_cv(row);
    const std::int64_t now = fields::get(*entry(row), fields::field_of(column));
    if (now == value) {
        // Committed as it was: the owner's value all the same, no step.
        module_.clear_mark(tag, cv, fields::field_of(column));
        emit cells_changed(row, row);
        emit entry_updated(row_label(row), *entry(row));
        return true;
    }
    MappingEdit edit;
    edit.cells << CellChange{tag, cv, fields::field_of(column), now, value};
    //% "edit of {place}"
    return commit(
        edit, StepName(QT_TRID_NOOP("op_cell"), {{u"place"_s, place_text(row_preset(row), cv + 1)}})
                  .encoded());
}

void MappingDocument::apply(const MappingEdit& edit, bool forward, const QString& text, bool first,
                            bool announce) {
    int top = row_count();
    int bottom = -1;
    std::optional<CvEntry> last;
    int last_row = -1;
    for (const CellChange& c : edit.cells) {
        module_.clear_mark(c.tag, c.cv, c.field); // the owner's value now
        last = store_.set_field(c.tag, c.cv, c.field, forward ? c.after : c.before);
        last_row = row_of(c.tag, c.cv);
        if (last_row >= 0) {
            top = std::min(top, last_row);
            bottom = std::max(bottom, last_row);
        }
    }
    if (bottom >= 0)
        emit cells_changed(top, bottom);
    if (!edit.presets.isEmpty()) {
        for (const PresetChange& p : edit.presets)
            store_.set_entries(p.tag, forward ? p.after : p.before);
        arrange(forward ? edit.order_after : edit.order_before, edit.presets);
    }
    if (edit.file) {
        const FileState& file = forward ? edit.file->second : edit.file->first;
        path_ = file.path;
        kept_ = file.kept;
        fingerprint_ = file.fingerprint;
        emit file_changed();
    }
    const qsizetype names = edit.names.size();
    for (qsizetype i = 0; i < names; ++i) {
        const NameChange& n = edit.names[forward ? i : names - 1 - i];
        const QString& name = forward ? n.after : n.before;
        store_.set_name(n.key, name);
        if (const int at = position(preset_tag(n.key.preset)); at >= 0)
            emit cells_changed(at * CV_COUNT, at * CV_COUNT + CV_COUNT - 1);
        emit name_changed(n.key, name);
    }
    if (!announce)
        return;
    // One cell's own edit has its line of the entry; its undo and redo are
    // told as such.
    if (forward && first && edit.cells.size() == 1 && edit.presets.isEmpty() &&
        edit.names.isEmpty()) {
        if (last && last_row >= 0)
            emit entry_updated(row_label(last_row), *last);
        return;
    }
    emit batch_applied(text, edit.count(),
                       !forward ? Step::Undone
                       : first  ? Step::Done
                                : Step::Redone);
}

void MappingDocument::arrange(const std::vector<QString>& target,
                              const QList<PresetChange>& touched) {
    QSet<QString> changed;
    QSet<QString> reinsert; // rows taken out and put back even in place
    for (const PresetChange& p : touched) {
        changed.insert(p.tag);
        if (p.reinsert)
            reinsert.insert(p.tag);
    }
    // What the rows become: the target's presets, a touched one only while
    // it holds entries, an untouched one only while it is shown; then the
    // shown presets the target does not know (a report came since), as they
    // stand.
    std::vector<QString> wanted;
    QSet<QString> in_target;
    for (const QString& tag : target) {
        in_target.insert(tag);
        if (changed.contains(tag) ? !store_.is_empty(tag) : position(tag) >= 0)
            wanted.push_back(tag);
    }
    for (const Shown& s : order_)
        if (!in_target.contains(s.tag) && !changed.contains(s.tag))
            wanted.push_back(s.tag);
    const QSet<QString> keep(wanted.begin(), wanted.end());
    // Many presets at once (a file over thousands a module reported): the
    // view is told once, not row by row.
    resetting_ = touched.size() > RESET_PRESETS;
    if (resetting_)
        emit about_to_reset();
    for (int at = int(order_.size()) - 1; at >= 0; --at)
        if (!keep.contains(order_[size_t(at)].tag) || reinsert.contains(order_[size_t(at)].tag))
            remove_rows(at);
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (i < order_.size() && order_[i].tag == wanted[i])
            continue;
        if (const int now = position(wanted[i]); now >= 0)
            remove_rows(now);
        insert_rows(wanted[i], tag_number(wanted[i]).value_or(0), int(i));
    }
    if (resetting_) {
        resetting_ = false;
        emit reset_done();
        return;
    }
    for (const QString& tag : changed)
        preset_changed(tag);
}

void MappingDocument::remove_rows(int at) {
    const int first = at * CV_COUNT;
    if (!resetting_)
        emit rows_about_to_be_removed(first, first + CV_COUNT - 1);
    position_.remove(order_[size_t(at)].tag);
    order_.erase(order_.begin() + at);
    for (size_t i = size_t(at); i < order_.size(); ++i)
        position_[order_[i].tag] = i;
    if (!resetting_)
        emit rows_removed();
}

void MappingDocument::insert_rows(const QString& tag, std::int64_t number, int at) {
    const int first = at * CV_COUNT;
    if (!resetting_)
        emit rows_about_to_be_inserted(first, first + CV_COUNT - 1);
    order_.insert(order_.begin() + at, Shown{tag, number});
    for (size_t i = size_t(at); i < order_.size(); ++i)
        position_[order_[i].tag] = i;
    if (!resetting_)
        emit rows_inserted();
}

void MappingDocument::preset_changed(const QString& tag) {
    if (const int at = position(tag); at >= 0 && !resetting_)
        emit cells_changed(at * CV_COUNT, at * CV_COUNT + CV_COUNT - 1);
}

bool MappingDocument::commit_name(const NameKey& key, const QString& given) {
    const fields::NameReading name = fields::read_name(given);
    if (!name.ok()) {
        emit name_refused(key, name.problem);
        return false;
    }
    const QString before = store_.name(key);
    if (before == name.name)
        return true;
    MappingEdit edit;
    edit.names << NameChange{key, before, name.name};
    //% "name of {place}"
    commit(edit, StepName(QT_TRID_NOOP("op_name"), {{u"place"_s, place_text(key)}}).encoded());
    return true;
}

ParseResult MappingDocument::load_report(const QString& line) {
    ConfigStore scratch; // the check, without touching the document
    ParseResult result = scratch.parse_data(line, prefixes_);
    if (result.outcome != ReportCheck::Report)
        return result;
    const QString& tag = result.mode_tag;
    if (!store_.contains(tag) && store_.size() >= MAX_PRESETS) {
        result.over_limit = true;
        return result;
    }
    const QList<CvEntry> after = scratch.entries(tag);
    const QList<CvEntry> before = store_.entries(tag);
    result.replaced = before;
    const int unsent = module_.reported(tag, before, after);
    // The preset's rows go to the end, as the module's reports come.
    const int now = position(tag);
    if (unsent > 0) {
        const int end = int(order_.size()) - (now >= 0 ? 1 : 0);
        MappingEdit edit;
        edit.presets << PresetChange{tag, result.preset, before, now, after, end, true};
        // The owner's values (edits, a file's) that the module did not hold
        // are one Ctrl+Z away, never lost to a report.
        //% "module report of {mode}"
        commit(edit, StepName(QT_TRID_NOOP("report_replaced_undo"), {{u"mode"_s, tag}}).encoded(),
               false);
    } else {
        // The table shows what the module holds, and nothing
        // the owner had is lost by it; no step. Its rows come out and go in
        // at the end (an editor open over them closes).
        store_.set_entries(tag, after);
        if (now >= 0)
            remove_rows(now);
        insert_rows(tag, result.preset, int(order_.size()));
        if (before != after) {
            drop_redo();
            if (!path_.isEmpty())
                stack_.resetClean(); // the table no longer equals the file
        }
    }
    emit preset_replaced(tag, before, unsent);
    if (const auto back = module_.read_back_reported(tag, store_)) {
        if (!back->differences.isEmpty() && row_count() > 0)
            emit cells_changed(0, row_count() - 1);
        emit read_back(back->presets, back->differences);
    }
    return result;
}

void MappingDocument::load_file(const MappingFile::Contents& contents, const QString& path,
                                const QString& text) {
    end_read_back(); // the table is the file's now
    const MappingFile::Mapping file = MappingFile::mapping_of(contents);
    // The file's presets in its order, then every other preset emptied.
    QList<std::pair<QString, QList<CvEntry>>> presets;
    std::set<QString> in_file;
    for (const QString& report : contents.reports) {
        const ReportCheck c = check_report(report);
        if (c.outcome != ReportCheck::Report)
            continue; // the file's check has refused such files already
        const QString tag = preset_tag(c.values[0]);
        if (in_file.insert(tag).second)
            presets.append({tag, file.presets.at(c.values[0])});
    }
    MappingEdit edit;
    // Presets the file lacks are emptied first, the last rows first, so that
    // no removal moves rows still to be removed (a module may have reported
    // thousands of presets).
    QList<PresetChange> emptied;
    for (const QString& tag : store_.keys())
        if (!in_file.contains(tag) && (!store_.is_empty(tag) || position(tag) >= 0))
            emptied << PresetChange{
                tag,  tag_number(tag).value_or(0), store_.entries(tag), position(tag), {}, -1,
                false};
    std::sort(emptied.begin(), emptied.end(), [](const PresetChange& a, const PresetChange& b) {
        return a.before_pos > b.before_pos;
    });
    edit.presets = emptied;
    // Then the file's presets take their places in its order, one by one.
    std::vector<QString> order;
    for (const Shown& s : order_)
        if (in_file.contains(s.tag))
            order.push_back(s.tag);
    int next = 0;
    for (const auto& [tag, after] : presets) {
        const auto it = std::find(order.begin(), order.end(), tag);
        const int before_pos = it == order.end() ? -1 : int(it - order.begin());
        if (it != order.end())
            order.erase(it);
        const int after_pos = next++;
        order.insert(order.begin() + after_pos, tag);
        edit.presets << PresetChange{
            tag,  tag_number(tag).value_or(0), store_.entries(tag), before_pos, after, after_pos,
            false};
    }
    std::set<NameKey> keys;
    for (const auto& [key, name] : store_.names())
        keys.insert(key);
    for (const auto& [key, name] : contents.names)
        keys.insert(key);
    for (const NameKey& key : keys) {
        const auto it = contents.names.find(key);
        const QString after = it == contents.names.end() ? QString() : it->second;
        if (store_.name(key) != after)
            edit.names << NameChange{key, store_.name(key), after};
    }
    const FileState now{path_, kept_, fingerprint_};
    const FileState opened{path, contents.kept, contents.fingerprint};
    edit.file = std::pair{now, opened};
    // A table that is the file's already still changes its file: a step of
    // its own, so that undo gives back the file before with its values.
    if (!commit(edit, text, false) && now != opened)
        stack_.push(new EditCommand(*this, ordered(edit), text, false));
    stack_.setClean(); // the document equals its file
}

void MappingDocument::saved(const QString& path, const QByteArray& fingerprint) {
    path_ = path;
    fingerprint_ = fingerprint;
    stack_.setClean();
    emit file_changed();
}

void MappingDocument::drop_redo() {
    if (!stack_.canRedo())
        return;
    // QUndoStack drops the steps after its index when a command is pushed,
    // and keeps no command that is obsolete once done.
    auto* nothing = new QUndoCommand;
    nothing->setObsolete(true);
    stack_.push(nothing);
}

bool MappingDocument::fill_for_upload(const QStringList& tags) {
    MappingEdit edit;
    QStringList filled;
    for (const QString& tag : tags) {
        if (!store_.is_empty(tag))
            continue;
        ConfigStore defaults;
        defaults.fill_with_defaults(tag);
        // No rows: the table shows what it showed.
        edit.presets << PresetChange{
            tag, tag_number(tag).value_or(0), {}, -1, defaults.entries(tag), -1, false};
        filled << tag;
    }
    if (filled.isEmpty())
        return false;
    const bool clean = stack_.isClean();
    //% "defaults for {presets}"
    commit(edit,
           StepName(QT_TRID_NOOP("op_fill_defaults"), {{u"presets"_s, filled.join(u", "_s)}})
               .encoded(),
           false);
    if (clean)
        stack_.setClean(); // what a file holds is what it held: the shown presets
    return true;
}

MappingFile::Mapping MappingDocument::mapping() const {
    MappingFile::Mapping out;
    for (const Shown& s : order_) {
        const QList<CvEntry> entries = store_.entries(s.tag);
        if (entries.size() == CV_COUNT && s.number >= MappingFile::FIRST_PRESET &&
            s.number <= MappingFile::LAST_PRESET)
            out.presets[s.number] = entries;
    }
    out.names = store_.names();
    return out;
}

bool MappingDocument::would_lose_edits() const {
    if (!modified())
        return false;
    if (!path_.isEmpty() || !store_.names().empty())
        return true;
    for (int row = 0; row < row_count(); ++row)
        for (int f = 0; f < fields::COUNT; ++f)
            if (unsent(row, fields::column_of(f)))
                return true;
    // Presets without rows (defaults filled for an upload) are the module's
    // only once it holds them.
    for (const QString& tag : store_.keys())
        if (!store_.is_empty(tag) && position(tag) < 0 &&
            account().held(tag) != store_.entries(tag))
            return true;
    return false;
}

bool MappingDocument::unsent(int row, int column) const {
    return module_.unsent(row_tag(row), row_cv(row), fields::field_of(column), entry(row));
}

void MappingDocument::module_reported(const QString& tag, const QList<CvEntry>& values) {
    module_.account().reported(tag, values);
    preset_changed(tag);
}

void MappingDocument::written(const QString& tag, const QList<CvEntry>& values) {
    module_.account().written(tag, values);
    preset_changed(tag);
}

void MappingDocument::write_failed(const QString& tag, const QList<CvEntry>& values) {
    module_.account().write_failed(tag, values);
    preset_changed(tag);
}

bool MappingDocument::answered(const QString& tag, bool accepted, bool named) {
    if (!module_.account().answered(tag, accepted, named))
        return false;
    preset_changed(tag);
    return true;
}

bool MappingDocument::doubted(const QString& tag) {
    if (!module_.account().doubted(tag))
        return false;
    preset_changed(tag);
    return true;
}

void MappingDocument::unanswered() {
    if (!module_.account().sending_any())
        return;
    module_.account().unanswered();
    if (row_count() > 0)
        emit cells_changed(0, row_count() - 1);
}

void MappingDocument::set_module(const QString& module) {
    if (module == module_.account().module())
        return;
    module_.account().clear(module);
    end_read_back();
    if (row_count() > 0)
        emit cells_changed(0, row_count() - 1);
}

void MappingDocument::begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded) {
    end_read_back();
    module_.begin_read_back(uploaded);
}

void MappingDocument::end_read_back() {
    if (module_.end_read_back() && row_count() > 0)
        emit cells_changed(0, row_count() - 1);
}

} // namespace kestavo
