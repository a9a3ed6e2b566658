/*
 * Keeps one small file per running virtual module in a folder private to the user, and reads those
 * files back as port entries. Registering and listing both take the folder from
 * virtual_registry_dir(), so they meet only if both processes see the same XDG_RUNTIME_DIR.
 * Listing takes no entry at its word: the process and the device node are checked each time, so
 * files left by a process that has gone do no harm. Without a POSIX system the same functions
 * exist but register and list nothing.
 */
#include "virtual_module_registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestavo {

#ifdef Q_OS_UNIX
namespace {

// A folder that only this user can use: owned by us, a real folder (not a
// link), and not writable by anybody else.
bool is_private_dir(const QString& path) {
    // lstat looks at the path itself, so a symbolic link fails S_ISDIR even when it points to a
    // proper folder. The mask 0077 refuses read and search bits too: mode 0755 leaves 0055 and is
    // refused, 0700 leaves 0.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0;
}

bool make_private_dir(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    // An existing folder is no error here, but it gets the same check as a new one, since somebody
    // else may have made it first in the shared temporary directory.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return is_private_dir(path);
}

} // namespace

QString virtual_registry_dir() {
    const QByteArray xdg = qgetenv("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && is_private_dir(QFile::decodeName(xdg)))
        return QFile::decodeName(xdg) + QStringLiteral("/kestavo-virtual-modules");
    return QDir::tempPath() + QStringLiteral("/kestavo-virtual-modules-%1").arg(::geteuid());
}

QString register_virtual_module(const QString& device, QString* error, const QString& serial) {
    const QString dir = virtual_registry_dir();
    if (!make_private_dir(dir)) {
        *error = QStringLiteral("cannot use the registry folder %1 (it must be a folder of "
                                "mode 0700 owned by this user)")
                     .arg(dir);
        return {};
    }
    QString path = dir + QLatin1Char('/') + QString::number(::getpid());
    QSaveFile file(path);
    // The device on line one and an optional serial on line two, such as "/dev/pts/5" and
    // "serial=AB12"; list_virtual_module_ports() reads them in that order.
    const QByteArray text = device.toUtf8() + '\n' +
                            (serial.isEmpty() ? QByteArray() : "serial=" + serial.toUtf8() + '\n');
    // QSaveFile puts the entry in place only at commit(), so a listing that runs meanwhile finds
    // no half-written one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return {};
    }
    return path;
}

void unregister_virtual_module(const QString& entry_path) {
    // An empty path is what a failed registration returned, so there is nothing to remove.
    if (!entry_path.isEmpty())
        QFile::remove(entry_path);
}

QStringList list_virtual_modules() {
    return port_names(list_virtual_module_ports());
}

QList<PortInfo> list_virtual_module_ports() {
    QList<PortInfo> ports;
    const QString dir = virtual_registry_dir();
    if (!is_private_dir(dir))
        return ports;
    const QStringList entries = QDir(dir).entryList(QDir::Files, QDir::Name);
    for (const QString& name : entries) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        // Zero and negative numbers must not reach kill(), which takes them for process groups.
        if (!ok || pid <= 0)
            continue;
        // The process must be running and must be a virtual module.
        if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
            continue;
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // Linux cuts comm to 15 characters, just the length of this prefix, so longer program
        // names still match. Where comm cannot be opened, the entry is judged by its device alone.
        if (comm.open(QIODevice::ReadOnly) && !comm.readAll().startsWith("kestavo-virtual"))
            continue;
        QFile f(dir + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString device = QString::fromUtf8(f.readLine(4096)).trimmed();
        const QString second = QString::fromUtf8(f.readLine(4096)).trimmed();
        struct stat st {};
        // The device must still exist as a character device; an entry whose terminal has closed is
        // skipped.
        if (!device.startsWith(QLatin1String("/dev/")) ||
            ::stat(QFile::encodeName(device).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
            continue;
        PortInfo port{device, QStringLiteral("Kestavo virtual module"), {}, {}, -1, -1, {}};
        // Without a serial the second line is empty and the port's serial number stays empty; 7 is
        // the length of "serial=".
        if (second.startsWith(QLatin1String("serial=")))
            port.serial_number = second.mid(7);
        ports << port;
    }
    return ports;
}
#else
QString virtual_registry_dir() {
    return {};
}
QString register_virtual_module(const QString&, QString* error, const QString&) {
    *error = QStringLiteral("virtual modules need a POSIX system");
    return {};
}
void unregister_virtual_module(const QString&) {}
QStringList list_virtual_modules() {
    return {};
}
QList<PortInfo> list_virtual_module_ports() {
    return {};
}
#endif

} // namespace kestavo
