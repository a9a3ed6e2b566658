// kestavo-cli as a program: read, write, diff, check and export against the
// virtual module on a real pseudo-terminal, with their exit statuses (the
// module history's command in test_cli_history).
#include "cli_run.h"
#include "private_runtime_dir.h"
#include "virtual_module_process.h"

#include <csignal>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Runs kestavo-cli against a virtual module and checks what a user or script sees of it: exit
// status, both output streams, the files left behind and the frames the module logged. Runs that
// need no help go through cli(), which hands back status and texts; where a test must act while
// the command waits, it drives a QProcess itself. Qt Test calls initTestCase first, and the runs
// after it depend on the folders set there. The folders outlive the single tests, so files and
// history entries of earlier tests are still present in later ones. Statuses tested: 0 done, 1
// differences or problems found, 2 usage or file trouble, 3 port trouble, 4 no full set read or
// confirmed, 130 interrupted.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void read_backs_up_the_four_presets();
    void read_without_a_full_set_writes_nothing();
    void write_data();
    void write();
    void write_interrupted_data();
    void write_interrupted();
    void reading_is_interrupted_with_a_word_data();
    void reading_is_interrupted_with_a_word();
    void diff_data();
    void diff();
    void diff_against_the_module();
    void check_names_file_and_line();
    void export_and_usage();
    void hostile_texts_reach_the_terminal_as_text();
    void statuses_and_messages_data();
    void statuses_and_messages();
    void output_never_follows_a_foreign_link();

private:
    // Gives back the full path, ready to be a command's argument. The folder is shared by the
    // whole class, so a name used again means the same path: the rows of diff() reuse a.kmap and
    // b.kmap.
    QString file(const QString& name, const QByteArray& bytes) {
        QString path = files_.filePath(name);
        write_file(path, bytes);
        return path;
    }
    // Members, not locals, because the environment points child processes into these folders until
    // the last test is over; QTemporaryDir removes its folder when the test object goes.
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
    QTemporaryDir data_dir_;
};

void TestCli::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    // The module history of these runs, not the owner's.
    QVERIFY(data_dir_.isValid());
    // Child processes inherit this environment, so it must be set before the first run of the
    // command.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_dir_.path()));
}

void TestCli::read_backs_up_the_four_presets() {
    // The virtual module holds its own button shortly after the start of the read, so the command
    // gets its reports with nobody there to press.
    VirtualModuleProcess module(
        {u"--presets"_s, QStringLiteral(KESTAVO_SAMPLE), u"--hold-after"_s, u"0.3"_s});
    QVERIFY(!module.device().isEmpty());
    const QString out = files_.filePath(u"backup.kmap"_s);
    const Run r = cli({u"read"_s, module.device(), u"-o"_s, out});
    QCOMPARE(r.status, 0);
    QVERIFY(r.err.contains(u"hold the button of the module on "_s + module.device()));
    QCOMPARE(reports_of(read_file(out)), reports_of(read_file(QStringLiteral(KESTAVO_SAMPLE))));
    // The module's line is free again: the window or another command can open it.
    module.command("hold");
    const Run json = cli({u"read"_s, module.device(), u"--json"_s, u"--timeout"_s, u"5"_s});
    QCOMPARE(json.status, 0);
    const QJsonObject presets = QJsonDocument::fromJson(json.out.toUtf8())[u"presets"_s].toObject();
    // QJsonObject::keys() is sorted, so this checks which presets are there, not the order in
    // which they were printed.
    QCOMPARE(presets.keys(), (QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}));
}

