// The connection's state as the window hears it, by signals: opened, lost,
// back and closed. It follows the connected module through the ports
// present: when its port goes (the cable pulled, the module restarting
// after an upload) the module is lost, and when a port with the same
// identity comes (the same USB serial number where the system gives one,
// else the same device) it is back, for the window to reopen. A module with
// another serial number is never taken for it.
#pragma once

#include "port_list.h"

#include <QObject>

namespace kestavo {

class ConnectionWatch : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Open, Lost };

    explicit ConnectionWatch(QObject* parent = nullptr) : QObject(parent) {}

    // The connection to this port is open now (opened, or reopened).
    void open(const PortInfo& port);
    // The owner ended the connection: nothing is followed any more.
    void close();
    State state() const { return state_; }
    const PortInfo& port() const { return port_; }

    // The ports present, after each change the port list saw.
    void ports_changed(const QList<PortInfo>& ports);

    static bool same_module(const PortInfo& a, const PortInfo& b);

signals:
    void opened(const QString& port);
    void lost(const QString& port);
    void back(const kestavo::PortInfo& port);
    void closed();

private:
    State state_ = State::Idle;
    PortInfo port_;
};

} // namespace kestavo
