// Mapping files in the real window: opening (menu, command line), saving,
// the unsaved marker and the question on close, undo and redo, the marks of
// values not on the module, and a file uploaded to the virtual module.
#include "app_settings.h"
#include "compare_dialog.h"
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

namespace {

const QString EXAMPLE = u"P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s;

QByteArray four_presets(const QByteArray& eol = "\n") {
    QByteArray out;
    for (int p = 1; p <= 4; ++p)
        out += report_line(p, p, p - 1, qint64(10) * p, u"P%1="_s.arg(p)).toUtf8() + eol;
    return out;
}

} // namespace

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
    void undo_and_redo_across_language_and_reload();
    void marks_follow_the_module();
    void opened_file_uploads_frame_for_frame();
    void a_file_is_the_whole_mapping();
    void replacing_the_mapping_asks_about_edits_data();
    void replacing_the_mapping_asks_about_edits();
    void save_over_a_file_changed_on_disk_asks();
    void title_names_the_file_and_follows_the_history();
    void restoring_a_backup_survives_the_module_report();
    void names_round_trip_data();
    void names_round_trip();
    void name_edits_obey_the_rules();
    void comparison_data();
    void comparison();
    void compare_view_takes_the_files_values();
    void sheet_in_both_languages();
    void names_paste_and_fill_like_values();
    void log_lines_say_what_happened();
    void taking_what_the_file_lacks();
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

void TestFiles::undo_and_redo_across_language_and_reload() {
    ViewerFixture f;
    f.receive(EXAMPLE);
    MappingDocument* stack = &f.model()->document();
    QVERIFY(!stack->can_undo());
    QVERIFY(f.model()->setData(f.model()->index(2, 3), 9));
    QVERIFY(f.model()->setData(f.model()->index(2, 3), 9)); // no change: no step
    QVERIFY(f.model()->setData(f.model()->index(2, 2), 3));
    QCOMPARE(stack->step_count(), 2);
    f.viewer->switch_language(1);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 9}));
    QCOMPARE(f.cell(2, 2), u"NOTE_NUMBER"_s);
    // An undo is logged as an undo, in the language current now.
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Undone: edit of P2 CV3 (1 value restored)"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.cell(2, 3), u"60"_s);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Undone: edit of P2 CV3 (1 value restored)"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.cell(2, 3), u"9"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.cell(2, 2), u"NOTE_VEL"_s);
    QVERIFY(f.viewer->isWindowModified());
    // Another preset's report keeps the history; one for P2 that replaces
    // the edits is one more step, and Ctrl+Z brings the edits back.
    f.receive(report_line(1, 1, 0, 1));
    QCOMPARE(stack->step_count(), 2);
    f.receive(EXAMPLE);
    QCOMPARE(stack->step_count(), 3);
    QCOMPARE(f.log_texts().mid(f.log_texts().size() - 2),
             (QStringList{u"[Helper] [..] The module's report of P2 replaced 2 values not on "
                          u"the module; Ctrl+Z restores them"_s,
                          u"[Helper] [..] P2 config loaded (8 CV channels)"_s}));
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 60}));
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 3, 9}));
    QCOMPARE(f.cell(f.column(0).indexOf(u"Preset2-CV3"_s), 3), u"9"_s);
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 9}));
    // The module still holds what it reported: the restored values are marked.
    QVERIFY(f.model()
                ->index(f.column(0).indexOf(u"Preset2-CV3"_s), 3)
                .data(MappingModel::UnsentRole)
                .toBool());
}

