// Mapping files in the real window: opening (menu, command line, drop),
// saving, the unsaved marker and the question on close, a file as the whole
// mapping, a file changed on disk, what a file cannot hold, hidden characters
// of file names and the file dialogs.
#include "app_settings.h"
#include "compare_dialog.h"
#include "file_fixture.h"
#include "mapping_diff.h"
#include "mapping_file.h"
#include "private_runtime_dir.h"
#include "serial_link.h"
#include "virtual_module_process.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kestavo;
using namespace Qt::StringLiterals;

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void open_data();
    void open();
    void save_round_trip();
    void failed_save_keeps_the_old_file();
    void close_with_unsaved_edits_data();
    void close_with_unsaved_edits();
    void close_when_the_module_holds_every_value();
    void a_file_is_the_whole_mapping();
    void replacing_the_mapping_asks_about_edits_data();
    void replacing_the_mapping_asks_about_edits();
    void save_over_a_file_changed_on_disk_asks();
    void title_names_the_file_and_follows_the_history();
    void restoring_a_backup_survives_the_module_report();
    void a_line_never_empties_a_preset();
    void save_refuses_what_a_file_cannot_hold();
    void box_about_a_huge_line_stays_small();
    void hidden_characters_of_file_names_are_shown();
    void file_dialogs_start_where_the_files_are();

private:
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
};

void TestFiles::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    QVERIFY(files_.isValid());
}

void TestFiles::open_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tags"); // loaded, in table order
    QTest::addColumn<QString>("error");    // the text after the file's name
    const QByteArray p1 = report_line(1, 1, 0, 74, u"P1="_s).toUtf8();
    QTest::newRow("good") << four_presets() << QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s}
                          << QString();
    QTest::newRow("CR LF") << four_presets("\r\n")
                           << QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s} << QString();
    QTest::newRow("comments and blank lines")
        << QByteArray("# backup\n\n" + p1 + "\n# end\n") << QStringList{u"P1"_s} << QString();
    QTest::newRow("BOM") << QByteArray("\xef\xbb\xbf" + p1 + "\n") << QStringList{u"P1"_s}
                         << QString();
    QTest::newRow("24 fields") << QByteArray("# x\n" + p1.chopped(3) + "\n") << QStringList{}
                               << u"：第2行：数据长度错误：应为25个数字，实际24个 → "_s +
                                      QString::fromUtf8(p1.chopped(3));
    QTest::newRow("26 fields") << QByteArray(p1 + ",1\n") << QStringList{}
                               << u"：第1行：数据长度错误：应为25个数字，实际26个 → "_s +
                                      QString::fromUtf8(p1 + ",1");
    QTest::newRow("letters") << QByteArray(p1 + "\n" + p1.chopped(1) + "x\n") << QStringList{}
                             << u"：第2行：数据格式错误：包含非数字 → "_s +
                                    QString::fromUtf8(p1.chopped(1) + "x");
    QTest::newRow("duplicate preset")
        << QByteArray(p1 + "\n" + report_line(1, 2, 0, 1, u"P3="_s).toUtf8() + "\n")
        << QStringList{} << u"：第2行：P1重复出现（第1行已有；报告的第一个数字即其预设）"_s;
    QTest::newRow("empty") << QByteArray("# nothing\n\n") << QStringList{} << u"：文件中没有预设"_s;
    QTest::newRow("binary") << QByteArray(p1 + QByteArray("\n\0\x01\x02", 4)) << QStringList{}
                            << u"：不是文本文件（含有空字节或非UTF-8内容）"_s;
    // A byte that is no UTF-8 inside a number would change the value.
    QByteArray invalid = p1;
    invalid.insert(p1.indexOf(',', 5), '\xff');
    QTest::newRow("not UTF-8") << QByteArray(invalid + "\n") << QStringList{}
                               << u"：不是文本文件（含有空字节或非UTF-8内容）"_s;
    QTest::newRow("2 MiB") << QByteArray(qsizetype(2) * 1024 * 1024, '#') << QStringList{}
                           << u"：文件超过1 MiB（2097152字节）"_s;
    QTest::newRow("P9= is no report")
        << QByteArray(report_line(9, 1, 0, 1, u"P9="_s).toUtf8() + "\n") << QStringList{}
        << u"：第1行：不是预设报告 → "_s + report_line(9, 1, 0, 1, u"P9="_s);
    // A file holds the module's four presets, with the values an edit accepts.
    QTest::newRow("preset 9 through P1=")
        << QByteArray(p1 + "\n" + report_line(9, 1, 0, 1).toUtf8() + "\n") << QStringList{}
        << u"：第2行：P9不是P1到P4：映射文件只保存模块的四个预设"_s;
    QTest::newRow("negative preset")
        << QByteArray(report_line(-1, 1, 0, 1).toUtf8() + "\n") << QStringList{}
        << u"：第1行：P-1不是P1到P4：映射文件只保存模块的四个预设"_s;
    QTest::newRow("channel 0") << QByteArray(report_line(1, 0, 0, 1).toUtf8() + "\n")
                               << QStringList{} << u"：第1行：CV1的MIDI通道为0，超出1-16"_s;
    QTest::newRow("channel 17") << QByteArray(p1 + "\n" +
                                              report_line(2, 17, 0, 1, u"P2="_s).toUtf8() + "\n")
                                << QStringList{} << u"：第2行：CV1的MIDI通道为17，超出1-16"_s;
    QTest::newRow("type 7 in CV8")
        << QByteArray("P1=1" + QByteArray(",1,0,1").repeated(7) + ",1,7,1\n") << QStringList{}
        << u"：第1行：CV8的消息类型为7，超出0-3"_s;
    QTest::newRow("parameter 256") << QByteArray(report_line(1, 1, 0, 256).toUtf8() + "\n")
                                   << QStringList{} << u"：第1行：CV1的参数为256，超出0-255"_s;
    QTest::newRow("a folder") << QByteArray("<dir>") << QStringList{}
                              << u"：不是普通文件（而是目录、管道或设备）"_s;
    // A named pipe is refused at once, never waited on.
    QTest::newRow("a named pipe") << QByteArray("<fifo>") << QStringList{}
                                  << u"：不是普通文件（而是目录、管道或设备）"_s;
}

