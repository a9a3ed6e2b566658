#include "cell_editor_delegate.h"

#include "appearance.h"

#include "config_store.h"
#include "mapping_model.h"
#include "protocol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <limits>

namespace kestavo {

using namespace Qt::StringLiterals;

CellEditorDelegate::CellEditorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

bool CellEditorDelegate::is_name_editor(const QWidget* editor) {
    return editor && editor->objectName() == u"name_editor"_s;
}

QWidget* CellEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    QWidget* editor = nullptr;
    if (index.column() == MappingModel::COL_MSG_TYPE) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(u"type_editor"_s);
        combo->setFocusPolicy(Qt::StrongFocus);
        // A choice from the list (a click, or Return on the entry the arrow
        // keys moved to) commits at once.
        auto* self = const_cast<CellEditorDelegate*>(this);
        combo->view()->installEventFilter(self);
        connect(combo, &QComboBox::activated, self, [self, combo] {
            if (self->editor_ == combo)
                self->commit_editor(combo);
        });
        editor = combo;
    } else if (index.column() == MappingModel::COL_NAME) {
        auto* entry = new QLineEdit(parent);
        entry->setObjectName(u"name_editor"_s);
        editor = entry;
    } else {
        auto* entry = new QLineEdit(parent);
        entry->setObjectName(u"entry_editor"_s);
        entry->setAlignment(Qt::AlignCenter);
        editor = entry;
    }
    // A reader names the editor by its cell: "Preset 1, CV 3, MIDI channel 6".
    editor->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
    editor_ = editor;
    return editor;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        for (const auto& [code, name] : MSG_TYPE_MAP)
            combo->addItem(name, qlonglong(code));
        int shown = combo->findData(index.data(Qt::EditRole));
        if (shown < 0) {
            // A code without a name (Unknown(7)) is shown as it is, with no
            // code behind it, so it is never stored as a made-up code.
            combo->insertItem(0, index.data(Qt::DisplayRole).toString());
            shown = 0;
        }
        combo->setCurrentIndex(shown);
    } else if (auto* entry = qobject_cast<QLineEdit*>(editor)) {
        entry->setText(index.data(Qt::EditRole).toString());
        entry->selectAll();
    }
}

std::optional<QString> CellEditorDelegate::editor_text(QWidget* editor) const {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        bool ok = false;
        const qint64 code = combo->currentData().toLongLong(&ok);
        return ok ? std::optional<QString>(QString::number(code)) : std::nullopt;
    }
    if (auto* entry = qobject_cast<QLineEdit*>(editor))
        return entry->text(); // read by the model (fields::read), names as typed
    return std::nullopt;
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (const auto text = editor_text(editor))
        model->setData(index, *text);
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(option.rect); // exactly over the cell
}

void CellEditorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    const QRect r = option.rect;
    const int m = std::min(10, r.height() / 2);
    const auto corner = [painter](const QColor& colour, const QPolygon& triangle) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        painter->drawPolygon(triangle);
        painter->restore();
    };
    // A value not yet on the module: a corner mark, explained by the tooltip.
    if (index.data(MappingModel::UnsentRole).toBool())
        corner(Appearance::unsent_mark_colour(option.palette),
               QPolygon({r.topRight() + QPoint(1, 0), r.topRight() + QPoint(1 - m, 0),
                         r.topRight() + QPoint(1, m)}));
    // A value the module read back other than it was uploaded: a red corner
    // at the bottom, explained by the tooltip.
    if (index.data(MappingModel::ReadBackRole).toBool())
        corner(Appearance::read_back_mark_colour(option.palette),
               QPolygon({r.bottomLeft(), r.bottomLeft() + QPoint(m, 0),
                         r.bottomLeft() + QPoint(0, -m)}));
    // Some styles draw the focus frame only after a Tab; this one is always
    // drawn where the keyboard is, in a colour that stands out from the
    // selected row.
    if (option.state & QStyle::State_HasFocus) {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        QPen pen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Highlight));
        pen.setWidth(2);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

void CellEditorDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(MappingModel::UnsentRole).toBool())
        option->font.setBold(true); // with the corner mark drawn in paint()
}

QWidget* CellEditorDelegate::open_editor() const {
    // An editor that the view has taken away (its row was replaced) is
    // hidden at once and deleted later; it no longer counts as open.
    return editor_ && editor_->isVisible() ? editor_.data() : nullptr;
}

void CellEditorDelegate::commit() {
    if (QWidget* editor = open_editor())
        commit_editor(editor);
}

void CellEditorDelegate::drop() {
    if (QWidget* editor = open_editor()) {
        editor_ = nullptr;
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

void CellEditorDelegate::commit_editor(QWidget* editor) {
    // The editor counts as closed before its value goes in, so that nothing
    // on the way (a log line, a focus change) can commit it a second time.
    editor_ = nullptr;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void CellEditorDelegate::open_list() {
    if (auto* combo = qobject_cast<QComboBox*>(open_editor())) {
        combo->showPopup();
        // First to see the list's keys again (the list's own handling of
        // Return would commit one cell before Ctrl+Return fills them all).
        combo->view()->installEventFilter(this);
    }
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event) {
    // Escape in the type editor's open list cancels the edit, as it does in
    // the closed editor (the list alone would only close).
    if (auto* combo = qobject_cast<QComboBox*>(open_editor());
        combo && object == combo->view() &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool fill = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                          (key->modifiers() & Qt::ControlModifier);
        if (event->type() == QEvent::ShortcutOverride) {
            // Ctrl+Return is the list's here, not the window's shortcut.
            if (fill)
                key->accept();
            return fill;
        }
        if (key->key() == Qt::Key_Escape) {
            combo->hidePopup();
            drop();
            return true;
        }
        // Ctrl+Return on a type in the open list fills the selection with
        // it, as in the closed editor.
        if (fill) {
            if (const QModelIndex chosen = combo->view()->currentIndex(); chosen.isValid())
                combo->setCurrentIndex(chosen.row());
            combo->hidePopup();
            emit fill_requested(combo);
            return true;
        }
    }
    // Only the open editor is handled here: an editor already committed or
    // dropped (a key or a focus change that comes after) must not be
    // committed or closed a second time, and the type list's own view is
    // not an editor.
    auto* editor = qobject_cast<QWidget*>(object);
    if (!editor || editor != editor_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            // One value goes into the editor as text; a block of cells
            // (a tab or a second line) is the table's paste.
            QString text = QGuiApplication::clipboard()->text();
            if (text.endsWith(u'\n'))
                text.chop(1);
            if (text.endsWith(u'\r'))
                text.chop(1);
            if (text.contains(u'\t') || text.contains(u'\n')) {
                emit block_paste_requested();
                return true;
            }
            // Without the line end a spreadsheet's copy of one cell has.
            if (auto* entry = qobject_cast<QLineEdit*>(editor))
                entry->insert(text);
            else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
                // A type by its name in any case, or its code (fields::read).
                const fields::Reading type = fields::read(fields::MsgType, text);
                if (const int at = combo->findData(qlonglong(type.value));
                    type.status == fields::Reading::Ok && at >= 0)
                    combo->setCurrentIndex(at);
            }
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers() & Qt::ControlModifier) {
                emit fill_requested(editor);
                return true;
            }
            commit_editor(editor);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Committed here, so that the key does not travel on to the
            // table; the focus goes back to the table's current cell.
            commit_editor(editor);
            return true;
        case Qt::Key_Escape:
            drop();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // A closed type list would take the next type at once and commit
            // it; the keys open the list instead, where they only move.
            if (qobject_cast<QComboBox*>(editor)) {
                open_list();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
    case QEvent::FocusOut:
        // Opening the type list's own drop-down is not leaving the editor.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            return false;
        if (QWidget* focus = QApplication::focusWidget()) {
            for (QWidget* w = focus; w; w = w->parentWidget())
                if (w == editor)
                    return false;
        }
        commit_editor(editor);
        return false;
    default:
        return QStyledItemDelegate::eventFilter(object, event);
    }
}

} // namespace kestavo
