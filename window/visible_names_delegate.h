// The file dialogs' lists of names, drawn with their hidden characters shown
// (visible_controls): a file named "gig<RLO>gpj.kmap" is listed as
// "gig\u202egpj.kmap", not as "gigpamk.jpg". Only the drawing changes; the
// dialog's model, selection and the name it returns stay the file's own.
#pragma once

#include <QStyledItemDelegate>

class QFileDialog;

namespace kestavo {

class VisibleNamesDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;

    // Sets the delegate on the lists of a dialog drawn by Qt's widgets, once
    // they exist; a system's own dialog (Windows, macOS, a desktop's portal)
    // draws names its own way and is left as it is. Call before exec().
    static void install(QFileDialog& dialog);
};

} // namespace kestavo
