// Files, names and paths from other people: what the reader refuses, where a
// write may land, and how names leave the tool (sheets, comparison lines).
#include "mapping_diff.h"
#include "mapping_file.h"
#include "mapping_sheet.h"
#include "report_line.h"
#include "safe_file.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

QByteArray four_presets() {
    QByteArray text;
    for (int p = 1; p <= 4; ++p)
        text += report_line(p, 1, 0, p).toUtf8() + '\n';
    return text;
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray contents_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a command as the unprivileged user "nobody" (root only).
bool as_nobody(const QStringList& command) {
    QStringList args{u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s};
    return QProcess::execute(u"setpriv"_s, args + command) == 0;
}

} // namespace

class TestHostileInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void name_lines_with_controls_are_refused_data();
    void name_lines_with_controls_are_refused();
    void saved_files_read_back_the_same();
    void reading_never_blocks_on_what_is_not_a_file();
    void writes_follow_only_links_the_system_would_data();
    void writes_follow_only_links_the_system_would();
    void paths_the_system_would_take_otherwise();
    void replaced_files_keep_owner_and_group_data();
    void replaced_files_keep_owner_and_group();
    void read_only_files_are_not_replaced();
    void a_folder_swapped_during_a_write_data();
    void a_folder_swapped_during_a_write();
    void sheets_show_names_as_text();
    void comparison_lines_stay_unambiguous();
};

void TestHostileInput::initTestCase() {
    QVERIFY(install_texts(u"en"_s, this));
}

void TestHostileInput::name_lines_with_controls_are_refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("detail");
    QTest::newRow("tab") << u"Lead\tsynth"_s << int(MappingFile::Problem::NameControl)
                         << u"U+0009"_s;
    QTest::newRow("escape") << u"x\x1b[2K\x1b[1A"_s << int(MappingFile::Problem::NameControl)
                            << u"U+001B"_s;
    QTest::newRow("delete") << u"a\x7f"_s << int(MappingFile::Problem::NameControl) << u"U+007F"_s;
    QTest::newRow("C1 CSI") << u"a"_s + QChar(0x9b) + u"2J"_s
                            << int(MappingFile::Problem::NameControl) << u"U+009B"_s;
    QTest::newRow("right-to-left override")
        << u"abc"_s + QChar(0x202e) + u"txt.exe"_s << int(MappingFile::Problem::NameControl)
        << u"U+202E"_s;
    QTest::newRow("line separator")
        << u"a"_s + QChar(0x2028) + u"b"_s << int(MappingFile::Problem::NameLineBreak) << QString();
    QTest::newRow("formula stays a name")
        << u"=HYPERLINK(\"x\")"_s << int(MappingFile::Problem::None) << QString();
}

void TestHostileInput::name_lines_with_controls_are_refused() {
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, detail);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"named.kmap"_s);
    QVERIFY(put(path, four_presets() + "# a comment\twith a tab stays\n#@name P2 CV3 = " +
                          name.toUtf8() + "\n"));
    const MappingFile::Contents c = MappingFile::read(path);
    QCOMPARE(int(c.problem.kind), kind);
    if (kind == int(MappingFile::Problem::None)) {
        QCOMPARE(c.names.at({2, 3}), name);
        return;
    }
    QCOMPARE(c.problem.line, 6); // the name's line
    QCOMPARE(c.problem.detail, detail);
    if (!detail.isEmpty())
        QVERIFY2(MappingFile::reason(c.problem).contains(detail),
                 qPrintable(MappingFile::reason(c.problem)));
}

void TestHostileInput::saved_files_read_back_the_same() {
    // Comments ending in extra CRs, a CR inside one, a BOM, CR LF ends,
    // name lines of one place twice, comments before a preset that comes
    // first once presets are in order: what a save writes reads back the
    // same, and a second save writes the same bytes.
    const QByteArray file = "\xef\xbb\xbf# head\r\r\n#@name P1 = Old\r\n#@name P1 = Live\r\n" +
                            report_line(2, 2, 1, 60).toUtf8() + "\r\n# before P1\ra\r\r\r\n" +
                            report_line(1, 1, 0, 10).toUtf8() + "\r\n# tail\r\r\n";
    const MappingFile::Contents first = MappingFile::parse(file);
    QCOMPARE(first.problem.kind, MappingFile::Problem::None);
    const QByteArray saved =
        MappingFile::compose(first.reports, u"t"_s, u"d"_s, first.kept, first.names);
    const MappingFile::Contents again = MappingFile::parse(saved);
    QCOMPARE(again.problem.kind, MappingFile::Problem::None);
    QCOMPARE(MappingFile::mapping_of(again).presets, MappingFile::mapping_of(first).presets);
    QCOMPARE(again.names, first.names);
    QCOMPARE(again.names.at({1, 0}), u"Live"_s);
    QCOMPARE(MappingFile::compose(again.reports, u"t"_s, u"d"_s, again.kept, again.names), saved);
    QVERIFY2(saved.contains("# head\n") && saved.contains("# before P1\ra\n") &&
                 saved.endsWith("# tail\n"),
             saved.constData());
}