void TestCli::read_without_a_full_set_writes_nothing() {
    VirtualModuleProcess module;
    // The output file exists beforehand with known bytes: a read that fails must leave them, which
    // the checks of out below compare after each failure.
    const QString out = file(u"kept.kmap"_s, "# the old backup\n");
    // The button is never held: the timeout ends it.
    Run r = cli({u"read"_s, module.device(), u"-o"_s, out, u"--timeout"_s, u"1"_s});
    QCOMPARE(r.status, 4);
    QVERIFY(r.err.contains(u"missing: P1, P2, P3, P4"_s));
    QCOMPARE(read_file(out), QByteArray("# the old backup\n"));
    // The same cause, the same status, whichever command asked.
    r = cli({u"diff"_s, module.device(), QStringLiteral(KESTAVO_SAMPLE), u"--timeout"_s, u"1"_s});
    QCOMPARE(r.status, 4);
    QVERIFY(r.err.contains(u"missing: P1, P2, P3, P4"_s));
    // A port that cannot be opened is status 3, apart from the 4 of a module that stayed silent
    // and from the 1 that means a difference.
    QCOMPARE(cli({u"diff"_s, QStringLiteral(KESTAVO_SAMPLE), u"/dev/kestavo-none"_s}).status, 3);
    // Two of four presets, then nothing: a partial set is no backup either.
    module.command("send P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1");
    module.command("send P3=3,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1");
    r = cli({u"read"_s, module.device(), u"-o"_s, out, u"--timeout"_s, u"1"_s});
    QCOMPARE(r.status, 4);
    QCOMPARE(read_file(out), QByteArray("# the old backup\n"));
    // Four reports, one with a channel no edit accepts: no backup either.
    QProcess reading;
    // Started without waiting, because the reports must be sent while the command is listening;
    // the prompt with "hold" is the sign that it is.
    reading.start(QStringLiteral(KESTAVO_CLI),
                  {u"--lang=en"_s, u"read"_s, module.device(), u"-o"_s, out});
    QVERIFY(QTest::qWaitFor([&] { return reading.readAllStandardError().contains("hold"); }, 5000));
    // P1's first group is 0,0,1, a channel below 1. The loop appends seven more groups of three,
    // so a report has 1 + 8 × 3 = 25 numbers and P1 can fail on its range alone, not on its
    // length.
    for (const char* p : {"P1=1,0,0,1", "P2=2,1,0,1", "P3=3,1,0,1", "P4=4,1,0,1"})
        module.command(QByteArray("send ") + p + QByteArray(",1,0,1").repeated(7));
    QVERIFY(QTest::qWaitFor([&] { return reading.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(reading.exitCode(), 4);
    // The wait above has already taken the prompt out of the buffer; this reads what the command
    // said after it.
    QVERIFY(QString::fromUtf8(reading.readAllStandardError())
                .contains(u"P1 holds CV1 MIDI channel = 0, outside 1-16"_s));
    QCOMPARE(read_file(out), QByteArray("# the old backup\n"));
    // The set the module holds is kept in its history all the same, naming
    // no file: none was written.
    bool kept = false;
    const QJsonArray modules =
        QJsonDocument::fromJson(cli({u"history"_s, u"--json"_s}).out.toUtf8()).array();
    // The history may hold sets of earlier tests too, so the entry is recognized by P1's channel
    // 0, which no other test here sends. The || and && stop early: once found, or where an entry
    // names a file, no further command is run.
    for (const auto& m : modules) {
        const QJsonArray list = m[u"entries"_s].toArray();
        for (const auto& e : list)
            kept = kept || (e[u"file"_s].toString().isEmpty() &&
                            cli({u"history"_s, u"show"_s, e[u"entry"_s].toString()})
                                .out.contains(u"P1=1,0,0,1,"_s));
    }
    QVERIFY(kept);
    // A pipe is never replaced by a file, and that is said before the button.
    const QString fifo = files_.filePath(u"pipe"_s);
    // Nothing reads from this pipe, so a plain open for writing would block. Status 2 without the
    // button prompt shows that the command looked at the kind of file first.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    r = cli({u"read"_s, module.device(), u"-o"_s, fifo});
    QCOMPARE(r.status, 2);
    QVERIFY(!r.err.contains(u"hold the button"_s));
    // isFile() is true for a regular file, so it would turn true if the pipe had been replaced by
    // one.
    QVERIFY(!QFileInfo(fifo).isFile());
    // No such port.
    r = cli({u"read"_s, u"/dev/kestavo-no-such-port"_s, u"-o"_s, out});
    QCOMPARE(r.status, 3);
    QVERIFY(r.err.contains(u"does not exist"_s));
}

// The rows part the failures by who caused them: 4 when the module refused, 3 when the port was
// taken, 2 when the mapping itself is bad. In the last row ":2: " is the line number of the bad
// report.
void TestCli::write_data() {
    QTest::addColumn<QString>("situation"); // confirmed, refused, busy, broken file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("must_mention");
    QTest::newRow("confirmed") << u"confirmed"_s << 0 << u"confirmed all four"_s;
    QTest::newRow("refused")
        << u"refused"_s << 4
        << u"did not confirm every preset: the module confirmed P3, P4; P1, P2 refused by the module, still as before"_s;
    QTest::newRow("busy") << u"busy"_s << 3 << u"held by sleep"_s;
    QTest::newRow("broken file") << u"broken"_s << 2 << u":2: "_s;
}

// The situation is prepared on the module, the port or the mapping, then one and the same write is
// run for all rows; the extra checks at the end depend on the row.
void TestCli::write() {
    QFETCH(QString, situation);
    QFETCH(int, status);
    QFETCH(QString, must_mention);
    VirtualModuleProcess module;
    QString mapping = QStringLiteral(KESTAVO_SAMPLE);
    QProcess holder;
    if (situation == u"refused"_s) {
        // Frames go out in preset order, so refusing the next two hits these.
        module.command("refuse 2"); // P1 and P2
    } else if (situation == u"busy"_s) {
        // The shell opens the port as descriptor 3 and then becomes sleep by exec, keeping it
        // open. That is why the message must name sleep, and why killing this one process frees
        // the port. The path comes in as $0, so it needs no quoting inside the script.
        holder.start(u"sh"_s, {u"-c"_s, u"exec 3<>\"$0\"; exec sleep 30"_s, module.device()});
        QVERIFY(holder.waitForStarted());
        // waitForStarted() tells that sh runs, not that it has opened the port yet; this pause
        // gives it the time.
        QTest::qWait(200);
    } else if (situation == u"broken"_s) {
        mapping = file(u"broken.kmap"_s, "# fine\nP1=1,2,3\n");
    } else if (situation == u"confirmed"_s) {
        // A name line changes no value: the module still gets the sample's four frames, and the
        // name can be looked for in the history afterwards.
        mapping = file(u"named.kmap"_s, read_file(mapping) + "#@name P2 = Drums\n");
    }
    QElapsedTimer t;
    t.start();
    const Run r = cli({u"write"_s, module.device(), mapping});
    // Done before the checks, since a failing one returns from the function at once. In the rows
    // that never started the holder both calls have nothing to do.
    holder.kill();
    holder.waitForFinished();
    QCOMPARE(r.status, status);
    QVERIFY2(r.err.contains(must_mention), qPrintable(r.err));
    if (situation == u"confirmed"_s) {
        QVERIFY(module.wait_for_frames(4));
        // An exact count, so a frame sent twice fails as well.
        QCOMPARE(module.frame_log().size(), 4);
        // Four frames 0.1 s apart and the module's answers: well under the
        // confirmation wait.
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
        // The history's entry holds the file's names with its values.
        const QJsonArray modules =
            QJsonDocument::fromJson(cli({u"history"_s, u"--json"_s}).out.toUtf8()).array();
        bool named = false;
        for (const auto& m : modules) {
            const QJsonArray list = m[u"entries"_s].toArray();
            for (const auto& e : list)
                named = named || (e[u"source"_s].toString() == u"uploaded"_s &&
                                  cli({u"history"_s, u"show"_s, e[u"entry"_s].toString()})
                                      .out.contains(u"#@name P2 = Drums"_s));
        }
        QVERIFY(named);
    }
    // The status alone would not tell whether something had already gone out: a bad file or a
    // taken port must stop the upload before its first frame, not midway.
    if (situation == u"broken"_s || situation == u"busy"_s)
        QCOMPARE(module.frame_log().size(), 0);
}

// One signal asks for an orderly end, in which the upload is completed; a second one ends it at
// once. The signals come right after P1 has gone out, so P2, P3 and P4 are the ones left unsent.
void TestCli::write_interrupted_data() {
    QTest::addColumn<int>("signals_sent");
    QTest::addColumn<int>("signo");
    QTest::addColumn<QString>("must_mention");
    QTest::newRow("once: the rest is sent and answered")
        << 1 << SIGINT << u"the module confirmed all four presets"_s;
    QTest::newRow("twice: stopped at once, naming what may be new")
        << 2 << SIGINT << u"P2, P3, P4 not sent, still as before"_s;
    // A closed terminal: never killed mid-upload without a word.
    QTest::newRow("hang-up twice") << 2 << SIGHUP << u"P2, P3, P4 not sent, still as before"_s;
}

void TestCli::write_interrupted() {
    QFETCH(int, signals_sent);
    QFETCH(int, signo);
    QFETCH(QString, must_mention);
    VirtualModuleProcess module;
    QProcess p;
    p.start(QStringLiteral(KESTAVO_CLI),
            {u"--lang=en"_s, u"write"_s, module.device(), QStringLiteral(KESTAVO_SAMPLE)});
    QVERIFY(p.waitForStarted(5000));
    QByteArray err;
    // Interrupted as soon as the first frame has gone out.
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Reading empties the process's buffer, so the pieces are collected: a message split
            // between two reads is still found, and the last check sees the whole text.
            err += p.readAllStandardError();
            return err.contains("P1 sent");
        },
        10000));
    // The second signal has to arrive before P2's frame: the frames are 0.1 s apart and the
    // signals 0.03 s, so two of them fit in the gap after P1.
    for (int i = 0; i < signals_sent; ++i) {
        ::kill(pid_t(p.processId()), signo);
        QTest::qWait(30); // two presses, not one signal the system merges
    }
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
    err += p.readAllStandardError();
    QCOMPARE(p.exitStatus(), QProcess::NormalExit); // never killed by the signal, silently
    // 130 is the shell's convention of 128 + 2 for SIGINT. The hang-up row expects it too, not
    // 129: the status says "interrupted", whichever signal did it.
    QCOMPARE(p.exitCode(), 130);
    QVERIFY2(QString::fromUtf8(err).contains(must_mention), err.constData());
    // After a single signal the upload must really have been completed on the module's side, not
    // just reported so.
    if (signals_sent == 1) {
        QVERIFY(module.wait_for_frames(4));
        QCOMPARE(module.frame_log().size(), 4);
    }
}

