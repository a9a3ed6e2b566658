#include "mapping_model.h"

#include "mapping_file.h"
#include "set_cells_command.h"
#include "set_name_command.h"
#include "texts.h"

#include <QUndoStack>

#include <algorithm>

#include <QSet>

namespace kestavo {

using namespace Qt::StringLiterals;

MappingModel::MappingModel(QObject* parent) : QAbstractTableModel(parent) {}

void MappingModel::set_prefixes(const LabelPrefixes& prefixes) {
    prefixes_ = prefixes;
    if (!loaded_.empty())
        emit dataChanged(index(0, COL_PRESET_CV), index(rowCount() - 1, COL_PRESET_CV),
                         {Qt::DisplayRole, Qt::EditRole});
}

ParseResult MappingModel::load_report(const QString& line) {
    ParseResult result = store_.parse_data(line, prefixes_);
    if (result.outcome != ReportCheck::Report)
        return result;
    const QString& tag = result.mode_tag;
    const QList<CvEntry>& before = result.replaced;
    const QList<CvEntry> after = store_.entries(tag);
    // Values the owner had that the module did not hold, and that the report
    // now replaces by others: the window offers them back.
    int unsent = 0;
    if (before.size() == CV_COUNT) {
        const auto known = on_module_.constFind(tag);
        for (int cv = 0; cv < CV_COUNT; ++cv)
            for (int column = COL_MIDI_CH; column <= COL_PARAM; ++column) {
                const bool on_module = known != on_module_.constEnd() && cv < known->size() &&
                                       !differs(before[cv], (*known)[cv], column);
                if (!on_module && differs(before[cv], after[cv], column))
                    ++unsent;
            }
    }
    on_module_.insert(tag, after);
    sent_.remove(tag); // an answer to an earlier upload no longer says what it holds
    for (int cv = 0; cv < CV_COUNT; ++cv)
        for (int column = COL_MIDI_CH; column <= COL_PARAM; ++column)
            read_back_marks_.remove(mark_key(tag, cv, column));
    replace_rows(tag, result.preset);
    emit preset_replaced(tag, before, unsent);
    if (read_back_.contains(tag)) {
        read_back_seen_.insert(tag);
        if (read_back_seen_.size() == read_back_.size())
            compare_read_back();
    }
    return result;
}

QString MappingModel::mark_key(const QString& tag, int cv, int column) {
    return tag + u'/' + QString::number(cv) + u'/' + QString::number(column);
}

void MappingModel::begin_read_back(const QHash<QString, QList<CvEntry>>& uploaded) {
    end_read_back();
    read_back_ = uploaded;
}

void MappingModel::end_read_back() {
    read_back_.clear();
    read_back_seen_.clear();
    if (!read_back_marks_.isEmpty()) {
        read_back_marks_.clear();
        if (rowCount() > 0)
            emit dataChanged(index(0, COL_MIDI_CH), index(rowCount() - 1, COL_PARAM));
    }
}

void MappingModel::compare_read_back() {
    QList<CellChange> differences;
    QStringList tags = read_back_.keys();
    std::sort(tags.begin(), tags.end());
    for (const QString& tag : tags) {
        const QList<CvEntry>& uploaded = read_back_[tag];
        const QList<CvEntry> held = store_.entries(tag);
        for (int cv = 0; cv < CV_COUNT && cv < uploaded.size() && cv < held.size(); ++cv)
            for (int column = COL_MIDI_CH; column <= COL_PARAM; ++column)
                if (differs(uploaded[cv], held[cv], column)) {
                    const qint64 up = field(uploaded[cv], column);
                    differences << CellChange{tag, cv, column, up, field(held[cv], column)};
                    read_back_marks_.insert(mark_key(tag, cv, column), up);
                }
    }
    const int presets = int(read_back_.size());
    read_back_.clear();
    read_back_seen_.clear();
    if (!differences.isEmpty() && rowCount() > 0)
        emit dataChanged(index(0, COL_MIDI_CH), index(rowCount() - 1, COL_PARAM));
    emit read_back(presets, differences);
}

QList<ParseResult> MappingModel::load_file(const QStringList& reports, const Names& names) {
    end_read_back(); // the table is the file's now
    QList<ParseResult> results;
    beginResetModel();
    store_.set_names(names);
    QSet<QString> in_file;
    std::vector<LoadedPreset> loaded;
    for (const QString& line : reports) {
        ParseResult r = store_.parse_data(line, prefixes_);
        if (r.outcome != ReportCheck::Report || in_file.contains(r.mode_tag))
            continue; // the file's check has refused such files already
        in_file.insert(r.mode_tag);
        loaded.push_back({r.mode_tag, r.preset});
        results << r;
    }
    for (const QString& tag : store_.keys())
        if (!in_file.contains(tag) && !store_.is_empty(tag))
            store_.set_entries(tag, {});
    loaded_ = std::move(loaded);
    position_.clear();
    for (size_t i = 0; i < loaded_.size(); ++i)
        position_.insert(loaded_[i].tag, i);
    endResetModel();
    return results;
}

std::int64_t MappingModel::row_preset(int row) const {
    return row >= 0 && row < rowCount() ? loaded_[size_t(row / CV_COUNT)].number : 0;
}

void MappingModel::commit(const QList<CellChange>& changes,
                          const QList<std::pair<NameKey, QString>>& names, const QString& text) {
    if (names.isEmpty()) {
        commit(changes, text);
        return;
    }
    if (history_)
        history_->beginMacro(text);
    if (!changes.isEmpty())
        commit(changes, text);
    for (const auto& [key, name] : names)
        commit_name(key, name);
    if (history_)
        history_->endMacro();
}

bool MappingModel::commit_name(const NameKey& key, const QString& given) {
    // Only spaces: no name.
    const QString name = given.trimmed().isEmpty() ? QString() : given;
    if (const auto problem = MappingFile::check_name(name); problem != MappingFile::NameCheck::Ok) {
        emit name_refused(problem);
        return false;
    }
    const QString before = store_.name(key);
    if (before == name)
        return true;
    if (history_)
        history_->push(new SetNameCommand(*this, key, before, name));
    else
        apply_name(key, name);
    return true;
}

void MappingModel::apply_name(const NameKey& key, const QString& name) {
    store_.set_name(key, name);
    for (const LoadedPreset& p : loaded_)
        if (p.number == key.preset) {
            const int first = int(position_.value(p.tag)) * CV_COUNT;
            emit dataChanged(index(first, COL_PRESET_CV), index(first + CV_COUNT - 1, COL_NAME));
        }
    emit name_changed(key, name);
}

QString MappingModel::accessible_text(int row, int column) const {
    // "Preset 1, CV 3, MIDI channel 6, not on module": the place first, as
    // a screen reader reads the cell alone.
    //% "Preset {preset}, CV {cv}"
    QString text = fill_placeholders(qtTrId("a11y_place"),
                                     {{u"preset"_s, QString::number(row_preset(row))},
                                      {u"cv"_s, QString::number(row_cv(row) + 1)}});
    if (column == COL_PRESET_CV)
        return text;
    const QString shown = data(index(row, column), Qt::DisplayRole).toString();
    //% "name"
    const QString field = column == COL_NAME ? qtTrId("a11y_name")
                                             : MappingFile::field_text(column - COL_MIDI_CH);
    //% ", "
    const QString separator = qtTrId("a11y_separator");
    //% "empty"
    text += separator + field + u' ' + (shown.isEmpty() ? qtTrId("a11y_empty") : shown);
    if (column != COL_NAME && unsent(row, column))
        //% "not on module"
        text += separator + qtTrId("a11y_not_on_module");
    if (read_back_marks_.contains(mark_key(row_tag(row), row_cv(row), column)))
        //% "the module holds another value"
        text += separator + qtTrId("a11y_read_back");
    return text;
}

MappingFile::Mapping MappingModel::mapping() const {
    MappingFile::Mapping out;
    for (const LoadedPreset& p : loaded_) {
        const QList<CvEntry> entries = store_.entries(p.tag);
        if (entries.size() == CV_COUNT && p.number >= MappingFile::FIRST_PRESET &&
            p.number <= MappingFile::LAST_PRESET)
            out.presets[p.number] = entries;
    }
    out.names = store_.names();
    return out;
}

QStringList MappingModel::loaded_tags() const {
    QStringList tags;
    for (const LoadedPreset& p : loaded_)
        tags << p.tag;
    return tags;
}

void MappingModel::note_sent(const QString& tag) {
    sent_.insert(tag, store_.entries(tag));
}

bool MappingModel::confirm_sent(const QString& tag) {
    const auto it = sent_.constFind(tag);
    if (it == sent_.constEnd())
        return false;
    on_module_.insert(tag, *it);
    sent_.erase(it);
    preset_changed(tag);
    return true;
}

void MappingModel::set_entries(const QString& tag, const QList<CvEntry>& entries) {
    store_.set_entries(tag, entries);
    const bool shown = position_.contains(tag);
    if (!shown && !entries.isEmpty()) {
        // A preset the table did not hold (taken from a file): its rows come.
        if (const auto number = tag_number(tag))
            replace_rows(tag, *number);
    } else if (shown && entries.isEmpty()) {
        remove_rows(tag);
    } else {
        preset_changed(tag);
    }
}

void MappingModel::set_unsent_tooltip(const QString& text) {
    unsent_tooltip_ = text;
}

void MappingModel::preset_changed(const QString& tag) {
    if (const auto it = position_.constFind(tag); it != position_.constEnd()) {
        const int first = int(*it) * CV_COUNT;
        emit dataChanged(index(first, 0), index(first + CV_COUNT - 1, COLUMN_COUNT - 1));
    }
}

int MappingModel::row_of(const QString& tag, int cv_index) const {
    const auto it = position_.constFind(tag);
    return it == position_.constEnd() ? -1 : int(*it) * CV_COUNT + cv_index;
}

bool MappingModel::unsent(int row, int column) const {
    const QString tag = row_tag(row);
    const auto it = on_module_.constFind(tag);
    const CvEntry* now = store_.entry(tag, row_cv(row));
    if (it == on_module_.constEnd() || !now || row_cv(row) >= it->size())
        return true;
    return differs(*now, (*it)[row_cv(row)], column);
}

bool MappingModel::differs(const CvEntry& a, const CvEntry& b, int column) {
    return field(a, column) != field(b, column);
}

QString MappingModel::column_name(int column) {
    static const char* const NAMES[] = {"preset_cv", "midi_ch", "msg_type", "param", "name"};
    return column >= 0 && column < COLUMN_COUNT ? QString::fromLatin1(NAMES[column]) : QString();
}

qint64 MappingModel::field(const CvEntry& entry, int column) {
    return column == COL_MIDI_CH ? entry.midi_ch : column == COL_MSG_TYPE ? entry.msg_type : entry.param;
}

QString MappingModel::range_text(int column) {
    static const char* const RANGES[] = {"", "1-16", "0-3", "0-255", ""};
    return column >= 0 && column < COLUMN_COUNT ? QString::fromLatin1(RANGES[column]) : QString();
}

bool MappingModel::in_range(int column, qint64 value) {
    return column >= COL_MIDI_CH && column <= COL_PARAM &&
           MappingFile::value_in_range(column - COL_MIDI_CH, value);
}

std::optional<qint64> MappingModel::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < COL_MIDI_CH || column > COL_PARAM)
        return std::nullopt;
    const CvEntry* e = store_.entry(row_tag(row), row_cv(row));
    if (!e)
        return std::nullopt;
    return field(*e, column);
}