void TestFiles::marks_follow_the_module() {
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(connect_to(f, module));
    module.command("hold");
    QVERIFY(QTest::qWaitFor([&] { return f.rows() == 32; }, 5000));
    const auto marked = [&] {
        QStringList out;
        for (int r = 0; r < f.rows(); ++r)
            for (int c = 1; c < 4; ++c)
                if (f.model()->index(r, c).data(MappingModel::UnsentRole).toBool())
                    out << u"%1,%2"_s.arg(r).arg(c);
        return out;
    };
    QCOMPARE(marked(), QStringList{});
    QVERIFY(f.model()->setData(f.model()->index(5, 3), 42));
    QCOMPARE(marked(), QStringList{u"5,3"_s});
    QCOMPARE(f.model()->index(5, 3).data(Qt::ToolTipRole).toString(),
             u"控制器42：声像（低位）\n此值不在模块上：与模块上次报告或确认的值不同"_s);
    f.viewer->switch_language(1);
    QVERIFY(f.model()
                ->index(5, 3)
                .data(Qt::ToolTipRole)
                .toString()
                .endsWith(u"differs from what the module last reported or confirmed"_s));
    f.upload();
    // The marks go as the module's confirmations come in.
    QTRY_COMPARE(marked(), QStringList{});
    // A file's values are marked until they have been sent.
    const QString path = files_.filePath(u"marks.kmap"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(report_line(1, 1, 0, 1, u"P1="_s).toUtf8() + "\n" +
               report_line(3, 5, 0, 1, u"P3="_s).toUtf8() + "\n");
    file.close();
    QVERIFY(f.viewer->open_file(path));
    const QStringList after_open = marked();
    // P3's eight channels, and P1's CV6 parameter: the module holds the 42 sent.
    QCOMPARE(after_open.size(), 9);
    QVERIFY(after_open.contains(u"%1,3"_s.arg(f.column(0).indexOf(u"Preset1-CV6"_s))));
}

void TestFiles::opened_file_uploads_frame_for_frame() {
    const QString path = files_.filePath(u"upload.kmap"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# prepared offline\n" + four_presets());
    file.close();
    VirtualModuleProcess module;
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path)); // no connection needed
    QVERIFY(connect_to(f, module));
    f.upload();
    QVERIFY(module.wait_for_frames(4));
    QStringList expected;
    for (int p = 1; p <= 4; ++p) {
        FrameValues v{};
        v[0] = p;
        for (int i = 0; i < 8; ++i) {
            v[value_index(i, 0)] = p;
            v[value_index(i, 1)] = p - 1;
            v[value_index(i, 2)] = qint64(10) * p;
        }
        expected << u"took "_s + QString::fromLatin1(encode_frame(v).frame);
    }
    QCOMPARE(module.frame_log(), expected);
    // The virtual module reads the same file.
    VirtualModuleProcess replay({u"--presets"_s, path});
    QVERIFY(!replay.device().isEmpty());
}

namespace {
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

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

namespace {
// A mapping file's body: P1..P4 with distinct values, lines put in between.
QByteArray mapping_text(const QByteArray& before_p1, const QByteArray& before_p2 = {}) {
    return before_p1 + report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" + before_p2 +
           report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n" +
           report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n" +
           report_line(4, 4, 3, 20, u"P4="_s).toUtf8() + "\n";
}
// A file's text without the header line a save writes anew.
QByteArray body(const QByteArray& text) {
    return text.startsWith("# Kestavo mapping, saved by") ? text.sliced(text.indexOf('\n') + 1)
                                                          : text;
}
} // namespace

void TestFiles::names_round_trip_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("names");
    QTest::addColumn<QByteArray>("saved"); // empty: the file itself
    QTest::newRow("an older file, no names") << mapping_text("# my synth\n") << 0 << QByteArray();
    QTest::newRow("names and comments in their places")
        << mapping_text("#@name P1 = Live set A\n# a comment\n",
                        "#@name P2 CV3 = 滤波包络 env\n#@name P2 =  two  spaces kept \n")
        << 3 << QByteArray();
    QTest::newRow("40 characters outside the BMP")
        << mapping_text("#@name P1 CV8 = " + QString(20, u'字').toUtf8() +
                        QByteArray("\xf0\x9f\x8e\xb9").repeated(20) + "\n")
        << 1 << QByteArray();
    // Not the exact form: a comment like any other, kept; never a report.
    QTest::newRow("not a name line")
        << mapping_text("#@name P1=Tight\n#@name P5 = five\n#@name P1 CV9 = nine\n"
                        "#@name P1 = P2=2,1,0,1\n")
        << 1 << QByteArray();
    // The last line of a place is its name; the earlier one stays a comment.
    QTest::newRow("the last line of a place wins")
        << mapping_text("#@name P1 = one\n#@name P1 = two\n") << 1 << QByteArray();
    // Presets out of order: the name line saved before P1 must still be the
    // last line of its place, so the earlier one (now after it) goes.
    QTest::newRow("an earlier line of a place never wins after a save")
        << QByteArray(report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n#@name P1 = A\n" +
                      report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n#@name P1 = B\n" +
                      report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" +
                      report_line(4, 4, 3, 20, u"P4="_s).toUtf8() + "\n")
        << 1
        << QByteArray("#@name P1 = B\n" + report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" +
                      report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n" +
                      report_line(3, 3, 2, 10, u"P3="_s).toUtf8() + "\n" +
                      report_line(4, 4, 3, 20, u"P4="_s).toUtf8() + "\n");
    QTest::newRow("a name line after its report stays there")
        << mapping_text("# head\n", "#@name P1 CV3 = after P1\n") << 1 << QByteArray();
    QTest::newRow("only spaces: no name") << mapping_text("#@name P1 =   \n") << 0 << QByteArray();
}