void TestCli::reading_is_interrupted_with_a_word_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signo");
    QTest::newRow("read, Ctrl+C") << u"read"_s << SIGINT;
    QTest::newRow("read, SIGTERM") << u"read"_s << SIGTERM;
    QTest::newRow("read, a closed terminal") << u"read"_s << SIGHUP;
    QTest::newRow("diff, Ctrl+C") << u"diff"_s << SIGINT;
}

void TestCli::reading_is_interrupted_with_a_word() {
    QFETCH(QString, command);
    QFETCH(int, signo);
    // Started without --hold-after, and the command gets no --timeout here: no report comes, so
    // the signal is what ends the wait.
    VirtualModuleProcess module;
    QStringList args{u"--lang=en"_s, command, module.device()};
    // diff needs a second side; the module comes first and is asked for its presets just as in
    // read.
    if (command == u"diff"_s)
        args << QStringLiteral(KESTAVO_SAMPLE);
    QProcess p;
    p.start(QStringLiteral(KESTAVO_CLI), args);
    QByteArray err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            err += p.readAllStandardError();
            return err.contains("hold the button");
        },
        5000));
    ::kill(pid_t(p.processId()), signo);
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 5000));
    err += p.readAllStandardError();
    // NormalExit means that the program handled the signal and returned by itself; dying from it
    // would give CrashExit and no last message.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 130);
    QVERIFY2(err.contains("interrupted while waiting for the module's presets"), err.constData());
}

