// The small modal window shown while the port is opened and until the user
// is told to hold the module button. The user cannot close it.
#pragma once

#include <QDialog>

class QLabel;

namespace kestavo {

class ConnectingDialog : public QDialog {
    Q_OBJECT
public:
    ConnectingDialog(QWidget* parent, const QString& title, const QString& text);
    QLabel* label() const { return label_; }
    // Closes it for real (the user's close button does nothing).
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

public slots:
    void reject() override {}

private:
    QLabel* label_;
    bool finishing_ = false;
};

} // namespace kestavo
