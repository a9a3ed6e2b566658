// What every module has held: each complete set of four presets read from a
// module, and each upload it confirmed, kept in the owner's data folder, one
// folder per module. Every entry is an ordinary mapping file (the window and
// kestavo-cli open it as any other) whose head comment lines say which
// module, when, and where it came from. Each folder has an index, so that a
// listing need not read every file; the index is rebuilt from the files
// whenever it does not match them (a file added, changed or gone).
//
// A plain class without a window: the editor and kestavo-cli keep and list
// entries through it alike.
#pragma once

#include "mapping_file.h"
#include "module_account.h"
#include "port_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kestavo {

class ModuleHistory {
public:
    // At most this many entries per module; past it, the oldest go first,
    // but never the first set ever read from the module.
    static constexpr int MAX_ENTRIES = 500;
    // An entry the tool writes holds four reports, names and a few lines
    // of its own: a few KiB. A larger file in a module's folder is none of
    // its entries (a view passes over it rather than read it).
    static constexpr qint64 MAX_ENTRY_BYTES = 64 << 10;

    enum class Source { Read, Uploaded, PartlyConfirmed };

    struct Entry {
        QString module; // the module's identity
        QString id;     // "<folder>/<name>": how the command line names it
        QString path;   // the entry's file
        QDateTime time; // when it was kept (UTC)
        Source source = Source::Read;
        QString file;          // the file it came from or went to; empty: none
        bool edited = false;   // the values were the table's, edited after opening file
        QStringList confirmed; // PartlyConfirmed: the presets the module confirmed
        QStringList unknown;   // presets whose values are not known (old or new after
                               // an unanswered frame, never read): the entry holds none
        QByteArray set;        // the fingerprint of its four presets
        QString damage;        // why it cannot be used; empty: it is whole
        qint64 size = -1;      // the file's size and time, as the index knows them
        qint64 modified = -1;
    };

    struct Module {
        QString id;           // its identity, as its entries name it
        QString folder;       // the folder's name under the history's root
        QList<Entry> entries; // newest first
    };

    struct Kept {
        enum Outcome { Added, Same, Failed };
        Outcome outcome = Failed;
        QString error; // Failed: why, naming the folder or file
        Entry entry;   // Added: the new entry; Same: the one it equals
    };

    // root: the folder that holds one folder per module.
    explicit ModuleHistory(QString root);
    const QString& root() const { return root_; }
    // The editor's data folder's "history" (QStandardPaths::AppDataLocation
    // of kestavo-editor, whichever program asks).
    static QString default_root();

    // How a module is known again: its USB serial number, else its port's
    // description with its USB socket (or its port's name where the socket
    // is unknown), so that two modules without a serial number never share
    // a history; control characters made visible.
    static QString module_id(const PortInfo& port);
    // The folder a module's entries are kept in: its identity's letters and
    // digits, and a hash of it, so that no two modules share one.
    static QString folder_name(const QString& module);

    // Keeps a set of four presets (presets 1 to 4; its names go along)
    // unless the module's newest whole entry holds the same values.
    Kept keep(const QString& module, const MappingFile::Mapping& mapping, Source source,
              const QString& file, const QStringList& confirmed = {},
              const QDateTime& time = QDateTime::currentDateTimeUtc()) const;
    // How a set came to be, for an entry's head lines.
    struct Facts {
        Source source = Source::Read;
        QString file;          // the file the values are (or, edited, were) from
        bool edited = false;   // the values were edited after opening file
        QStringList confirmed; // PartlyConfirmed: the presets confirmed
        QStringList unknown;   // presets of 1 to 4 the mapping has no values for
        QDateTime time = QDateTime::currentDateTimeUtc();
    };
    // How an upload's set came to be: uploaded when the module confirmed
    // all four presets (the upload's outcome says which), else partly; the
    // presets confirmed, and those the account does not know.
    static Facts after_upload(const ModuleAccount& account, const QStringList& confirmed);
    // The same for a set some of whose presets may be unknown: those are
    // named in the entry and hold no values.
    Kept keep(const QString& module, const MappingFile::Mapping& mapping, const Facts& facts) const;

    // How closely a listing checks each folder's index against its files:
    // by the files' names (an entry added or removed behind its back), or
    // also by each file's size and time (an entry changed in place, read
    // again). An entry damaged in place is found by read() in any case.
    enum class Check { Names, Files };
    // Why the history cannot be written (its folder made where missing);
    // empty when it can.
    QString unwritable() const;
    // Every module, its entries newest first; modules with the newest entry
    // first.
    QList<Module> modules(Check check = Check::Names) const;
    // The same a module at a time, for a view that must stay responsive over
    // a large history: the modules' folders, each one's module (no entries:
    // none there), and the order of modules.
    QStringList folders() const;
    Module module_in(const QString& folder, Check check = Check::Names) const {
        return load(folder, check);
    }
    static bool newer_first(const Module& a, const Module& b);
    // One module by its identity or its folder's name.
    std::optional<Module> module(const QString& id_or_folder, Check check = Check::Names) const;
    // Whether the module's history holds a whole copy of a set it held: an
    // entry that is neither damaged nor missing a preset.
    bool has_whole_copy(const QString& module) const;
    // An entry by its id ("<folder>/<name>"), or by its name alone when only
    // one module has it.
    std::optional<Entry> find(const QString& id, Check check = Check::Names) const;
    // An entry's file, read and checked again; nullopt, with *why, when it
    // is damaged now.
    static std::optional<MappingFile::Contents> read(const Entry& entry, QString* why);

    // The fingerprint of the values of presets 1 to 4 (names aside), the
    // unknown ones named as such; empty when one of the four is neither.
    static QByteArray set_of(const MappingFile::Mapping& mapping, const QStringList& unknown = {});
    // Whether a kept line is one of the history's own head lines.
    static bool is_history_line(const QString& line);

    // "read", "uploaded", "partly" as the index and the command line's JSON
    // name them.
    static QString source_key(Source source);
    static std::optional<Source> source_of(const QString& key);
    // Whether a file's name (without ".kmap") is one this class gives its
    // entries ("20261216-094000-123", "-2" on for a second in the same
    // millisecond); a file of any other name is not an entry, and is never
    // removed.
    static bool is_entry_name(const QString& name);
    // The source in the current language, with the confirmed presets and
    // those whose values are not known.
    static QString source_text(const Entry& entry);
    // Where the values came from, as the views show it: the file, "the table,
    // edited after opening FILE", or empty.
    static QString origin_text(const Entry& entry);

private:
    // A module's entries; check: as for a listing, or none (a whole index
    // is trusted: keeping).
    Module load(const QString& folder, std::optional<Check> check) const;
    bool write_index(const QString& folder, const Module& module, QString* error) const;
    // An entry as its file says; read: the file's contents, as read.
    static Entry read_entry(const QString& path, MappingFile::Contents* read = nullptr);

    QString root_;
};

} // namespace kestavo
