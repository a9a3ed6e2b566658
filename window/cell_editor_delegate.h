// The in-place editors of the mapping table: a text entry for the MIDI
// channel and the parameter, a list of the four type names for the type.
// Return, a choice from the list and the focus leaving the editor commit it
// through the model, as a value (the text is read here, once); Ctrl+Return
// asks for the value in every selected cell of the column; Escape closes it
// without a change. The arrow keys never
// commit a type: they open the type list and move in it. The delegate also
// draws a frame around the current cell, so that the keyboard's place shows
// while whole rows are selected.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include <optional>

namespace kestavo {

class CellEditorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The editor of an input's name (text, where the others edit values).
    static bool is_name_editor(const QWidget* editor);
    explicit CellEditorDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The one open editor, or null.
    QWidget* open_editor() const;
    // Commits the open editor and closes it; nothing when none is open.
    void commit();
    // Closes the open editor without committing it.
    void drop();
    // Opens the list of an open type editor, where the arrow keys move.
    void open_list();
    // The text an editor holds: as typed, or the chosen type's code;
    // nullopt for a type that has no code.
    std::optional<QString> editor_text(QWidget* editor) const;

signals:
    // Ctrl+Return in an editor: its value is meant for every selected cell
    // of its column.
    void fill_requested(QWidget* editor);
    // Ctrl+V in an editor with a block of cells on the clipboard: the block
    // is for the table, at the editor's cell; the editor writes nothing.
    void block_paste_requested();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    void commit_editor(QWidget* editor);
    mutable QPointer<QWidget> editor_;
};

} // namespace kestavo
