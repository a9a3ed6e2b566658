#include "safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestavo {

using namespace Qt::StringLiterals;

#ifdef Q_OS_UNIX

SafeFile::Opened SafeFile::open_for_reading(QFile& file, const QString& path, QString* error) {
    // Without O_NONBLOCK a FIFO put in the file's place after any check
    // would hold the open until a writer came; the check is made on what
    // was opened, so nothing can be swapped in between.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return Opened::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Opened::NotRegular;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return Opened::Failed;
    }
    return Opened::Ok;
}

namespace {

QString folder_of(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

} // namespace

QString SafeFile::write_target(const QString& path, QString* error) {
    // A name the system's encoding (UTF-8) cannot spell arrives with U+FFFD
    // in place of its bytes: written as it is, it would be another file.
    if (path.contains(QChar::ReplacementCharacter)) {
        //% "the file's name is not valid UTF-8, so it cannot be written by name; choose another name"
        *error = qtTrId("file_name_not_utf8_write");
        return {};
    }
    // Followed here, one part of the path after another, and not left to
    // the system: the tool must know the file it will write before it asks
    // or writes, and it applies the system's rule for links in shared
    // folders (fs.protected_symlinks) to every link itself, because a rename
    // in the link's target folder would never meet that rule.
    // ".." is taken after the links before it are followed, as the system
    // takes it: the path is not tidied beforehand.
    QStringList rest =
        (QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path).split(u'/');
    QString current = u"/"_s;
    int links = 0;
    while (!rest.isEmpty()) {
        const QString part = rest.takeFirst();
        if (part.isEmpty() || part == u"."_s)
            continue;
        if (part == u".."_s) {
            current = folder_of(current);
            continue;
        }
        const QString next = current == u"/"_s ? u"/"_s + part : current + u'/' + part;
        struct stat link {};
        if (::lstat(QFile::encodeName(next).constData(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            current = next; // a file, a folder, or nothing yet: as it is
            continue;
        }
        if (++links > 40) {
            *error = qt_error_string(ELOOP);
            return {};
        }
        struct stat folder {};
        if (::stat(QFile::encodeName(current).constData(), &folder) == 0 &&
            (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) &&
            link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
            //% "%1 is a link in the shared folder %2 that belongs to another user; it is not followed"
            *error = qtTrId("file_foreign_link").arg(next, current);
            return {};
        }
        QByteArray buffer(4096, '\0');
        const ssize_t length =
            ::readlink(QFile::encodeName(next).constData(), buffer.data(), size_t(buffer.size()));
        if (length <= 0 || length >= buffer.size()) {
            *error = qt_error_string(length < 0 ? errno : ENAMETOOLONG);
            return {};
        }
        const QString target = QFile::decodeName(buffer.left(length));
        if (target.contains(QChar::ReplacementCharacter)) {
            *error = qtTrId("file_name_not_utf8_write");
            return {};
        }
        if (target.startsWith(u'/'))
            current = u"/"_s;
        rest = target.split(u'/') + rest;
    }
    return current;
}

namespace {

// Writes a new file beside target, then gives it target's name: by rename()
// (replacing whatever has the name, a link included) or, with no_replace, by
// link(), which fails when the name exists (*taken).
bool write_to(const QString& target, const std::function<bool(QIODevice&)>& produce, QString* error,
              bool synced, bool no_replace, bool* taken);

} // namespace

bool SafeFile::write(const QString& path, const std::function<bool(QIODevice&)>& produce,
                     QString* error, bool synced) {
    const QString target = write_target(path, error);
    if (target.isEmpty())
        return false;
    return write_to(target, produce, error, synced, false, nullptr);
}

bool SafeFile::write_own(const QString& path, Own how,
                         const std::function<bool(QIODevice&)>& produce, QString* error,
                         bool synced, bool* taken) {
    return write_to(QFileInfo(path).absoluteFilePath(), produce, error, synced,
                    how == Own::CreateNew, taken);
}

namespace {

bool write_to(const QString& target, const std::function<bool(QIODevice&)>& produce, QString* error,
              bool synced, bool no_replace, bool* taken) {
    struct stat old {};
    // The name itself, not what a link there leads to.
    const bool named = ::lstat(QFile::encodeName(target).constData(), &old) == 0;
    const bool exists = named && !S_ISLNK(old.st_mode);
    if (no_replace && named) {
        if (taken)
            *taken = true;
        *error = qt_error_string(EEXIST);
        return false;
    }
    if (exists && !S_ISREG(old.st_mode)) {
        // A device, a pipe or a folder of that name is never replaced.
        *error = qtTrId("file_reason_not_regular");
        return false;
    }
    // QSaveFile would follow the target's name again when it opens; a link
    // planted there in between would lead it elsewhere. The new file is made
    // here (a short name of its own, created exclusively: the target's name
    // may be as long as the system allows) and renamed over the target:
    // rename() replaces the name itself and follows no link.
    QTemporaryFile file(folder_of(target) + u"/.kestavo-XXXXXX"_s);
    if (!file.open()) {
        // The new file is made in the folder: its permissions are what
        // refuses, even where the old file itself could be written.
        //% "the folder %1 cannot be written (%2)"
        *error = qtTrId("file_folder_unwritable").arg(folder_of(target), file.errorString());
        return false;
    }
    if (!produce(file)) {
        if (error->isEmpty())
            *error = file.errorString();
        return false;
    }
    mode_t mode = 0666;
    if (exists) {
        // Its permissions, never its set-user-id, set-group-id or sticky
        // bits: a file another user made setuid must not become the
        // writer's (root's) setuid program.
        mode = old.st_mode & 0777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (!file.flush() || ::fchmod(file.handle(), mode) != 0 ||
        (synced && ::fsync(file.handle()) != 0)) {
        *error = qt_error_string(errno);
        return false;
    }
    if (no_replace) {
        // link() claims the name only if nobody has it; the temporary name
        // goes with the file's end.
        if (::link(QFile::encodeName(file.fileName()).constData(),
                   QFile::encodeName(target).constData()) != 0) {
            if (errno == EEXIST && taken)
                *taken = true;
            *error = qt_error_string(errno);
            return false;
        }
        return true;
    }
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(target).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

} // namespace

#else

SafeFile::Opened SafeFile::open_for_reading(QFile& file, const QString& path, QString* error) {
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return Opened::NotRegular;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return Opened::Failed;
    }
    return Opened::Ok;
}

QString SafeFile::write_target(const QString& path, QString*) {
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

bool SafeFile::write_own(const QString& path, Own how,
                         const std::function<bool(QIODevice&)>& produce, QString* error,
                         bool synced, bool* taken) {
    if (const QFileInfo target(path);
        how == Own::CreateNew && (target.exists() || target.isSymLink())) {
        if (taken)
            *taken = true;
        *error = qt_error_string(EEXIST);
        return false;
    }
    return write(path, produce, error, synced);
}

bool SafeFile::write(const QString& path, const std::function<bool(QIODevice&)>& produce,
                     QString* error, bool synced) {
    if (const QFileInfo target(path); target.exists() && !target.isFile()) {
        *error = qtTrId("file_reason_not_regular");
        return false;
    }
    Q_UNUSED(synced); // QSaveFile always waits for the disk
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (!produce(file)) {
        if (error->isEmpty())
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

#endif

} // namespace kestavo
