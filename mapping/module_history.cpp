#include "module_history.h"

#include "program_names.h"

#include "history_index.h"
#include "safe_file.h"
#include "texts.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <utility>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {

const QString HEAD = u"#@history "_s;
const QString SUFFIX = u".kmap"_s;
const QString STEM_FORMAT = u"yyyyMMdd-HHmmss-zzz"_s;

QString stem_of(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.left(name.size() - SUFFIX.size());
}

// A file's size and modification time (ms), or -1s when it is gone. One
// stat(): QFileInfo's times go through the local time zone, which a listing
// of thousands of entries would feel.
std::pair<qint64, qint64> stamp(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {-1, -1};
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {-1, -1};
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
#endif
}

bool newer(const ModuleHistory::Entry& a, const ModuleHistory::Entry& b) {
    if (a.time != b.time)
        return a.time > b.time;
    return a.path > b.path;
}

} // namespace

ModuleHistory::ModuleHistory(QString root) : root_(std::move(root)) {}

QString ModuleHistory::default_root() {
    // The editor and kestavo-cli share one history: the location is the
    // editor's whichever program asks (QStandardPaths names it after the
    // application).
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(editor_program());
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCoreApplication::setApplicationName(name);
    return base + u"/history"_s;
}

QString ModuleHistory::module_id(const PortInfo& port) {
    QString id = port.serial_number.trimmed();
    if (id.isEmpty()) {
        // Without a serial number, a module is told from another of the
        // same kind by where it is plugged in: its USB socket, or else its
        // port's name.
        const QString where = port.location.isEmpty() ? port.name : u"USB "_s + port.location;
        const QString what = port.description.trimmed();
        id = what.isEmpty() ? where : what + u" @ "_s + where;
    }
    id = visible_controls(id);
    // A long identity keeps its start and a hash of the whole, so that two
    // that differ only further on stay two modules.
    if (id.size() > 120)
        id =
            id.left(107) + u'~' +
            QString::fromLatin1(
                QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return id;
}

QString ModuleHistory::folder_name(const QString& module) {
    QString safe;
    for (const QChar c : module) {
        if (safe.size() == 40)
            break;
        const bool plain =
            c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.');
        safe += plain && !(safe.isEmpty() && c == u'.') ? c : u'_';
    }
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(module.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return (safe.isEmpty() ? u"module"_s : safe) + u'-' + hash;
}

QByteArray ModuleHistory::set_of(const MappingFile::Mapping& mapping, const QStringList& unknown) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int p = MappingFile::FIRST_PRESET; p <= MappingFile::LAST_PRESET; ++p) {
        const auto it = mapping.presets.find(p);
        if (it == mapping.presets.end() && unknown.contains(preset_tag(p))) {
            hash.addData(preset_tag(p).toUtf8() + "=?\n");
            continue;
        }
        if (it == mapping.presets.end() || unknown.contains(preset_tag(p)))
            return {};
        const auto values = ConfigStore::frame_values(preset_tag(p), it->second);
        if (!values)
            return {};
        hash.addData(MappingFile::report_line(*values).toUtf8() + '\n');
    }
    return hash.result();
}

bool ModuleHistory::is_history_line(const QString& line) {
    return line.startsWith(HEAD);
}

QString ModuleHistory::source_key(Source source) {
    switch (source) {
    case Source::Read:
        return u"read"_s;
    case Source::Uploaded:
        return u"uploaded"_s;
    case Source::PartlyConfirmed:
        return u"partly"_s;
    }
    return {};
}

std::optional<ModuleHistory::Source> ModuleHistory::source_of(const QString& key) {
    for (const auto s : {Source::Read, Source::Uploaded, Source::PartlyConfirmed})
        if (source_key(s) == key)
            return s;
    return std::nullopt;
}

bool ModuleHistory::is_entry_name(const QString& name) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"\\d{8}-\\d{6}-\\d{3}(-\\d{1,6})?"_s));
    return pattern.match(name).hasMatch();
}

