// Port enumeration and the per-user registry of running virtual modules.
#pragma once

#include <QString>
#include <QStringList>

namespace kestavo {

// Device names of the serial ports present, in the platform's order, followed
// by the devices of the virtual modules that are running.
QStringList enumerate_ports();

// The registry is a private folder of the user (under XDG_RUNTIME_DIR, or a
// folder of mode 0700 in the temporary directory). Each running virtual module
// keeps one entry there, named after its process id, that holds its device.
QString virtual_registry_dir();

// Adds an entry for this process; returns its path, or empty on failure with
// *error set.
QString register_virtual_module(const QString& device, QString* error);
void unregister_virtual_module(const QString& entry_path);

// Devices of the running virtual modules; stale entries are skipped.
QStringList list_virtual_modules();

} // namespace kestavo