void TestFiles::open() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tags);
    QFETCH(QString, error);
    QString path = files_.filePath(u"open.kmap"_s);
    QFile::remove(path);
    if (bytes == "<dir>") {
        path = files_.path();
    } else if (bytes == "<fifo>") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
    }
    ViewerFixture f;
    const qsizetype before = f.log_lines().size();
    f.dialogs.file_answer = path;
    f.viewer->open_arguments({u"kestavo-editor"_s, path}); // as the command line does
    QCOMPARE(f.model()->loaded_tags(), tags);
    QCOMPARE(f.rows(), 8 * int(tags.size()));
    if (error.isEmpty()) {
        QVERIFY(f.dialogs.calls.empty());
        QStringList expected{u"[Helper] [..] 已打开映射文件："_s + path};
        for (const QString& tag : tags)
            expected << u"[Helper] [..] 已加载%1配置（8个CV通道）"_s.arg(tag);
        QCOMPARE(f.log_texts().mid(before), expected);
        QVERIFY(f.upload_btn()->isEnabled());
        QCOMPARE(f.viewer->current_file(), path);
        QVERIFY(!f.viewer->isWindowModified());
    } else {
        const QString message = u"无法打开映射文件 "_s + path + error;
        QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
        QCOMPARE(f.dialogs.calls[0].title, u"文件错误"_s);
        QCOMPARE(f.dialogs.calls[0].text, message);
        QCOMPARE(f.log_texts().mid(before), QStringList{u"[Helper] [ERROR] "_s + message});
        QVERIFY(!f.upload_btn()->isEnabled());
        QVERIFY(f.viewer->current_file().isEmpty());
    }
}