// Each row that differs does so in one place, so the expected output is a single line and the JSON
// array has one element.
void TestCli::diff_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    const QByteArray sample = read_file(QStringLiteral(KESTAVO_SAMPLE));
    QByteArray changed = sample;
    // The numbers are preset 2, then CV1's channel 2, type 0 and param 1, so this changes the
    // param alone. It relies on the sample holding exactly this text; otherwise nothing is
    // replaced and the row "one value" fails.
    changed.replace("P2=2,2,0,1,", "P2=2,2,0,40,");
    QByteArray named = changed;
    named.prepend("#@name P2 CV1 = Filter env\n");
    QTest::newRow("equal") << sample << sample << 0 << QString();
    QTest::newRow("one value") << sample << changed << 1 << u"P2 CV1 param: 1 -> 40\n"_s;
    // Compared with changed, not with sample, so that the param is the same on both sides and the
    // name is the one difference. A missing name is a bare -, while a given one stands in quotes.
    QTest::newRow("a name") << changed << named << 1 << u"P2 CV1 name: - -> \"Filter env\"\n"_s;
    QTest::newRow("a broken file") << sample << QByteArray("P9=1\n") << 2 << QString();
}

void TestCli::diff() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, status);
    QFETCH(QString, out);
    const QString pa = file(u"a.kmap"_s, a);
    const QString pb = file(u"b.kmap"_s, b);
    const Run r = cli({u"diff"_s, pa, pb});
    QCOMPARE(r.status, status);
    QCOMPARE(r.out, out);
    if (status == 2)
        QVERIFY2(r.err.contains(pb + u":1: "_s), qPrintable(r.err));
    // The form of the output must not alter the status, so scripts can ask for JSON and still
    // branch on it.
    const Run json = cli({u"diff"_s, u"--json"_s, pa, pb});
    QCOMPARE(json.status, status);
    if (status == 1)
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array().size(), 1);
}

