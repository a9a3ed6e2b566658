// Puts the cell editors over the table's cells. The window decides when an
// editor opens, commits or is dropped; this class makes the widgets, keeps
// them laid exactly over their cells, and passes their keys and focus changes
// on to the window.
#pragma once

#include <QStyledItemDelegate>

namespace kestavo {

class EditableSerialViewer;

class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellEditorDelegate(EditableSerialViewer* viewer, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The window fills and commits the editors itself.
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Asks the view to release an editor.
    void release(QWidget* editor, bool revert);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    EditableSerialViewer* viewer_;
};

} // namespace kestavo