void TestFiles::save_round_trip() {
    const QString first = files_.filePath(u"first.kmap"_s);
    const QString second = files_.filePath(u"second.kmap"_s);
    QStringList labels;
    QList<QList<CvEntry>> entries;
    {
        ViewerFixture f;
        f.receive(EXAMPLE);
        f.receive(report_line(-1, 1, 7, 300));
        QVERIFY(f.model()->setData(f.model()->index(2, 3), 99));
        QCOMPARE(f.shown_title(), u"Kestavo 映射编辑与上传工具 v1.0*"_s);
        f.dialogs.file_answer = first;
        QTest::keyClick(f.viewer.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.dialogs.kinds(), QStringList{u"save"_s});
        QVERIFY(!f.viewer->isWindowModified());
        QCOMPARE(f.viewer->current_file(), first);
        QCOMPARE(f.log_texts().mid(f.log_texts().size() - 2),
                 (QStringList{u"[Helper] [..] P-1不是P1到P4，未写入文件"_s,
                              u"[Helper] [..] 映射已保存到："_s + first}));
        labels = f.column(0);
        entries = {f.viewer->config_data().entries(u"P2"_s),
                   f.viewer->config_data().entries(u"P-1"_s)};
    }
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    QVERIFY(lines[0].startsWith("# Kestavo mapping, saved by "));
    QCOMPARE(lines[1], QByteArray("P2=2,1,0,74,1,0,71,2,1,99,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"));
    QCOMPARE(lines.size(), 3); // and the last line feed: P-1 is no preset of a file

    ViewerFixture g;
    QVERIFY(g.viewer->open_file(first));
    QCOMPARE(g.column(0), labels.mid(0, 8));
    QCOMPARE(g.viewer->config_data().entries(u"P2"_s), entries[0]);
    QVERIFY(g.viewer->config_data().entries(u"P-1"_s).isEmpty());
    g.dialogs.file_answer = second;
    QVERIFY(g.viewer->save_file_as());
    QFile again(second);
    QVERIFY(again.open(QIODevice::ReadOnly));
    saved.seek(0);
    QCOMPARE(again.readAll(), saved.readAll());
    // Ctrl+S goes to the same file without asking.
    g.dialogs.calls.clear();
    QTest::keyClick(g.viewer.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(g.dialogs.calls.empty());
    QCOMPARE(g.log_texts().last(), u"[Helper] [..] 映射已保存到："_s + second);
}

void TestFiles::failed_save_keeps_the_old_file() {
    const QString path = files_.filePath(u"kept.kmap"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("# the old file\n");
    old.close();
    ViewerFixture f;
    f.receive(EXAMPLE);
    // A limit on the size of files this process writes makes the write fail,
    // for root too.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 16;
    ::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    f.dialogs.file_answer = path;
    const bool saved = f.viewer->save_file_as();
    setrlimit(RLIMIT_FSIZE, &before);
    QVERIFY(!saved);
    QCOMPARE(f.dialogs.kinds(), (QStringList{u"save"_s, u"error"_s}));
    QVERIFY(f.dialogs.calls[1].text.startsWith(u"无法保存映射文件 "_s + path + u"："_s));
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] "_s + f.dialogs.calls[1].text);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("# the old file\n"));
    QVERIFY(f.viewer->current_file().isEmpty());
}

void TestFiles::close_with_unsaved_edits_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("no edits: closes at once")
        << false << int(Dialogs::Unsaved::Cancel) << false << true << false;
    QTest::newRow("save") << true << int(Dialogs::Unsaved::Save) << true << true << true;
    QTest::newRow("discard") << true << int(Dialogs::Unsaved::Discard) << true << true << false;
    QTest::newRow("cancel") << true << int(Dialogs::Unsaved::Cancel) << true << false << false;
}

void TestFiles::close_when_the_module_holds_every_value() {
    // A mapping with no file whose every value the module has confirmed
    // loses nothing: the window closes without a question. One value the
    // module does not hold brings the question back.
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(QTest::qWaitFor([&] { return f.rows() == 32; }, 5000));
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 5));
    f.upload();
    QTRY_VERIFY(!f.model()->index(0, 3).data(MappingModel::UnsentRole).toBool());
    QVERIFY(f.viewer->isWindowModified()); // not in any file
    QVERIFY(!f.model()->document().would_lose_edits());
    QVERIFY(f.model()->setData(f.model()->index(1, 3), 6));
    QVERIFY(f.model()->document().would_lose_edits());
    f.dialogs.unsaved_answer = Dialogs::Unsaved::Cancel;
    f.dialogs.calls.clear();
    f.viewer->close();
    QCOMPARE(f.dialogs.kinds(), QStringList{u"unsaved"_s});
    f.model()->document().undo(); // back to what the module holds
    f.dialogs.calls.clear();
    f.viewer->close();
    QCOMPARE(f.dialogs.kinds(), QStringList{});
    QVERIFY(!f.viewer->isVisible());
}

