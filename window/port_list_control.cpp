#include "port_list_control.h"

#include "connection_watch.h"
#include "texts.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

namespace kestavo {

using namespace Qt::StringLiterals;

PortListControl::PortListControl(QComboBox& combo, std::function<QList<PortInfo>()> enumerate,
                                 QObject* parent)
    : QObject(parent), combo_(combo), enumerate_(std::move(enumerate)), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, &PortListControl::look_again);
    connect(&combo_, &QComboBox::currentIndexChanged, this, [this] { show_state(); });
}

void PortListControl::list_ahead() {
    ahead_ = std::async(std::launch::async, enumerate_);
}

void PortListControl::refresh() {
    const QList<PortInfo> ports = ahead_.valid() ? ahead_.get() : enumerate_();
    const QString shown = combo_.currentText();
    fill(ports, {});
    if (ports.isEmpty())
        combo_.setEditText(shown); // nothing found: the shown name stays
}

void PortListControl::follow(const QStringList& watch_paths, int poll_ms) {
    if (!watch_paths.isEmpty()) {
        // A device node comes or goes: look again once the burst has settled.
        auto* watcher = new QFileSystemWatcher(this);
        const auto watch_present = [watcher, watch_paths] {
            // A folder that does not exist yet (the virtual modules'
            // registry before the first module) is watched once it does;
            // its parent's change tells when.
            for (const QString& path : watch_paths)
                if (QFileInfo::exists(path) && !watcher->directories().contains(path))
                    watcher->addPath(path);
        };
        watch_present();
        timer_->setSingleShot(true);
        connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this, watch_present] {
            watch_present();
            timer_->start(300);
        });
    } else if (poll_ms > 0) {
        timer_->start(poll_ms);
    }
}

void PortListControl::look_again() {
    // Nothing changes under an open drop-down.
    if (combo_.view()->isVisible())
        return;
    const QList<PortInfo> ports = enumerate_();
    const QStringList now = port_names(ports);
    const QStringList before = port_names(ports_);
    // A port's identity is its name and its serial number: another module
    // under a name that stays is a change too.
    const auto identities = [](const QList<PortInfo>& list) {
        QSet<QString> out;
        for (const PortInfo& p : list)
            out.insert(p.name + u'\n' + p.serial_number);
        return out;
    };
    if (identities(ports) == identities(ports_))
        return;
    if (QSet<QString>(now.begin(), now.end()) == QSet<QString>(before.begin(), before.end())) {
        const QString shown = combo_.currentText();
        fill(ports, shown);
        show_state();
        emit ports_changed();
        return;
    }
    QStringList added, removed;
    for (const QString& n : now)
        if (!before.contains(n))
            added << n;
    for (const QString& n : before)
        if (!now.contains(n))
            removed << n;
    const QString shown = combo_.currentText();
    fill(ports, shown);
    if (!shown.isEmpty() && combo_.findText(shown) < 0) {
        // The chosen port has gone (a module unplugged or restarting): it
        // stays chosen, marked as gone, and no other port takes its place
        // until the owner picks one.
        const QSignalBlocker quiet(&combo_);
        combo_.addItem(shown);
        const int at = combo_.count() - 1;
        //% "{name}: the device is gone (unplugged or restarting?)"
        combo_.setItemData(at, fill_placeholders(qtTrId("port_gone_tooltip"), {{u"name"_s, shown}}),
                           Qt::ToolTipRole);
        combo_.setItemData(at, QColor(Qt::gray), Qt::ForegroundRole);
        combo_.setCurrentIndex(at);
    }
    show_state();
    emit changed(added, removed);
    emit ports_changed();
}

void PortListControl::fill(const QList<PortInfo>& ports, const QString& keep) {
    // The last port is selected, or the one to keep while it is present.
    ports_ = ports;
    const QSignalBlocker quiet(&combo_);
    combo_.clear();
    for (const PortInfo& p : ports) {
        combo_.addItem(p.name);
        combo_.setItemData(combo_.count() - 1, tooltip(p), Qt::ToolTipRole);
    }
    const int kept = keep.isEmpty() ? -1 : combo_.findText(keep);
    if (kept >= 0)
        combo_.setCurrentIndex(kept);
    else if (!ports.isEmpty())
        combo_.setCurrentIndex(int(ports.size()) - 1);
    combo_.setToolTip(combo_.currentData(Qt::ToolTipRole).toString());
}