void TestHostileInput::reading_never_blocks_on_what_is_not_a_file() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.kmap"_s);
    const QString fifo = dir.filePath(u"fifo"_s);
    const QString file = dir.filePath(u"file"_s);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(put(file, four_presets()));
    // A pipe where the file was: refused at once, never waited on.
    QVERIFY(QFile::link(fifo, path));
    QCOMPARE(MappingFile::read(path).problem.kind, MappingFile::Problem::NotRegular);
    QVERIFY(MappingFile::fingerprint_of(path).isEmpty());
    QVERIFY(QFile::remove(path));
    // The pipe and the file swapped in and out of the name while it is read:
    // every read ends, with the file or with "not a regular file".
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        const QByteArray target = QFile::encodeName(path);
        const QByteArray a = QFile::encodeName(dir.filePath(u"link-a"_s));
        const QByteArray b = QFile::encodeName(dir.filePath(u"link-b"_s));
        for (int i = 0; !stop; ++i) {
            const QByteArray& name = i % 2 ? a : b;
            ::unlink(name.constData());
            if (::symlink(QFile::encodeName(i % 2 ? fifo : file).constData(), name.constData()) ==
                0)
                ::rename(name.constData(), target.constData());
        }
    });
    std::atomic<int> opened{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        // At least 2,000 reads, and until one of them found the file.
        for (int i = 0; i < 200000 && (i < 2000 || opened == 0); ++i)
            if (MappingFile::read(path).problem.kind == MappingFile::Problem::None)
                ++opened;
        done = true;
    });
    reader.detach(); // a read that hangs would hold the thread for ever
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 120000);
    stop = true;
    swapper.join();
    QVERIFY(opened > 0);
}

void TestHostileInput::writes_follow_only_links_the_system_would_data() {
    QTest::addColumn<QString>("link_owner"); // me, nobody, or "" for no link
    QTest::addColumn<bool>("shared_folder"); // sticky and world-writable
    QTest::addColumn<bool>("written");
    QTest::newRow("plain file in a shared folder") << QString() << true << true;
    QTest::newRow("own link in a shared folder") << u"me"_s << true << true;
    QTest::newRow("own link in an own folder") << u"me"_s << false << true;
    QTest::newRow("another user's link in a shared folder") << u"nobody"_s << true << false;
    QTest::newRow("another user's link in an own folder") << u"nobody"_s << false << true;
}

void TestHostileInput::writes_follow_only_links_the_system_would() {
    QFETCH(QString, link_owner);
    QFETCH(bool, shared_folder);
    QFETCH(bool, written);
    if (link_owner == u"nobody"_s &&
        (::geteuid() != 0 || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty()))
        QSKIP("a link of another user needs root and setpriv");
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                                  QFileDevice::ReadOther));
    const QString shared = dir.filePath(u"shared"_s);
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), shared_folder ? 01777 : 0755) == 0);
    if (!shared_folder && link_owner == u"nobody"_s)
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0777) == 0); // not sticky
    const QString named = shared + u"/nightly.csv"_s;
    const QString victim = dir.filePath(u"victim"_s); // a file the owner never named
    QVERIFY(put(victim, "precious\n"));
    if (link_owner == u"me"_s)
        QVERIFY(QFile::link(victim, named));
    else if (link_owner == u"nobody"_s)
        QVERIFY(as_nobody({u"ln"_s, u"-s"_s, victim, named}));
    const QByteArray bytes = four_presets();
    QString error;
    QCOMPARE(MappingFile::write(named, bytes, &error), written);
    if (!written) {
        QCOMPARE(contents_of(victim), QByteArray("precious\n"));
        QVERIFY2(error.contains(named) && error.contains(u"another user"_s), qPrintable(error));
        QCOMPARE(SafeFile::write_target(named, &error), QString());
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    if (link_owner.isEmpty()) {
        QCOMPARE(contents_of(named), bytes);
        QCOMPARE(contents_of(victim), QByteArray("precious\n"));
    } else {
        // As editors do: the link stays, its file takes the new contents.
        QVERIFY(QFileInfo(named).isSymLink());
        QCOMPARE(contents_of(victim), bytes);
        QCOMPARE(SafeFile::write_target(named, &error), victim);
    }
    // No temporary file is left beside the target.
    QCOMPARE(QDir(shared).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1);
}