void TestFiles::close_with_unsaved_edits() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    const QString path = files_.filePath(u"close.kmap"_s);
    QFile::remove(path);
    ViewerFixture f;
    f.receive(EXAMPLE);
    if (edited) {
        f.click_cell(0, 1);
        QTest::keyClicks(QApplication::focusWidget(), u"7"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(f.viewer->isWindowModified());
    }
    f.dialogs.unsaved_answer = Dialogs::Unsaved(answer);
    f.dialogs.file_answer = path;
    f.dialogs.calls.clear();
    f.viewer->close();
    QTEST(f.dialogs.kinds().contains(u"unsaved"_s), "asked");
    QTEST(!f.viewer->isVisible(), "closed");
    QTEST(QFile::exists(path), "written");
    if (QFile::exists(path)) {
        ViewerFixture g;
        QVERIFY(g.viewer->open_file(path));
        QCOMPARE(g.viewer->config_data().entries(u"P2"_s)[0].midi_ch, 7);
    }
    f.dialogs.unsaved_answer = Dialogs::Unsaved::Discard;
}

void TestFiles::a_file_is_the_whole_mapping() {
    // P2 before P1, comments around them, while the module's P3, P4 and a
    // preset 9 are in the table.
    const QString path = files_.filePath(u"whole.kmap"_s);
    const QByteArray p1 = report_line(1, 1, 0, 11, u"P1="_s).toUtf8();
    const QByteArray p2 = report_line(2, 2, 1, 22, u"P2="_s).toUtf8();
    write_file(path,
               "# my synth\n# second line  \n" + p2 + "\n\n# before P1\n" + p1 + "\n# the end\n");
    ViewerFixture f;
    f.receive(report_line(3, 3, 0, 33, u"P3="_s));
    f.receive(report_line(4, 4, 0, 44, u"P4="_s));
    f.receive(report_line(9, 9, 0, 99, u"P1="_s));
    QVERIFY(f.viewer->open_file(path));
    QCOMPARE(f.model()->loaded_tags(), (QStringList{u"P2"_s, u"P1"_s}));
    for (const QString& gone : {u"P3"_s, u"P4"_s, u"P9"_s})
        QVERIFY(f.viewer->config_data().entries(gone).isEmpty());
    // An upload now asks about P3 and P4 as about any empty preset.
    QVERIFY(f.viewer->save_file());
    const QList<QByteArray> lines = read_file(path).split('\n');
    QVERIFY(lines[0].startsWith("# Kestavo mapping, saved by "));
    // The file's head stays at the top; each later comment (and blank line)
    // travels with the preset after it.
    QCOMPARE(lines.mid(1), (QList<QByteArray>{"# my synth", "# second line  ", "", "# before P1",
                                              p1, p2, "# the end", ""}));
    // Saved again, the file keeps one header and every comment once.
    QVERIFY(f.viewer->open_file(path));
    QVERIFY(f.viewer->save_file());
    QCOMPARE(read_file(path).split('\n').mid(1), lines.mid(1));
    // A module's preset 9 stays in the table and out of the file.
    f.receive(report_line(9, 9, 0, 99, u"P1="_s));
    QVERIFY(f.viewer->save_file());
    QCOMPARE(read_file(path).split('\n').mid(1), lines.mid(1));
    QVERIFY(f.log_texts().contains(u"[Helper] [..] P9不是P1到P4，未写入文件"_s));
}

void TestFiles::replacing_the_mapping_asks_about_edits_data() {
    QTest::addColumn<QString>("path"); // menu, recent, drop
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    for (const QString& way : {u"menu"_s, u"recent"_s, u"drop"_s}) {
        QTest::addRow("%s, cancel", qPrintable(way))
            << way << int(Dialogs::Unsaved::Cancel) << false;
        QTest::addRow("%s, discard", qPrintable(way))
            << way << int(Dialogs::Unsaved::Discard) << true;
    }
    QTest::newRow("menu, save") << u"menu"_s << int(Dialogs::Unsaved::Save) << true;
}