void TestCli::diff_against_the_module() {
    VirtualModuleProcess module(
        {u"--presets"_s, QStringLiteral(KESTAVO_SAMPLE), u"--hold-after"_s, u"0.3"_s});
    // A module holds no names: the file's names are no difference.
    QByteArray mine = "#@name P1 = Bass\n" + read_file(QStringLiteral(KESTAVO_SAMPLE));
    mine.replace("P4=4,16,0,1,", "P4=4,15,0,1,");
    const Run r = cli({u"diff"_s, module.device(), file(u"mine.kmap"_s, mine)});
    QCOMPARE(r.status, 1);
    // The left value belongs to the first argument: the module holds 16, the file 15.
    QCOMPARE(r.out, u"P4 CV1 midi_ch: 16 -> 15\n"_s);
}

void TestCli::check_names_file_and_line() {
    const QString good = file(u"good.kmap"_s, read_file(QStringLiteral(KESTAVO_SAMPLE)));
    const QString range =
        file(u"range.kmap"_s, "# c\nP1=1,17,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\n");
    // Both lines are valid by themselves, so the repetition is the only thing to complain about.
    const QString twice =
        file(u"twice.kmap"_s, "P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\n"
                              "P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\n");
    Run r = cli({u"check"_s, good});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QString());
    // Findings come in the order of the arguments: nothing for good, one line each for range,
    // twice and absent. Status 2 outweighs the 1 that range and twice would give.
    r = cli({u"check"_s, good, range, twice, files_.filePath(u"absent.kmap"_s)});
    QCOMPARE(r.status, 2); // a file that cannot be read is trouble, not a problem found
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], range + u":2: CV1 MIDI channel is 17, outside 1-16"_s);
    QCOMPARE(
        lines[1],
        twice +
            u":2: P1 appears again (first on line 1; a report's first number names its preset)"_s);
    QVERIFY(lines[2].startsWith(files_.filePath(u"absent.kmap"_s) + u": "_s));
    r = cli({u"check"_s, u"--json"_s, range});
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).array().at(0).toObject();
    QCOMPARE(o[u"line"_s].toInt(), 2);
    // Every problem of a file, the first 100 of them, then how many more.
    QByteArray many = "P1=1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\n";
    many += "#@name P1 = a\tb\nP2=x\n";
    for (int i = 0; i < 110; ++i)
        many += "P3=3,1,0,1\n";
    const QString bad = file(u"many.kmap"_s, many);
    r = cli({u"check"_s, bad});
    QCOMPARE(r.status, 1);
    const QStringList all = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(all.size(), 101);
    QVERIFY2(all[0].startsWith(bad + u":2: "_s), qPrintable(all[0]));
    QVERIFY2(all[1].startsWith(bad + u":3: "_s), qPrintable(all[1]));
    QVERIFY2(all[99].startsWith(bad + u":101: "_s), qPrintable(all[99]));
    QCOMPARE(all[100], bad + u": 12 more problems not listed"_s);
    r = cli({u"check"_s, u"--json"_s, bad});
    const QJsonArray listed = QJsonDocument::fromJson(r.out.toUtf8()).array();
    // The count of the rest is an element of its own at the end of the array, with "more" in it,
    // so a reader of the JSON must expect 100 problems and this one.
    QCOMPARE(listed.size(), 101);
    QCOMPARE(listed.last()[u"more"_s].toInt(), 12);
    // Chinese messages on request.
    QProcess zh;
    zh.start(QStringLiteral(KESTAVO_CLI), {u"--lang=zh"_s, u"check"_s, range});
    QVERIFY(zh.waitForFinished(10000));
    QVERIFY(QString::fromUtf8(zh.readAllStandardOutput()).contains(u"超出1-16"_s));
}