void TestHostileInput::paths_the_system_would_take_otherwise() {
    QTemporaryDir dir;
    QString error;
    // A name that is not UTF-8 reaches the tool with U+FFFD for its bytes:
    // neither read nor written under another file's name.
    const QString mangled =
        dir.filePath(u"caf"_s + QChar(QChar::ReplacementCharacter) + u".kmap"_s);
    QVERIFY(put(mangled, four_presets()));
    QCOMPARE(MappingFile::read(mangled).problem.kind, MappingFile::Problem::Unreadable);
    QVERIFY(!MappingFile::write(mangled, four_presets(), &error));
    QVERIFY(!error.isEmpty());
    // ".." after a link is the link's folder's parent, as the system has it.
    QVERIFY(QDir(dir.path()).mkpath(u"real/sub"_s));
    QVERIFY(QFile::link(dir.filePath(u"real/sub"_s), dir.filePath(u"sub-link"_s)));
    error.clear();
    QCOMPARE(SafeFile::write_target(dir.filePath(u"sub-link/../out.csv"_s), &error),
             dir.filePath(u"real/out.csv"_s));
    // A file's permissions are kept, never its set-user-id bit.
    const QString setuid = dir.filePath(u"setuid.csv"_s);
    QVERIFY(put(setuid, "x"));
    QVERIFY(::chmod(QFile::encodeName(setuid).constData(), 04755) == 0);
    QVERIFY(MappingFile::write(setuid, four_presets(), &error));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(setuid).constData(), &st) == 0);
    QCOMPARE(int(st.st_mode & 07777), 0755);
    // A target name as long as the system allows is still written.
    const QString longest = dir.filePath(QString(255, u'n'));
    QVERIFY2(MappingFile::write(longest, four_presets(), &error), qPrintable(error));
}

void TestHostileInput::replaced_files_keep_owner_and_group_data() {
    QTest::addColumn<uint>("uid");
    QTest::addColumn<uint>("gid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shared_folder"); // sticky and world-writable
    QTest::newRow("another user's file") << 65534u << 65534u << 0640 << false;
    QTest::newRow("a group's file") << 0u << 65534u << 0660 << false;
    QTest::newRow("the writer's own file")
        << uint(::geteuid()) << uint(::getegid()) << 0600 << false;
    QTest::newRow("own file in a shared folder")
        << uint(::geteuid()) << uint(::getegid()) << 0644 << true;
    // Given back to its owner, root's output would be theirs to change: not
    // replaced, as the system refuses to open it there.
    QTest::newRow("another user's file in a shared folder") << 65534u << 65534u << 0666 << true;
}

void TestHostileInput::replaced_files_keep_owner_and_group() {
    QFETCH(uint, uid);
    QFETCH(uint, gid);
    QFETCH(int, mode);
    QFETCH(bool, shared_folder);
    if ((uid != ::geteuid() || gid != ::getegid()) && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    // As root's cron job writing a backup over the owner's file: the owner
    // can still read it afterwards.
    QTemporaryDir dir;
    if (shared_folder)
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 01777) == 0);
    const QString path = dir.filePath(u"backup.kmap"_s);
    QVERIFY(put(path, "old\n"));
    QVERIFY(::chown(QFile::encodeName(path).constData(), uid, gid) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0);
    QString error;
    const bool foreign = shared_folder && uid != ::geteuid();
    QCOMPARE(MappingFile::write(path, four_presets(), &error), !foreign);
    if (foreign) {
        QVERIFY2(error.contains(path) && error.contains(u"another user"_s), qPrintable(error));
        QCOMPARE(contents_of(path), QByteArray("old\n"));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    QCOMPARE(uint(st.st_uid), uid);
    QCOMPARE(uint(st.st_gid), gid);
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(contents_of(path), four_presets());
}