void TestFiles::replacing_the_mapping_asks_about_edits() {
    QFETCH(QString, path);
    QFETCH(int, answer);
    QFETCH(bool, opened);
    const QString mine = files_.filePath(u"mine.kmap"_s);
    const QString other = files_.filePath(u"other.kmap"_s);
    write_file(mine, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    write_file(other, report_line(2, 5, 0, 5, u"P2="_s).toUtf8() + "\n");
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(other)); // into the recent files
    QVERIFY(f.viewer->open_file(mine));
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 77));
    QVERIFY(f.viewer->isWindowModified());
    f.dialogs.calls.clear();
    f.dialogs.unsaved_answer = Dialogs::Unsaved(answer);
    f.dialogs.file_answer = other;
    if (path == u"menu"_s) {
        QTest::keyClick(f.viewer.get(), Qt::Key_O, Qt::ControlModifier);
    } else if (path == u"recent"_s) {
        auto* recent = f.viewer->findChild<QMenu*>(u"recent_menu"_s);
        QVERIFY(recent && recent->actions().size() == 2);
        recent->actions()[1]->trigger(); // the older one: other.kmap
    } else {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(other)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(f.viewer.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(f.viewer.get(), &drop);
    }
    QVERIFY(!f.dialogs.calls.empty());
    QCOMPARE(f.dialogs.kinds().first(), u"unsaved"_s);
    QCOMPARE(f.dialogs.calls[0].text, u"映射有尚未保存到文件的修改。打开其他文件前要保存吗？"_s);
    QCOMPARE(f.viewer->current_file(), opened ? other : mine);
    QCOMPARE(f.model()->loaded_tags(), QStringList{opened ? u"P2"_s : u"P1"_s});
    if (!opened) {
        QCOMPARE(f.cell(0, 3), u"77"_s); // the edit is still there, still unsaved
        QVERIFY(f.viewer->isWindowModified());
    } else {
        QVERIFY(!f.viewer->isWindowModified());
        // Saved first, or dropped on purpose.
        QCOMPARE(read_file(mine).contains(",1,0,77"), answer == int(Dialogs::Unsaved::Save));
    }
    f.dialogs.unsaved_answer = Dialogs::Unsaved::Discard;
}

void TestFiles::save_over_a_file_changed_on_disk_asks() {
    const QString path = files_.filePath(u"shared.kmap"_s);
    write_file(path, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 9));
    const QByteArray theirs =
        "# another program's\n" + report_line(1, 2, 0, 2, u"P1="_s).toUtf8() + "\n";
    write_file(path, theirs);
    f.dialogs.answers = {false};
    f.dialogs.calls.clear();
    QTest::keyClick(f.viewer.get(), Qt::Key_S, Qt::ControlModifier);
    // Return answers no: a careless Enter keeps the other program's work.
    QCOMPARE(f.dialogs.kinds(), QStringList{u"question, default no"_s});
    QCOMPARE(f.dialogs.calls[0].title, u"文件已被修改"_s);
    QCOMPARE(f.dialogs.calls[0].text,
             path + u" 在打开或上次保存之后已被其他程序修改。仍要覆盖它吗？"_s);
    QCOMPARE(read_file(path), theirs);
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] 未保存："_s + path + u" 已在磁盘上被修改"_s);
    QVERIFY(f.viewer->isWindowModified());
    f.dialogs.answers = {true};
    QVERIFY(f.viewer->save_file());
    QVERIFY(read_file(path).contains(",1,0,9"));
    // Our own save is no change behind our back.
    f.dialogs.calls.clear();
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 10));
    QVERIFY(f.viewer->save_file());
    QVERIFY(f.dialogs.calls.empty());
    // The file replaced by a link to another one: the question and the log
    // name the file that a save would write.
    const QString other = files_.filePath(u"other.kmap"_s);
    write_file(other, theirs);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::link(other, path));
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 11));
    f.dialogs.answers = {false};
    QVERIFY(!f.viewer->save_file());
    const QString named = path + u"（指向 "_s + other + u" 的链接）"_s;
    QCOMPARE(f.dialogs.calls.back().text,
             named + u" 在打开或上次保存之后已被其他程序修改。仍要覆盖它吗？"_s);
    QCOMPARE(read_file(other), theirs);
    f.dialogs.answers = {true};
    QVERIFY(f.viewer->save_file());
    QVERIFY(read_file(other).contains(",1,0,11"));
    QVERIFY(QFileInfo(path).isSymLink()); // the link stays, as editors keep it
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 映射已保存到："_s + named);
}

