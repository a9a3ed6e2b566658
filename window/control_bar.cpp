#include "control_bar.h"

#include "port_list_control.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}
} // namespace

ControlBar::ControlBar(std::function<QList<PortInfo>()> enumerate, QWidget* parent)
    : QGroupBox(parent) {
    setObjectName(u"control_frame"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10); // a second row as far from the first as items are apart

    port_label_ = named(new QLabel, u"port_label"_s);
    port_combo_ = named(new QComboBox, u"port_combo"_s);
    port_label_->setBuddy(port_combo_); // a screen reader names the list by it
    ports_ = new PortListControl(*port_combo_, std::move(enumerate), this);
    // Listing the ports is the slowest step of start-up (the platform looks at
    // every terminal device) and needs nothing from the window, so it runs
    // while the rest of the window is built; the port list is still filled at
    // its place in the start-up.
    ports_->list_ahead();
    connect(ports_, &PortListControl::changed, this, [this] { update_port_description(); });
    connect(port_combo_, &QComboBox::currentIndexChanged, this,
            &ControlBar::update_port_description);
    connect(ports_, &PortListControl::ports_changed, this, &ControlBar::update_port_description);
    // Read-only for the user, but able to keep showing a name when a refresh
    // finds no port at all.
    port_combo_->setEditable(true);
    port_combo_->lineEdit()->setReadOnly(true);
    port_combo_->lineEdit()->installEventFilter(this);
    port_combo_->setInsertPolicy(QComboBox::NoInsert);
    // Room for a name such as /dev/ttyUSB0 or COM12; longer names show
    // whole in the open list and in the tooltip.
    port_combo_->setMinimumContentsLength(12);
    port_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    refresh_btn_ = named(new QPushButton, u"refresh_btn"_s);
    serial_btn_ = named(new QPushButton, u"serial_btn"_s);
    upload_btn_ = named(new QPushButton, u"upload_btn"_s);
    upload_btn_->setEnabled(false);
    help_btn_ = named(new QPushButton, u"help_btn"_s);
    info_label_ = named(new QLabel, u"info_label"_s);
    // The label takes the width its text needs; the port list is narrow
    // enough that the whole bar fits the window's 960 px in both languages.
    info_label_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    lang_combo_ = named(new QComboBox, u"lang_combo"_s);
    lang_combo_->addItems({QString(), QString()}); // 0: zh, 1: en
    lang_combo_->setMinimumContentsLength(5);
    lang_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    grid_ = grid;
    second_row_ = new QHBoxLayout;
    second_row_->setSpacing(10);
    grid->addWidget(port_label_, 0, 0, Qt::AlignLeft);
    grid->addWidget(port_combo_, 0, 1, Qt::AlignLeft);
    grid->addWidget(refresh_btn_, 0, 2);
    grid->addWidget(serial_btn_, 0, 3);
    // Column 4 stays empty: the grid gives an empty column neither width nor
    // spacing, so the buttons on either side keep the bar's even spacing.
    // The list's name for screen readers, as a label of no size: the bar
    // looks as it always has.
    lang_label_ = named(new QLabel, u"lang_label"_s);
    lang_label_->setBuddy(lang_combo_);
    lang_label_->setFixedSize(0, 0);
    arrange(false);
}

void ControlBar::arrange(bool two_rows) {
    two_rows_ = two_rows;
    QWidget* const moving[] = {upload_btn_, help_btn_, info_label_, lang_combo_, lang_label_};
    for (QWidget* w : moving) {
        grid_->removeWidget(w);
        second_row_->removeWidget(w);
    }
    grid_->removeItem(second_row_);
    while (QLayoutItem* spacer = second_row_->takeAt(0))
        delete spacer;
    if (!two_rows) {
        grid_->addWidget(upload_btn_, 0, 5);
        grid_->addWidget(help_btn_, 0, 6);
        grid_->addWidget(info_label_, 0, 7, Qt::AlignLeft);
        grid_->addWidget(lang_combo_, 0, 8, Qt::AlignRight);
        grid_->addWidget(lang_label_, 0, 8, Qt::AlignLeft | Qt::AlignTop);
        grid_->setColumnStretch(7, 1);
        grid_->setColumnStretch(4, 0);
        return;
    }
    // The second row under the first, its items as far apart as the first's.
    second_row_->addWidget(upload_btn_);
    second_row_->addWidget(help_btn_);
    second_row_->addWidget(info_label_, 1, Qt::AlignLeft);
    second_row_->addWidget(lang_label_, 0, Qt::AlignLeft | Qt::AlignTop);
    second_row_->addWidget(lang_combo_, 0, Qt::AlignRight);
    grid_->setColumnStretch(7, 0);
    grid_->setColumnStretch(4, 1);
    grid_->addLayout(second_row_, 1, 0, 1, 9);
}