QString ModuleHistory::source_text(const Entry& entry) {
    switch (entry.source) {
    case Source::Read:
        //% "read from the module"
        return qtTrId("history_source_read");
    case Source::Uploaded:
        //% "uploaded, confirmed by the module"
        return qtTrId("history_source_uploaded");
    case Source::PartlyConfirmed: {
        //% "uploaded, partly confirmed (the module confirmed {presets})"
        QString text = fill_placeholders(
            qtTrId("history_source_partly"),
            {{u"presets"_s, visible_controls(entry.confirmed.join(qtTrId("list_separator")))}});
        if (entry.confirmed.isEmpty())
            //% "uploaded, confirmed by the module for none of the presets"
            text = qtTrId("history_source_none");
        if (!entry.unknown.isEmpty())
            //% "{source}; not known: {presets}"
            text = fill_placeholders(
                qtTrId("history_source_unknown"),
                {{u"source"_s, text},
                 {u"presets"_s, visible_controls(entry.unknown.join(qtTrId("list_separator")))}});
        return text;
    }
    }
    return {};
}

QString ModuleHistory::origin_text(const Entry& entry) {
    QString file = visible_controls(QDir::toNativeSeparators(entry.file));
    if (!entry.edited || file.isEmpty())
        return file;
    //% "the table, edited after opening {file}"
    return fill_placeholders(qtTrId("history_origin_edited"), {{u"file"_s, file}});
}

// ---- one entry -------------------------------------------------------------

ModuleHistory::Entry ModuleHistory::read_entry(const QString& path, MappingFile::Contents* read) {
    Entry e;
    e.path = path;
    std::tie(e.size, e.modified) = stamp(path);
    // Until the head says otherwise: the time its name gives.
    e.time = QDateTime::fromString(stem_of(path).left(STEM_FORMAT.size()), STEM_FORMAT);
    e.time.setTimeSpec(Qt::UTC);
    if (!e.time.isValid())
        e.time = QDateTime::fromMSecsSinceEpoch(e.modified, Qt::UTC);
    MappingFile::Contents own;
    MappingFile::Contents& contents = read ? *read : own;
    contents = MappingFile::read(path, MappingFile::Values::Module); // what the module held
    const MappingFile::Problem& p = contents.problem;
    if (p.kind != MappingFile::Problem::None) {
        //% "line {line}: {reason}"
        e.damage = p.line ? fill_placeholders(qtTrId("history_damage_line"),
                                              {{u"line"_s, QString::number(p.line)},
                                               {u"reason"_s, MappingFile::reason(p)}})
                          : MappingFile::reason(p);
        return e;
    }
    bool has_module = false, has_time = false, has_source = false;
    for (const MappingFile::KeptLine& k : contents.kept) {
        if (!is_history_line(k.text))
            continue;
        const qsizetype eq = k.text.indexOf(u" = "_s);
        if (eq < 0)
            continue;
        const QString key = k.text.mid(HEAD.size(), eq - HEAD.size());
        const QString value = HistoryIndex::decode(k.text.mid(eq + 3).toUtf8());
        if (key == u"module"_s) {
            e.module = value;
            has_module = !value.isEmpty();
        } else if (key == u"time"_s) {
            const QDateTime t = QDateTime::fromString(value, Qt::ISODateWithMs);
            if (t.isValid()) {
                e.time = t.toUTC();
                has_time = true;
            }
        } else if (key == u"source"_s) {
            if (const auto s = source_of(value)) {
                e.source = *s;
                has_source = true;
            }
        } else if (key == u"file"_s) {
            e.file = value;
        } else if (key == u"edited"_s) {
            e.file = value;
            e.edited = true;
        } else if (key == u"confirmed"_s) {
            e.confirmed = value.split(u' ', Qt::SkipEmptyParts);
        } else if (key == u"unknown"_s) {
            e.unknown = value.split(u' ', Qt::SkipEmptyParts);
        }
    }
    if (!has_module || !has_time || !has_source) {
        //% "its head lines (module, time, source) are missing or damaged"
        e.damage = qtTrId("history_damage_head");
        return e;
    }
    e.set = set_of(MappingFile::mapping_of(contents), e.unknown);
    if (e.set.isEmpty())
        //% "it does not hold all four presets"
        e.damage = qtTrId("history_damage_presets");
    return e;
}

std::optional<MappingFile::Contents> ModuleHistory::read(const Entry& entry, QString* why) {
    MappingFile::Contents contents;
    const Entry now = read_entry(entry.path, &contents);
    if (!now.damage.isEmpty()) {
        *why = now.damage;
        return std::nullopt;
    }
    return contents;
}

// ---- a module's folder -------------------------------------------------------

