// kestavo-cli's module history as a program: what read, diff and write
// keep, the history command's listing and entries written out, and a history
// that cannot be written.
#include "cli_run.h"
#include "private_runtime_dir.h"
#include "virtual_module_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCliHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void history_keeps_reads_and_uploads();

private:
    QString file(const QString& name, const QByteArray& bytes) {
        QString path = files_.filePath(name);
        write_file(path, bytes);
        return path;
    }
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
    QTemporaryDir data_dir_;
};

void TestCliHistory::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    // The module history of these runs, not the owner's.
    QVERIFY(data_dir_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_dir_.path()));
}

void TestCliHistory::history_keeps_reads_and_uploads() {
    VirtualModuleProcess module({u"--serial"_s, u"CLI-H7"_s, u"--presets"_s,
                                 QStringLiteral(KESTAVO_SAMPLE), u"--hold-after"_s, u"0.3"_s});
    const QString backup = files_.filePath(u"h-backup.kmap"_s);
    QCOMPARE(cli({u"read"_s, module.device(), u"-o"_s, backup}).status, 0);
    // A second read of the same set adds nothing; diff against the port reads too.
    QCOMPARE(cli({u"diff"_s, module.device(), backup}).status, 0);
    Run r = cli({u"history"_s, u"--module"_s, u"CLI-H7"_s});
    QCOMPARE(r.status, 0);
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QStringList fields = lines[0].split(u'\t');
    QCOMPARE(fields.size(), 6);
    QCOMPARE(fields[2], u"read"_s);
    QCOMPARE(fields[3], u"CLI-H7"_s);
    QCOMPARE(fields[4], QFileInfo(backup).absoluteFilePath());
    const QString first = fields[0];

    // An upload of another mapping, one preset refused: partly confirmed,
    // and the refused preset is never kept with the values it refused.
    QByteArray changed = read_file(backup);
    changed.replace("P1=1,1,0,1,", "P1=1,1,0,2,");
    changed.replace("P2=2,2,0,1,", "P2=2,2,0,3,");
    changed += "#@name P2 = Drums\n";
    const QString upload = file(u"h-upload.kmap"_s, changed);
    module.command("refuse 1");
    QTest::qWait(100);
    r = cli({u"write"_s, module.device(), upload});
    QCOMPARE(r.status, 4);
    QVERIFY2(r.err.contains(
                 u"the module confirmed P2, P3, P4; P1 refused by the module, still as before"_s),
             qPrintable(r.err));
    r = cli({u"history"_s, u"--json"_s});
    QCOMPARE(r.status, 0);
    const QJsonArray modules = QJsonDocument::fromJson(r.out.toUtf8()).array();
    QJsonObject mine;
    for (const auto& m : modules)
        if (m[u"module"_s].toString() == u"CLI-H7"_s)
            mine = m.toObject();
    const QJsonArray entries = mine[u"entries"_s].toArray();
    // The module holds its button 0.3 s after the port opens: the whole set
    // it reports during the upload, the refused P1 as it was, is kept as a
    // read of its own when it comes before the answers settle the upload's
    // entry, or after it.
    QVERIFY(entries.size() == 2 || entries.size() == 3);
    QCOMPARE(entries.last()[u"entry"_s].toString(), first);
    QVERIFY(entries.last()[u"damaged"_s].isNull());
    qsizetype partly = -1;
    for (qsizetype i = 0; i + 1 < entries.size(); ++i) {
        r = cli({u"history"_s, u"show"_s, entries[i][u"entry"_s].toString()});
        QVERIFY(!r.out.contains(u"P1=1,1,0,2,"_s)); // never the values refused
        QVERIFY(r.out.contains(u"P2=2,2,0,3,"_s));
        if (entries[i][u"source"_s].toString() == u"partly"_s)
            partly = i;
        else
            QCOMPARE(entries[i][u"source"_s].toString(), u"read"_s);
    }
    // (When the report came first, the upload's set was kept as its read.)
    if (partly >= 0) {
        // The file's names go with its values.
        QVERIFY(cli({u"history"_s, u"show"_s, entries[partly][u"entry"_s].toString()})
                    .out.contains(u"#@name P2 = Drums"_s));
        QCOMPARE(entries[partly][u"confirmed"_s].toArray().toVariantList(),
                 (QVariantList{u"P2"_s, u"P3"_s, u"P4"_s}));
        QCOMPARE(entries[partly][u"file"_s].toString(), QFileInfo(upload).absoluteFilePath());
    }

    // The first mapping written out, by its id or by its name alone: the
    // read's reports, none of the history's own lines.
    const QString out = files_.filePath(u"h-restored.kmap"_s);
    r = cli({u"history"_s, u"show"_s, first, u"-o"_s, out});
    QCOMPARE(r.status, 0);
    QCOMPARE(reports_of(read_file(out)), reports_of(read_file(backup)));
    QVERIFY(!read_file(out).contains("#@history"));
    r = cli({u"history"_s, u"show"_s, first.section(u'/', 1)});
    QCOMPARE(r.status, 0);
    QCOMPARE(reports_of(r.out.toUtf8()), reports_of(read_file(backup)));

    // A comment planted in the entry reaches the terminal escaped, the -o
    // file as it was; check warns of it.
    QDirIterator found(data_dir_.path(), {first.section(u'/', 1) + u'*'}, QDir::Files,
                       QDirIterator::Subdirectories);
    QVERIFY(found.hasNext());
    const QString entry_file = found.next();
    const QByteArray planted = "# \x1b]0;owned\x07 gig\xe2\x80\xaegpj\n";
    {
        QFile f(entry_file);
        QVERIFY(f.open(QIODevice::Append));
        f.write(planted);
    }
    r = cli({u"history"_s, u"show"_s, first});
    QCOMPARE(r.status, 0);
    QVERIFY2(r.out.contains(u"# \\x1b]0;owned\\x07 gig\\u202egpj"_s), qPrintable(r.out));
    QVERIFY(!r.out.contains(QChar(0x1b)) && !r.out.contains(QChar(0x202e)));
    QVERIFY(cli({u"history"_s, u"show"_s, first, u"-o"_s, out}).status == 0);
    QVERIFY(read_file(out).contains(planted));
    r = cli({u"check"_s, out});
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, out + u": warning: a comment holds hidden characters: # \\x1b]0;owned\\x07 "
                          u"gig\\u202egpj\n"_s);

    // Wrong names say so, with status 2.
    r = cli({u"history"_s, u"show"_s, u"../../etc/passwd"_s});
    QCOMPARE(r.status, 2);
    QVERIFY(r.err.contains(u"no entry ../../etc/passwd"_s));
    QCOMPARE(cli({u"history"_s, u"--module"_s, u"NOPE"_s}).status, 2);
    QCOMPARE(cli({u"history"_s, u"show"_s}).status, 2);
    // A history folder that is something else is said, naming it.
    {
        QProcess listing;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath(u"kestavo/kestavo-editor"_s));
        const QString blocking = other.filePath(u"kestavo/kestavo-editor/history"_s);
        QVERIFY(QFile(blocking).open(QIODevice::WriteOnly));
        env.insert(u"XDG_DATA_HOME"_s, other.path());
        listing.setProcessEnvironment(env);
        for (const QStringList& args :
             {QStringList{u"history"_s}, {u"history"_s, u"show"_s, first}}) {
            listing.start(QStringLiteral(KESTAVO_CLI), QStringList{u"--lang=en"_s} + args);
            QVERIFY(listing.waitForFinished(10000));
            QCOMPARE(listing.exitCode(), 2);
            const QString said = QString::fromUtf8(listing.readAllStandardError());
            QVERIFY2(
                said.contains(blocking + u", where the module history is kept, is not a folder"_s),
                qPrintable(said));
        }
        // A link that leads nowhere is no empty history either.
        QVERIFY(QFile::remove(blocking));
        QVERIFY(QFile::link(other.filePath(u"nowhere"_s), blocking));
        listing.start(QStringLiteral(KESTAVO_CLI), {u"--lang=en"_s, u"history"_s});
        QVERIFY(listing.waitForFinished(10000));
        QCOMPARE(listing.exitCode(), 2);
    }
    QCOMPARE(cli({u"history"_s, u"list"_s, u"x"_s}).status, 2);

    // A history that cannot be written costs a line and nothing else.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString blocker = file(u"h-blocker"_s, "a file\n");
    env.insert(u"XDG_DATA_HOME"_s, blocker);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KESTAVO_CLI),
            {u"--lang=en"_s, u"read"_s, module.device(), u"--timeout"_s, u"10"_s});
    QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000));
    QCOMPARE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(err.count(u"the module history cannot be kept"_s), 1);
    QByteArray held = read_file(backup); // and the upload's P2, which it confirmed
    held.replace("P2=2,2,0,1,", "P2=2,2,0,3,");
    QCOMPARE(reports_of(p.readAllStandardOutput()), reports_of(held));
}

QTEST_GUILESS_MAIN(TestCliHistory)
#include "test_cli_history.moc"