int ControlBar::one_row_width() const {
    int width = 0;
    for (QWidget* w : {static_cast<QWidget*>(port_label_), static_cast<QWidget*>(port_combo_),
                       static_cast<QWidget*>(refresh_btn_), static_cast<QWidget*>(serial_btn_),
                       static_cast<QWidget*>(upload_btn_), static_cast<QWidget*>(help_btn_),
                       static_cast<QWidget*>(info_label_), static_cast<QWidget*>(lang_combo_)})
        width += w->sizeHint().width();
    const QMargins frame = contentsMargins();
    return width + 7 * grid_->horizontalSpacing() + frame.left() + frame.right() + 10;
}

int ControlBar::two_row_width() const {
    const int first = port_label_->sizeHint().width() + port_combo_->sizeHint().width() +
                      refresh_btn_->sizeHint().width() + serial_btn_->sizeHint().width() +
                      3 * grid_->horizontalSpacing();
    const int second = upload_btn_->sizeHint().width() + help_btn_->sizeHint().width() +
                       info_label_->sizeHint().width() + lang_combo_->sizeHint().width() +
                       3 * second_row_->spacing();
    const QMargins frame = contentsMargins();
    return std::max(first, second) + frame.left() + frame.right() + 10;
}

QSize ControlBar::minimumSizeHint() const {
    // As narrow as two rows allow: the bar takes its second row when the
    // window is narrower than one row, instead of holding the window wide.
    QSize size = QGroupBox::minimumSizeHint();
    size.setWidth(two_row_width());
    return size;
}

void ControlBar::fit() {
    if (const bool two = width() < one_row_width(); two != two_rows_)
        arrange(two);
}

void ControlBar::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    fit();
}

void ControlBar::retranslate(bool connected) {
    //% "Module Connection:"
    setTitle(qtTrId("control_frame_text"));
    //% "Module Port:"
    port_label_->setText(qtTrId("port_label"));
    //% "Refresh Port List"
    refresh_btn_->setText(qtTrId("refresh_btn"));
    set_serial_text(connected);
    //% "Upload to Module"
    upload_btn_->setText(qtTrId("upload_btn"));
    //% "User Guide"
    help_btn_->setText(qtTrId("help_btn"));
    //% "Drovanel Modular"
    info_label_->setText(qtTrId("info_label"));
    // Each language by its own name, whatever the current one.
    //% "Chinese, in Chinese"
    lang_combo_->setItemText(0, qtTrId("lang_entry_zh"));
    //% "EN"
    lang_combo_->setItemText(1, qtTrId("lang_entry_en"));
    //% "Module port"
    port_combo_->setAccessibleName(qtTrId("a11y_port"));
    // The keyboard lands in the list's read-only text: it carries the name too.
    port_combo_->lineEdit()->setAccessibleName(port_combo_->accessibleName());
    //% "Language"
    lang_combo_->setAccessibleName(qtTrId("a11y_language"));
    lang_label_->setText(lang_combo_->accessibleName());
    // The chosen language, which a reader does not say of the list itself.
    lang_combo_->setAccessibleDescription(lang_combo_->currentText());
    update_port_description();
    setMinimumWidth(two_row_width()); // the layout's own minimum is one row's
    fit();
}

void ControlBar::preset_loaded() {
    upload_btn_->setEnabled(true);
}

void ControlBar::set_tab_order(QWidget* next) {
    QWidget::setTabOrder(lang_combo_, port_combo_);
    QWidget::setTabOrder(port_combo_, refresh_btn_);
    QWidget::setTabOrder(refresh_btn_, serial_btn_);
    QWidget::setTabOrder(serial_btn_, upload_btn_);
    QWidget::setTabOrder(upload_btn_, help_btn_);
    QWidget::setTabOrder(help_btn_, next);
}

void ControlBar::set_connected(bool connected) {
    if (!connected)
        upload_btn_->setEnabled(false);
    set_serial_text(connected);
}

void ControlBar::set_serial_text(bool connected) {
    if (connected)
        //% "Close Serial"
        serial_btn_->setText(qtTrId("serial_btn_disconnect"));
    else
        //% "Connect Module"
        serial_btn_->setText(qtTrId("serial_btn_connect"));
    if (grid_) {
        setMinimumWidth(two_row_width());
        fit();
    }
}

void ControlBar::update_port_description() {
    // The chosen port's details (description, maker, serial number), as its
    // tooltip shows them.
    port_combo_->setAccessibleDescription(
        port_combo_->itemData(port_combo_->currentIndex(), Qt::ToolTipRole).toString());
}

bool ControlBar::eventFilter(QObject* watched, QEvent* event) {
    if (port_combo_ && watched == port_combo_->lineEdit() &&
        event->type() == QEvent::MouseButtonPress) {
        port_combo_->showPopup();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace kestavo
