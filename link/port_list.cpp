#include "port_list.h"

#include <QSerialPortInfo>

namespace kestavo {

QStringList enumerate_ports() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names << info.portName(); // COM3
#else
        names << info.systemLocation(); // /dev/ttyUSB0
#endif
    }
    return names;
}

} // namespace kestavo