void TestFiles::title_names_the_file_and_follows_the_history() {
    ViewerFixture f;
    QCOMPARE(f.shown_title(), u"Kestavo 映射编辑与上传工具 v1.0"_s);
    const QString path = files_.filePath(u"a.kmap"_s);
    write_file(path, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    QVERIFY(f.viewer->open_file(path));
    QCOMPARE(f.shown_title(), u"a.kmap — Kestavo 映射编辑与上传工具 v1.0"_s);
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 9));
    QCOMPARE(f.shown_title(), u"a.kmap* — Kestavo 映射编辑与上传工具 v1.0"_s);
    // Undo back to the saved state is clean again; redo is not.
    f.model()->document().undo();
    QVERIFY(!f.viewer->isWindowModified());
    f.model()->document().redo();
    QVERIFY(f.viewer->isWindowModified());
    // Save As without a suffix adds ".kmap".
    f.dialogs.file_answer = files_.filePath(u"noext"_s);
    QVERIFY(f.viewer->save_file_as());
    QCOMPARE(f.viewer->current_file(), files_.filePath(u"noext.kmap"_s));
    QVERIFY(QFile::exists(files_.filePath(u"noext.kmap"_s)));
    QVERIFY(!QFile::exists(files_.filePath(u"noext"_s)));
    QCOMPARE(f.shown_title(), u"noext.kmap — Kestavo 映射编辑与上传工具 v1.0"_s);
    f.viewer->switch_language(1);
    QCOMPARE(f.shown_title(), u"noext.kmap — Kestavo Mapping Edit & Upload Tool v1.0"_s);
    // A recent file that is gone leaves the menu when it fails to open.
    QVERIFY(QFile::remove(path));
    auto* recent = f.viewer->findChild<QMenu*>(u"recent_menu"_s);
    QCOMPARE(recent->actions().size(), 2);
    f.dialogs.calls.clear();
    recent->actions()[1]->trigger();
    QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
    QCOMPARE(recent->actions().size(), 1);
    QVERIFY(recent->actions()[0]->text().endsWith(u"noext.kmap"_s));
    // The Undo entry names a file as it is: "|", "=" and "%" kept, a '&'
    // shown (no shortcut's mark), a tab visible (no shortcut's column).
    const QString odd = files_.filePath(u"b|c=%41&d\te.kmap"_s);
    write_file(odd, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    QVERIFY(f.viewer->open_file(odd));
    QAction* undo = f.viewer->findChild<QMenu*>(u"edit_menu"_s)->actions().at(0);
    QCOMPARE(undo->text(), u"&Undo open b|c=%41&&d\\x09e.kmap"_s);
}

void TestFiles::restoring_a_backup_survives_the_module_report() {
    // The owner opens a backup, connects and holds the button: the module's
    // own values come in over the file's. Ctrl+Z brings the backup back.
    const QString path = files_.filePath(u"backup.kmap"_s);
    QByteArray backup;
    for (int p = 1; p <= 4; ++p)
        backup += report_line(p, 16, 3, 200, u"P%1="_s.arg(p)).toUtf8() + "\n";
    write_file(path, backup);
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    QVERIFY(!f.viewer->isWindowModified());
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QTRY_VERIFY_WITH_TIMEOUT(f.log_texts().filter(u"配置（8个CV通道）"_s).size() == 8, 5000);
    QCOMPARE(f.log_texts().filter(u"个不在模块上的值；按Ctrl+Z可恢复"_s).size(), 4);
    QVERIFY(f.viewer->isWindowModified()); // the table no longer equals the backup
    QVERIFY(f.viewer->config_data().entries(u"P1"_s)[0] != (CvEntry{16, 3, 200}));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    for (int p = 1; p <= 4; ++p)
        QCOMPARE(f.viewer->config_data().entries(u"P%1"_s.arg(p)),
                 QList<CvEntry>(8, CvEntry{16, 3, 200}));
    QVERIFY(!f.viewer->isWindowModified());
    // The module holds other values: the backup's are marked, ready to upload.
    QVERIFY(f.model()->index(0, 1).data(MappingModel::UnsentRole).toBool());
    f.upload();
    QVERIFY(module.wait_for_frames(4));
    QTRY_VERIFY(!f.model()->index(0, 1).data(MappingModel::UnsentRole).toBool());
}