void MappingModel::commit(const QList<CellChange>& changes, const QString& text) {
    if (changes.isEmpty())
        return;
    if (history_)
        history_->push(new SetCellsCommand(*this, changes, text)); // applies itself
    else
        apply(changes, true, text, true);
}

void MappingModel::apply(const QList<CellChange>& changes, bool forward, const QString& text,
                         bool first) {
    int top = rowCount();
    int bottom = -1;
    std::optional<CvEntry> last;
    int last_row = -1;
    for (const CellChange& c : changes) {
        read_back_marks_.remove(mark_key(c.tag, c.cv, c.column)); // the owner's value now
        last = store_.set_field(c.tag, c.cv, c.column, forward ? c.after : c.before);
        last_row = row_of(c.tag, c.cv);
        if (last_row >= 0) {
            top = std::min(top, last_row);
            bottom = std::max(bottom, last_row);
        }
    }
    if (bottom >= 0)
        emit dataChanged(index(top, COL_MIDI_CH), index(bottom, COL_PARAM));
    if (changes.size() == 1) {
        if (last && last_row >= 0)
            emit entry_updated(row_label(last_row), *last);
    } else {
        emit batch_applied(text, int(changes.size()),
                           !forward ? Step::Undone : first ? Step::Done : Step::Redone);
    }
}

