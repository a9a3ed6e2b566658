// The mapping table as the owner works it, like a spreadsheet: a click on a
// value opens its editor at once; Shift+click, Shift+arrows and a drag
// extend the selection, Ctrl+click adds a cell, Ctrl+A takes the table. It
// owns its keys (Return, Enter and F2 edit, typing starts an edit, Ctrl+C,
// Ctrl+V, Ctrl+D), its context menu, and the fitting of its columns; what an
// operation changes is planned by BatchEdits and made one step of the
// undo stack by the document.
#pragma once

#include "batch_edits.h"

#include <QPersistentModelIndex>
#include <QTableView>

class QAction;
class QMenu;

namespace kestavo {

class StepName;

class CellEditorDelegate;
class Dialogs;
class MappingModel;

class MappingTableView : public QTableView {
    Q_OBJECT
public:
    // The four specified columns, then the names.
    static constexpr int BASE_COLUMN_WIDTHS[MappingModel::COLUMN_COUNT] = {180, 100, 150, 80, 90};

    MappingTableView(MappingModel& model, Dialogs& dialogs, QWidget* parent = nullptr);

    CellEditorDelegate* delegate() const { return delegate_; }

    // Opens the editor of a value cell (from the keyboard also the type
    // list); false for a label or no cell.
    bool open_editor(const QModelIndex& index, bool from_keyboard = false);
    // The operation behind a click on a cell: opens its editor, or, off the
    // value cells, takes the focus so that an open editor commits.
    bool press_at(const QPoint& viewport_pos);

    // The operations of the Edit menu and the context menu.
    void copy_selection();
    void paste();
    void fill_down();
    void fill_series();
    // Ctrl+Return in an editor: its value into every selected cell of its column.
    void fill_from_editor(QWidget* editor);
    void copy_preset(const QString& from, const QString& to);
    void swap_presets(const QString& a, const QString& b);
    // Names the preset of the current row (asks for the name).
    void name_preset();

    // The actions, with their keys, for the window's Edit menu.
    QList<QAction*> edit_actions() const;
    // The preset submenus for the current cell's preset.
    void fill_preset_menus(QMenu* copy_onto, QMenu* swap_with);
    void retranslate();
    // At least three rows in view under the headings (and a scroll bar):
    // on a short screen the log gives up lines before the table does.
    QSize minimumSizeHint() const override;
    void fit_columns();

signals:
    // An operation was refused; the text says which cell and why. A box for
    // a paste, a warning line for a fill.
    void refused(const QString& text); // also: no preset to name

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // operation: the step's name, kept by the undo stack.
    void run(const BatchPlan& plan, const StepName& operation, bool box);
    QString refusal_text(const BatchPlan& plan) const;
    QModelIndexList selected_cells() const;

    MappingModel& model_;
    Dialogs& dialogs_;
    CellEditorDelegate* delegate_ = nullptr;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
    QAction* fill_down_ = nullptr;
    QAction* fill_series_ = nullptr;
    QPersistentModelIndex drag_anchor_; // the cell a plain press opened
};

} // namespace kestavo