void TestFiles::names_round_trip() {
    QFETCH(QByteArray, file);
    QFETCH(int, names);
    QFETCH(QByteArray, saved);
    const QString path = files_.filePath(u"named.kmap"_s);
    write_file(path, file);
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    QCOMPARE(int(f.model()->store().names().size()), names);
    QCOMPARE(f.model()->rowCount(), 32); // a name line is never taken for a report
    const Names before = f.model()->store().names();
    QVERIFY(f.viewer->save_file());
    QCOMPARE(body(read_file(path)), saved.isEmpty() ? file : saved);
    // What was saved opens again with the same names.
    QCOMPARE(MappingFile::read(path).names, before);
}

void TestFiles::name_edits_obey_the_rules() {
    const QString path = files_.filePath(u"edit-names.kmap"_s);
    write_file(path, mapping_text("# head\n#@name P1 CV2 = old\n"));
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    const QModelIndex name = m->index(1, MappingModel::COL_NAME); // P1 CV2
    QCOMPARE(name.data().toString(), u"old"_s);
    // A line break, a control or 41 characters: refused with a warning line
    // naming the cell, nothing changes.
    for (const QString& bad : {u"two\nlines"_s, u"a\u2028b"_s, QString(41, u'x'), u"tab\there"_s,
                               u"x\x1b[2K\x1b[1A"_s, u"c1\u009b"_s}) {
        const qsizetype lines = f.log_lines().size();
        QVERIFY(!m->setData(name, bad));
        QCOMPARE(name.data().toString(), u"old"_s);
        QCOMPARE(f.log_lines().size(), lines + 1);
        QVERIFY(f.log_lines().last().contains(u"[ERROR]"_s));
        QVERIFY2(f.log_lines().last().contains(u"P1 CV2"_s), qPrintable(f.log_lines().last()));
        QVERIFY(!f.viewer->isWindowModified());
    }
    // A name that looks like markup shows as the text it is, in the name's
    // and the row label's tooltips.
    const QString markup = u"<h1><font color=red>big</font></h1>"_s;
    QVERIFY(m->setData(name, markup));
    f.viewer->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.viewer.get()));
    QWidget* viewport = f.table()->viewport();
    for (int column : {int(MappingModel::COL_PRESET_CV), int(MappingModel::COL_NAME)}) {
        QToolTip::hideText();
        const QPoint at = f.table()->visualRect(m->index(1, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QVERIFY2(QToolTip::text().contains(u"&lt;h1&gt;&lt;font color=red&gt;big"_s),
                 qPrintable(QToolTip::text()));
    }
    QToolTip::hideText();
    f.model()->document().undo();
    // A good name is one undo step; it is saved in its line's place, a new
    // one just before its preset's report, and never sent.
    QVERIFY(m->setData(name, u"Filter env"_s));
    QVERIFY(f.viewer->isWindowModified());
    f.dialogs.texts.push_back(u"Live set A"_s);
    f.table()->setCurrentIndex(m->index(9, 1)); // a row of P2
    f.viewer->name_preset();
    QCOMPARE(m->store().name({2, 0}), u"Live set A"_s);
    QCOMPARE(m->index(8, 0).data(Qt::ToolTipRole).toString(), u"Live set A"_s);
    QVERIFY(f.viewer->save_file());
    QCOMPARE(body(read_file(path)),
             mapping_text("# head\n#@name P1 CV2 = Filter env\n", "#@name P2 = Live set A\n"));
    f.model()->document().undo();
    QCOMPARE(m->store().name({2, 0}), QString());
    f.model()->document().undo();
    QCOMPARE(name.data().toString(), u"old"_s);
}

void TestFiles::comparison_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("lines");
    const QByteArray base = mapping_text({});
    QTest::newRow("equal") << base << mapping_text("# only a comment\n") << QStringList{};
    QByteArray changed = base;
    changed.replace("P2=2,2,1,60", "P2=2,2,1,61");
    QTest::newRow("one value") << base << changed << QStringList{u"P2 CV1 param: 60 -> 61"_s};
    changed = base;
    changed.replace("P3=3,3,2,10", "P3=3,3,0,10");
    QTest::newRow("a type, by name")
        << base << changed << QStringList{u"P3 CV1 msg_type: NOTE_ON_OFF -> CONTROL_CHANGE"_s};
    QTest::newRow("names") << mapping_text("#@name P1 = A\n") << mapping_text("#@name P1 CV2 = B\n")
                           << QStringList{u"P1 name: \"A\" -> -"_s, u"P1 CV2 name: - -> \"B\""_s};
    QByteArray three = report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n";
    QStringList missing;
    for (int cv = 1; cv <= 8; ++cv)
        for (const QString& field : {u"midi_ch"_s, u"msg_type"_s, u"param"_s})
            missing << u"P2 CV%1 %2: "_s.arg(cv).arg(field);
    QTest::newRow("a preset only one side has")
        << three << three + report_line(2, 2, 1, 60, u"P2="_s).toUtf8() + "\n"
        << missing;
}