void MappingModel::remove_rows(const QString& tag) {
    const auto it = position_.constFind(tag);
    if (it == position_.constEnd())
        return;
    const size_t at = *it;
    const int first = int(at) * CV_COUNT;
    beginRemoveRows({}, first, first + CV_COUNT - 1);
    loaded_.erase(loaded_.begin() + qsizetype(at));
    position_.remove(tag);
    for (size_t i = at; i < loaded_.size(); ++i)
        position_[loaded_[i].tag] = i;
    endRemoveRows();
}

void MappingModel::replace_rows(const QString& tag, std::int64_t number) {
    // The rows of a preset loaded again go, and its new rows come at the end.
    // They are removed and inserted rather than changed in place, so that an
    // editor open over one of them closes and cannot write through it.
    remove_rows(tag);
    const int first = rowCount();
    beginInsertRows({}, first, first + CV_COUNT - 1);
    position_.insert(tag, loaded_.size());
    loaded_.push_back({tag, number});
    endInsertRows();
}

bool MappingModel::fill_with_defaults_if_empty(const QString& tag) {
    if (!store_.is_empty(tag))
        return false;
    store_.fill_with_defaults(tag);
    if (const auto it = position_.constFind(tag); it != position_.constEnd()) {
        const int first = int(*it) * CV_COUNT;
        emit dataChanged(index(first, 0), index(first + CV_COUNT - 1, COLUMN_COUNT - 1));
    }
    return true;
}

