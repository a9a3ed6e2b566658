/*
 * An event filter on the whole application that answers tooltip requests itself, for widgets and
 * for items in a view, with the text escaped. Returning true ends the event here; returning false
 * leaves it to Qt's normal handling.
 */
#include "plain_tool_tips.h"

#include "texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>
#include <QWidget>

namespace kestavo {

void PlainToolTips::install() {
    // The filter is a direct child of the application, so finding one there means it is already
    // installed.
    if (!qApp || qApp->findChild<PlainToolTips*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new PlainToolTips(qApp));
}

bool PlainToolTips::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    const auto* help = static_cast<QHelpEvent*>(event);
    QString text;
    QRect area;
    // An item's tooltip is asked of the view's viewport; the view's own
    // handling would show it as markup.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        view && view->viewport() == widget) {
        const QModelIndex index = view->indexAt(help->pos());
        if (!index.isValid())
            return false;
        text = index.data(Qt::ToolTipRole).toString();
        area = view->visualRect(index);
        // An item without a tooltip takes down the tip still showing from its neighbour.
        if (text.isEmpty()) {
            QToolTip::hideText();
            return true;
        }
    } else {
        text = widget->toolTip();
        if (text.isEmpty())
            return false; // Qt asks the parent next
    }
    // Escaping turns "<b>" into "&lt;b&gt;", so the tag is drawn as typed. For an item, the tip
    // goes once the mouse leaves its rectangle; an empty area sets no such limit.
    QToolTip::showText(help->globalPos(),
                       Qt::convertFromPlainText(visible_lines(text), Qt::WhiteSpaceNormal), widget,
                       area);
    return true;
}

} // namespace kestavo
