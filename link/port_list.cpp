#include "port_list.h"

#include <QFileInfo>
#include <QSerialPortInfo>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
// The USB socket a tty hangs off, from the device's path in sysfs
// (".../usb1/1-2/1-2.3/1-2.3:1.0/tty/ttyACM0": "1-2.3"). Qt names no such
// thing; other systems give none.
QString usb_location(const QString& port_name) {
#ifdef Q_OS_LINUX
    // A USB device's name is a bus number, '-', then ports joined by '.'
    // ("1-2.3"). Checked by hand: a regular expression here compiled its
    // JIT code (half a megabyte) at every start for a check this small.
    const auto is_usb_device = [](QStringView part) {
        const qsizetype dash = part.indexOf(u'-');
        if (dash <= 0 || dash + 1 >= part.size())
            return false;
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part[i];
            const bool digit = c >= u'0' && c <= u'9';
            if (!(digit || (i > dash && c == u'.') || i == dash))
                return false;
        }
        return true;
    };
    const QString path =
        QFileInfo(u"/sys/class/tty/"_s + port_name + u"/device"_s).canonicalFilePath();
    QString found;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts))
        if (is_usb_device(part))
            found = part;
    return found;
#else
    Q_UNUSED(port_name);
    return {};
#endif
}
} // namespace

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
        p.location = usb_location(info.portName());
        ports << p;
    }
    return ports;
}

QList<PortInfo> ports_named(const QStringList& names) {
    QList<PortInfo> ports;
    for (const QString& n : names)
        ports << PortInfo{n, {}, {}, {}, -1, -1, {}};
    return ports;
}

QStringList port_names(const QList<PortInfo>& ports) {
    QStringList names;
    for (const PortInfo& p : ports)
        names << p.name;
    return names;
}

} // namespace kestavo
