// Reading and writing the owner's files so that nothing reaches past the file
// the owner named: a read never blocks on a pipe or a device swapped in for
// a file, and a write never goes through a link that another user planted
// in a shared folder, nor leaves a half-written file behind.
#pragma once

#include <QString>

#include <functional>

class QFile;
class QIODevice;

namespace kestavo {

class SafeFile {
public:
    enum class Opened { Ok, NotRegular, Failed };

    // Opens path for reading, without blocking whatever it is, and checks
    // what was opened: only a regular file is kept open. On Failed, *error
    // holds the system's reason.
    static Opened open_for_reading(QFile& file, const QString& path, QString* error);

    // The file a write to path would replace or create: path with every link
    // on the way followed. Empty, with *error naming it, when a link on the
    // way is one the system itself would not follow for this user (a link
    // in a sticky, world-writable folder such as /tmp, owned neither by this
    // user nor by the folder's owner), or when the links loop.
    static QString write_target(const QString& path, QString* error);

    // Writes the file whole or not at all: produce fills a new file beside
    // the target, which then takes the target's place; the target's mode,
    // and its owner and group where this user may give them, are kept. A
    // failing produce or write leaves the old file as it was. The folder is
    // found once: the new file is made, and renamed, in the folder opened
    // then, so that a folder on the way swapped for a link in between leads
    // neither the file nor its temporary elsewhere (such a write fails).
    // synced: the new file reaches the disk before it takes the target's
    // place (a file that can be rebuilt from others may skip that wait).
    static bool write(const QString& path, const std::function<bool(QIODevice&)>& produce,
                      QString* error, bool synced = true);

    // For the tool's own files in its own folders, where a link is never
    // wanted: Replace puts the new file in place of the name itself (a link
    // there is replaced, never followed); CreateNew fails, with *taken set,
    // when the name exists in any form, even when another process took it
    // a moment before.
    enum class Own { Replace, CreateNew };
    static bool write_own(const QString& path, Own how,
                          const std::function<bool(QIODevice&)>& produce, QString* error,
                          bool synced, bool* taken = nullptr);

    // For tests, to change the folders at a chosen moment of a write:
    // Resolved comes once the target's folder is known, before it is opened;
    // FolderOpened once it is open, before anything is made in it. An empty
    // seam removes it.
    enum class Stage { Resolved, FolderOpened };
    using Seam = std::function<void(Stage, const QString& folder)>;
    static void set_seam(Seam at);
};

} // namespace kestavo
