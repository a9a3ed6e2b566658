#include "control_bar.h"

#include "port_list_control.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

    grid->addWidget(port_label_, 0, 0, Qt::AlignLeft);
    grid->addWidget(port_combo_, 0, 1, Qt::AlignLeft);
    grid->addWidget(refresh_btn_, 0, 2);
    grid->addWidget(serial_btn_, 0, 3);
    // Column 4 stays empty: the grid gives an empty column neither width nor
    // spacing, so the buttons on either side keep the bar's even spacing.
    grid->addWidget(upload_btn_, 0, 5);
    grid->addWidget(help_btn_, 0, 6);
    grid->addWidget(info_label_, 0, 7, Qt::AlignLeft);
    grid->addWidget(lang_combo_, 0, 8, Qt::AlignRight);
    // The list's name for screen readers, as a label of no size: the bar
    // looks as it always has.
    lang_label_ = named(new QLabel, u"lang_label"_s);
    lang_label_->setBuddy(lang_combo_);
    lang_label_->setFixedSize(0, 0);
    grid->addWidget(lang_label_, 0, 8, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(7, 1);
}

void ControlBar::retranslate(bool connected) {
    //% "Module Connection:"
    setTitle(qtTrId("control_frame_text"));
    //% "Module Port:"
    port_label_->setText(qtTrId("port_label"));
    //% "Refresh Port List"
    refresh_btn_->setText(qtTrId("refresh_btn"));
    set_connected(connected);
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
}

void ControlBar::set_connected(bool connected) {
    if (connected)
        //% "Close Serial"
        serial_btn_->setText(qtTrId("serial_btn_disconnect"));
    else
        //% "Connect Module"
        serial_btn_->setText(qtTrId("serial_btn_connect"));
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
