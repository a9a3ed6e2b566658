#include "visible_names_delegate.h"

#include "texts.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QTimer>

namespace kestavo {

QString VisibleNamesDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    return visible_controls(QStyledItemDelegate::displayText(value, locale));
}

void VisibleNamesDelegate::install(QFileDialog& dialog) {
    // Qt's dialog makes its lists when it is first shown.
    QTimer::singleShot(0, &dialog, [&dialog] {
        // The lists of files (the names Qt's dialog gives them); the side bar
        // of places keeps its own delegate.
        for (const char* name : {"listView", "treeView"})
            if (auto* view = dialog.findChild<QAbstractItemView*>(QLatin1StringView(name)))
                view->setItemDelegate(new VisibleNamesDelegate(view));
    });
}

} // namespace kestavo
