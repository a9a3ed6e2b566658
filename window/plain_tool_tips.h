// Tooltips shown as the plain text they are. Qt takes any tooltip that looks
// like markup for rich text; a name such as "<h1><font color=red>…" from
// someone else's file would show as a big red heading. Installed once on the
// application, it shows every widget's and every item's tooltip as text.
#pragma once

#include <QObject>

namespace kestavo {

class PlainToolTips : public QObject {
    Q_OBJECT
public:
    // Installs the filter on the application, once per application.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace kestavo