void TestFiles::comparison() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, lines);
    const QString pa = files_.filePath(u"a.kmap"_s);
    const QString pb = files_.filePath(u"b.kmap"_s);
    write_file(pa, a);
    write_file(pb, b);
    const auto ma = MappingFile::mapping_of(MappingFile::read(pa));
    const auto mb = MappingFile::mapping_of(MappingFile::read(pb));
    QStringList got;
    for (const Difference& d : MappingDiff::compare(ma, mb))
        got << MappingDiff::line(d);
    if (lines.size() == 24) { // only the start of each line is known
        QCOMPARE(got.size(), 24);
        for (int i = 0; i < 24; ++i)
            QVERIFY2(got[i].startsWith(lines[i]) && got[i].contains(u": - -> "_s),
                     qPrintable(got[i]));
    } else {
        QCOMPARE(got, lines);
    }
    // The window's view shows the same, and says so when they are equal.
    ViewerFixture f(30, [](ViewerOptions& o) {
        o.on_compare = [](CompareDialog& d) {
            auto* summary = d.findChild<QLabel*>(u"compare_summary"_s);
            QVERIFY(summary);
            QCOMPARE(d.findChild<QWidget*>(u"take_all_btn"_s)->isVisible(), false);
            if (d.differences().isEmpty())
                QCOMPARE(summary->text(), u"两个映射相同。"_s);
            else
                QVERIFY(summary->text().startsWith(QString::number(d.differences().size()) +
                                                   u"处差异"_s) ||
                        summary->text().contains(QString::number(d.differences().size())));
        };
    });
    f.viewer->compare_two_files(pa, pb);
}