void TestHostileInput::read_only_files_are_not_replaced() {
    // The owner's own file, made read-only: a save says so and leaves it.
    // (Root may write anything, as the system lets it; the test writes as
    // "nobody" then.)
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString path = dir.filePath(u"kept.kmap"_s);
    QVERIFY(put(path, "old\n"));
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    QString error;
    if (root)
        QVERIFY(::seteuid(65534) == 0);
    const bool written = MappingFile::write(path, four_presets(), &error);
    if (root)
        QVERIFY(::seteuid(0) == 0);
    QVERIFY(!written);
    QVERIFY2(error.contains(path) && error.contains(u"read-only"_s), qPrintable(error));
    QCOMPARE(contents_of(path), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.kmap"_s});
}

void TestHostileInput::a_folder_swapped_during_a_write_data() {
    QTest::addColumn<SafeFile::Stage>("stage");
    QTest::addColumn<bool>("own"); // the tool's own file (the history's)
    QTest::addColumn<bool>("written");
    QTest::newRow("before the folder is opened") << SafeFile::Stage::Resolved << false << false;
    QTest::newRow("once the folder is open") << SafeFile::Stage::FolderOpened << false << true;
    QTest::newRow("own file, before the folder is opened")
        << SafeFile::Stage::Resolved << true << false;
    QTest::newRow("own file, once the folder is open")
        << SafeFile::Stage::FolderOpened << true << true;
}

void TestHostileInput::a_folder_swapped_during_a_write() {
    QFETCH(SafeFile::Stage, stage);
    QFETCH(bool, own);
    QFETCH(bool, written);
    // Another user swaps the folder "sub" for a link to a folder of root's
    // at the chosen moment of the write: neither the file nor its temporary
    // ever lands behind the link.
    QTemporaryDir dir;
    const QString sub = dir.filePath(u"shared/sub"_s);
    const QString moved = dir.filePath(u"shared/sub-moved"_s);
    const QString elsewhere = dir.filePath(u"root-only"_s);
    QVERIFY(QDir().mkpath(sub));
    QVERIFY(QDir().mkpath(elsewhere));
    bool swapped = false;
    SafeFile::set_seam([&](SafeFile::Stage at, const QString& folder) {
        if (at != stage || swapped)
            return;
        QCOMPARE(folder, sub);
        swapped = QDir().rename(sub, moved) && QFile::link(elsewhere, sub);
    });
    const auto unset = qScopeGuard([] { SafeFile::set_seam({}); });
    const QString path = sub + u"/out.csv"_s;
    const auto produce = [](QIODevice& out) { return out.write("data\n") == 5; };
    QString error;
    const bool ok = own ? SafeFile::write_own(path, SafeFile::Own::CreateNew, produce, &error, true)
                        : SafeFile::write(path, produce, &error);
    QVERIFY(swapped);
    QCOMPARE(ok, written);
    const auto everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(elsewhere).entryList(everything), QStringList());
    if (written) {
        QCOMPARE(contents_of(moved + u"/out.csv"_s), QByteArray("data\n"));
        QCOMPARE(QDir(moved).entryList(everything), QStringList{u"out.csv"_s});
    } else {
        QVERIFY2(error.contains(sub) && error.contains(u"replaced"_s), qPrintable(error));
        QCOMPARE(QDir(moved).entryList(everything), QStringList());
    }
}

void TestHostileInput::sheets_show_names_as_text() {
    MappingFile::Mapping m;
    m.presets[1] = QList<CvEntry>(8, CvEntry{1, 0, 7});
    const QStringList names{u"=HYPERLINK(\"http://x\",\"y\")"_s,
                            u"=cmd|' /C calc'!A0"_s,
                            u"+1"_s,
                            u"-2"_s,
                            u"@SUM(A1)"_s,
                            u"\tpadded"_s,
                            u"\rreturn"_s,
                            u"<h1><font color=red>big</font></h1>"_s};
    for (int i = 0; i < names.size(); ++i)
        m.names[{1, i + 1}] = names[i];
    const MappingSheet sheet(m, u"t"_s);
    const QStringList rows = sheet.csv().split(u'\n');
    for (int i = 0; i < names.size(); ++i) {
        // The name's cell is the fourth; it begins with a quote, then the name.
        const QString& row = rows[i + 1];
        const qsizetype start = row.indexOf(u',', row.indexOf(u',', row.indexOf(u',') + 1) + 1) + 1;
        const QString cell = row.mid(start);
        QVERIFY2(cell.startsWith(u"'"_s) || cell.startsWith(u"\"'"_s) || i == names.size() - 1,
                 qPrintable(row));
    }
    const QString html = sheet.html();
    QVERIFY(!html.contains(u"<h1><font"_s));
    QVERIFY(html.contains(u"&lt;h1&gt;&lt;font color=red&gt;"_s));
}

void TestHostileInput::comparison_lines_stay_unambiguous() {
    MappingFile::Mapping a;
    MappingFile::Mapping b;
    a.presets[1] = b.presets[1] = QList<CvEntry>(8, CvEntry{1, 0, 7});
    a.names[{1, 1}] = u"x\" -> \"y"_s;
    b.names[{1, 1}] = u"back\\slash"_s;
    a.names[{1, 2}] = u"esc\x1b[2K"_s;
    const QList<Difference> d = MappingDiff::compare(a, b);
    QCOMPARE(d.size(), 2);
    QCOMPARE(MappingDiff::line(d[0]), u"P1 CV1 name: \"x\\\" -> \\\"y\" -> \"back\\\\slash\""_s);
    QCOMPARE(MappingDiff::line(d[1]), u"P1 CV2 name: \"esc\\x1b[2K\" -> -"_s);
}

QTEST_MAIN(TestHostileInput)
#include "test_hostile_input.moc"
