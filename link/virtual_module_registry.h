// The per-user registry of running virtual modules, so that the editor can
// list their pseudo-terminals beside the platform's serial ports.
#pragma once

#include <QString>
#include <QStringList>

namespace kestavo {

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
