// The in-place editors of the mapping table.
#include "cell_editor_delegate.h"
#include "editable_serial_viewer.h"
#include "text_catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace kestavo {

using namespace Qt::StringLiterals;

// ---- CellEditorDelegate ---------------------------------------------------

CellEditorDelegate::CellEditorDelegate(EditableSerialViewer* viewer, QObject* parent)
    : QStyledItemDelegate(parent), viewer_(viewer) {}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    if (index.column() == EditableSerialViewer::COL_MSG_TYPE) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(u"type_editor"_s);
        combo->setFocusPolicy(Qt::StrongFocus);
        return combo;
    }
    auto* entry = new QLineEdit(parent);
    entry->setObjectName(u"entry_editor"_s);
    entry->setAlignment(Qt::AlignCenter);
    return entry;
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect); // exactly over the cell
}

void CellEditorDelegate::release(QWidget* editor, bool revert) {
    emit closeEditor(editor, revert ? QAbstractItemDelegate::RevertModelCache
                                    : QAbstractItemDelegate::NoHint);
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (editor == viewer_->editor())
                qobject_cast<QComboBox*>(editor) ? viewer_->save_combobox() : viewer_->save_entry();
            return true;
        }
        if (key == Qt::Key_Escape) {
            if (editor == viewer_->editor())
                viewer_->cancel_editor();
            return true;
        }
        return false;
    }
    case QEvent::FocusOut:
        viewer_->on_editor_focus_out(editor, static_cast<QFocusEvent*>(event)->reason());
        return false;
    default:
        // Tab, focus and the rest are left to the widgets; the base class
        // would commit through setModelData, which is not used here.
        return false;
    }
}

// ---- the window's editor operations ---------------------------------------

bool EditableSerialViewer::on_cell_click(const QPoint& viewport_pos) {
    const QModelIndex index = table->indexAt(viewport_pos);
    if (!index.isValid() || index.column() == COL_PRESET_CV) {
        // Not an editable cell: the table takes the focus, as a click on it
        // does, and an open editor commits as its focus leaves.
        table->setFocus(Qt::MouseFocusReason);
        return false;
    }
    // The press is taken here, so that the table's own handling cannot move
    // the focus out of the new editor.
    return open_editor_at(index);
}

bool EditableSerialViewer::open_editor_at(const QModelIndex& index) {
    if (!index.isValid() || index.column() == COL_PRESET_CV)
        return false;
    if (editor_)
        drop_editor(); // another cell: the open editor goes without commit
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    const QString value = index.data().toString();
    if (index.column() == COL_MSG_TYPE)
        create_combobox_editor(index, value);
    else
        create_entry_editor(index, value);
    return true;
}

// The delegate lays the editor over the cell's rectangle and keeps it there
// when the table scrolls or resizes.
void EditableSerialViewer::create_entry_editor(const QModelIndex& index,
                                               const QString& current_value) {
    table->edit(index);
    auto* entry = qobject_cast<QLineEdit*>(table->indexWidget(index));
    if (!entry)
        return;
    entry->setText(current_value);
    entry->selectAll();
    entry->setFocus(Qt::MouseFocusReason);
    editor_ = entry;
    editor_index_ = index;
}

void EditableSerialViewer::create_combobox_editor(const QModelIndex& index,
                                                  const QString& current_value) {
    table->edit(index);
    auto* combo = qobject_cast<QComboBox*>(table->indexWidget(index));
    if (!combo)
        return;
    combo->clear();
    combo->addItems(msg_type_names());
    int shown = combo->findText(current_value);
    if (shown < 0) {
        // A code without a name (Unknown(7)): shown as it is, never stored.
        combo->insertItem(0, current_value);
        shown = 0;
    }
    combo->setCurrentIndex(shown);
    connect(combo, &QComboBox::activated, this, [this, combo] {
        if (editor_ == combo)
            save_combobox();
    });
    combo->setFocus(Qt::MouseFocusReason);
    editor_ = combo;
    editor_index_ = index;
}

void EditableSerialViewer::save_entry() {
    auto* entry = qobject_cast<QLineEdit*>(editor_.data());
    if (!entry)
        return; // no editor open: a second commit of the same edit
    const QPersistentModelIndex index = editor_index_;
    const QString typed = entry->text();
    editor_ = nullptr;
    editor_index_ = QPersistentModelIndex();
    close_editor_widget(entry, false);
    if (!index.isValid())
        return; // its row was replaced by a new report

    const DecimalReading reading = read_decimal(trim_unicode(typed));
    std::int64_t value = reading.status == DecimalReading::Ok ? reading.value : 1;
    QString shown_value = QString::number(value);
    bool out_of_range = reading.status == DecimalReading::Overflow;
    if (out_of_range)
        shown_value = reading.plain;
    const bool channel = index.column() == COL_MIDI_CH;
    if (channel && (value < 1 || value > 16))
        out_of_range = true;
    if (!channel && (value < 0 || value > 255))
        out_of_range = true;
    if (out_of_range) {
        log(format_text(current_lang_, channel ? u"midi_range_warning"_s : u"param_range_warning"_s,
                        {{u"old_val"_s, shown_value}}),
            true);
        value = 1;
    }
    table_model->setData(index, QString::number(value));
    const QString label = table_model->index(index.row(), COL_PRESET_CV).data().toString();
    if (const auto entry_after = config_data_.update_config_data(label, index.column(), value))
        log(format_text(current_lang_, u"update_config_log"_s,
                        {{u"preset_cv"_s, label}, {u"config_data"_s, entry_text(*entry_after)}}));
}

void EditableSerialViewer::save_combobox() {
    auto* combo = qobject_cast<QComboBox*>(editor_.data());
    if (!combo)
        return;
    const QPersistentModelIndex index = editor_index_;
    const QString name = combo->currentText();
    editor_ = nullptr;
    editor_index_ = QPersistentModelIndex();
    close_editor_widget(combo, false);
    const auto code = MSG_TYPE_REVERSE.find(name);
    if (!index.isValid() || code == MSG_TYPE_REVERSE.end())
        return; // a removed row, or a name without a code: nothing is stored
    table_model->setData(index, name);
    const QString label = table_model->index(index.row(), COL_PRESET_CV).data().toString();
    if (const auto entry_after = config_data_.update_config_data(label, COL_MSG_TYPE, code->second))
        log(format_text(current_lang_, u"update_config_log"_s,
                        {{u"preset_cv"_s, label}, {u"config_data"_s, entry_text(*entry_after)}}));
}

void EditableSerialViewer::cancel_editor() {
    drop_editor();
}

void EditableSerialViewer::drop_editor() {
    QPointer<QWidget> widget = editor_;
    editor_ = nullptr;
    editor_index_ = QPersistentModelIndex();
    if (widget)
        close_editor_widget(widget, true);
}

void EditableSerialViewer::close_editor_widget(QWidget* widget, bool revert) {
    // The view hides the editor, hands the focus back to the table and
    // deletes the widget later; focus changes on the way are not commits.
    const bool was_dropping = dropping_editor_;
    dropping_editor_ = true;
    delegate_->release(widget, revert);
    dropping_editor_ = was_dropping;
}

void EditableSerialViewer::on_editor_focus_out(QWidget* widget, Qt::FocusReason reason) {
    if (dropping_editor_ || widget != editor_)
        return;
    // Opening the type list's own drop-down is not leaving the editor.
    if (reason == Qt::PopupFocusReason)
        return;
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget())
        if (f == widget)
            return;
    qobject_cast<QComboBox*>(widget) ? save_combobox() : save_entry();
}

} // namespace kestavo