ModuleHistory::Module ModuleHistory::load(const QString& folder, std::optional<Check> check) const {
    Module m;
    m.folder = folder;
    const QString dir = root_ + u'/' + folder;
    const HistoryIndex::Contents index = HistoryIndex::read(dir);
    const QHash<QString, Entry>& indexed = index.entries;
    bool changed = !index.whole;
    m.id = index.module;
    if (!changed && !check) {
        // Keeping trusts a whole index as far as its newest whole entry,
        // the one a new set is compared with: the files of the entries up
        // to it are checked, and any that does not match means a full look.
        for (auto it = indexed.cbegin(); it != indexed.cend(); ++it) {
            Entry e = *it;
            e.path = dir + u'/' + it.key() + SUFFIX;
            e.id = folder + u'/' + it.key();
            e.module = m.id;
            m.entries << e;
        }
        std::sort(m.entries.begin(), m.entries.end(), newer);
        bool matches = m.entries.size() <= 2 * qsizetype(MAX_ENTRIES);
        for (const Entry& e : std::as_const(m.entries)) {
            if (!matches)
                break;
            matches = std::pair(e.size, e.modified) == stamp(e.path);
            if (e.damage.isEmpty())
                break;
        }
        if (matches)
            return m;
        m.entries.clear();
        check = Check::Files;
    }
    // Only the owner's own files: a link planted here is not followed.
    QStringList files =
        QDir(dir).entryList({u"*"_s + SUFFIX}, QDir::Files | QDir::NoSymLinks, QDir::NoSort);
    files.removeIf([](const QString& name) { return !is_entry_name(stem_of(name)); });
    // A folder holds MAX_ENTRIES; one filled by other means is listed as far
    // as its newest twice that many, so that a listing stays bounded.
    if (files.size() > 2 * qsizetype(MAX_ENTRIES)) {
        std::sort(files.begin(), files.end(), std::greater<>());
        files.resize(2 * qsizetype(MAX_ENTRIES));
    }
    for (const QString& name : files) {
        const QString stem = stem_of(name);
        const QString path = dir + u'/' + name;
        const auto it = indexed.constFind(stem);
        Entry e;
        // A damaged entry is read again each time (it may have been put
        // right, and its reason is given in the current language).
        if (it != indexed.constEnd() && it->damage.isEmpty() &&
            (check == Check::Names || std::pair(it->size, it->modified) == stamp(path))) {
            e = *it;
            e.path = path;
        } else {
            e = read_entry(path);
            changed = true;
        }
        e.id = folder + u'/' + stem;
        m.entries << e;
    }
    if (indexed.size() != m.entries.size())
        changed = true;
    std::sort(m.entries.begin(), m.entries.end(), newer);
    if (m.id.isEmpty()) {
        for (const Entry& e : std::as_const(m.entries))
            if (e.damage.isEmpty() && !e.module.isEmpty()) {
                m.id = e.module;
                break;
            }
    }
    if (m.id.isEmpty())
        m.id = folder;
    m.id = visible_controls(m.id).left(160); // it comes from files that anyone may have written
    for (Entry& e : m.entries)
        e.module = m.id;
    // A listing writes the index anew when it did not match, unless a keep
    // is under way there (it writes the index itself).
    if (changed && check && !m.entries.isEmpty()) {
        if (QFileInfo(dir + u"/.lock"_s).isSymLink()) // never one of ours
            QFile::remove(dir + u"/.lock"_s);
        QLockFile lock(dir + u"/.lock"_s);
        QString ignored; // the index is rebuilt again next time
        if (lock.tryLock(0))
            write_index(folder, m, &ignored);
    }
    return m;
}

bool ModuleHistory::write_index(const QString& folder, const Module& module, QString* error) const {
    return HistoryIndex::write(root_ + u'/' + folder, module.id, module.entries, error);
}

// ---- keeping and listing -------------------------------------------------------

ModuleHistory::Kept ModuleHistory::keep(const QString& module, const MappingFile::Mapping& mapping,
                                        Source source, const QString& file,
                                        const QStringList& confirmed, const QDateTime& time) const {
    Facts facts;
    facts.source = source;
    facts.file = file;
    facts.confirmed = confirmed;
    facts.time = time;
    return keep(module, mapping, facts);
}

bool ModuleHistory::has_whole_copy(const QString& module) const {
    const auto known = this->module(module);
    return known && std::any_of(known->entries.begin(), known->entries.end(), [](const Entry& e) {
               return e.damage.isEmpty() && e.unknown.isEmpty();
           });
}

