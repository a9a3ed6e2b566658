// The module history without a window: sets kept once each, newest first,
// as ordinary mapping files; the index rebuilt from the files; damaged
// entries named and skipped; the bound that keeps the first read; a folder
// that cannot be written; hostile module identities.
#include "module_history.h"
#include "texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// A whole mapping whose P1 CV1 parameter is param.
MappingFile::Mapping set_with(int param, Names names = {}) {
    MappingFile::Mapping m;
    for (int p = 1; p <= 4; ++p)
        m.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 1});
    m.presets[1][0].param = param;
    m.names = std::move(names);
    return m;
}

QDateTime at(int seconds) {
    return QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(seconds);
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

Q_DECLARE_METATYPE(kestavo::PortInfo)

class TestModuleHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(install_texts(u"en"_s, this)); }
    void keeps_each_set_once_newest_first();
    void index_follows_the_files_data();
    void index_follows_the_files();
    void bounded_but_the_first_read_stays();
    void unwritable_folder_fails_without_throwing_anything_away();
    void planted_links_and_names_lead_nowhere();
    void hostile_identities_data();
    void hostile_identities();
};

void TestModuleHistory::keeps_each_set_once_newest_first() {
    QTemporaryDir root;
    const ModuleHistory history(root.path());
    using S = ModuleHistory::Source;
    using K = ModuleHistory::Kept;
    QCOMPARE(history.keep(u"SN-1"_s, set_with(10), S::Read, {}, {}, at(0)).outcome, K::Added);
    // The same values again (a second hold of the button): no new entry.
    QCOMPARE(history.keep(u"SN-1"_s, set_with(10), S::Read, {}, {}, at(5)).outcome, K::Same);
    const K up = history.keep(u"SN-1"_s, set_with(20, {{{1, 0}, u"Live"_s}}), S::Uploaded,
                              u"/home/o/live.kmap"_s, {}, at(10));
    QCOMPARE(up.outcome, K::Added);
    QCOMPARE(
        history.keep(u"SN-1"_s, set_with(30), S::PartlyConfirmed, {}, {u"P1"_s, u"P2"_s}, at(20))
            .outcome,
        K::Added);
    // The same set confirmed whole after it was confirmed in part: kept.
    QCOMPARE(history.keep(u"SN-1"_s, set_with(30), S::Uploaded, {}, {}, at(21)).outcome, K::Added);
    QCOMPARE(history.keep(u"SN-1"_s, set_with(30), S::Uploaded, {}, {}, at(22)).outcome, K::Same);
    // The newest file removed by hand, and a keep without a listing first:
    // the set it held is kept again.
    QVERIFY(QFile::remove(history.module(u"SN-1"_s)->entries[0].path));
    QCOMPARE(history.keep(u"SN-1"_s, set_with(30), S::Uploaded, {}, {}, at(23)).outcome, K::Added);
    // Equal to an older entry but not to the newest: kept again.
    QCOMPARE(history.keep(u"SN-1"_s, set_with(10), S::Read, {}, {}, at(30)).outcome, K::Added);
    QCOMPARE(history.keep(u"other"_s, set_with(10), S::Read, {}, {}, at(1)).outcome, K::Added);

    const QList<ModuleHistory::Module> modules = history.modules();
    QCOMPARE(modules.size(), 2);
    QCOMPARE(modules[0].id, u"SN-1"_s); // its newest entry is the newest
    const QList<ModuleHistory::Entry>& e = modules[0].entries;
    QCOMPARE(e.size(), 5);
    QCOMPARE(e[0].time, at(30));
    QCOMPARE(e[1].time, at(23));
    QCOMPARE(e[2].source, S::PartlyConfirmed);
    QCOMPARE(e[2].confirmed, (QStringList{u"P1"_s, u"P2"_s}));
    QCOMPARE(e[3].source, S::Uploaded);
    QCOMPARE(e[3].file, u"/home/o/live.kmap"_s);
    QCOMPARE(e[4].source, S::Read);
    for (const ModuleHistory::Entry& x : e)
        QVERIFY2(x.damage.isEmpty(), qPrintable(x.damage));

    // An entry is an ordinary mapping file: the values and names as kept.
    const MappingFile::Contents file = MappingFile::read(e[3].path);
    QCOMPARE(file.problem.kind, MappingFile::Problem::None);
    const MappingFile::Mapping m = MappingFile::mapping_of(file);
    QCOMPARE(m.presets.at(1)[0].param, 20);
    QCOMPARE(m.names.at({1, 0}), u"Live"_s);
    // Found again by its id, and by its name alone.
    QCOMPARE(history.find(e[3].id)->path, e[3].path);
    QCOMPARE(history.find(e[3].id.section(u'/', 1))->path, e[3].path);
    QVERIFY(!history.find(u"../../etc/passwd"_s));
    QCOMPARE(history.module(u"other"_s)->entries.size(), 1);
}

