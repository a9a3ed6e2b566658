#include "module_connection.h"

#include "connection_watch.h"
#include "message_log.h"
#include "port_list_control.h"
#include "serial_link.h"
#include "texts.h"
#include "window_placement.h"

#include <QTimer>
#include <QWidget>

namespace kestavo {

using namespace Qt::StringLiterals;

ModuleConnection::ModuleConnection(DataQueue& queue, PortListControl& ports, MessageLog& log,
                                   int tip_delay_ms, QWidget* window)
    : QObject(window), queue_(queue), ports_(ports), log_(log), window_(window),
      tip_delay_ms_(tip_delay_ms) {
    connect(&ports_, &PortListControl::changed, this,
            [this](const QStringList& added, const QStringList& removed) {
                // A gone entry dropped from the choice (Close Serial) changes
                // the list shown, not the ports: no line.
                if (added.isEmpty() && removed.isEmpty())
                    return;
                //% "none"
                const QString none = qtTrId("port_none");
                //% "Port list changed: added {added}; removed {removed}"
                log_.log(fill_placeholders(
                    qtTrId("port_list_changed_log"),
                    {{u"added"_s, added.isEmpty() ? none : added.join(u", "_s)},
                     {u"removed"_s, removed.isEmpty() ? none : removed.join(u", "_s)}}));
            });
    // The connected module is followed through the port list: gone, and back.
    watch_ = new ConnectionWatch(this);
    connect(&ports_, &PortListControl::ports_changed, this, [this] {
        watch_->ports_changed(ports_.ports());
        // Another device under the awaited module's name is not taken; the
        // owner is told so, once for each time it appears.
        bool other = false;
        if (watch_->state() == ConnectionWatch::State::Lost)
            for (const PortInfo& p : ports_.ports())
                other = other || (p.name == watch_->port().name &&
                                  !ConnectionWatch::same_module(p, watch_->port()));
        if (other && !other_logged_) {
            //% "Another device appeared at {port}: it is not the module awaited ({module}); still waiting for that module"
            const QString pattern = qtTrId("connection_other_module_log");
            log_.log(fill_placeholders(
                pattern, {{u"port"_s, watch_->port().name},
                          {u"module"_s, PortListControl::module_text(watch_->port())}}));
        }
        other_logged_ = other;
    });
    connect(watch_, &ConnectionWatch::lost, this, [this](const QString& port) {
        //% "The module's port {port} is gone: waiting for the module to come back (Close Serial stops waiting)"
        log_.log(fill_placeholders(qtTrId("connection_lost_log"), {{u"port"_s, port}}));
        const PortInfo awaited = watch_->port();
        ports_.set_awaited(&awaited);
    });
    connect(watch_, &ConnectionWatch::back, this,
            [this](const PortInfo& port) { reopen(port, 4); });

    tip_timer_ = new QTimer(this);
    tip_timer_->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the tip never comes before its
    // time (and show_next_tip waits out any rest).
    tip_timer_->setTimerType(Qt::PreciseTimer);
    connect(tip_timer_, &QTimer::timeout, this, [this] {
        const qint64 rest = tip_delay_ms_ - tip_clock_.elapsed();
        if (rest > 0)
            tip_timer_->start(int(rest));
        else
            show_next_tip();
    });
}

ModuleConnection::~ModuleConnection() {
    open_ = false;
    link_.reset();
}

const PortInfo& ModuleConnection::module() const {
    return watch_->port();
}

bool ModuleConnection::usable() const {
    return open_ && link_ && link_->is_open();
}

void ModuleConnection::open(const QString& port) {
    //% "Connecting"
    loading_ = new ConnectingDialog(window_, qtTrId("loading_title"),
                                    //% "Connecting to module..."
                                    qtTrId("loading_text"));
    loading_->setAttribute(Qt::WA_DeleteOnClose);
    loading_->adjustSize();
    // Centre on centre as the owner sees them, frames and all: a top-level
    // window's position is its frame's. The dialog is not framed yet; the
    // window manager frames it as it frames the main window.
    loading_->move(centred_on(window_->frameGeometry(), loading_->size(), frame_margins(*window_)));
    loading_->show();
    // The port opens on the link's thread while the event loop draws the
    // dialog; the flow goes on from the link's answer.
    link_ = SerialLink::open_async(port, queue_);
    connect(link_.get(), &SerialLink::opened, this, [this, port] { connected(port); });
    connect(link_.get(), &SerialLink::open_failed, this,
            [this, port](const QString& reason, SerialLink::OpenFailure failure) {
                open_failed(port, reason, failure);
            });
}

void ModuleConnection::open_failed(const QString& port, const QString& reason,
                                   SerialLink::OpenFailure failure) {
    // The link goes once its answer is handled: it stops its thread.
    link_.release()->deleteLater();
    QString error = reason;
    if (failure == SerialLink::OpenFailure::PermissionDenied)
        //% "No permission to open the port {port}. On Linux, add your user to the dialout group (sudo usermod -aG dialout $USER), then log out and log in again."
        error = fill_placeholders(qtTrId("port_permission_error"), {{u"port"_s, port}});
    if (loading_)
        loading_->finish();
    receive_thread_ = nullptr;
    open_ = false;
    //% "Connection Failed! Error"
    emit box(Box::Error, qtTrId("connect_error_title"),
             //% "Serial port open failed: "
             qtTrId("connect_error_text") + error);
    //% "Serial port open failed: {reason}"
    log_.log(fill_placeholders(qtTrId("open_failed_log"), {{u"reason"_s, error}}), true);
}

void ModuleConnection::connected(const QString& port) {
    open_ = true;
    PortInfo identity{port, {}, {}, {}, -1, -1, {}};
    for (const PortInfo& p : ports_.ports())
        if (p.name == port)
            identity = p;
    watch_->open(identity);
    emit opened();
    tip_clock_.start();
    tip_timer_->start(tip_delay_ms_);
    receive_thread_ = link_->receive_thread();
}

void ModuleConnection::close() {
    // The flag first, so that the receiver does not report the close as a
    // failure; what depends on the connection ends before the port.
    open_ = false;
    emit closing();
    // A module that is gone is no longer waited for, nor chosen.
    watch_->close();
    ports_.drop_gone();
    ports_.set_awaited(nullptr);
    if (link_ && link_->is_open())
        link_->close();
    emit closed();
    //% "Serial port closed"
    log_.log(qtTrId("serial_closed_log"));
}

void ModuleConnection::shut_down() {
    if (open_ && link_ && link_->is_open()) {
        open_ = false;
        link_->close();
    }
}

void ModuleConnection::reopen(const PortInfo& port, int tries_left) {
    if (!open_ || watch_->state() != ConnectionWatch::State::Lost)
        return; // disconnected, or reopened already
    // The lost link is closed first: its receiver has ended with the line.
    emit link_lost();
    link_.reset();
    receive_thread_ = nullptr;
    link_ = SerialLink::open_async(port.name, queue_);
    connect(link_.get(), &SerialLink::opened, this, [this, port] { reopened(port); });
    connect(link_.get(), &SerialLink::open_failed, this,
            [this, port, tries_left](const QString& reason) {
                reopen_failed(port, reason, tries_left);
            });
}

void ModuleConnection::reopen_failed(const PortInfo& port, const QString& reason, int tries_left) {
    link_.release()->deleteLater();
    // A device that has just come may not be ready yet: a few more tries.
    if (tries_left > 1) {
        QTimer::singleShot(250, this, [this, port, tries_left] { reopen(port, tries_left - 1); });
        return;
    }
    //% "The module is back, but the port {port} cannot be opened: {reason}"
    log_.log(fill_placeholders(qtTrId("connection_reopen_error"),
                               {{u"port"_s, port.name}, {u"reason"_s, reason}}),
             true);
}

void ModuleConnection::reopened(const PortInfo& port) {
    if (!open_) {
        link_.reset(); // closed meanwhile
        return;
    }
    receive_thread_ = link_->receive_thread();
    watch_->open(port);
    // The module's new port is chosen unless the owner has chosen another.
    const bool follow_choice = ports_.showing_gone();
    ports_.set_awaited(nullptr);
    if (follow_choice)
        ports_.choose(port.name);
    //% "The module is back: port {port} reopened"
    log_.log(fill_placeholders(qtTrId("connection_back_log"), {{u"port"_s, port.name}}));
}

void ModuleConnection::show_next_tip() {
    if (loading_)
        loading_->finish();
    if (open_ && watch_->state() == ConnectionWatch::State::Lost) {
        // Gone before the Connecting dialog ended: nothing to hold a button
        // on, and no success to tell.
        const QString port = watch_->port().name;
        //% "The module went away while connecting: its port {port} is gone. The tool waits for it to come back (Close Serial stops waiting)"
        const QString text = fill_placeholders(qtTrId("connect_gone_text"), {{u"port"_s, port}});
        log_.log(text, true);
        //% "Module Gone"
        emit box(Box::Warning, qtTrId("connect_gone_title"), text);
        emit tip_shown();
        return;
    }
    //% "Notification"
    emit box(
        Box::Information, qtTrId("connect_success_title"),
        //% "Module connected successfully!\nPress and hold the module button until LED flashes to get module data"
        qtTrId("connect_success_text"));
    emit tip_shown();
    //% "Module connected successfully! Serial port opened: {port}"
    log_.log(fill_placeholders(qtTrId("connected_log"),
                               {{u"port"_s, link_ ? link_->port_name() : ports_.current()}}));
}

} // namespace kestavo
