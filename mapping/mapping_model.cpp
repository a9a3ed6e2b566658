/*
 * Presents a MappingDocument to Qt views as a flat table that holds no cell data of its own. Reads
 * look the cell up in the document by row and column at the moment of the call. An edit goes the
 * other way: setData hands it to the document, and the document's signals, relayed by follow(),
 * tell the views what changed. Only the header texts, tooltip texts and parameter describer are
 * kept here, and they are set from outside.
 */
#include "mapping_model.h"

#include "texts.h"

namespace kestavo {

using namespace Qt::StringLiterals;

// The document is a QObject child of this model, so it is deleted along with it.
MappingModel::MappingModel(QObject* parent)
    : QAbstractTableModel(parent), document_(new MappingDocument(this)) {
    follow();
}

// Here the document is borrowed: the model stores its address and does not delete it, so it has to
// outlive the model's use.
MappingModel::MappingModel(MappingDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(&document) {
    follow();
}

// Translates the document's signals into the notifications Qt requires. Each begin call must run
// before the document's rows change and its end call after, so the document has to emit the
// signals in those pairs. With this as context object, the connections end when the model is
// destroyed.
void MappingModel::follow() {
    MappingDocument* d = document_;
    connect(d, &MappingDocument::rows_about_to_be_inserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    connect(d, &MappingDocument::rows_inserted, this, [this] { endInsertRows(); });
    connect(d, &MappingDocument::rows_about_to_be_removed, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(d, &MappingDocument::rows_removed, this, [this] { endRemoveRows(); });
    connect(d, &MappingDocument::about_to_reset, this, [this] { beginResetModel(); });
    connect(d, &MappingDocument::reset_done, this, [this] { endResetModel(); });
    // Repaints whole rows, top to bottom inclusive. No role list is given, so the unsent and
    // read-back marks are refreshed as well as the values.
    connect(d, &MappingDocument::cells_changed, this, [this](int top, int bottom) {
        emit dataChanged(index(top, 0), index(bottom, COLUMN_COUNT - 1));
    });
    // A label change touches the first column alone. An empty table is skipped because its last
    // row would be -1, which gives no valid index.
    connect(d, &MappingDocument::labels_changed, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, COL_PRESET_CV), index(rowCount() - 1, COL_PRESET_CV),
                             {Qt::DisplayRole, Qt::EditRole});
    });
}

// Builds the phrase from the place outwards: value, then marks. row_cv counts from 0 and people
// count from 1, so a row_cv of 2 is spoken as CV 3.
QString MappingModel::accessible_text(int row, int column) const {
    // "Preset 1, CV 3, MIDI channel 6, not on module": the place first, as
    // a screen reader reads the cell alone.
    //% "Preset {preset}, CV {cv}"
    QString text =
        fill_placeholders(qtTrId("a11y_place"), {{u"preset"_s, QString::number(row_preset(row))},
                                                 {u"cv"_s, QString::number(row_cv(row) + 1)}});
    if (column == COL_PRESET_CV)
        return text;
    // Takes the display role, so a message type is read by its name and not its code.
    const QString shown = data(index(row, column), Qt::DisplayRole).toString();
    //% "name"
    const QString field =
        column == COL_NAME ? qtTrId("a11y_name") : fields::text(fields::field_of(column));
    //% ", "
    const QString separator = qtTrId("a11y_separator");
    //% "empty"
    text += separator + field + u' ' + (shown.isEmpty() ? qtTrId("a11y_empty") : shown);
    if (column != COL_NAME && document_->unsent(row, column))
        //% "not on module"
        text += separator + qtTrId("a11y_not_on_module");
    if (document_->module().read_back_mark(row_tag(row), row_cv(row), fields::field_of(column)))
        //% "the module holds another value"
        text += separator + qtTrId("a11y_read_back");
    return text;
}

QString MappingModel::column_name(int column) {
    if (fields::is_value_column(column))
        return fields::name(fields::field_of(column));
    return column == COL_PRESET_CV ? u"preset_cv"_s : column == COL_NAME ? u"name"_s : QString();
}

qint64 MappingModel::field(const CvEntry& entry, int column) {
    return fields::get(entry, fields::field_of(column));
}

QString MappingModel::range_text(int column) {
    return fields::is_value_column(column) ? fields::range_text(fields::field_of(column))
                                           : QString();
}

bool MappingModel::in_range(int column, qint64 value) {
    return fields::is_value_column(column) && fields::in_range(fields::field_of(column), value);
}

std::optional<qint64> MappingModel::value(int row, int column) const {
    if (row < 0 || row >= rowCount() || !fields::is_value_column(column))
        return std::nullopt;
    const CvEntry* e = document_->entry(row);
    if (!e)
        return std::nullopt;
    return field(*e, column);
}

// A valid parent is a cell, and cells in a table have no children, hence 0.
int MappingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : document_->row_count();
}

int MappingModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : COLUMN_COUNT;
}

QVariant MappingModel::tooltip(int row, int column) const {
    if (column == COL_PRESET_CV || column == COL_NAME) {
        // The names of the row's preset and input, one per line.
        const std::int64_t preset = row_preset(row);
        // Names are keyed by preset and input, where 0 is the preset's own name and inputs start
        // at 1. For row_cv 2 the keys are {preset, 0} and {preset, 3}.
        QStringList names{store().name({preset, 0}), store().name({preset, row_cv(row) + 1})};
        names.removeAll(QString());
        return names.isEmpty() ? QVariant() : QVariant(names.join(u'\n'));
    }
    QStringList lines;
    const CvEntry* e = document_->entry(row);
    if (column == COL_PARAM && e && describe_param_)
        lines << describe_param_(e->msg_type, e->param);
    if (document_->unsent(row, column))
        lines << unsent_tooltip_;
    if (const auto uploaded =
            document_->module().read_back_mark(row_tag(row), row_cv(row), fields::field_of(column)))
        lines << QString(read_back_tooltip_).replace(u"{uploaded}"_s, QString::number(*uploaded));
    // Texts that were never set, or descriptions that came back empty, must not leave blank lines.
    // With nothing left, the invalid QVariant means no tooltip.
    lines.removeAll(QString());
    return lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n'));
}

QVariant MappingModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(column == COL_NAME ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    case Qt::AccessibleTextRole:
        return accessible_text(row, column);
    case UnsentRole:
        return fields::is_value_column(column) && document_->unsent(row, column);
    case ReadBackRole:
        return document_->module()
            .read_back_mark(row_tag(row), row_cv(row), fields::field_of(column))
            .has_value();
    // Without a mark the result is an invalid QVariant, which a caller can tell apart from an
    // uploaded value of 0.
    case ReadBackUploadedRole: {
        const auto mark =
            document_->module().read_back_mark(row_tag(row), row_cv(row), fields::field_of(column));
        return mark ? QVariant(*mark) : QVariant();
    }
    case Qt::ToolTipRole:
        return tooltip(row, column);
    case Qt::DisplayRole:
    case Qt::EditRole:
        break;
    default:
        return {};
    }
    if (column == COL_PRESET_CV)
        return row_label(row);
    if (column == COL_NAME)
        return store().name({row_preset(row), row_cv(row) + 1});
    const CvEntry* e = document_->entry(row);
    if (!e)
        return {};
    // Editors receive the number itself, also for the type column, whose display text below is a
    // name.
    if (role == Qt::EditRole)
        return qlonglong(field(*e, column));
    return column == COL_MSG_TYPE ? msg_type_name(e->msg_type) : QString::number(field(*e, column));
}

Qt::ItemFlags MappingModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() != COL_PRESET_CV)
        f |= Qt::ItemIsEditable;
    return f;
}

// The visible title doubles as the header's tooltip. Vertical headers fall through to Qt's
// default, which numbers rows from 1.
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

// Returns whether the edit was taken. It emits no dataChanged itself; that comes through follow()
// when the document reports the change.
bool MappingModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) ||
        index.column() == COL_PRESET_CV)
        return false;
    const int row = index.row();
    const int col = index.column();
    if (col == COL_NAME)
        return document_->commit_name({row_preset(row), row_cv(row) + 1}, value.toString());
    // Numbers and typed text share one path, because the value is turned into text before it is
    // read.
    const fields::Reading reading = fields::read(fields::field_of(col), value.toString());
    bool warn = false;
    const auto stored = fields::single_edit(fields::field_of(col), reading, &warn);
    if (!stored)
        return false;
    // A warning does not cancel the edit: listeners hear the number as entered first, then the
    // stored value goes to the document.
    if (warn)
        emit range_warning(col, reading.text);
    return document_->edit_value(row, col, *stored);
}

} // namespace kestavo
