#include "mapping_table_view.h"

#include "step_name.h"

#include "cell_editor_delegate.h"
#include "dialogs.h"
#include "language.h"
#include "mapping_file.h"
#include "mapping_model.h"
#include "protocol.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace kestavo {

using namespace Qt::StringLiterals;

MappingTableView::MappingTableView(MappingModel& model, Dialogs& dialogs, QWidget* parent)
    : QTableView(parent), model_(model), dialogs_(dialogs) {
    setObjectName(u"table"_s);
    delegate_ = new CellEditorDelegate(this);
    // An editor over rows that a report replaces goes without committing. This
    // runs before the view's own handling, which would commit it while moving
    // the current cell away from the removed rows.
    connect(&model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                const int row = delegate_->open_editor() ? currentIndex().row() : -1;
                if (row >= first && row <= last)
                    delegate_->drop();
            });
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, delegate_,
            &CellEditorDelegate::drop);
    connect(delegate_, &CellEditorDelegate::fill_requested, this,
            &MappingTableView::fill_from_editor);
    connect(delegate_, &CellEditorDelegate::block_paste_requested, this, [this] {
        delegate_->drop(); // what was typed is not written
        setFocus(Qt::OtherFocusReason);
        paste();
    });
    setModel(&model_);
    verticalHeader()->hide();
    // Cells are selected as in a spreadsheet: one, a range, or several.
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    // Editors open from a press and from the keys below only.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The table keeps the keyboard for its keys, but a click on it leaves the
    // focus where it is, so that a click on another cell can drop an open
    // editor without committing it.
    setFocusPolicy(Qt::TabFocus);
    // Arrows move between cells; Tab moves on to the next control.
    setTabKeyNavigation(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->viewport()->installEventFilter(this);
    for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c)
        setColumnWidth(c, BASE_COLUMN_WIDTHS[c]);
    verticalScrollBar()->setObjectName(u"table_scroll"_s);
    setItemDelegate(delegate_);

    const auto action = [this](const QKeySequence& keys, auto slot) {
        auto* a = new QAction(this);
        a->setShortcut(keys);
        // The keys work while the table has the keyboard; an editor's own
        // Ctrl+C and Ctrl+V stay the editor's.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    copy_ = action(QKeySequence::Copy, &MappingTableView::copy_selection);
    copy_->setObjectName(u"copy_action"_s);
    paste_ = action(QKeySequence::Paste, &MappingTableView::paste);
    paste_->setObjectName(u"paste_action"_s);
    fill_down_ = action(QKeySequence(u"Ctrl+D"_s), &MappingTableView::fill_down);
    fill_down_->setObjectName(u"fill_down_action"_s);
    fill_series_ = action(QKeySequence(u"Ctrl+Shift+D"_s), &MappingTableView::fill_series);
    fill_series_->setObjectName(u"fill_series_action"_s);
    retranslate();
}

QList<QAction*> MappingTableView::edit_actions() const {
    return {copy_, paste_, fill_down_, fill_series_};
}

QSize MappingTableView::minimumSizeHint() const {
    QSize size = QTableView::minimumSizeHint();
    size.setHeight(horizontalHeader()->sizeHint().height() +
                   3 * verticalHeader()->defaultSectionSize() +
                   horizontalScrollBar()->sizeHint().height() + 2 * frameWidth());
    return size;
}

