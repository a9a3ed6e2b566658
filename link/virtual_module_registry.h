// The per-user registry of running virtual modules, so that the editor can
// list their pseudo-terminals beside the platform's serial ports.
#pragma once

#include "port_list.h"

#include <QString>
#include <QStringList>

namespace kestavo {

// The registry is a private folder of the user (under XDG_RUNTIME_DIR, or a
// folder of mode 0700 in the temporary directory). Each running virtual module
// keeps one entry there, named after its process id, that holds its device.
QString virtual_registry_dir();

// Adds an entry for this process (with a serial number, the identity the
// editor knows it by again under another device); returns its path, or
// empty on failure with *error set.
QString register_virtual_module(const QString& device, QString* error, const QString& serial = {});
void unregister_virtual_module(const QString& entry_path);

// Devices of the running virtual modules; stale entries are skipped.
QStringList list_virtual_modules();
// The same as ports, with the serial number each was started with.
QList<PortInfo> list_virtual_module_ports();

} // namespace kestavo