void TestFiles::compare_view_takes_the_files_values() {
    const QString mine = files_.filePath(u"mine.kmap"_s);
    const QString theirs = files_.filePath(u"theirs.kmap"_s);
    QByteArray other = mapping_text("#@name P1 = Gig\n");
    other.replace("P2=2,2,1,60", "P2=2,9,1,60");
    other.replace("P4=4,4,3,20", "P4=4,4,3,21");
    write_file(mine, mapping_text({}));
    write_file(theirs, other);
    int seen = 0;
    ViewerFixture f(30, [&seen](ViewerOptions& o) {
        o.on_compare = [&seen](CompareDialog& d) {
            ++seen;
            auto* list = d.findChild<QTableWidget*>(u"compare_list"_s);
            QCOMPARE(list->rowCount(), 3);
            // Down steps to the next difference; Return takes that one line.
            list->setFocus();
            list->setCurrentCell(0, 0);
            QTest::keyClick(list, Qt::Key_Down);
            QCOMPARE(list->currentRow(), 1);
            list->selectRow(1);
            d.take_selected();
            QCOMPARE(d.differences().size(), 2);
            d.take_all();
            QVERIFY(d.differences().isEmpty());
            QCOMPARE(d.findChild<QLabel*>(u"compare_summary"_s)->text(), u"两个映射相同。"_s);
        };
    });
    QVERIFY(f.viewer->open_file(mine));
    // A broken file gets Open's box, naming the line; nothing is compared.
    const QString broken = files_.filePath(u"broken.kmap"_s);
    write_file(broken, "P1=1,2\n");
    f.viewer->compare_with_file(broken);
    QCOMPARE(seen, 0);
    QVERIFY(f.dialogs.calls.back().text.contains(u"第1行"_s));
    const int steps = f.model()->document().step_count(); // the file opened is one
    const qsizetype lines = f.log_lines().size();
    f.viewer->compare_with_file(theirs);
    QCOMPARE(seen, 1);
    // One log line for each take, with its true count; two undos, two lines.
    const QStringList taken = f.log_lines().mid(lines);
    QCOMPARE(taken.size(), 2);
    QVERIFY2(taken[0].endsWith(u"已从theirs.kmap采用：1处"_s) &&
                 taken[1].endsWith(u"已从theirs.kmap采用：2处"_s),
             qPrintable(taken.join(u" | "_s)));
    QCOMPARE(f.model()->store().name({1, 0}), u"Gig"_s);
    QCOMPARE(f.model()->mapping().presets.at(2)[0].midi_ch, 9);
    QCOMPARE(f.model()->mapping().presets.at(4)[0].param, 21);
    // Two takes, two steps of the history.
    QCOMPARE(f.model()->document().step_count(), steps + 2);
    const qsizetype before_undo = f.log_lines().size();
    f.model()->document().undo();
    f.model()->document().undo();
    QCOMPARE(f.log_lines().size(), before_undo + 2);
    QCOMPARE(
        MappingDiff::compare(f.model()->mapping(), MappingFile::mapping_of(MappingFile::read(mine)))
            .size(),
        0);
}