void MappingTableView::retranslate() {
    const QString headings[MappingModel::COLUMN_COUNT] = {
        //% "Preset(4 presets switched by button)-CV Channel"
        qtTrId("table_col1"),
        //% "MIDI Channel(1-16)"
        qtTrId("table_col2"),
        //% "Message Type"
        qtTrId("table_col3"),
        //% "Parameter(CC Channel)(0-255)"
        qtTrId("table_col4"),
        //% "Name"
        qtTrId("table_col_name"),
    };
    for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c)
        model_.setHeaderData(c, Qt::Horizontal, headings[c]);
    updateGeometry(); // the headings' height is part of the least height
    model_.set_prefixes({
        //% "Preset"
        qtTrId("preset_prefix"),
        //% "CV"
        qtTrId("cv_prefix"),
    });
    //% "Not on the module: this value differs from what the module last reported or confirmed"
    model_.set_unsent_tooltip(qtTrId("unsent_tooltip"));
    //% "Uploaded {uploaded}, but the module reads back this value"
    model_.set_read_back_tooltip(qtTrId("read_back_tooltip"));
    // What a screen reader says of the controls that show no name of
    // their own.
    //% "CV mapping table"
    setAccessibleName(qtTrId("a11y_table"));
    //% "Each row is one CV input of a preset. Arrow keys move, F2 or typing edits, Ctrl+Return fills the selection, Ctrl+C and Ctrl+V copy and paste."
    setAccessibleDescription(qtTrId("a11y_table_description"));
    //% "&Copy"
    copy_->setText(qtTrId("action_copy"));
    //% "&Paste"
    paste_->setText(qtTrId("action_paste"));
    //% "Fill &Down"
    fill_down_->setText(qtTrId("action_fill_down"));
    //% "Fill &Series…"
    fill_series_->setText(qtTrId("action_fill_series"));
    fit_columns();
}

// ---- the mouse ----------------------------------------------------------

bool MappingTableView::press_at(const QPoint& viewport_pos) {
    const QModelIndex index = indexAt(viewport_pos);
    if (!index.isValid() || index.column() == MappingModel::COL_PRESET_CV) {
        // Not an editable cell: the table takes the focus, as a click on it
        // does, and an open editor commits as its focus leaves.
        setFocus(Qt::MouseFocusReason);
        return false;
    }
    return open_editor(index);
}

bool MappingTableView::open_editor(const QModelIndex& index, bool from_keyboard) {
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return false;
    delegate_->drop(); // another cell: the open editor goes without commit
    // The selection stays when the editor opens on a cell inside it, so that
    // Ctrl+Return can fill it; otherwise the cell alone is selected.
    if (!selectionModel()->isSelected(index) || selectedIndexes().size() < 2)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    edit(index);
    if (from_keyboard)
        delegate_->open_list(); // the type list opens at once
    return true;
}

void MappingTableView::mousePressEvent(QMouseEvent* event) {
    drag_anchor_ = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    if (event->button() != Qt::LeftButton || !plain || !index.isValid() ||
        index.column() == MappingModel::COL_PRESET_CV) {
        // Off the value cells, or extending the selection: an open editor
        // commits as it loses the keyboard, and the view selects as
        // spreadsheets do.
        if (event->button() == Qt::LeftButton)
            setFocus(Qt::MouseFocusReason);
        QTableView::mousePressEvent(event);
        return;
    }
    // Another cell: the open editor goes without commit. The view then takes
    // the press as the start of a selection (Shift+click and Shift+arrows
    // extend from here, a drag selects from here), and the editor opens
    // after it, so that the view's handling cannot take the keyboard from it.
    delegate_->drop();
    QTableView::mousePressEvent(event);
    // Inside a selection too, a plain click leaves the one cell selected.
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    open_editor(index);
    drag_anchor_ = index;
}

void MappingTableView::mouseMoveEvent(QMouseEvent* event) {
    if (drag_anchor_.isValid() && (event->buttons() & Qt::LeftButton) &&
        indexAt(event->position().toPoint()) != drag_anchor_ && delegate_->open_editor()) {
        // A drag from the cell whose editor the press opened: nothing could
        // be typed yet; the editor goes and the view selects the range.
        delegate_->drop();
        setFocus(Qt::MouseFocusReason);
    }
    QTableView::mouseMoveEvent(event);
}

void MappingTableView::mouseReleaseEvent(QMouseEvent* event) {
    drag_anchor_ = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
}

void MappingTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The press before a double click has normally opened the editor.
    if (event->button() == Qt::LeftButton && delegate_->open_editor() &&
        indexAt(event->position().toPoint()) == currentIndex())
        return;
    mousePressEvent(event);
}

bool MappingTableView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
        setFocus(Qt::MouseFocusReason); // a click on a heading leaves an open editor
    return QTableView::eventFilter(watched, event);
}

// ---- the keyboard -------------------------------------------------------

void MappingTableView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The context menu from the keyboard, as on other desktops.
        const QPoint at = visualRect(currentIndex()).center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        contextMenuEvent(&menu);
        return;
    }
    if (!delegate_->open_editor()) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            if (open_editor(currentIndex(), true))
                return;
        }
        // Typing on a value starts its edit with what was typed; a letter
        // on a type opens its list at the first type with that letter.
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.at(0).isLetterOrNumber() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            currentIndex().column() == MappingModel::COL_MSG_TYPE && open_editor(currentIndex())) {
            if (auto* combo = qobject_cast<QComboBox*>(delegate_->open_editor())) {
                if (const int at = combo->findText(typed.left(1), Qt::MatchStartsWith); at >= 0)
                    combo->setCurrentIndex(at);
                delegate_->open_list();
            }
            return;
        }
        if (!typed.isEmpty() && typed.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            currentIndex().column() != MappingModel::COL_MSG_TYPE && open_editor(currentIndex())) {
            if (auto* entry = qobject_cast<QLineEdit*>(delegate_->open_editor()))
                entry->setText(typed);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void MappingTableView::contextMenuEvent(QContextMenuEvent* event) {
    delegate_->commit();
    QMenu menu(this);
    menu.addActions(edit_actions());
    menu.addSeparator();
    QMenu* copy_onto = menu.addMenu(QString());
    QMenu* swap_with = menu.addMenu(QString());
    fill_preset_menus(copy_onto, swap_with);
    menu.exec(event->globalPos());
}

void MappingTableView::fill_preset_menus(QMenu* copy_onto, QMenu* swap_with) {
    copy_onto->clear();
    swap_with->clear();
    const QModelIndex at = currentIndex();
    const QString from = at.isValid() ? model_.row_tag(at.row()) : QString();
    const QStringList full = BatchEdits(model_).full_presets();
    //% "Copy {mode} Onto"
    copy_onto->setTitle(fill_placeholders(qtTrId("menu_copy_preset"), {{u"mode"_s, from}}));
    //% "Swap {mode} With"
    swap_with->setTitle(fill_placeholders(qtTrId("menu_swap_preset"), {{u"mode"_s, from}}));
    const bool usable = full.contains(from);
    for (const QString& to : full) {
        if (to == from || !usable)
            continue;
        copy_onto->addAction(to, this, [this, from, to] { copy_preset(from, to); });
        swap_with->addAction(to, this, [this, from, to] { swap_presets(from, to); });
    }
    copy_onto->setEnabled(!copy_onto->isEmpty());
    swap_with->setEnabled(!swap_with->isEmpty());
}

void MappingTableView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    fit_columns();
}

void MappingTableView::fit_columns() {
    // Each column is at least its base width and wide enough for its heading;
    // the width left over is shared in proportion to the base widths.
    QHeaderView* header = horizontalHeader();
    int needed[MappingModel::COLUMN_COUNT];
    int total = 0;
    int base_total = 0;
    for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c) {
        const QString heading = model_.headerData(c, Qt::Horizontal).toString();
        const int hint =
            header->fontMetrics().horizontalAdvance(heading) +
            4 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 8;
        needed[c] = std::max(BASE_COLUMN_WIDTHS[c], hint);
        total += needed[c];
        base_total += BASE_COLUMN_WIDTHS[c];
    }
    const int extra = std::max(0, viewport()->width() - total);
    int given = 0;
    for (int c = 0; c < MappingModel::COLUMN_COUNT; ++c) {
        const int share = c < MappingModel::COLUMN_COUNT - 1
                              ? extra * BASE_COLUMN_WIDTHS[c] / base_total
                              : extra - given;
        given += share;
        setColumnWidth(c, needed[c] + share);
    }
}