void TestFiles::hidden_characters_of_file_names_are_shown() {
    // "gig<RLO>gpj[*].kmap" would show its end backwards (".jpg" last) and take the
    // modified mark for its own: the title, menus, boxes and log show the
    // mark as an escape and the "[*]" as it is.
    const QString odd = u"gig\u202egpj[*]\u200b.kmap"_s;
    const QString shown = u"gig\\u202egpj[*]\\u200b.kmap"_s;
    const QString path = files_.filePath(odd);
    write_file(path, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    ViewerFixture f;
    f.viewer->switch_language(1);
    QVERIFY(f.viewer->open_file(path));
    const QString title = shown + u" — Kestavo Mapping Edit & Upload Tool v1.0"_s;
    QTRY_COMPARE(f.viewer->windowHandle()->title(), title);
    f.viewer->setWindowModified(true);
    QTRY_COMPARE(f.viewer->windowHandle()->title(),
                 shown + u"* — Kestavo Mapping Edit & Upload Tool v1.0"_s);
    f.viewer->setWindowModified(false);
    QAction* undo = f.viewer->findChild<QMenu*>(u"edit_menu"_s)->actions().at(0);
    QCOMPARE(undo->text(), u"&Undo open "_s + shown);
    auto* recent = f.viewer->findChild<QMenu*>(u"recent_menu"_s);
    QVERIFY(recent->actions()[0]->text().endsWith(shown));
    // A box and the log about such a file.
    write_file(path, "P1=x\n");
    f.dialogs.calls.clear();
    QVERIFY(!f.viewer->open_file(path));
    QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
    QVERIFY2(f.dialogs.calls[0].text.contains(shown), qPrintable(f.dialogs.calls[0].text));
    const QStringList texts =
        f.log_texts() + QStringList{f.dialogs.calls[0].text, f.dialogs.calls[0].title};
    for (const QString& text : texts)
        QVERIFY2(!text.contains(u'\u202e') && !text.contains(u'\u200b'), qPrintable(text));
}

void TestFiles::file_dialogs_start_where_the_files_are() {
    // The window asks for the open file's folder.
    QDir(files_.path()).mkpath(u"gigs"_s);
    const QString path = files_.filePath(u"gigs/start.kmap"_s);
    write_file(path, report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n");
    {
        ViewerFixture f;
        QAction* open = nullptr;
        for (QAction* a : f.viewer->findChild<QMenu*>(u"file_menu"_s)->actions())
            if (a->shortcut() == QKeySequence::Open)
                open = a;
        QVERIFY(open);
        open->trigger();
        QCOMPARE(f.dialogs.calls.back().text, QString()); // no file yet: the last used
        QVERIFY(f.viewer->open_file(path));
        open->trigger();
        QCOMPARE(f.dialogs.calls.back().text, files_.filePath(u"gigs"_s));
    }
    // Qt's dialog starts there, else in the folder last chosen in one.
    MessageBoxDialogs real;
    QString shown;
    QString chosen_file;
    const auto answer = [&](const QString& pick) {
        QTimer::singleShot(0, qApp, [&, pick] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(pick);
                QMetaObject::invokeMethod(dialog, "accept");
            }
        });
    };
    answer(path);
    chosen_file = real.open_file_name(nullptr, u"Open"_s, u"*.kmap"_s, files_.filePath(u"gigs"_s));
    QCOMPARE(shown, files_.filePath(u"gigs"_s));
    QCOMPARE(chosen_file, path);
    answer({});
    real.open_file_name(nullptr, u"Open"_s, u"*.kmap"_s, QString());
    QCOMPARE(shown, files_.filePath(u"gigs"_s)); // the folder last chosen
    answer({});
    real.save_file_name(nullptr, u"Save"_s, u"kestavo.kmap"_s, u"*.kmap"_s);
    QCOMPARE(shown, files_.filePath(u"gigs"_s));
    // A folder no longer there, or one of the system's own trees (a read of
    // /proc/kmsg would never end): the home folder.
    for (const QString& last : {files_.filePath(u"gone"_s), u"/proc/self"_s, u"/sys"_s}) {
        AppSettings::set_last_folder(last);
        answer({});
        real.open_file_name(nullptr, u"Open"_s, u"*.kmap"_s, QString());
        QCOMPARE(shown, QDir::homePath());
    }
}

void TestFiles::box_about_a_huge_line_stays_small() {
    // A line of 200,000 fields: the box names it, shortened as the log does.
    const QString path = files_.filePath(u"huge.kmap"_s);
    write_file(path, "P1=1" + QByteArray(",1").repeated(200000) + "\n");
    ViewerFixture f;
    QVERIFY(!f.viewer->open_file(path));
    QCOMPARE(f.dialogs.kinds(), QStringList{u"error"_s});
    const QString& text = f.dialogs.calls[0].text;
    QVERIFY(text.startsWith(u"无法打开映射文件 "_s + path +
                            u"：第1行：数据长度错误：应为25个数字，实际200001个 → P1=1,1,1"_s));
    QVERIFY2(text.size() < 600, qPrintable(QString::number(text.size())));
    QVERIFY(text.endsWith(u"个字符）"_s) && text.contains(u"…（已截断，共"_s));
}