QString MappingModel::row_tag(int row) const {
    return loaded_[size_t(row / CV_COUNT)].tag;
}

QString MappingModel::row_label(int row) const {
    return make_row_label(prefixes_, loaded_[size_t(row / CV_COUNT)].number, row_cv(row) + 1);
}

int MappingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(loaded_.size()) * CV_COUNT;
}

int MappingModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant MappingModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == COL_NAME ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    if (role == Qt::AccessibleTextRole)
        return accessible_text(index.row(), index.column());
    if (role == UnsentRole)
        return index.column() != COL_PRESET_CV && index.column() != COL_NAME &&
               unsent(index.row(), index.column());
    if (role == ReadBackRole || role == ReadBackUploadedRole) {
        const auto it = read_back_marks_.constFind(
            mark_key(row_tag(index.row()), row_cv(index.row()), index.column()));
        if (role == ReadBackRole)
            return it != read_back_marks_.constEnd();
        return it != read_back_marks_.constEnd() ? QVariant(*it) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == COL_PRESET_CV || index.column() == COL_NAME) {
            // The names of the row's preset and input, one per line.
            const std::int64_t preset = row_preset(index.row());
            QStringList names{store_.name({preset, 0}),
                              store_.name({preset, row_cv(index.row()) + 1})};
            names.removeAll(QString());
            return names.isEmpty() ? QVariant() : QVariant(names.join(u'\n'));
        }
        QStringList lines;
        const CvEntry* e = store_.entry(row_tag(index.row()), row_cv(index.row()));
        if (index.column() == COL_PARAM && e && describe_param_)
            lines << describe_param_(e->msg_type, e->param);
        if (unsent(index.row(), index.column()))
            lines << unsent_tooltip_;
        if (const auto it = read_back_marks_.constFind(
                mark_key(row_tag(index.row()), row_cv(index.row()), index.column()));
            it != read_back_marks_.constEnd())
            lines << QString(read_back_tooltip_).replace(u"{uploaded}"_qs, QString::number(*it));
        lines.removeAll(QString());
        return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (index.column() == COL_PRESET_CV)
        return row_label(index.row());
    if (index.column() == COL_NAME)
        return store_.name({row_preset(index.row()), row_cv(index.row()) + 1});
    const CvEntry* e = store_.entry(row_tag(index.row()), row_cv(index.row()));
    if (!e)
        return {};
    if (role == Qt::EditRole)
        return qlonglong(field(*e, index.column()));
    switch (index.column()) {
    case COL_MIDI_CH:
        return QString::number(e->midi_ch);
    case COL_MSG_TYPE:
        return msg_type_name(e->msg_type);
    default:
        return QString::number(e->param);
    }
}

Qt::ItemFlags MappingModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != COL_PRESET_CV)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant MappingModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return headers_[size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

bool MappingModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= COLUMN_COUNT ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    headers_[size_t(section)] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool MappingModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.column() == COL_PRESET_CV)
        return false;
    if (index.column() == COL_NAME)
        return commit_name({row_preset(index.row()), row_cv(index.row()) + 1}, value.toString());
    const int col = index.column();
    const auto now = this->value(index.row(), col);
    if (!now)
        return false;
    qint64 stored = 0;
    if (value.typeId() == QMetaType::QString) {
        // Digits beyond 64 bits: out of range whatever the field.
        if (col == COL_MSG_TYPE)
            return false;
        emit range_warning(col, value.toString());
        stored = 1;
    } else {
        bool ok = false;
        stored = value.toLongLong(&ok);
        if (!ok)
            return false;
        if (!in_range(col, stored)) {
            if (col == COL_MSG_TYPE)
                return false; // never a made-up code
            emit range_warning(col, QString::number(stored));
            stored = 1;
        }
    }
    const QString tag = row_tag(index.row());
    const CellChange change{tag, row_cv(index.row()), col, *now, stored};
    if (*now == stored) {
        // Committed as it was: written and announced all the same.
        apply({change}, true, QString(), true);
        return true;
    }
    commit({change}, QString());
    return true;
}

} // namespace kestavo