ModuleHistory::Facts ModuleHistory::after_upload(const ModuleAccount& account,
                                                 const QStringList& confirmed) {
    Facts facts;
    facts.confirmed = confirmed;
    facts.source =
        facts.confirmed.size() == MappingFile::LAST_PRESET - MappingFile::FIRST_PRESET + 1
            ? Source::Uploaded
            : Source::PartlyConfirmed;
    facts.unknown = account.set().unknown;
    return facts;
}

ModuleHistory::Kept ModuleHistory::keep(const QString& module, const MappingFile::Mapping& mapping,
                                        const Facts& facts) const {
    const Source source = facts.source;
    const QString& file = facts.file;
    const QStringList& confirmed = facts.confirmed;
    const QDateTime& time = facts.time;
    Kept out;
    const QByteArray set = set_of(mapping, facts.unknown);
    if (set.isEmpty()) {
        out.error = qtTrId("history_damage_presets");
        return out;
    }
    const QString folder = folder_name(module);
    const QString dir = root_ + u'/' + folder;
    // The module's folder is the history's own: a link in its place (to a
    // folder no listing shows) is never written through.
    if (QFileInfo(dir).isSymLink() || !QDir().mkpath(dir) || !QFileInfo(dir).isWritable() ||
        QFileInfo(dir).isSymLink()) {
        //% "the folder {folder} cannot be written"
        out.error = fill_placeholders(qtTrId("history_folder_unwritable"),
                                      {{u"folder"_s, QDir::toNativeSeparators(dir)}});
        return out;
    }
    // One keep at a time in a folder, whichever program: the index read
    // here is the one the last keep wrote. Without the lock (another keep
    // hangs), the files are looked at instead of trusting the index.
    // A lock file is never a link: one planted there would hold every keep
    // off; it goes.
    if (QFileInfo(dir + u"/.lock"_s).isSymLink())
        QFile::remove(dir + u"/.lock"_s);
    QLockFile lock(dir + u"/.lock"_s);
    lock.setStaleLockTime(30000);
    const bool locked = lock.tryLock(5000);
    Module m = load(folder, locked ? std::nullopt : std::optional(Check::Files));
    for (const Entry& e : std::as_const(m.entries)) {
        if (!e.damage.isEmpty())
            continue;
        // A set the module has now confirmed whole is kept again after an
        // upload it confirmed only in part.
        if (e.set == set && !(source == Source::Uploaded && e.source == Source::PartlyConfirmed)) {
            out.outcome = Kept::Same;
            out.entry = e;
            return out;
        }
        break; // only the newest whole entry counts
    }
    const QDateTime utc = time.toUTC();
    Entry e;
    e.module = module;
    e.time = utc;
    e.source = source;
    e.file = file;
    e.edited = facts.edited && !file.isEmpty();
    e.confirmed = source == Source::PartlyConfirmed ? confirmed : QStringList();
    e.unknown = facts.unknown;
    e.set = set;

    const auto head = [](const char* key, const QString& value) {
        return MappingFile::KeptLine{HEAD + QString::fromLatin1(key) + u" = "_s +
                                         QString::fromUtf8(HistoryIndex::encode(value)),
                                     MappingFile::HEAD,
                                     {}};
    };
    QList<MappingFile::KeptLine> kept{head("module", module),
                                      head("time", utc.toString(Qt::ISODateWithMs)),
                                      head("source", source_key(source))};
    if (!file.isEmpty())
        kept << head(e.edited ? "edited" : "file", file);
    if (!e.confirmed.isEmpty())
        kept << head("confirmed", e.confirmed.join(u' '));
    if (!e.unknown.isEmpty())
        kept << head("unknown", e.unknown.join(u' '));
    QStringList reports;
    for (int p = MappingFile::FIRST_PRESET; p <= MappingFile::LAST_PRESET; ++p)
        if (!e.unknown.contains(preset_tag(p)))
            reports << MappingFile::report_line(
                *ConfigStore::frame_values(preset_tag(p), mapping.presets.at(p)));
    Names names;
    for (const auto& [key, name] : mapping.names)
        if (key.preset >= MappingFile::FIRST_PRESET && key.preset <= MappingFile::LAST_PRESET &&
            MappingFile::check_name(name) == MappingFile::NameCheck::Ok)
            names[key] = name;
    const QByteArray bytes =
        MappingFile::compose(reports, u"kestavo"_s, utc.toString(Qt::ISODate), kept, names);
    // The entry's name is claimed as the file takes it: a name taken by
    // anything (another keep in the same millisecond, a link) is passed over.
    QString error;
    bool written = false;
    for (int n = 1; n <= 100 && !written; ++n) {
        const QString stem =
            utc.toString(STEM_FORMAT) + (n > 1 ? u'-' + QString::number(n) : u""_s);
        e.id = folder + u'/' + stem;
        e.path = dir + u'/' + stem + SUFFIX;
        bool taken = false;
        error.clear();
        written = SafeFile::write_own(
            e.path, SafeFile::Own::CreateNew,
            [&bytes](QIODevice& f) { return f.write(bytes) == bytes.size(); }, &error, true,
            &taken);
        if (!written && !taken)
            break;
    }
    if (!written) {
        //% "cannot write {file}: {reason}"
        out.error = fill_placeholders(
            qtTrId("history_write_failed"),
            {{u"file"_s, QDir::toNativeSeparators(e.path)}, {u"reason"_s, error}});
        return out;
    }
    std::tie(e.size, e.modified) = stamp(e.path);
    m.id = module;
    m.entries.prepend(e);

    // The first set ever read stays: it is what the module held before this
    // tool changed anything.
    qsizetype first_read = -1;
    for (qsizetype i = m.entries.size() - 1; i >= 0; --i)
        if (m.entries[i].damage.isEmpty() && m.entries[i].source == Source::Read) {
            first_read = i;
            break;
        }
    // Oldest first; one that cannot be removed (a folder of an entry's
    // name) is passed over, and the next keep tries it again.
    for (qsizetype victim = m.entries.size() - 1; m.entries.size() > MAX_ENTRIES && victim > 0;
         --victim) {
        if (victim == first_read)
            continue;
        if (!QFile::remove(m.entries[victim].path) && QFileInfo::exists(m.entries[victim].path))
            continue;
        m.entries.removeAt(victim);
        if (victim < first_read)
            --first_read;
    }
    write_index(folder, m, &error); // a stale index is rebuilt from the files
    out.outcome = Kept::Added;
    out.entry = e;
    return out;
}

