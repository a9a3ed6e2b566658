// A module folder's index of the module history (index.tsv): one line per
// entry with what a listing shows of it, so that a listing need not read
// every entry file. Only a cache: a line it cannot vouch for is passed over,
// and the entry is read from its file again.
#pragma once

#include "module_history.h"

#include <QHash>

namespace kestavo {

class HistoryIndex {
public:
    struct Contents {
        bool whole = false;                           // read, and every line of it taken
        QString module;                               // the identity it names
        QHash<QString, ModuleHistory::Entry> entries; // by the entry's name
    };

    // The index in dir; nothing (not whole) when it is missing, too big or
    // not an index. An entry's path and id are left to the caller.
    static Contents read(const QString& dir);
    // Writes it anew, never through a link planted in its place; not
    // synced to the disk: it is rebuilt from the entries when it is lost.
    static bool write(const QString& dir, const QString& module,
                      const QList<ModuleHistory::Entry>& entries, QString* error);

    // A value on a line of its own kind (an index field, a head line of an
    // entry): '%', tabs, line breaks and other control characters as %XX,
    // so that one value stays one field of one line.
    static QByteArray encode(const QString& text);
    static QString decode(const QByteArray& bytes);
};

} // namespace kestavo
