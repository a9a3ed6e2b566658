/*
 * Names the other processes that hold a device, from two sources in turn: descriptor links under
 * /proc, then lock files. The ids found are kept in seen, so a process with both an open
 * descriptor and a lock file is listed once. Outside Linux the answer is empty.
 */
#include "port_holders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

namespace kestavo {

using namespace Qt::StringLiterals;

#ifdef Q_OS_LINUX
namespace {

QString program_of(qint64 pid) {
    QFile comm(u"/proc/%1/comm"_s.arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromUtf8(comm.readLine(256)).trimmed();
}

} // namespace

QString port_holders(const QString& device) {
    // Descriptor links show the resolved path, so a device named through a symlink must be
    // resolved before comparing.
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return {};
    const qint64 self = QCoreApplication::applicationPid();
    QStringList holders;
    QList<qint64> seen;
    const QStringList pids = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        // Names such as "sys" are not process ids. This process is left out because open_port()
        // also asks while it has the port open itself.
        if (!ok || pid == self)
            continue;
        // Descriptors of other users' processes cannot be read; they stay unseen.
        const QDir fds(u"/proc/%1/fd"_s.arg(pid));
        // QDir::System is needed to list links to device files, which QDir::Files alone leaves
        // out.
        const QStringList entries =
            fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : entries) {
            if (QFile::symLinkTarget(fds.filePath(fd)) == target) {
                //% "%1 (pid %2)"
                holders << qtTrId("link_holder").arg(program_of(pid)).arg(pid);
                seen << pid;
                break;
            }
        }
    }
    // UUCP lock files name the holder's process id in ASCII.
    const QString lock_name = u"LCK.."_s + QFileInfo(target).fileName();
    for (const QString& dir : {u"/run/lock"_s, u"/var/lock"_s, u"/var/spool/lock"_s}) {
        QFile lock(dir + u'/' + lock_name);
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const qint64 pid = QString::fromLatin1(lock.read(64)).trimmed().toLongLong(&ok);
        // A lock file can outlive its process, so an id no longer in /proc is ignored.
        if (!ok || pid <= 0 || pid == self || seen.contains(pid) ||
            !QFileInfo::exists(u"/proc/%1"_s.arg(pid)))
            continue;
        //% "%1 (pid %2, lock file %3)"
        holders << qtTrId("link_holder_lock").arg(program_of(pid)).arg(pid).arg(lock.fileName());
        // These directories are often links to one another; without this the same lock would be
        // listed twice.
        seen << pid;
    }
    return holders.join(u", "_s);
}
#else
QString port_holders(const QString&) {
    return {};
}
#endif

} // namespace kestavo
