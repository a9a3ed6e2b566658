/*
 * Shows a fixed-size, application-modal message that stays until the program calls finish(). Close
 * events and key presses from the user are swallowed.
 */
#include "connecting_dialog.h"

#include "fonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace kestavo {

using namespace Qt::StringLiterals;

ConnectingDialog::ConnectingDialog(QWidget* parent, const QString& title, const QString& text)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName(u"connecting_dialog"_s);
    setWindowTitle(title);
    setFixedSize(300, 100);
    setWindowModality(Qt::ApplicationModal); // the input grab
    label_ = new QLabel(text, this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(cjk_heading_font());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
}

// The flag must be set first, as close() delivers the close event before it returns. It is never
// reset, so later closes are accepted too.
void ConnectingDialog::finish() {
    finishing_ = true;
    close();
}

void ConnectingDialog::closeEvent(QCloseEvent* event) {
    if (finishing_)
        event->accept();
    else
        event->ignore();
}

// The base class is not called, since QDialog would act on these keys.
void ConnectingDialog::keyPressEvent(QKeyEvent* event) {
    event->accept(); // Escape and Enter do nothing here
}

} // namespace kestavo
