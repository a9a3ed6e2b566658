// Port enumeration: the serial ports the platform lists.
#pragma once

#include <QStringList>

namespace kestavo {

// Device names of the serial ports present, in the platform's order.
QStringList enumerate_ports();

} // namespace kestavo