// ---- the operations -----------------------------------------------------

QModelIndexList MappingTableView::selected_cells() const {
    QModelIndexList cells = selectedIndexes();
    if (cells.isEmpty() && currentIndex().isValid())
        cells << currentIndex();
    return cells;
}

void MappingTableView::copy_selection() {
    delegate_->commit();
    const QString text = BatchEdits(model_).copy_text(selected_cells());
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void MappingTableView::paste() {
    delegate_->commit();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    const BatchEdits edits(model_);
    // Sized on the clipboard's bytes, before a text (twice their size) and
    // its cells are made of them.
    if (const QByteArray raw = mime->data(u"text/plain"_s);
        !edits.paste_fits(raw.size(), raw.count('\n'))) {
        run(edits.too_large(raw.size(), raw.count('\n')), StepName(QT_TRID_NOOP("op_paste")), true);
        return;
    }
    const QString text = mime->text();
    if (text.isEmpty())
        return;
    // A block goes to the top left cell of the selected range that holds
    // the current cell, as spreadsheets paste (else to the current cell).
    QModelIndex at = currentIndex();
    const QModelIndexList cells = selected_cells();
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.contains(at)) {
            at = range.topLeft();
            break;
        }
    run(edits.paste(at, cells, text),
        //% "Paste"
        StepName(QT_TRID_NOOP("op_paste")), true);
}

void MappingTableView::fill_down() {
    delegate_->commit();
    //% "Fill down"
    run(BatchEdits(model_).fill_down(selected_cells()), StepName(QT_TRID_NOOP("op_fill_down")),
        false);
}

void MappingTableView::fill_series() {
    delegate_->commit();
    //% "Fill Series"
    const auto step = dialogs_.ask_step(this, qtTrId("series_title"),
                                        //% "Step per row:"
                                        qtTrId("series_label"), 1);
    if (!step)
        return;
    run(BatchEdits(model_).fill_series(selected_cells(), *step),
        //% "Fill series"
        StepName(QT_TRID_NOOP("op_fill_series")), false);
}

void MappingTableView::fill_from_editor(QWidget* editor) {
    const QModelIndex at = currentIndex();
    if (CellEditorDelegate::is_name_editor(editor)) {
        const QString name = static_cast<QLineEdit*>(editor)->text();
        delegate_->drop();
        setFocus(Qt::OtherFocusReason);
        run(BatchEdits(model_).fill_names(selected_cells(), name),
            StepName(QT_TRID_NOOP("op_fill")), false);
        return;
    }
    // One cell takes 1 for text that is no number (the editors' rule); many
    // cells are not filled on a guess: such a fill is refused, as a paste is.
    const auto text = delegate_->editor_text(editor);
    delegate_->drop();
    setFocus(Qt::OtherFocusReason);
    if (!text)
        return;
    run(BatchEdits(model_).fill(selected_cells(), at, *text),
        //% "Fill"
        StepName(QT_TRID_NOOP("op_fill")), false);
}

void MappingTableView::copy_preset(const QString& from, const QString& to) {
    delegate_->commit();
    run(BatchEdits(model_).copy_preset(from, to),
        //% "Copy {from} onto {to}"
        StepName(QT_TRID_NOOP("op_copy_preset"), {{u"from"_s, from}, {u"to"_s, to}}), false);
}

void MappingTableView::swap_presets(const QString& a, const QString& b) {
    delegate_->commit();
    run(BatchEdits(model_).swap_presets(a, b),
        //% "Swap {a} and {b}"
        StepName(QT_TRID_NOOP("op_swap_presets"), {{u"a"_s, a}, {u"b"_s, b}}), false);
}