void TestFiles::a_line_never_empties_a_preset() {
    // The table holds P1..P4; the file P1 (one value other) and P3 only.
    const QString mine = files_.filePath(u"four.kmap"_s);
    write_file(mine, mapping_text({}));
    const QString half = files_.filePath(u"half.kmap"_s);
    QString p1 = report_line(1, 1, 0, 74, u"P1="_s);
    p1.replace(u"P1=1,1,0,74"_s, u"P1=1,5,0,74"_s);
    write_file(half, p1.toUtf8() + "\n" + report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n");
    QStringList taken;
    ViewerFixture f(30, [&taken](ViewerOptions& o) {
        o.on_compare = [&taken](CompareDialog& d) {
            auto* list = d.findChild<QTableWidget*>(u"compare_list"_s);
            QCOMPARE(list->rowCount(), 1 + 2 * 24);
            // "P2 CV1 MIDI channel 2 -> -": taken alone, it changes nothing.
            int absent = -1;
            for (int r = 0; r < d.differences().size() && absent < 0; ++r)
                if (d.differences()[r].preset == 2 && d.differences()[r].cv == 1)
                    absent = r;
            QVERIFY(absent >= 0);
            list->selectionModel()->select(list->model()->index(absent, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
            d.take_selected();
            QCOMPARE(list->rowCount(), 1 + 2 * 24);
            // The whole file asks first, naming the presets it empties.
            d.take_all(); // answered no
            QCOMPARE(list->rowCount(), 1 + 2 * 24);
            d.take_all(); // answered yes
            QVERIFY(d.differences().isEmpty());
            taken << u"done"_s;
        };
    });
    QVERIFY(f.viewer->open_file(mine));
    const QStringList before = f.column(0);
    const int steps = f.model()->document().step_count();
    f.dialogs.answers = {false, true};
    f.viewer->compare_with_file(half);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(f.model()->rowCount(), 16);
    QCOMPARE(f.model()->document().step_count(), steps + 1);
    QStringList questions;
    for (const BoxCall& c : f.dialogs.calls)
        if (c.kind.startsWith(u"question"_s))
            questions << c.text;
    QCOMPARE(questions.size(), 2);
    QVERIFY2(questions[0].startsWith(u"P2、P4"_s) || questions[0].startsWith(u"P2, P4"_s),
             qPrintable(questions[0]));
    // One log line, counting what changed: one channel and two presets' values.
    const QStringList lines = f.log_texts().filter(u"half.kmap"_s);
    QVERIFY2(lines.last().contains(u"49"_s), qPrintable(lines.join(u'\n')));
    // Undo gives back the rows in their order, and edits go where they show.
    f.model()->document().undo();
    QCOMPARE(f.column(0), before);
    QCOMPARE(f.viewer->config_data().entries(u"P4"_s)[7], (CvEntry{4, 3, 20}));
    QVERIFY(f.model()->setData(f.model()->index(31, MappingModel::COL_PARAM), 21));
    QCOMPARE(f.viewer->config_data().entries(u"P4"_s)[7].param, 21);
}

void TestFiles::save_refuses_what_a_file_cannot_hold() {
    // A module's report may hold any value; a file only what it can read
    // back. Save names the value, writes nothing and says nothing saved.
    ViewerFixture f;
    f.receive(report_line(1, 1, 0, 74));
    f.receive(report_line(2, -999999999999999999LL, 0, 7));
    const QString path = files_.filePath(u"refused.kmap"_s);
    f.dialogs.file_answer = path;
    QVERIFY(!f.viewer->save_file());
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(f.dialogs.calls.back().kind, u"error"_s);
    QVERIFY2(f.dialogs.calls.back().text.contains(u"P2 CV1"_s) &&
                 f.dialogs.calls.back().text.contains(u"-999999999999999999"_s),
             qPrintable(f.dialogs.calls.back().text));
    QVERIFY(!f.log_texts().filter(u"refused.kmap"_s).isEmpty() ||
            f.log_lines().last().contains(u"[ERROR]"_s));
    // Edited into range, it saves and opens again as it was.
    for (int row = 8; row < 16; ++row)
        QVERIFY(f.model()->setData(f.model()->index(row, MappingModel::COL_MIDI_CH), 3));
    QVERIFY(f.viewer->save_file());
    const MappingFile::Contents back = MappingFile::read(path);
    QCOMPARE(back.problem.kind, MappingFile::Problem::None);
    QCOMPARE(MappingFile::mapping_of(back).presets, f.model()->mapping().presets);
}

QTEST_MAIN(TestFiles)
#include "test_files.moc"