void PortListControl::set_awaited(const PortInfo* module) {
    awaited_ = module ? std::optional<PortInfo>(*module) : std::nullopt;
    show_state();
}

bool PortListControl::showing_gone() const {
    const int at = combo_.currentIndex();
    if (at < 0 || at >= combo_.count())
        return false;
    if (at >= int(ports_.size()))
        return true;
    // Another module under the awaited one's device name is not it.
    return awaited_ && ports_[at].name == awaited_->name &&
           !ConnectionWatch::same_module(ports_[at], *awaited_);
}

void PortListControl::show_state() {
    // A chosen port that is not present (gone) shows grey and italic; its
    // tooltip says whether the tool waits for it.
    const int at = combo_.currentIndex();
    const bool gone = showing_gone();
    if (gone) {
        QString pattern;
        if (!awaited_)
            //% "{name}: the device is gone (unplugged or restarting?)"
            pattern = qtTrId("port_gone_tooltip");
        else if (at < int(ports_.size()))
            //% "{name}: another device now has this name; it is not the module awaited ({module}), which is still waited for (Close Serial stops waiting)"
            pattern = qtTrId("port_other_module_tooltip");
        else
            //% "{name}: the module is gone; waiting for it to come back (Close Serial stops waiting)"
            pattern = qtTrId("port_waiting_tooltip");
        combo_.setItemData(
            at,
            fill_placeholders(pattern,
                              {{u"name"_s, combo_.itemText(at)},
                               {u"module"_s, awaited_ ? module_text(*awaited_) : QString()}}),
            Qt::ToolTipRole);
    } else if (at >= 0 && at < int(ports_.size()))
        combo_.setItemData(at, tooltip(ports_[at]), Qt::ToolTipRole);
    if (QLineEdit* edit = combo_.lineEdit()) {
        QFont font = edit->font();
        font.setItalic(gone);
        edit->setFont(font);
        QPalette palette = combo_.palette();
        if (gone)
            palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        edit->setPalette(palette);
    }
    combo_.setToolTip(combo_.currentData(Qt::ToolTipRole).toString());
}

void PortListControl::drop_gone() {
    if (!showing_gone())
        return;
    {
        const QSignalBlocker quiet(&combo_);
        fill(ports_, QString());
        combo_.setCurrentIndex(-1);
    }
    show_state();
    emit changed({}, {});
}

QString PortListControl::module_text(const PortInfo& module) {
    QStringList parts;
    if (!module.description.isEmpty())
        parts << module.description;
    if (!module.serial_number.isEmpty())
        //% "serial number {serial}"
        parts << fill_placeholders(qtTrId("port_serial_text"),
                                   {{u"serial"_s, module.serial_number}});
    return parts.isEmpty() ? module.name : parts.join(u", "_s);
}

void PortListControl::choose(const QString& name) {
    // Only the ports present remain: a gone entry leaves with the choice.
    fill(ports_, name);
    show_state();
}

void PortListControl::retranslate() {
    // A changed item would put its text back into the shown name.
    const QString shown = combo_.currentText();
    for (int i = 0; i < combo_.count() && i < ports_.size(); ++i)
        combo_.setItemData(i, tooltip(ports_[i]), Qt::ToolTipRole);
    if (combo_.currentText() != shown)
        combo_.setEditText(shown);
    show_state();
}

QString PortListControl::tooltip(const PortInfo& p) const {
    //% "unknown"
    const QString unknown = qtTrId("port_unknown");
    const auto or_unknown = [&](const QString& v) { return v.isEmpty() ? unknown : v; };
    const QString usb =
        p.vendor_id >= 0 && p.product_id >= 0
            ? u"%1:%2"_s.arg(p.vendor_id, 4, 16, QChar(u'0')).arg(p.product_id, 4, 16, QChar(u'0'))
            : unknown;
    //% "Device: {name}\nDescription: {description}\nManufacturer: {manufacturer}\nSerial number: {serial}\nUSB VID:PID: {usb}"
    return visible_lines(
        fill_placeholders(qtTrId("port_tooltip"), {{u"name"_s, p.name},
                                                   {u"description"_s, or_unknown(p.description)},
                                                   {u"manufacturer"_s, or_unknown(p.manufacturer)},
                                                   {u"serial"_s, or_unknown(p.serial_number)},
                                                   {u"usb"_s, usb}}));
}

QString PortListControl::current() const {
    return combo_.currentText();
}

} // namespace kestavo