void TestModuleHistory::index_follows_the_files_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("damage"); // of the newest entry, in part

    QTest::newRow("index removed") << u"remove index"_s << 3 << QString();
    QTest::newRow("index garbled") << u"garble index"_s << 3 << QString();
    QTest::newRow("entry removed") << u"remove newest"_s << 2 << QString();
    QTest::newRow("entry cut") << u"cut newest"_s << 3 << u"line"_s;
    QTest::newRow("entry without its head") << u"headless newest"_s << 3 << u"head lines"_s;
    QTest::newRow("entry of three presets") << u"three presets"_s << 3 << u"all four presets"_s;
    QTest::newRow("entry not text") << u"binary newest"_s << 3 << u"UTF-8"_s;
}

void TestModuleHistory::index_follows_the_files() {
    QFETCH(QString, change);
    QFETCH(int, entries);
    QFETCH(QString, damage);
    QTemporaryDir root;
    const ModuleHistory history(root.path());
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            history.keep(u"M"_s, set_with(i), ModuleHistory::Source::Read, {}, {}, at(i)).outcome ==
            ModuleHistory::Kept::Added);
    const ModuleHistory::Module before = *history.module(u"M"_s);
    const QString dir = root.filePath(before.folder);
    const QString newest = before.entries[0].path;
    if (change == u"remove index"_s) {
        QVERIFY(QFile::remove(dir + u"/index.tsv"_s));
    } else if (change == u"garble index"_s) {
        write_bytes(dir + u"/index.tsv"_s, "kestavo-history 1\tM\nnot\ta line\n\x01\x02\n");
    } else if (change == u"remove newest"_s) {
        QVERIFY(QFile::remove(newest));
    } else if (change == u"cut newest"_s) {
        QFile f(newest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        write_bytes(newest, f.readAll().chopped(20));
    } else if (change == u"headless newest"_s) {
        write_bytes(newest, MappingFile::compose(
                                {u"P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s,
                                 u"P2=2,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s,
                                 u"P3=3,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s,
                                 u"P4=4,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s},
                                u"x"_s, u"y"_s));
    } else if (change == u"three presets"_s) {
        QFile f(newest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        bytes.truncate(bytes.indexOf("P4="));
        write_bytes(newest, bytes + "# one comment more than before\n");
    } else if (change == u"binary newest"_s) {
        write_bytes(newest, QByteArray("#@history module = M\n\xff\xfe", 24));
    }
    const ModuleHistory::Module after = *history.module(u"M"_s, ModuleHistory::Check::Files);
    QCOMPARE(after.id, u"M"_s);
    QCOMPARE(after.entries.size(), entries);
    QVERIFY2(after.entries[0].damage.contains(damage), qPrintable(after.entries[0].damage));
    QString why;
    QCOMPARE(bool(ModuleHistory::read(after.entries[0], &why)), damage.isEmpty());
    // The index was written anew: a second listing reads the same from it.
    const ModuleHistory::Module again = *history.module(u"M"_s);
    QCOMPARE(again.entries.size(), entries);
    QCOMPARE(again.entries[0].damage, after.entries[0].damage);
    QCOMPARE(again.entries[0].time, after.entries[0].time);
    // A damaged newest entry is skipped: the set of the newest whole one
    // still counts as the last kept.
    const int last_whole = damage.isEmpty() ? entries - 1 : 1;
    QCOMPARE(history.keep(u"M"_s, set_with(last_whole), ModuleHistory::Source::Read, {}, {}, at(9))
                 .outcome,
             ModuleHistory::Kept::Same);
}

void TestModuleHistory::bounded_but_the_first_read_stays() {
    QTemporaryDir root;
    const ModuleHistory history(root.path());
    const int total = ModuleHistory::MAX_ENTRIES + 3;
    QVERIFY(history.keep(u"M"_s, set_with(-1), ModuleHistory::Source::Uploaded, {}, {}, at(0))
                .outcome == ModuleHistory::Kept::Added);
    QVERIFY(history.keep(u"M"_s, set_with(0), ModuleHistory::Source::Read, {}, {}, at(1)).outcome ==
            ModuleHistory::Kept::Added);
    for (int i = 1; i < total - 1; ++i)
        QVERIFY(
            history
                .keep(u"M"_s, set_with(i % 128), ModuleHistory::Source::Uploaded, {}, {}, at(1 + i))
                .outcome == ModuleHistory::Kept::Added);
    const ModuleHistory::Module m = *history.module(u"M"_s);
    QCOMPARE(m.entries.size(), ModuleHistory::MAX_ENTRIES);
    QCOMPARE(QDir(root.filePath(m.folder)).entryList({u"*.kmap"_s}).size(),
             ModuleHistory::MAX_ENTRIES);
    // The first read is the oldest left; the upload before it and the two
    // oldest after it went.
    QCOMPARE(m.entries.last().source, ModuleHistory::Source::Read);
    QCOMPARE(m.entries.last().time, at(1));
    QCOMPARE(m.entries[m.entries.size() - 2].time, at(1 + 3));
    QCOMPARE(m.entries.first().time, at(total - 1));
}

void TestModuleHistory::unwritable_folder_fails_without_throwing_anything_away() {
    QTemporaryDir dir;
    const QString blocker = dir.filePath(u"blocker"_s);
    write_bytes(blocker, "a file where the folder would be\n");
    const ModuleHistory history(blocker + u"/history"_s);
    const ModuleHistory::Kept k =
        history.keep(u"M"_s, set_with(1), ModuleHistory::Source::Read, {}, {}, at(0));
    QCOMPARE(k.outcome, ModuleHistory::Kept::Failed);
    QVERIFY2(k.error.contains(u"blocker"_s), qPrintable(k.error));
    QVERIFY(history.modules().isEmpty());
    // A set that is not whole is never kept.
    MappingFile::Mapping partial = set_with(1);
    partial.presets.erase(3);
    const ModuleHistory good(dir.filePath(u"h"_s));
    QCOMPARE(good.keep(u"M"_s, partial, ModuleHistory::Source::Read, {}).outcome,
             ModuleHistory::Kept::Failed);
}

void TestModuleHistory::planted_links_and_names_lead_nowhere() {
    QTemporaryDir outer;
    const QString root = outer.filePath(u"history"_s);
    const ModuleHistory history(root);
    using S = ModuleHistory::Source;
    QCOMPARE(history.keep(u"M"_s, set_with(1), S::Read, {}, {}, at(0)).outcome,
             ModuleHistory::Kept::Added);
    const QString folder = root + u'/' + ModuleHistory::folder_name(u"M"_s);
    const QString victim = outer.filePath(u"victim.kmap"_s);
    write_bytes(victim, "the owner's own file\n");
    // An index line naming a file outside: not an entry, never removed.
    {
        QFile index(folder + u"/index.tsv"_s);
        QVERIFY(index.open(QIODevice::Append));
        index.write("../../victim\t1\t1\t0\tread\t00\t\t\t\n");
    }
    QCOMPARE(history.keep(u"M"_s, set_with(2), S::Read, {}, {}, at(1)).outcome,
             ModuleHistory::Kept::Added);
    QCOMPARE(history.module(u"M"_s)->entries.size(), 2);
    // The index replaced by a link to the owner's file: the link is
    // replaced, the file untouched.
    QVERIFY(QFile::remove(folder + u"/index.tsv"_s));
    QVERIFY(QFile::link(victim, folder + u"/index.tsv"_s));
    QCOMPARE(history.modules(ModuleHistory::Check::Files).size(), 1);
    QVERIFY(!QFileInfo(folder + u"/index.tsv"_s).isSymLink());
    // The next entry's name taken by a dangling link: passed over.
    const QString next = folder + u"/"_s + at(2).toString(u"yyyyMMdd-HHmmss-zzz"_s) + u".kmap"_s;
    QVERIFY(QFile::link(outer.filePath(u"planted.kmap"_s), next));
    QCOMPARE(history.keep(u"M"_s, set_with(3), S::Read, {}, {}, at(2)).outcome,
             ModuleHistory::Kept::Added);
    QVERIFY(!QFileInfo::exists(outer.filePath(u"planted.kmap"_s)));
    // Two sets in the same millisecond: two entries.
    QCOMPARE(history.keep(u"M"_s, set_with(4), S::Read, {}, {}, at(2)).outcome,
             ModuleHistory::Kept::Added);
    QCOMPARE(history.module(u"M"_s)->entries.size(), 4);
    QCOMPARE(QFile(victim).size(), qint64(21));
    // A name that only looks like an entry's, and a lock planted as a link
    // (it would hold every keep off): neither counts.
    write_bytes(folder + u"/20200101-000000-000\n.kmap"_s, "not an entry\n");
    QVERIFY(QFile::link(outer.filePath(u"nowhere"_s), folder + u"/.lock"_s));
    QCOMPARE(history.keep(u"M"_s, set_with(6), S::Read, {}, {}, at(3)).outcome,
             ModuleHistory::Kept::Added);
    QVERIFY(!QFileInfo(folder + u"/.lock"_s).isSymLink());
    QCOMPARE(history.module(u"M"_s)->entries.size(), 5);
    // The module's folder replaced by a link: nothing written through it.
    const QString elsewhere = outer.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile::link(elsewhere, folder));
    QCOMPARE(history.keep(u"M"_s, set_with(7), S::Read, {}, {}, at(4)).outcome,
             ModuleHistory::Kept::Failed);
    QVERIFY(QDir(elsewhere).isEmpty());
}

void TestModuleHistory::hostile_identities_data() {
    QTest::addColumn<PortInfo>("port");
    QTest::addColumn<QString>("id");
    QTest::newRow("serial first")
        << PortInfo{u"/dev/ttyACM0"_s, u"Kestavo"_s, {}, u"A1B2"_s, 1, 2, {}} << u"A1B2"_s;
    // Two modules without a serial number, of the same kind, are told apart
    // by their USB sockets, or else by their ports.
    QTest::newRow("description and socket")
        << PortInfo{u"/dev/ttyACM0"_s, u" USB Serial "_s, {}, u"  "_s, 1, 2, u"1-2.3"_s}
        << u"USB Serial @ USB 1-2.3"_s;
    QTest::newRow("the same in another socket")
        << PortInfo{u"/dev/ttyACM0"_s, u" USB Serial "_s, {}, u"  "_s, 1, 2, u"1-4"_s}
        << u"USB Serial @ USB 1-4"_s;
    QTest::newRow("description and port")
        << PortInfo{u"/dev/ttyACM1"_s, u"USB Serial"_s, {}, {}, 1, 2, {}}
        << u"USB Serial @ /dev/ttyACM1"_s;
    QTest::newRow("the port's name last")
        << PortInfo{u"/dev/pts/3"_s, {}, {}, {}, -1, -1, {}} << u"/dev/pts/3"_s;
    QTest::newRow("climbing out") << PortInfo{u"p"_s, {}, {}, u"../../.."_s, -1, -1, {}}
                                  << u"../../.."_s;
    QTest::newRow("terminal controls")
        << PortInfo{u"p"_s, {}, {}, u"\x1b]0;pwned\x07\nX"_s, -1, -1, {}}
        << u"\\x1b]0;pwned\\x07\\x0aX"_s;
    QTest::newRow("reordering mark")
        << PortInfo{u"p"_s, {}, {}, u"AB\u202Ecba"_s, -1, -1, {}} << u"AB\\u202ecba"_s;
    QTest::newRow("long") << PortInfo{u"p"_s, {}, {}, QString(5000, u'x'), -1, -1, {}}
                          << QString(107, u'x') + u"~"_s +
                                 QString::fromLatin1(
                                     QCryptographicHash::hash(QByteArray(5000, 'x'),
                                                              QCryptographicHash::Sha256)
                                         .toHex()
                                         .left(12));
}

void TestModuleHistory::hostile_identities() {
    QFETCH(PortInfo, port);
    QFETCH(QString, id);
    QCOMPARE(ModuleHistory::module_id(port), id);
    const QString folder = ModuleHistory::folder_name(id);
    QVERIFY(!folder.contains(u'/') && !folder.contains(u'\\') && !folder.startsWith(u'.'));
    QVERIFY(folder.size() <= 53);
    QTemporaryDir root;
    const ModuleHistory history(root.path());
    QCOMPARE(history.keep(id, set_with(1), ModuleHistory::Source::Read, {}).outcome,
             ModuleHistory::Kept::Added);
    const QList<ModuleHistory::Module> modules = history.modules();
    QCOMPARE(modules.size(), 1);
    QCOMPARE(modules[0].id, id);
    QCOMPARE(modules[0].folder, folder);
    // Every file is inside the history's own folder.
    QCOMPARE(QDir(root.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{folder});
    // Identities that differ only in the letters the folder replaces stay apart.
    QVERIFY(ModuleHistory::folder_name(id + u"/"_s) != folder);
}

QTEST_GUILESS_MAIN(TestModuleHistory)
#include "test_module_history.moc"
