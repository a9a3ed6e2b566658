// Who else holds a serial port open. The answer comes from the platform
// where it tells (on Linux: the open descriptors in /proc that this user may
// read, and the UUCP lock files); elsewhere nothing is known and the port is
// only called busy.
#pragma once

#include <QString>

namespace kestavo {

// "minicom (pid 4242), screen (pid 77, lock file /run/lock/LCK..ttyUSB0)",
// or empty when no other process is seen holding the device.
QString port_holders(const QString& device);

} // namespace kestavo