void TestCli::export_and_usage() {
    const QString csv = files_.filePath(u"sheet.csv"_s);
    Run r = cli({u"export"_s, QStringLiteral(KESTAVO_SAMPLE), u"-o"_s, csv});
    QCOMPARE(r.status, 0);
    QVERIFY(read_file(csv).startsWith(
        "preset,cv,preset_name,cv_name,midi_ch,msg_type,param,meaning\n"));
    // The same export that just succeeded is turned down when the output is named .txt.
    QCOMPARE(
        cli({u"export"_s, QStringLiteral(KESTAVO_SAMPLE), u"-o"_s, files_.filePath(u"sheet.txt"_s)})
            .status,
        2);
    QCOMPARE(cli({u"frobnicate"_s}).status, 2);
    QCOMPARE(cli({u"read"_s}).status, 2);
    QCOMPARE(cli({u"--bogus"_s}).status, 2);
    r = cli({u"--version"_s});
    QCOMPARE(r.status, 0);
    // Only the beginning is compared, so a new version number does not break the test.
    QVERIFY(r.out.startsWith(u"kestavo-cli "_s));
}

void TestCli::statuses_and_messages_data() {
    QTest::addColumn<QStringList>("args"); // %S: the sample file, %D: this test's folder
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // in standard output or error
    QTest::newRow("check of a missing file")
        << QStringList{u"check"_s, u"%D/absent.kmap"_s} << 2 << u"%D/absent.kmap: "_s;
    // Two mix-ups, two statuses: here no port was given at all, which is port trouble (3); in the
    // next row the second argument is a device, so the command can tell that the two were swapped
    // (2).
    QTest::newRow("write with the file where the port belongs")
        << QStringList{u"write"_s, u"%S"_s, u"%S"_s} << 3
        << u"%S is a file, not a serial port: the port comes first"_s;
    QTest::newRow("write with the port and the file swapped")
        << QStringList{u"write"_s, u"%S"_s, u"/dev/null"_s} << 2
        << u"/dev/null is a port and %S a file: the port comes first"_s;
    QTest::newRow("read from a file")
        << QStringList{u"read"_s, u"%S"_s} << 3 << u"%S is a file, not a serial port"_s;
    // The port does not exist either, which alone would be status 3. Getting 2 shows that the
    // output folder is checked first.
    QTest::newRow("read into a missing folder, before the button")
        << QStringList{u"read"_s, u"/dev/kestavo-none"_s, u"-o"_s, u"%D/none/b.kmap"_s} << 2
        << u"its folder is missing or cannot be written"_s;
    // No file can be created in /proc, not even by root, so the row holds whichever user runs the
    // tests.
    QTest::newRow("export into a folder that cannot be written")
        << QStringList{u"export"_s, u"%S"_s, u"-o"_s, u"/proc/sheet.csv"_s} << 2
        << u"the folder /proc cannot be written"_s;
    QTest::newRow("help in Chinese")
        << QStringList{u"--lang=zh"_s, u"--help"_s} << 0 << u"命令 [参数]"_s;
    QTest::newRow("a timeout out of range")
        << QStringList{u"--timeout=0"_s, u"ports"_s} << 2 << u"--timeout takes"_s;
}

