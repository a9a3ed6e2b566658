#include "port_list.h"

#include <QSerialPortInfo>

namespace kestavo {

QList<PortInfo> enumerate_ports() {
    QList<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortInfo p;
#ifdef Q_OS_WIN
        p.name = info.portName(); // COM3
#else
        p.name = info.systemLocation(); // /dev/ttyUSB0
#endif
        p.description = info.description();
        p.manufacturer = info.manufacturer();
        p.serial_number = info.serialNumber();
        if (info.hasVendorIdentifier())
            p.vendor_id = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            p.product_id = info.productIdentifier();
        ports << p;
    }
    return ports;
}

QList<PortInfo> ports_named(const QStringList& names) {
    QList<PortInfo> ports;
    for (const QString& n : names)
        ports << PortInfo{n, {}, {}, {}, -1, -1};
    return ports;
}

QStringList port_names(const QList<PortInfo>& ports) {
    QStringList names;
    for (const PortInfo& p : ports)
        names << p.name;
    return names;
}

} // namespace kestavo
