// Port enumeration: the serial ports the platform lists, with what it knows
// of each.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kestavo {

struct PortInfo {
    QString name; // the device name the port list shows (COM3, /dev/ttyUSB0)
    QString description;
    QString manufacturer;
    QString serial_number;
    int vendor_id = -1; // USB ids; -1 where unknown
    int product_id = -1;
    // Where the device is plugged in, as the system names the USB socket
    // ("1-2.3" on Linux); empty where unknown.
    QString location;
};

// The serial ports present, in the platform's order.
QList<PortInfo> enumerate_ports();

// Ports known only by name (virtual modules, tests).
QList<PortInfo> ports_named(const QStringList& names);
QStringList port_names(const QList<PortInfo>& ports);

} // namespace kestavo
