/*
 * A three-state machine driven by open(), close() and ports_changed(), which looks for the
 * PortInfo given to the last open().
 */
#include "connection_watch.h"

namespace kestavo {

bool ConnectionWatch::same_module(const PortInfo& a, const PortInfo& b) {
    // One serial number is enough to compare by, so a port with one never matches a port without.
    if (!a.serial_number.isEmpty() || !b.serial_number.isEmpty())
        return a.serial_number == b.serial_number;
    return a.name == b.name;
}

void ConnectionWatch::open(const PortInfo& port) {
    port_ = port;
    state_ = State::Open;
    emit opened(port.name);
}

void ConnectionWatch::close() {
    if (state_ == State::Idle)
        return;
    state_ = State::Idle;
    emit closed();
}

void ConnectionWatch::ports_changed(const QList<PortInfo>& ports) {
    switch (state_) {
    case State::Idle:
        return;
    case State::Open:
        for (const PortInfo& p : ports)
            if (p.name == port_.name)
                return;
        state_ = State::Lost;
        emit lost(port_.name);
        return;
    case State::Lost:
        for (const PortInfo& p : ports)
            if (same_module(p, port_)) {
                // The state stays Lost, so back repeats at each change with the module present
                // until open() or close() is called.
                emit back(p);
                return;
            }
        return;
    }
}

} // namespace kestavo