QString ModuleHistory::unwritable() const {
    if (QDir().mkpath(root_) && QFileInfo(root_).isWritable())
        return {};
    return fill_placeholders(qtTrId("history_folder_unwritable"),
                             {{u"folder"_s, QDir::toNativeSeparators(root_)}});
}

QStringList ModuleHistory::folders() const {
    return QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

bool ModuleHistory::newer_first(const Module& a, const Module& b) {
    return newer(a.entries.first(), b.entries.first());
}

QList<ModuleHistory::Module> ModuleHistory::modules(Check check) const {
    QList<Module> out;
    for (const QString& folder : folders())
        if (Module m = module_in(folder, check); !m.entries.isEmpty())
            out << std::move(m);
    std::stable_sort(out.begin(), out.end(), newer_first);
    return out;
}

std::optional<ModuleHistory::Module> ModuleHistory::module(const QString& id_or_folder,
                                                           Check check) const {
    // Its own folder first: no other module's need be read.
    for (const QString& folder : {folder_name(id_or_folder), id_or_folder}) {
        if (folder.isEmpty() || folder.contains(u'/') || folder.contains(u'\\') ||
            folder == u"."_s || folder == u".."_s)
            continue;
        const QFileInfo info(root_ + u'/' + folder);
        if (!info.isDir() || info.isSymLink()) // a listing passes over links too
            continue;
        Module m = load(folder, check);
        if (!m.entries.isEmpty() && (m.id == id_or_folder || m.folder == id_or_folder))
            return m;
    }
    for (Module& m : modules(check))
        if (m.id == id_or_folder || m.folder == id_or_folder)
            return std::move(m);
    return std::nullopt;
}

std::optional<ModuleHistory::Entry> ModuleHistory::find(const QString& id, Check check) const {
    std::optional<Entry> by_name;
    int named = 0;
    for (const Module& m : modules(check))
        for (const Entry& e : m.entries) {
            if (e.id == id)
                return e;
            if (stem_of(e.path) == id) {
                by_name = e;
                ++named;
            }
        }
    return named == 1 ? by_name : std::nullopt;
}

} // namespace kestavo
