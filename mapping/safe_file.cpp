#include "safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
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
        if (length < 0 && errno == EINVAL) {
            // No link any more: something was renamed in its place just now.
            *error = qtTrId("file_folder_swapped").arg(next);
            return {};
        }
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

SafeFile::Seam& seam() {
    static SafeFile::Seam at;
    return at;
}

void reach(SafeFile::Stage stage, const QString& folder) {
    if (const SafeFile::Seam& at = seam())
        at(stage, folder);
}

// A descriptor closed with its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// A folder opened only to be named by the *at() calls: no read permission
// is needed where the system has O_PATH.
#ifdef O_PATH
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// Opens the folder at an absolute path whose links are already followed,
// one part after another from the root, following no link: a part that has
// become a link (or anything else but a folder) since the path was made
// fails the open, so that what is written next goes into the folder checked
// and nowhere else, whatever is renamed in the meantime.
int open_folder(const QString& folder, QString* error) {
    Descriptor current(::open("/", FOLDER_FLAGS));
    for (const QString& part : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (current.get() < 0)
            break;
        current.reset(::openat(current.get(), QFile::encodeName(part).constData(), FOLDER_FLAGS));
    }
    if (current.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            //% "a folder in the path of %1 was replaced while it was being written; nothing was written"
            *error = qtTrId("file_folder_swapped").arg(folder);
        else
            *error = qtTrId("file_folder_unwritable").arg(folder, qt_error_string(errno));
        return -1;
    }
    return current.release();
}

// Writes a new file in the folder folder_fd, then gives it name: by
// renameat() (replacing whatever has the name, a link included) or, with
// no_replace, by linkat(), which fails when the name exists (*taken).
bool write_in(int folder_fd, const QString& folder, const QByteArray& name,
              const std::function<bool(QIODevice&)>& produce, QString* error, bool synced,
              bool no_replace, bool* taken);

bool write_to(const QString& target, const std::function<bool(QIODevice&)>& produce, QString* error,
              bool synced, bool no_replace, bool* taken) {
    const QString folder = folder_of(target);
    const QByteArray name = QFile::encodeName(target.mid(target.lastIndexOf(u'/') + 1));
    reach(SafeFile::Stage::Resolved, folder);
    const Descriptor folder_fd(open_folder(folder, error));
    if (folder_fd.get() < 0)
        return false;
    reach(SafeFile::Stage::FolderOpened, folder);
    return write_in(folder_fd.get(), folder, name, produce, error, synced, no_replace, taken);
}

} // namespace

void SafeFile::set_seam(Seam at) {
    seam() = std::move(at);
}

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
    // The folder as a write to it would find it; the name itself is never
    // followed.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString folder = write_target(folder_of(absolute), error);
    if (folder.isEmpty())
        return false;
    return write_to((folder == u"/"_s ? QString() : folder) +
                        absolute.mid(absolute.lastIndexOf(u'/')),
                    produce, error, synced, how == Own::CreateNew, taken);
}

namespace {

bool write_in(int folder_fd, const QString& folder, const QByteArray& name,
              const std::function<bool(QIODevice&)>& produce, QString* error, bool synced,
              bool no_replace, bool* taken) {
    struct stat old {};
    // The name itself, not what a link there leads to.
    const bool named = ::fstatat(folder_fd, name.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0;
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
    // A file its owner made read-only is not replaced behind their back: the
    // rename would need no permission on the file itself, an open would.
    if (exists && ::faccessat(folder_fd, name.constData(), W_OK, AT_EACCESS) != 0 &&
        errno == EACCES) {
        //% "%1 is read-only; it is not replaced"
        *error = qtTrId("file_read_only").arg(folder + u'/' + QFile::decodeName(name));
        return false;
    }
    if (exists && old.st_uid != ::geteuid()) {
        // The system's rule for files in shared folders (fs.protected_regular):
        // another user's file in a sticky, world-writable folder is not the
        // writer's to replace. Replaced and given back to its owner, the
        // writer's (root's) output would be theirs to change.
        struct stat shared {};
        if (::fstat(folder_fd, &shared) == 0 && (shared.st_mode & S_ISVTX) &&
            (shared.st_mode & S_IWOTH) && old.st_uid != shared.st_uid) {
            //% "%1 belongs to another user in the shared folder %2; it is not replaced"
            *error =
                qtTrId("file_foreign_file").arg(folder + u'/' + QFile::decodeName(name), folder);
            return false;
        }
    }
    // The new file has a short name of its own (the target's name may be as
    // long as the system allows), created exclusively in the folder opened:
    // no link planted there is followed, and a name taken is tried again.
    // QSaveFile and QTemporaryFile open by path, which a folder renamed in
    // between would lead elsewhere.
    QByteArray temporary;
    Descriptor fd;
    for (int attempt = 0; attempt < 100 && fd.get() < 0; ++attempt) {
        temporary = ".kestavo-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        fd.reset(::openat(folder_fd, temporary.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0 && errno != EEXIST)
            break;
    }
    if (fd.get() < 0) {
        // The new file is made in the folder: its permissions are what
        // refuses, even where the old file itself could be written.
        //% "the folder %1 cannot be written (%2)"
        *error = qtTrId("file_folder_unwritable").arg(folder, qt_error_string(errno));
        return false;
    }
    bool placed = false;
    const auto cleanup = qScopeGuard([&] {
        if (!placed)
            ::unlinkat(folder_fd, temporary.constData(), 0);
    });
    QFile file;
    if (!file.open(fd.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        *error = file.errorString();
        return false;
    }
    if (!produce(file)) {
        if (error->isEmpty())
            *error = file.errorString();
        return false;
    }
    mode_t mode = 0666;
    if (exists) {
        // The old file's owner and group where this user may give them (root
        // may; a user may give a group they belong to), so that a file
        // replaced by root's backup stays its owner's. Set before the mode,
        // which a change of owner could clear.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(fd.get(), uid_t(-1), old.st_gid);
        // Its permissions, never its set-user-id, set-group-id or sticky
        // bits: a file another user made setuid must not become the
        // writer's (root's) setuid program.
        mode = old.st_mode & 0777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (!file.flush() || ::fchmod(fd.get(), mode) != 0 || (synced && ::fsync(fd.get()) != 0)) {
        *error = qt_error_string(errno);
        return false;
    }
    file.close();
    if (no_replace) {
        // linkat() claims the name only if nobody has it; the temporary name
        // goes in any case.
        if (::linkat(folder_fd, temporary.constData(), folder_fd, name.constData(), 0) != 0) {
            if (errno == EEXIST && taken)
                *taken = true;
            *error = qt_error_string(errno);
            return false;
        }
        return true;
    }
    if (::renameat(folder_fd, temporary.constData(), folder_fd, name.constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    placed = true;
    return true;
}

} // namespace

#else

void SafeFile::set_seam(Seam) {} // the folder is not held open here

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
