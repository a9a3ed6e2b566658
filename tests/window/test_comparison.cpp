// The comparison in the real window: the table against a file, two files, taking a file's values
// and what a file lacks; the mapping sheet in both languages.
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

class TestComparison : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void comparison_data();
    void comparison();
    void compare_view_takes_the_files_values();
    void taking_what_the_file_lacks();
    void sheet_in_both_languages();

private:
    QTemporaryDir runtime_dir_;
    QTemporaryDir files_;
};

void TestComparison::initTestCase() {
    QVERIFY(use_private_runtime_dir(runtime_dir_));
    QVERIFY(files_.isValid());
}

void TestComparison::comparison_data() {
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

void TestComparison::comparison() {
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

void TestComparison::compare_view_takes_the_files_values() {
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

void TestComparison::taking_what_the_file_lacks() {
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

void TestComparison::sheet_in_both_languages() {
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

QTEST_MAIN(TestComparison)
#include "test_comparison.moc"
