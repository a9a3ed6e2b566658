// Gives a test process a private XDG_RUNTIME_DIR, so that the virtual modules
// it starts register there and nowhere else.
#pragma once

#include <QFile>
#include <QTemporaryDir>

inline bool use_private_runtime_dir(const QTemporaryDir& dir) {
    if (!dir.isValid())
        return false;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    return true;
}