void TestFiles::sheet_in_both_languages() {
    // pdftotext and pdffonts: poppler-utils, installed by the setup.
    const QString path = files_.filePath(u"sheet-source.kmap"_s);
    // Long names on every input still fit one page.
    QByteArray names;
    for (int p = 1; p <= 4; ++p)
        for (int cv = 2; cv <= 8; ++cv)
            names += "#@name P" + QByteArray::number(p) + " CV" + QByteArray::number(cv) + " = " +
                     QByteArray("Long input name for the sheet ").append("0123456789").left(40) +
                     "\n";
    write_file(path, names + mapping_text("#@name P1 = Live set A\n#@name P1 CV1 = Filter env\n"));
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    for (const auto& [lang, expected] :
         {std::pair{1, QStringList{u"Kestavo mapping sheet"_s, u"Live set A"_s, u"Filter env"_s,
                                   u"Brightness (Cutoff)"_s, u"60 = C4"_s,
                                   // headings never break inside a word
                                   u"Parameter"_s, u"Channel"_s, u"Meaning"_s}},
          std::pair{0, QStringList{u"Kestavo 映射表单"_s, u"Live set A"_s, u"亮度（截止频率）"_s,
                                   u"60 = C4"_s, u"通道"_s}}}) {
        f.lang_combo()->setCurrentIndex(lang);
        emit f.lang_combo()->activated(lang);
        const QString pdf = files_.filePath(u"sheet-%1.pdf"_s.arg(lang));
        QVERIFY(f.viewer->export_sheet(pdf));
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(10000));
        // Ligatures ("ﬀ") are read back as their letters.
        const QString got = QString::fromUtf8(text.readAllStandardOutput())
                                .normalized(QString::NormalizationForm_KC);
        for (const QString& e : expected)
            QVERIFY2(got.contains(e.normalized(QString::NormalizationForm_KC)),
                     qPrintable(e + u" not in:\n"_s + got));
        QCOMPARE(got.count(u'\f'), 1); // one page
        QProcess info;
        info.start(u"pdffonts"_s, {pdf});
        QVERIFY(info.waitForFinished(10000));
        const QString fonts = QString::fromUtf8(info.readAllStandardOutput());
        // Every font embedded (the "emb" column, fifth from the end).
        const QStringList font_lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!font_lines.isEmpty());
        for (const QString& line : font_lines) {
            const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(fields.size() >= 5 && fields[fields.size() - 5] == u"yes"_s,
                     qPrintable(fonts));
        }
        // HTML and CSV hold the same.
        QVERIFY(f.viewer->export_sheet(files_.filePath(u"sheet.html"_s)));
        QVERIFY(
            QString::fromUtf8(read_file(files_.filePath(u"sheet.html"_s))).contains(expected[1]));
        QVERIFY(f.viewer->export_sheet(files_.filePath(u"sheet.csv"_s)));
        QVERIFY(read_file(files_.filePath(u"sheet.csv"_s))
                    .startsWith("preset,cv,preset_name,cv_name,midi_ch,msg_type,param,meaning\nP1,"
                                "CV1,Live set A,Filter env,1,CONTROL_CHANGE,74,"));
    }
}

void TestFiles::names_paste_and_fill_like_values() {
    const QString path = files_.filePath(u"paste-names.kmap"_s);
    write_file(path, mapping_text({}));
    ViewerFixture f;
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    auto* t = f.table();
    t->setFocus();
    // One name onto two selected name cells, as one step.
    QGuiApplication::clipboard()->setText(u"Bass"_s);
    t->setCurrentIndex(m->index(0, MappingModel::COL_NAME));
    t->selectionModel()->select(
        QItemSelection(m->index(0, MappingModel::COL_NAME), m->index(1, MappingModel::COL_NAME)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->store().name({1, 1}), u"Bass"_s);
    QCOMPARE(m->store().name({1, 2}), u"Bass"_s);
    QCOMPARE(f.model()->document().step_count(), 2); // the file opened, the paste
    // A row copied with its name pastes onto another preset, name and all.
    t->selectionModel()->select(QItemSelection(m->index(0, 1), m->index(0, MappingModel::COL_NAME)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    t->setCurrentIndex(m->index(8, 1));
    t->selectionModel()->select(m->index(8, 1), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->store().name({2, 1}), u"Bass"_s);
    QCOMPARE(m->mapping().presets.at(2)[0], m->mapping().presets.at(1)[0]);
    // Fill down a name.
    t->selectionModel()->select(
        QItemSelection(m->index(0, MappingModel::COL_NAME), m->index(3, MappingModel::COL_NAME)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(m->store().name({1, 4}), u"Bass"_s);
    // A name the rules refuse is refused naming the name column; nothing changes.
    const int steps = f.model()->document().step_count();
    QGuiApplication::clipboard()->setText(QString(41, u'x'));
    t->selectionModel()->select(m->index(5, MappingModel::COL_NAME),
                                QItemSelectionModel::ClearAndSelect);
    t->setCurrentIndex(m->index(5, MappingModel::COL_NAME));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.model()->document().step_count(), steps);
    // The reason says what is wrong with the name, without naming it twice.
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [ERROR] 粘贴未执行，没有任何改动：preset1-CV6，名称：“"_s +
                 QString(41, u'x') + u"”超过40个字符"_s);
    QGuiApplication::clipboard()->setText(u"a\x1b[2Jb"_s);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.model()->document().step_count(), steps);
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] 粘贴未执行，没有任何改动：preset1-CV6，名称："
                                   u"“a\\x1b[2Jb”包含制表符、转义符或其他控制字符"_s);
}