void MappingTableView::run(const BatchPlan& plan, const StepName& operation, bool box) {
    if (plan.problem == BatchPlan::NothingToDo)
        return;
    if (!plan.ok()) {
        //% "{operation} not done, nothing changed: {cell}"
        const QString text =
            fill_placeholders(qtTrId("batch_refused_text"), {{u"operation"_s, operation.shown()},
                                                             {u"cell"_s, refusal_text(plan)}});
        emit refused(text);
        if (box)
            //% "Not Done"
            dialogs_.warning(window(), qtTrId("batch_refused_title"), text);
        return;
    }
    model_.document().commit_values(plan.changes, plan.names, operation.encoded());
}

QString MappingTableView::refusal_text(const BatchPlan& plan) const {
    if (plan.problem == BatchPlan::TooLarge)
        //% "the clipboard holds {size} bytes in {lines} lines, more than the table's {rows} rows can take"
        return fill_placeholders(qtTrId("reason_paste_too_large"),
                                 {{u"size"_s, plan.text},
                                  {u"lines"_s, QString::number(plan.row)},
                                  {u"rows"_s, QString::number(model_.rowCount())}});
    const QString row =
        plan.row < model_.rowCount()
            ? model_.row_label(plan.row)
            //% "row {n}"
            : fill_placeholders(qtTrId("row_number"), {{u"n"_s, QString::number(plan.row + 1)}});
    const bool known_column = plan.column >= 0 && plan.column < MappingModel::COLUMN_COUNT;
    const QString column = known_column
                               ? column_text(plan.column)
                               //% "column {n}"
                               : fill_placeholders(qtTrId("column_number"),
                                                   {{u"n"_s, QString::number(plan.column + 1)}});
    QString reason;
    switch (plan.problem) {
    case BatchPlan::OutOfRange:
        //% "{value} is outside {range}"
        reason = fill_placeholders(
            qtTrId("reason_out_of_range"),
            {{u"value"_s, plan.text}, {u"range"_s, MappingModel::range_text(plan.column)}});
        break;
    case BatchPlan::BadName:
        // The column names the name already: the reason says what is wrong
        // with it, as the log says it of a name typed.
        //% "\"{value}\" {reason}"
        reason = fill_placeholders(
            qtTrId("reason_name_refused"),
            {{u"value"_s, plan.text}, {u"reason"_s, fields::name_problem_text(plan.name_problem)}});
        break;
    case BatchPlan::NotAValue:
        //% "\"{value}\" is not a valid value"
        reason = fill_placeholders(qtTrId("reason_not_a_value"), {{u"value"_s, plan.text}});
        break;
    case BatchPlan::LabelColumn:
        //% "row labels cannot be changed"
        reason = qtTrId("reason_label_column");
        break;
    case BatchPlan::BeyondTable:
        //% "beyond the end of the table"
        reason = qtTrId("reason_beyond_table");
        break;
    default:
        break;
    }
    //% "{row}, {column}: {reason}"
    return fill_placeholders(qtTrId("refused_cell"),
                             {{u"row"_s, row}, {u"column"_s, column}, {u"reason"_s, reason}});
}

void MappingTableView::name_preset() {
    delegate_->commit();
    const QModelIndex at = currentIndex();
    const int row = at.isValid() ? at.row() : (model_.rowCount() > 0 ? 0 : -1);
    if (row < 0) {
        //% "There is no preset to name yet"
        emit refused(qtTrId("name_no_preset_log"));
        return;
    }
    const std::int64_t preset = model_.row_preset(row);
    const auto name =
        dialogs_.ask_text(window(),
                          //% "Name Preset"
                          qtTrId("name_preset_title"),
                          //% "Name of P{n} (at most {max} characters; empty: no name):"
                          fill_placeholders(qtTrId("name_preset_label"),
                                            {{u"n"_s, QString::number(preset)},
                                             {u"max"_s, QString::number(MappingFile::MAX_NAME)}}),
                          model_.store().name({preset, 0}));
    if (name)
        model_.document().commit_name({preset, 0}, *name);
}

} // namespace kestavo