void TestCli::statuses_and_messages() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString sample = QStringLiteral(KESTAVO_SAMPLE);
    // Takes its text by value, so the arguments and the expected message can both be filled in
    // from the same paths without changing the original.
    const auto fill = [&](QString text) {
        return text.replace(u"%S"_s, sample).replace(u"%D"_s, files_.path());
    };
    for (QString& a : args)
        a = fill(a);
    const Run r = cli(args);
    QCOMPARE(r.status, status);
    QVERIFY2((r.out + r.err).contains(fill(message)), qPrintable(r.out + r.err));
    // These mistakes must be found before the user is asked to press something.
    QVERIFY(!r.err.contains(u"hold the button"_s));
}

void TestCli::hostile_texts_reach_the_terminal_as_text() {
    // A report line that erases the terminal's line and moves up: shown
    // escaped in check's plain output, as JSON escapes it in --json.
    const QString erasing = file(
        u"erasing.kmap"_s, "P1=1,1,0,1\x1b[2K\x1b[1A,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\n");
    Run r = cli({u"check"_s, erasing});
    QCOMPARE(r.status, 1);
    // Checked from both sides: no raw escape byte is left, and the text still shows where the
    // bytes were, instead of dropping them.
    QVERIFY2(!r.out.contains(QChar(0x1b)), qPrintable(r.out));
    QVERIFY2(r.out.contains(u"1\\x1b[2K\\x1b[1A,1"_s), qPrintable(r.out));
    r = cli({u"check"_s, u"--json"_s, erasing});
    // Parsing undoes JSON's own escaping, so the reason must again hold the real byte; finding the
    // plain output's \x1b spelling here would mean it had been escaped twice.
    QVERIFY(QJsonDocument::fromJson(r.out.toUtf8())
                .array()
                .at(0)
                .toObject()[u"reason"_s]
                .toString()
                .contains(QChar(0x1b)));
    // A name that holds the line's own " -> " and quotes stays one side.
    const QByteArray body = read_file(QStringLiteral(KESTAVO_SAMPLE));
    const QString a = file(u"named-a.kmap"_s, "#@name P1 = x\" -> \"y\n" + body);
    const QString b = file(u"named-b.kmap"_s, "#@name P1 = z\n" + body);
    r = cli({u"diff"_s, a, b});
    QCOMPARE(r.status, 1);
    // The name x" -> "y gets a backslash before each inner quote, so the one arrow outside quotes
    // is the one that parts the two sides.
    QCOMPARE(r.out, u"P1 name: \"x\\\" -> \\\"y\" -> \"z\"\n"_s);
}

// A link planted by another user in a shared folder, like /tmp, must not decide where the output
// goes. It takes root to make a link that belongs to someone else.
void TestCli::output_never_follows_a_foreign_link() {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
        QSKIP("a link of another user needs root and setpriv");
    QTemporaryDir dir;
    // QTemporaryDir lets in its owner alone. With execute permission for others, nobody can pass
    // through to the shared folder, yet not list this one.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ExeOther));
    const QString shared = dir.filePath(u"shared"_s);
    QVERIFY(QDir().mkdir(shared));
    // World-writable with the sticky bit, as /tmp is.
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    const QString victim = dir.filePath(u"victim.csv"_s);
    const QString planted = shared + u"/nightly.csv"_s;
    // ln runs as nobody, so the link belongs to that user. Its target does not exist yet, which ln
    // -s accepts.
    QCOMPARE(
        QProcess::execute(u"setpriv"_s, {u"--reuid=nobody"_s, u"--regid=nogroup"_s,
                                         u"--clear-groups"_s, u"ln"_s, u"-s"_s, victim, planted}),
        0);
    // read is given a port that does not exist: status 2 and not 3 shows that the link is noticed
    // before the port is opened.
    for (const QString& command : {u"export"_s, u"read"_s}) {
        const QStringList args =
            command == u"export"_s
                ? QStringList{command, QStringLiteral(KESTAVO_SAMPLE), u"-o"_s, planted}
                : QStringList{command, u"/dev/kestavo-none"_s, u"-o"_s, planted};
        const Run r = cli(args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(planted) && r.err.contains(u"another user"_s), qPrintable(r.err));
        QVERIFY(!r.err.contains(u"hold the button"_s)); // found before the module is asked
        // Writing through the link would have created its target, so its absence shows that the
        // link was not followed.
        QVERIFY(!QFileInfo::exists(victim));
    }
}

// The guiless main sets up a QCoreApplication, so the tests need no display. The .moc include
// below it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