void TestFiles::log_lines_say_what_happened() {
    const QString path = files_.filePath(u"log-wording.kmap"_s);
    write_file(path, mapping_text({}));
    ViewerFixture f;
    f.viewer->switch_language(1);
    QVERIFY(f.viewer->open_file(path));
    MappingModel* m = f.model();
    MappingDocument* history = &f.model()->document();
    const auto new_lines = [&](qsizetype before) { return f.log_lines().mid(before); };
    // One cell: its edit, then its undo and redo as such.
    qsizetype before = f.log_lines().size();
    QVERIFY(m->setData(m->index(0, 3), 99));
    history->undo();
    history->redo();
    QStringList lines = new_lines(before);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains(u"Update mapping config"_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(u"Undone: edit of P1 CV1 (1 value restored)"_s),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(u"Redone: edit of P1 CV1 (1 value changed)"_s),
             qPrintable(lines[2]));
    // A name: one line each way.
    before = f.log_lines().size();
    QVERIFY(m->setData(m->index(1, MappingModel::COL_NAME), u"Bass"_s));
    history->undo();
    lines = new_lines(before);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].contains(u"Undone"_s), qPrintable(lines.join(u" | "_s)));
    // A paste of three values and a name: four changes.
    before = f.log_lines().size();
    QGuiApplication::clipboard()->setText(u"5\tNOTE_VEL\t60\tLead"_s);
    f.table()->setFocus();
    f.table()->setCurrentIndex(m->index(2, 1));
    f.table()->selectionModel()->select(m->index(2, 1), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(f.table(), Qt::Key_V, Qt::ControlModifier);
    lines = new_lines(before);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(u"Paste: 4 values changed"_s), qPrintable(lines[0]));
}

void TestFiles::taking_what_the_file_lacks() {
    // The table holds P1..P4; the file only P1 and P2, and P2 differs.
    const QString mine = files_.filePath(u"all-four.kmap"_s);
    write_file(mine, mapping_text({}));
    const QString two = files_.filePath(u"two.kmap"_s);
    write_file(two, report_line(1, 1, 0, 74, u"P1="_s).toUtf8() + "\n" +
                        report_line(2, 9, 1, 60, u"P2="_s).toUtf8() + "\n");
    bool stayed_open = false;
    ViewerFixture f(30, [&stayed_open](ViewerOptions& o) {
        o.on_compare = [&stayed_open](CompareDialog& d) {
            d.show();
            auto* list = d.findChild<QTableWidget*>(u"compare_list"_s);
            QCOMPARE(list->rowCount(), 8 + 2 * 24); // P2's channels, P3 and P4 wholly
            // Return on a line takes it, and the view stays open for the next.
            list->setFocus();
            list->setCurrentCell(0, 0);
            // (Not selectRow(): it reads the keyboard's modifiers, which an
            // earlier test's Ctrl may have left pressed in Qt's view.)
            list->selectionModel()->select(list->model()->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
            QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
            QTest::keyClick(list, Qt::Key_Return);
            stayed_open = d.isVisible() && d.result() != QDialog::Accepted;
            QCOMPARE(list->rowCount(), 7 + 2 * 24);
            // Taking the whole file is loading it: P3 and P4 go.
            d.take_all();
            QVERIFY(d.differences().isEmpty());
            d.close();
        };
    });
    QVERIFY(f.viewer->open_file(mine));
    f.viewer->compare_with_file(two);
    QVERIFY(stayed_open);
    QCOMPARE(f.model()->rowCount(), 16);
    QCOMPARE(f.model()->document().step_count(), 3); // the file opened, a line, the whole file
    f.model()->document().undo();                    // the whole file, one step
    QCOMPARE(f.model()->rowCount(), 32);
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
