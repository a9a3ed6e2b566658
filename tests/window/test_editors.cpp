// The in-place cell editors and language switching, driven with real mouse
// and key events on the offscreen platform.
#include "language.h"
#include "private_runtime_dir.h"
#include "virtual_module_process.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// A fixture with P1 loaded: every entry (1, 0, 74), so a change shows.
struct Loaded : ViewerFixture {
    // Feeds one report through receive() with no serial port involved: preset 1, and for its eight
    // CVs channel 1, type 0, parameter 74. P1 then fills rows 0 to 7, so in these tests a row
    // number below 8 is also the zero-based CV number until another report moves the rows.
    Loaded() { receive(report_line(1, 1, 0, 74)); }
    // Null both when no editor is open and when the open one is the type list, because
    // qobject_cast gives null for either. The editor object changes with each edit, so callers
    // fetch it again instead of keeping the pointer over a commit.
    QLineEdit* entry() const { return qobject_cast<QLineEdit*>(viewer->editor()); }
    QComboBox* combo() const { return qobject_cast<QComboBox*>(viewer->editor()); }
    // Looks only at P1 and counts CVs from zero, so stored(2) is the entry the log calls
    // preset1-CV3. It reads the viewer's data, not the table's text, which lets a test check both
    // separately.
    CvEntry stored(int cv) const { return viewer->config_data().entries(u"P1"_s)[cv]; }
    // Counts over the whole log since the fixture was made, in either language, so a test compares
    // it with the total number of commits so far and not with a difference.
    int update_lines() const {
        int n = 0;
        for (const QString& l : log_lines())
            n += l.contains(u"更新映射配置"_s) || l.contains(u"Update mapping config"_s);
        return n;
    }
    // Runs one whole edit: the click opens the editor, the old value is replaced, Return commits.
    // A failed QVERIFY in here leaves only this helper; the calling test is marked as failed but
    // runs on to its own next check.
    void type_and_commit(int row, int col, const QString& text) {
        click_cell(row, col);
        QVERIFY(entry());
        // The old value has to be selected first, since insert() replaces a selection but
        // otherwise adds at the cursor: "17" typed into a cell showing 1 would become 117 or 171.
        QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(entry(), Qt::Key_Delete);
        else
            entry()->insert(text); // as an input method commits text
        QTest::keyClick(entry(), Qt::Key_Return);
    }
};

} // namespace

// Each test builds its own fixture, so log, history and dialogs start afresh and the slots do not
// depend on their order. A slot ending in _data supplies the rows for the slot of the same name,
// which runs once per row. Most edits start from a mouse click or a key and are then checked in
// three places: the cell's text, the stored entry and the log.
class TestEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entry_commit_data();
    void entry_commit();
    void editor_lies_over_its_cell_with_the_focus();
    void spreadsheet_keys_in_an_open_editor();
    void clicks_that_open_nothing_data();
    void clicks_that_open_nothing();
    void focus_loss_commits_even_unchanged();
    void escape_changes_nothing();
    void second_click_drops_unsaved_text();
    void second_commit_is_ignored();
    void type_list_choice_commits();
    void unknown_type_commit_stores_nothing();
    void keyboard_editing_flows();
    void current_cell_shows_a_focus_frame();
    void replaced_row_takes_its_editor_along();
    void edit_goes_into_the_next_upload();
    void language_switch_data();
    void language_switch();
    void later_texts_follow_the_language();
    void parameter_tooltips_say_what_a_value_means_data();
    void parameter_tooltips_say_what_a_value_means();
    void many_cells_from_the_keyboard();
    void clipboard_blocks_and_refusals();
    void selection_by_mouse();
    void presets_from_the_edit_menu();

private:
    // A member and not a local, because the directory is deleted with the QTemporaryDir object and
    // has to last until the final test has run.
    QTemporaryDir runtime_dir_;
};

void TestEditors::initTestCase() {
    // When this check fails in initTestCase, Qt Test runs none of the tests, so no virtual module
    // is started without the private directory.
    QVERIFY(use_private_runtime_dir(runtime_dir_));
}

// Column 1 is the channel (1 to 16), column 3 the parameter (0 to 255). A number outside its range
// is stored as 1 and warned about; text that is no number ends at 1 without a warning.
void TestEditors::entry_commit_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("warning");
    // %1 takes the number as it was typed, so the warning for 17 names 17 while the cell shows 1.
    const QString ch = u"MIDI通道需1-16，原输入%1已自动修正为1"_s;
    // The correction goes to 1 and not to the nearest limit: 256 becomes 1, not 255, and -1
    // becomes 1, not 0.
    const QString pa = u"参数需0-255，原输入%1已自动修正为1"_s;
    QTest::newRow("channel 0") << 1 << u"0"_s << qint64(1) << ch.arg(0);
    QTest::newRow("channel 17") << 1 << u"17"_s << qint64(1) << ch.arg(17);
    QTest::newRow("channel 16") << 1 << u"16"_s << qint64(16) << QString();
    QTest::newRow("channel 1") << 1 << u"1"_s << qint64(1) << QString();
    QTest::newRow("channel letters") << 1 << u"abc"_s << qint64(1) << QString();
    QTest::newRow("channel empty") << 1 << QString() << qint64(1) << QString();
    // Blanks around the number are dropped and leading zeros do not change its base: " 007 " is
    // stored as 7.
    QTest::newRow("channel spaced 007") << 1 << u" 007 "_s << qint64(7) << QString();
    QTest::newRow("channel +5") << 1 << u"+5"_s << qint64(5) << QString();
    // Full-width digits, as an East Asian input method commits them, count as ordinary ones; the
    // next row does the same for the ideographic space U+3000 on both sides of a 9.
    QTest::newRow("channel full-width 12") << 1 << u"１２"_s << qint64(12) << QString();
    QTest::newRow("channel ideographic space") << 1 << u"\u30009\u3000"_s << qint64(9) << QString();
    QTest::newRow("param 256") << 3 << u"256"_s << qint64(1) << pa.arg(256);
    QTest::newRow("param -1") << 3 << u"-1"_s << qint64(1) << pa.arg(-1);
    QTest::newRow("param 0") << 3 << u"0"_s << qint64(0) << QString();
    QTest::newRow("param 255") << 3 << u"255"_s << qint64(255) << QString();
    // Twenty digits do not fit in 64 bits, yet the row expects the range warning with all its
    // digits, not the silent treatment of letters. That is why the placeholder is filled from a
    // string here and not from a number.
    QTest::newRow("param huge") << 3 << u"99999999999999999999"_s << qint64(1)
                                << pa.arg(u"99999999999999999999"_s);
}

void TestEditors::entry_commit() {
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    QFETCH(QString, warning);
    Loaded f;
    // Taken after the fixture has loaded P1, so the lines of that report stay out of the
    // comparison at the end.
    const qsizetype before = f.log_lines().size();
    f.type_and_commit(2, col, typed);
    QVERIFY(!f.viewer->editor());
    QCOMPARE(f.cell(2, col), QString::number(stored));
    const CvEntry e = f.stored(2);
    QCOMPARE(col == 1 ? e.midi_ch : e.param, stored);
    // The expected lines are in order: the warning, if there is one, comes before the update line.
    // The update line is expected even where the value stays the same, as with channel 1 typed
    // over 1.
    QStringList expected;
    if (!warning.isEmpty())
        expected << u"[Helper] [ERROR] "_s + warning;
    expected << u"[Helper] [..] 更新映射配置：preset1-CV3 → "_s + entry_text(e);
    QCOMPARE(f.log_texts().mid(before), expected);
}

void TestEditors::editor_lies_over_its_cell_with_the_focus() {
    Loaded f;
    f.click_cell(4, 3);
    QLineEdit* e = f.entry();
    QVERIFY(e);
    // visualRect() is in the viewport's coordinates, and so is the geometry of an editor that is
    // the viewport's child; the two can be compared without mapping.
    QCOMPARE(e->geometry(), f.table()->visualRect(f.model()->index(4, 3)));
    QCOMPARE(e->text(), u"74"_s);
    QCOMPARE(e->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // Polled instead of checked at once, because the focus may arrive only after pending events
    // have been handled.
    QTRY_VERIFY(e->hasFocus());
    // The cell is selected (cells, not rows: a selection can span many).
    QCOMPARE(f.table()->selectionModel()->selectedIndexes(),
             QModelIndexList{f.model()->index(4, 3)});
}

void TestEditors::clicks_that_open_nothing_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("row label") << u"label"_s;
    QTest::newRow("heading") << u"heading"_s;
    QTest::newRow("below the last row") << u"below"_s;
}

// The three places share one expectation: no editor and not one new log line.
void TestEditors::clicks_that_open_nothing() {
    QFETCH(QString, where);
    Loaded f;
    const qsizetype before = f.log_lines().size();
    if (where == u"label"_s) {
        f.click_cell(0, 0);
    } else if (where == u"heading"_s) {
        QHeaderView* h = f.table()->horizontalHeader();
        // The point lies 20 pixels inside the channel column's heading, a column whose cells do
        // open editors, so only the heading itself can be what keeps the editor away.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionPosition(1) + 20, h->height() / 2));
    } else {
        // Five pixels above the bottom edge is below the last row only while the eight loaded rows
        // leave room in the viewport; more rows or a smaller window would put the click on a cell.
        QTest::mouseClick(f.table()->viewport(), Qt::LeftButton, {},
                          QPoint(50, f.table()->viewport()->height() - 5));
    }
    QVERIFY(!f.viewer->editor());
    QCOMPARE(f.log_lines().size(), before);
}

// Covers three ways of losing the focus: to a button, to a row label and to a column heading. A
// click on another editable cell is the exception, and second_click_drops_unsaved_text() holds it
// to the opposite result.
void TestEditors::focus_loss_commits_even_unchanged() {
    Loaded f;
    f.click_cell(1, 1);
    QVERIFY(f.entry());
    // The focus goes to another control: the edit commits with its value.
    QTest::mouseClick(f.refresh_btn(), Qt::LeftButton);
    QTRY_VERIFY(!f.viewer->editor());
    // Searched for in the whole log and not taken as its last line, because the Refresh button
    // that took the focus writes a line of its own.
    QVERIFY(f.log_texts().contains(u"[Helper] [..] 更新映射配置：preset1-CV2 → [1, 0, 74]"_s));
    QCOMPARE(f.update_lines(), 1);
    // A click on a row label also takes the focus away.
    f.click_cell(3, 3);
    f.entry()->setText(u"9"_s);
    f.click_cell(0, 0);
    QVERIFY(!f.viewer->editor());
    // Row 3 had 74, so a stored 9 proves that the text went in before the label click closed the
    // editor.
    QCOMPARE(f.stored(3).param, 9);
    // And so does a click on a column heading.
    f.click_cell(4, 3);
    f.entry()->setText(u"11"_s);
    QHeaderView* h = f.table()->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionPosition(1) + 20, h->height() / 2));
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(f.stored(4).param, 11);
    QVERIFY(f.log_texts().contains(u"[Helper] [..] 更新映射配置：preset1-CV5 → [1, 0, 11]"_s));
}

void TestEditors::escape_changes_nothing() {
    Loaded f;
    const qsizetype before = f.log_lines().size();
    f.click_cell(2, 1);
    f.entry()->setText(u"9"_s);
    QTest::keyClick(f.entry(), Qt::Key_Escape);
    QVERIFY(!f.viewer->editor());
    QCOMPARE(f.cell(2, 1), u"1"_s);
    QCOMPARE(f.stored(2).midi_ch, 1);
    QCOMPARE(f.log_lines().size(), before);
    // And for the type list.
    f.click_cell(2, 2);
    QVERIFY(f.combo());
    // setCurrentIndex() changes what the list shows without sending activated(), the signal of a
    // choice by the user. The list therefore stands on type 3, uncommitted, when Escape comes.
    f.combo()->setCurrentIndex(3);
    QTest::keyClick(f.combo(), Qt::Key_Escape);
    QVERIFY(!f.viewer->editor());
    QCOMPARE(f.cell(2, 2), u"CONTROL_CHANGE"_s);
    QCOMPARE(f.log_lines().size(), before);
}

// Going straight from one editable cell to another throws the typed text away: the 9 is neither
// stored nor logged, and the new editor starts with its own cell's 74.
void TestEditors::second_click_drops_unsaved_text() {
    Loaded f;
    const qsizetype before = f.log_lines().size();
    f.click_cell(0, 1);
    f.entry()->setText(u"9"_s);
    f.click_cell(5, 3);
    QVERIFY(f.entry());
    QCOMPARE(f.entry()->text(), u"74"_s);
    QTRY_VERIFY(f.entry()->hasFocus());
    QCOMPARE(f.cell(0, 1), u"1"_s);
    QCOMPARE(f.stored(0).midi_ch, 1);
    QCOMPARE(f.log_lines().size(), before);
    // a double click on a cell keeps one editor open
    QTest::mouseDClick(f.table()->viewport(), Qt::LeftButton, {}, f.cell_center(6, 1));
    QVERIFY(f.entry());
    // The row is worked out from where the editor lies, which shows that the one left open after
    // the double click belongs to row 6 and not to the cell edited before.
    QCOMPARE(f.table()->indexAt(f.entry()->geometry().center()).row(), 6);
}

void TestEditors::second_commit_is_ignored() {
    Loaded f;
    f.click_cell(0, 3);
    f.entry()->setText(u"12"_s);
    // The first call commits 12 and ends the edit. The two that follow, the type list's save among
    // them, must find nothing left to commit, so the update count stays at one.
    f.viewer->save_entry();
    f.viewer->save_entry();
    f.viewer->save_combobox();
    QCOMPARE(f.update_lines(), 1);
}

void TestEditors::type_list_choice_commits() {
    // An editor is committed and closed once: the view never hears of it again.
    QTest::failOnWarning(QRegularExpression(u"does not belong to this view"_s));
    Loaded f;
    f.click_cell(1, 2);
    // Used only while this editor is open. After the choice is committed the test asks f.combo()
    // again, because the next cell gets its own editor.
    QComboBox* combo = f.combo();
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), u"CONTROL_CHANGE"_s);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The list has the names in the order of msg_type_names(), so a position in it is also the
    // type's code: position 3 is NOTE_VEL and is stored as 3.
    QCOMPARE(items, msg_type_names());
    QCOMPARE(combo->geometry(), f.table()->visualRect(f.model()->index(1, 2)));
    // An arrow key on the closed list opens it instead of taking a type.
    QTest::keyClick(combo, Qt::Key_Down);
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(f.stored(1).msg_type, 0);
    // Closing the drop-down is not a choice: the editor must stay open with nothing committed,
    // ready for the mouse to open the list again.
    combo->hidePopup();
    QCOMPARE(f.viewer->editor(), combo);
    // Opening its own list is not leaving the editor.
    QTest::mouseClick(combo, Qt::LeftButton);
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(f.viewer->editor(), combo);
    QAbstractItemView* list = combo->view();
    const QRect item = list->visualRect(list->model()->index(3, 0));
    QTest::qWait(QApplication::doubleClickInterval() + 50); // the list ignores a release at once
    QTest::mouseMove(list->viewport(), item.center());
    // Row 3 is also made the current row directly, so that the click is made with that row current
    // whatever the simulated mouse move has done.
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(f.cell(1, 2), u"NOTE_VEL"_s);
    QCOMPARE(f.stored(1).msg_type, 3);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 更新映射配置：preset1-CV2 → [1, 3, 74]"_s);
    // Clicked, then the keys: the list opens, moves, and Return takes a type.
    f.click_cell(2, 2);
    QVERIFY(f.combo());
    // The first Down only opens the list, still on type 0; the second moves to type 1 and Return
    // takes it, hence the stored 1 and not 2.
    QTest::keyClick(f.combo(), Qt::Key_Down);
    QTRY_VERIFY(f.combo()->view()->isVisible());
    QTest::keyClick(f.combo()->view(), Qt::Key_Down);
    QTest::keyClick(f.combo()->view(), Qt::Key_Return);
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(f.stored(2).msg_type, 1);
    QTest::qWait(50); // a late second commit would warn here
}

void TestEditors::unknown_type_commit_stores_nothing() {
    ViewerFixture f;
    // Type 7 has no name in the list, but it came from a report and has to survive being looked
    // at.
    f.receive(report_line(1, 1, 7, 1));
    const qsizetype before = f.log_lines().size();
    f.click_cell(0, 2);
    auto* combo = qobject_cast<QComboBox*>(f.viewer->editor());
    QVERIFY(combo);
    QCOMPARE(combo->currentText(), u"Unknown(7)"_s);
    // Return on the untouched editor closes it without a store and without a log line. An
    // unchanged channel or parameter does log its commit; here a store would have to replace code
    // 7 by some code from the list.
    QTest::keyClick(combo, Qt::Key_Return);
    QVERIFY(!f.viewer->editor());
    QCOMPARE(f.cell(0, 2), u"Unknown(7)"_s);
    QCOMPARE(f.viewer->config_data().entries(u"P1"_s)[0].msg_type, 7);
    QCOMPARE(f.log_lines().size(), before);
}

void TestEditors::keyboard_editing_flows() {
    QTest::failOnWarning(QRegularExpression(u"does not belong to this view"_s));
    Loaded f;
    QTableView* t = f.table();
    // A widget gets the keyboard focus only in the active window; without this the hasFocus()
    // checks below would wait in vain.
    f.viewer->activateWindow();
    t->setFocus(Qt::TabFocusReason);
    t->setCurrentIndex(f.model()->index(0, 0));
    QTest::keyClick(t, Qt::Key_Return); // the label column opens nothing
    QVERIFY(!f.viewer->editor());
    QTest::keyClick(t, Qt::Key_Right);
    QTest::keyClick(t, Qt::Key_Down);
    // Starting from the label in row 0, Right and Down lead to row 1, column 1, the channel of
    // CV2, which is the cell edited next.
    QCOMPARE(t->currentIndex(), f.model()->index(1, 1));
    QTest::keyClick(t, Qt::Key_F2);
    QVERIFY(f.entry());
    QTRY_VERIFY(f.entry()->hasFocus());
    QTest::keyClick(f.entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.entry(), u"5"_s);
    QTest::keyClick(f.entry(), Qt::Key_Enter);
    QCOMPARE(f.stored(1).midi_ch, 5);
    // After a commit the keyboard is back in the table, on the same cell.
    QVERIFY(!f.viewer->editor());
    QTRY_VERIFY(t->hasFocus());
    QCOMPARE(t->currentIndex(), f.model()->index(1, 1));
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Return);
    QVERIFY(f.entry());
    QTRY_VERIFY(f.entry()->hasFocus());
    QTest::keyClicks(f.entry(), u"9"_s);
    QTest::keyClick(f.entry(), Qt::Key_Escape);
    // After a cancel too, and nothing changed.
    QVERIFY(!f.viewer->editor());
    QTRY_VERIFY(t->hasFocus());
    QCOMPARE(t->currentIndex(), f.model()->index(2, 1));
    QCOMPARE(f.stored(2).midi_ch, 1);
    // The type list opens: the arrow keys move in it without committing,
    // Return commits, and the keyboard returns to the same cell.
    QTest::keyClick(t, Qt::Key_Right);
    QTest::keyClick(t, Qt::Key_F2);
    QVERIFY(f.combo());
    QTRY_VERIFY(f.combo()->view()->isVisible());
    QTest::keyClick(f.combo()->view(), Qt::Key_Down);
    QTest::keyClick(f.combo()->view(), Qt::Key_Down);
    // Two steps down stand on type 2 while the stored type is still 0. One step up and Return then
    // give type 1, so only the row at the time of Return counts.
    QCOMPARE(f.stored(2).msg_type, 0);
    QVERIFY(f.viewer->editor());
    QTest::keyClick(f.combo()->view(), Qt::Key_Up);
    QTest::keyClick(f.combo()->view(), Qt::Key_Return);
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(f.stored(2).msg_type, 1);
    QTRY_VERIFY(t->hasFocus());
    QCOMPARE(t->currentIndex(), f.model()->index(2, 2));
    // Escape in the open list cancels the edit.
    QTest::keyClick(t, Qt::Key_Return);
    // The null check comes first because combo() is null until the editor exists, and this
    // condition is evaluated again and again while waiting.
    QTRY_VERIFY(f.combo() && f.combo()->view()->isVisible());
    QTest::keyClick(f.combo()->view(), Qt::Key_Down);
    QTest::keyClick(f.combo()->view(), Qt::Key_Escape);
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(f.stored(2).msg_type, 1);
    QTRY_VERIFY(t->hasFocus());
    // Ctrl+C copies the current cell.
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    // The type is copied by its name and not by its code 1, so it can be pasted back or read in a
    // spreadsheet.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"NOTE_NUMBER"_s);
    // Tab in an editor commits it; Tab in the table leaves the table.
    QTest::keyClick(t, Qt::Key_Right);
    QTest::keyClick(t, Qt::Key_F2);
    QTRY_VERIFY(f.entry() && f.entry()->hasFocus());
    QTest::keyClick(f.entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.entry(), u"77"_s);
    QTest::keyClick(f.entry(), Qt::Key_Tab);
    QCOMPARE(f.stored(2).param, 77);
    QTRY_VERIFY(t->hasFocus());
    QTest::keyClick(t, Qt::Key_Tab);
    // Tab has to move on to the next control, not to the next cell; otherwise the keyboard could
    // not get out of the table.
    QTRY_VERIFY(!t->hasFocus());
    QVERIFY(!f.viewer->editor());
}

void TestEditors::current_cell_shows_a_focus_frame() {
    Loaded f;
    QTableView* t = f.table();
    f.viewer->activateWindow();
    t->setFocus(Qt::TabFocusReason);
    t->setCurrentIndex(f.model()->index(3, 1));
    // Selects all of row 3 without moving the current cell, which stays in column 1. Both cells
    // probed below are thus selected and differ only in being current.
    t->selectionModel()->select(QItemSelection(f.model()->index(3, 0), f.model()->index(3, 3)),
                                QItemSelectionModel::ClearAndSelect);
    QTRY_VERIFY(t->hasFocus());
    const QImage image = t->viewport()->grab().toImage();
    const QRect cell = t->visualRect(f.model()->index(3, 1));
    const QRect other = t->visualRect(f.model()->index(3, 3));
    // The selected row's colour inside both cells, the frame only around the current one.
    const QColor frame = t->palette().color(QPalette::HighlightedText);
    // The probes sit one pixel inside the left edge at half height and one pixel inside the top
    // edge at half width, away from the corners and, as far as possible, from the text.
    QCOMPARE(image.pixelColor(cell.left() + 1, cell.center().y()), frame);
    QCOMPARE(image.pixelColor(cell.center().x(), cell.top() + 1), frame);
    QVERIFY(image.pixelColor(other.left() + 1, other.center().y()) != frame);
}

// An editor belongs to its preset's entry and not to a row number. When the row is replaced the
// edit must be lost, since the same row number may now stand for another preset.
void TestEditors::replaced_row_takes_its_editor_along() {
    Loaded f;
    f.receive(report_line(2, 1, 0, 1));
    f.click_cell(3, 3);
    f.entry()->setText(u"200"_s);
    f.receive(report_line(1, 4, 0, 44)); // P1 again: its rows go to the end
    // P2 has moved up to rows 0 to 7, so row 3 is now preset 2's CV4. An editor that outlived its
    // row would put the 200 there.
    QTRY_VERIFY(!f.viewer->editor());
    // Takes the focus away, which would commit an editor that was still alive; the update count of
    // 0 after it rules that out.
    QTest::mouseClick(f.refresh_btn(), Qt::LeftButton);
    QCOMPARE(f.update_lines(), 0);
    QCOMPARE(f.stored(3), (CvEntry{4, 0, 44}));
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[3], (CvEntry{1, 0, 1}));
    // An editor over a row that stays keeps working.
    f.click_cell(0, 3);
    QCOMPARE(f.cell(0, 0), u"preset2-CV1"_s);
    f.entry()->setText(u"33"_s);
    // P1 is reported once more, but P2's rows keep their places, so the open editor has to survive
    // with its 33.
    f.receive(report_line(1, 4, 0, 45));
    QVERIFY(f.entry());
    QTest::keyClick(f.entry(), Qt::Key_Return);
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0].param, 33);
}

void TestEditors::edit_goes_into_the_next_upload() {
    VirtualModuleProcess module;
    Loaded f;
    f.viewer->refresh_serial_ports();
    f.port_combo()->setCurrentIndex(f.port_combo()->findText(module.device()));
    f.viewer->toggle_serial();
    // The first box is the tip that follows a successful connection; waiting for it makes sure the
    // port is open before the module is told to send.
    QTRY_COMPARE(f.dialogs.calls.size(), size_t(1));
    module.command("hold");
    // Four presets of eight CVs make 32 rows. The P1 loaded by the fixture is replaced by the
    // module's own and not added to.
    QTRY_COMPARE_WITH_TIMEOUT(f.rows(), 32, 5000);
    // rows 24..31 are P4 (arrived last); set CV2's parameter to 74 and its type
    const int row = int(f.column(0).indexOf(u"preset4-CV2"_s));
    f.click_cell(row, 2);
    // setCurrentIndex() does not send activated(), so the signal is sent by hand on the next line
    // to stand for the user's choice of type 2.
    f.combo()->setCurrentIndex(2);
    emit f.combo()->activated(2);
    // The parameter is typed and the upload pressed without Return: the
    // edit still goes out with it.
    f.click_cell(row, 3);
    QTest::keyClick(f.entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.entry(), u"74"_s);
    QTest::mouseClick(f.upload_btn(), Qt::LeftButton);
    // One frame per preset is expected. In the last one each CV takes six hex digits, two each for
    // channel, type and parameter: 01024a is channel 1, type 2, parameter 0x4a = 74, and 010001 is
    // the entry (1, 0, 1).
    QVERIFY(module.wait_for_frames(4));
    // P4: preset 4, CV1 default, CV2 = (1, 2, 74), CV3..CV8 default
    QCOMPARE(module.frame_log().last(),
             u"took P4#04"_s + u"010001"_s + u"01024a"_s + u"010001"_s.repeated(6) + u";"_s);
}

void TestEditors::language_switch_data() {
    QTest::addColumn<bool>("connected");
    QTest::newRow("disconnected") << false;
    QTest::newRow("connected") << true;
}

void TestEditors::language_switch() {
    QFETCH(bool, connected);
    // Declared before the fixture so that it is destroyed after it: the window is gone before the
    // module whose port it may still have open.
    std::unique_ptr<VirtualModuleProcess> module;
    Loaded f;
    // A report with preset number -1 takes rows 8 to 15. It checks that relabelling copes with the
    // sign, as "Preset-1-CV1", and that an edit there still finds the key P-1.
    f.receive(report_line(-1, 1, 0, 1));
    if (connected) {
        module = std::make_unique<VirtualModuleProcess>();
        f.viewer->refresh_serial_ports();
        f.port_combo()->setCurrentIndex(f.port_combo()->findText(module->device()));
        f.viewer->toggle_serial();
        QTRY_COMPARE(f.dialogs.calls.size(), size_t(1));
    }
    EditableSerialViewer& v = *f.viewer;
    // A name shown though not in the list (kept by a refresh that found no
    // port) stays shown too.
    f.port_combo()->setEditText(u"/dev/kestavo-gone"_s);
    const QString port = v.port_var();
    const int ports = f.port_combo()->count();
    const bool upload = f.upload_btn()->isEnabled();
    const QStringList old_lines = f.log_lines();

    QComboBox* lang = f.lang_combo();
    lang->setFocus();
    QTest::keyClick(lang, Qt::Key_Down); // a choice from the keyboard
    // When the Down key has not changed the choice, it is made directly, with activated() sent by
    // hand because setCurrentIndex() alone does not send it.
    if (lang->currentIndex() != 1) {
        lang->setCurrentIndex(1);
        emit lang->activated(1);
    }
    QCOMPARE(v.current_lang(), LANG_EN);
    QCOMPARE(f.shown_title(), u"Kestavo Mapping Edit & Upload Tool v1.0"_s);
    QCOMPARE(f.control_frame()->title(), u"Module Connection:"_s);
    QCOMPARE(f.table_frame()->title(), u"CV Mapping Configuration Data"_s);
    QCOMPARE(f.log_frame()->title(), u"Notification"_s);
    QCOMPARE(f.port_label()->text(), u"Module Port:"_s);
    QCOMPARE(f.refresh_btn()->text(), u"Refresh Port List"_s);
    QCOMPARE(f.serial_btn()->text(), connected ? u"Close Serial"_s : u"Connect Module"_s);
    QCOMPARE(f.upload_btn()->text(), u"Upload to Module"_s);
    QCOMPARE(f.help_btn()->text(), u"User Guide"_s);
    QCOMPARE(f.info_label()->text(), u"Drovanel Modular"_s);
    QCOMPARE(f.model()->headerData(1, Qt::Horizontal).toString(), u"MIDI Channel(1-16)"_s);
    QCOMPARE(f.cell(0, 0), u"Preset1-CV1"_s);
    QCOMPARE(f.cell(8, 0), u"Preset-1-CV1"_s);
    QCOMPARE(f.cell(0, 2), u"CONTROL_CHANGE"_s);
    // Lines already in the log keep the language they were written in; a switch only adds its own
    // line.
    QCOMPARE(f.log_lines().mid(0, old_lines.size()), old_lines);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Language switched to English successfully"_s);
    QCOMPARE(v.port_var(), port);
    QCOMPARE(f.port_combo()->count(), ports);
    QCOMPARE(f.upload_btn()->isEnabled(), upload);
    QCOMPARE(v.is_serial_open(), connected);

    // Edits through relabelled rows, the negative preset included.
    f.type_and_commit(8, 1, u"3"_s);
    QCOMPARE(v.config_data().entries(u"P-1"_s)[0].midi_ch, 3);
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [..] Update mapping config: Preset-1-CV1 → [3, 0, 1]"_s);

    v.switch_language(0);
    QCOMPARE(v.current_lang(), LANG_ZH);
    QCOMPARE(f.cell(0, 0), u"preset1-CV1"_s);
    QCOMPARE(f.cell(8, 0), u"preset-1-CV1"_s);
    QCOMPARE(f.serial_btn()->text(), connected ? u"关闭端口"_s : u"连接模块"_s);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Language switched to 中文 successfully"_s);
    v.switch_language(0); // the same language again: same texts, the line again
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Language switched to 中文 successfully"_s);
    QCOMPARE(f.cell(0, 0), u"preset1-CV1"_s);
    // Only P1 and P-1 were reported here, yet there are five keys: a preset can have a key without
    // having rows, and switching must neither add nor drop one.
    QCOMPARE(v.config_data().keys().size(), 5);
}

void TestEditors::later_texts_follow_the_language() {
    ViewerFixture f;
    f.viewer->switch_language(1);
    f.receive(report_line(2, 1, 0, 1, u"P2="_s));
    QCOMPARE(f.cell(0, 0), u"Preset2-CV1"_s);
    QCOMPARE(f.log_texts().mid(f.log_lines().size() - 2),
             (QStringList{u"[Module] [..] Helper received: "_s + report_line(2, 1, 0, 1, u"P2="_s),
                          u"[Helper] [..] P2 config loaded (8 CV channels)"_s}));
    // 25 numbers are one preset number and three values for each of eight CVs, 1 + 8 x 3. The
    // "P2=" in front is not counted, so this line has 2.
    f.receive(u"P2=1,2"_s);
    QCOMPARE(f.log_texts().last(),
             u"[Helper] [ERROR] Data length error: 25 numbers required, got 2 → P2=1,2"_s);
    f.viewer->refresh_serial_ports();
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Serial port list refreshed"_s);
    // No port is open, so this must end in the warning box, in the language chosen at the start of
    // the test.
    f.upload();
    QCOMPARE(f.dialogs.calls.back().title, u"Warning"_s);
    QCOMPARE(f.dialogs.calls.back().text, u"Please open the serial port first!"_s);
    f.viewer->use_tips();
    QCOMPARE(f.dialogs.calls.back().title, u"User Guide:"_s);
    QVERIFY(f.dialogs.calls.back().text.startsWith(u"1.Connect the module to your PC via USB\n"_s));
}

// Types 1 to 3 read the parameter as a note, type 0 as a controller number. The octave is the
// number divided by 12, minus 1: 60 gives C4, 0 gives C-1, and 127 = 10 x 12 + 7 gives G9.
void TestEditors::parameter_tooltips_say_what_a_value_means_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("middle C") << 1 << 60 << 0 << u"音符C4（以60 = C4计）"_s;
    QTest::newRow("lowest note") << 2 << 0 << 1 << u"Note C-1 (counting 60 = C4)"_s;
    QTest::newRow("highest note") << 3 << 127 << 1 << u"Note G9 (counting 60 = C4)"_s;
    QTest::newRow("sharp") << 1 << 61 << 1 << u"Note C#4 (counting 60 = C4)"_s;
    // Parameters up to 255 can be stored, but MIDI data ends at 127, so 128 gets the range text
    // instead of a note name.
    QTest::newRow("beyond the notes") << 1 << 128 << 1 << u"outside the MIDI range 0-127"_s;
    QTest::newRow("modulation") << 0 << 1 << 1 << u"Controller 1: Modulation"_s;
    QTest::newRow("volume") << 0 << 7 << 0 << u"控制器7：音量"_s;
    QTest::newRow("pan") << 0 << 10 << 1 << u"Controller 10: Pan"_s;
    QTest::newRow("sustain") << 0 << 64 << 0 << u"控制器64：延音踏板"_s;
    QTest::newRow("brightness") << 0 << 74 << 1 << u"Controller 74: Brightness (Cutoff)"_s;
    // Controllers 32 to 63 are the low halves of 0 to 31, so 33 takes the name of controller 33 -
    // 32 = 1.
    QTest::newRow("LSB of modulation") << 0 << 33 << 1 << u"Controller 33: Modulation (LSB)"_s;
    QTest::newRow("undefined controller") << 0 << 3 << 1 << u"Controller 3: undefined"_s;
    QTest::newRow("beyond the controllers") << 0 << 200 << 0 << u"超出MIDI范围0-127"_s;
    QTest::newRow("unknown type") << 7 << 5 << 1 << QString();
}

void TestEditors::parameter_tooltips_say_what_a_value_means() {
    QFETCH(int, type);
    QFETCH(int, param);
    QFETCH(int, lang);
    QFETCH(QString, tooltip);
    ViewerFixture f;
    f.viewer->switch_language(lang);
    f.receive(report_line(1, 1, type, param));
    // Reported values are what the module holds: no mark, only the meaning.
    QCOMPARE(f.model()->index(0, 3).data(Qt::ToolTipRole).toString(), tooltip);
    QCOMPARE(f.cell(0, 3), QString::number(param));
    // Only the parameter column explains its value; the channel cell must give no tooltip at all,
    // not an empty one.
    QVERIFY(f.model()->index(0, 1).data(Qt::ToolTipRole).isNull());
}

namespace {
// The selection model lists the cells in an order that depends on how they were selected. Sorting
// puts them by row and then by column, so they can be compared with a list written out by hand.
QModelIndexList sorted_selection(QTableView* t) {
    QModelIndexList s = t->selectionModel()->selectedIndexes();
    std::sort(s.begin(), s.end());
    return s;
}
} // namespace

void TestEditors::many_cells_from_the_keyboard() {
    Loaded f;
    QTableView* t = f.table();
    f.viewer->activateWindow();
    t->setFocus(Qt::TabFocusReason);
    t->setCurrentIndex(f.model()->index(0, 1));
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(sorted_selection(t).size(), 3);
    MappingDocument* history = &f.model()->document();
    const int steps = history->step_count();
    // Type once, fill many: Ctrl+Return puts the value into every selected
    // cell of the column, as one step and one log line.
    QTest::keyClick(t, Qt::Key_F2);
    QTRY_VERIFY(f.entry() && f.entry()->hasFocus());
    // Extending with Shift moves the current cell along, so the editor opens on the last selected
    // row, 2, and the fill has to reach upwards from it to rows 0 and 1.
    QCOMPARE(t->currentIndex(), f.model()->index(2, 1));
    f.entry()->setText(u"9"_s);
    QTest::keyClick(f.entry(), Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(!f.viewer->editor());
    for (int cv : {0, 1, 2})
        QCOMPARE(f.stored(cv).midi_ch, 9);
    QCOMPARE(f.stored(3).midi_ch, 1);
    QCOMPARE(history->step_count(), steps + 1);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 填充：更改了3个值"_s);
    QTRY_VERIFY(t->hasFocus());
    // Return still commits one cell; typing on a value starts its edit.
    QTest::keyClick(t, Qt::Key_Down);
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    // Rows 3 and 4 are selected with row 4 current. The typed 7 replaces the old text instead of
    // extending it to 17, and plain Return stores it in row 4 only.
    QTest::keyClick(t, Qt::Key_7);
    QTRY_VERIFY(f.entry());
    QCOMPARE(f.entry()->text(), u"7"_s);
    QTest::keyClick(f.entry(), Qt::Key_Return);
    QCOMPARE(f.stored(4).midi_ch, 7);
    QCOMPARE(f.stored(3).midi_ch, 1);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 更新映射配置：preset1-CV5 → [7, 0, 74]"_s);
    // Fill down and a series in the parameter column.
    t->setCurrentIndex(f.model()->index(0, 3));
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(sorted_selection(t).size(), 8);
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 20));
    // The series counts up from the first selected cell: 20 in row 0 gives 21 to 27 below it. That
    // first cell keeps its value, which is why the log speaks of 7 changes over 8 cells.
    QTest::keyClick(t, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    for (int cv = 0; cv < 8; ++cv)
        QCOMPARE(f.stored(cv).param, 20 + cv);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 填充序列：更改了7个值"_s);
    QVERIFY(f.model()->setData(f.model()->index(0, 3), 250));
    QTest::keyClick(t, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); // 250 .. 257
    // CV7 would get 250 + 6 = 256, the first value out of range. The whole series is refused, so
    // row 7 keeps 27 and the cells that would have fitted are not written either.
    QCOMPARE(f.stored(7).param, 27);
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] 填充序列未执行，没有任何改动："
                                   u"preset1-CV7，参数：256超出0-255"_s);
    QTest::keyClick(t, Qt::Key_D, Qt::ControlModifier);
    for (int cv = 0; cv < 8; ++cv)
        QCOMPARE(f.stored(cv).param, 250);
    // Undo takes the whole fill back in one step.
    QTest::keyClick(f.viewer.get(), Qt::Key_Z, Qt::ControlModifier);
    // Only the fill down is undone: row 7 returns to 27, while the 250 put into row 0 before it
    // was a step of its own and stays.
    QCOMPARE(f.stored(7).param, 27);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 已撤销向下填充：7个值恢复原样"_s);
    // Ctrl+A selects the table.
    QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
    // The label column is selected too, so the count uses every column and not only the three that
    // can be edited.
    QCOMPARE(sorted_selection(t).size(), 8 * MappingModel::COLUMN_COUNT);
    // Text that is no number fills nothing: the fill is refused.
    t->setCurrentIndex(f.model()->index(0, 1));
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t, Qt::Key_F2);
    QTRY_VERIFY(f.entry());
    f.entry()->setText(u"abc"_s);
    QTest::keyClick(f.entry(), Qt::Key_Return, Qt::ControlModifier);
    // The 9 comes from the first fill of this test. The refusal names preset1-CV2 because
    // Shift+Down made row 1 the current cell, where the editor was open.
    QCOMPARE(f.stored(0).midi_ch, 9);
    QCOMPARE(f.log_texts().last(), u"[Helper] [ERROR] 填充未执行，没有任何改动：preset1-CV2，"
                                   u"MIDI通道：“abc”不是有效的值"_s);
    // The history names its steps in the window's language, whenever made.
    auto* edit = f.viewer->findChild<QMenu*>(u"edit_menu"_s);
    QAction* redo = edit->actions().at(1);
    // The refused fill made no step of its own, so the fill down undone earlier can still be
    // redone. Finding the action relies on redo being the second entry of the menu.
    QCOMPARE(redo->text(), u"重做(&R) 向下填充"_s);
    f.viewer->switch_language(1);
    QCOMPARE(redo->text(), u"&Redo Fill down"_s);
    redo->trigger();
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] Redone: Fill down (7 values changed)"_s);
}

void TestEditors::clipboard_blocks_and_refusals() {
    Loaded f;
    f.receive(report_line(2, 2, 1, 60));
    QTableView* t = f.table();
    f.viewer->activateWindow();
    t->setFocus(Qt::TabFocusReason);
    t->setCurrentIndex(f.model()->index(0, 1));
    t->selectionModel()->select(QItemSelection(f.model()->index(0, 1), f.model()->index(1, 3)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"1\tCONTROL_CHANGE\t74\n1\tCONTROL_CHANGE\t74"_s);
    // Pasted onto P2 as one step, with one log line and marks on every cell.
    t->setCurrentIndex(f.model()->index(8, 1));
    const int steps = f.model()->document().step_count();
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    // Both target rows held (2, 1, 60) and now hold (1, 0, 74), so all three values change in each
    // row, which makes the 6 in the log line.
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[1], (CvEntry{1, 0, 74}));
    QCOMPARE(f.model()->document().step_count(), steps + 1);
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 粘贴：更改了6个值"_s);
    QVERIFY(f.model()->index(9, 3).data(MappingModel::UnsentRole).toBool());
    QVERIFY(f.viewer->isWindowModified());
    // From a spreadsheet: a bad cell refuses the block, with one box.
    QGuiApplication::clipboard()->setText(u"3\tNOTE_ON_OFF\t5\r\n4\tNOTE_OFF\t6\r\n"_s);
    f.dialogs.calls.clear();
    // Row 10 is preset 2's CV3. The first pasted line would fit there, but NOTE_OFF in the second,
    // for CV4, is no type name, so CV3 must stay at (2, 1, 60) as well.
    t->setCurrentIndex(f.model()->index(10, 1));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.dialogs.kinds(), QStringList{u"warning"_s});
    QCOMPARE(f.dialogs.calls[0].title, u"无法执行"_s);
    QCOMPARE(f.dialogs.calls[0].text,
             u"粘贴未执行，没有任何改动：preset2-CV4，消息类型：“NOTE_OFF”不是有效的值"_s);
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[2], (CvEntry{2, 1, 60}));
    // 20 MB of blank cells: refused at once with one box, nothing changed.
    QGuiApplication::clipboard()->setText(u"\t\t\t\n"_s.repeated(5 << 20));
    f.dialogs.calls.clear();
    const int before = f.model()->document().step_count();
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.dialogs.kinds(), QStringList{u"warning"_s});
    // 5 << 20 is 5242880 copies of 4 bytes, which makes 20971520 bytes. The line count is one
    // higher than the number of copies because the empty rest after the last line break counts as
    // a line.
    QVERIFY2(f.dialogs.calls[0].text.contains(u"剪贴板含20971520字节、5242881行"_s),
             qPrintable(f.dialogs.calls[0].text));
    QCOMPARE(f.model()->document().step_count(), before);
    // One value onto a selection fills it; a type may come as its code.
    QGuiApplication::clipboard()->setText(u"2"_s);
    t->setCurrentIndex(f.model()->index(8, 2));
    t->selectionModel()->select(QItemSelection(f.model()->index(8, 2), f.model()->index(15, 2)),
                                QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    for (const CvEntry& e : f.viewer->config_data().entries(u"P2"_s))
        QCOMPARE(e.msg_type, 2);
    // Inside an editor, Ctrl+V is the editor's own.
    t->setCurrentIndex(f.model()->index(0, 3));
    QTest::keyClick(t, Qt::Key_F2);
    QTRY_VERIFY(f.entry() && f.entry()->hasFocus());
    QGuiApplication::clipboard()->setText(u"88"_s);
    f.entry()->clear();
    QTest::keyClick(f.entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.entry()->text(), u"88"_s);
    QTest::keyClick(f.entry(), Qt::Key_Return);
    QCOMPARE(f.stored(0).param, 88);
    // The type list takes a type pasted in any case, as a paste on the table does.
    t->setCurrentIndex(f.model()->index(0, 2));
    QTest::keyClick(t, Qt::Key_F2);
    QTRY_VERIFY(f.combo());
    QGuiApplication::clipboard()->setText(u"note_vel\n"_s);
    QTest::keyClick(f.combo(), Qt::Key_V, Qt::ControlModifier);
    // The paste only moves the list to the type; it is stored when Return commits the editor.
    // Lower case and the trailing line break do not prevent the match.
    QCOMPARE(f.combo()->currentText(), u"NOTE_VEL"_s);
    QTest::keyClick(f.combo(), Qt::Key_Return);
    QCOMPARE(f.stored(0).msg_type, 3);
}

void TestEditors::selection_by_mouse() {
    Loaded f;
    QTableView* t = f.table();
    // A plain click opens its editor, as ever.
    f.click_cell(1, 1);
    QVERIFY(f.entry());
    // Shift+click extends from there and commits the editor.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.cell_center(3, 1));
    QTRY_VERIFY(!f.viewer->editor());
    QCOMPARE(sorted_selection(t), (QModelIndexList{f.model()->index(1, 1), f.model()->index(2, 1),
                                                   f.model()->index(3, 1)}));
    // Ctrl+click adds a cell.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ControlModifier, f.cell_center(5, 3));
    // Three cells from the Shift+click and one more. The added cell could be edited, but a click
    // with Ctrl must only select.
    QCOMPARE(sorted_selection(t).size(), 4);
    QVERIFY(!f.viewer->editor());
    // A drag selects a range and leaves no editor behind.
    QTest::mousePress(t->viewport(), Qt::LeftButton, {}, f.cell_center(0, 1));
    // The editor opens on the press, before it is known whether a drag will follow, so the drag
    // has to get rid of it again.
    QVERIFY(f.entry());
    // Built by hand because a move that drags must report the left button as held: it goes into
    // the buttons argument, while the button that caused the event is none.
    QMouseEvent move(QEvent::MouseMove, f.cell_center(2, 3),
                     t->viewport()->mapToGlobal(f.cell_center(2, 3)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(t->viewport(), &move);
    QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, f.cell_center(2, 3));
    QVERIFY(!f.viewer->editor());
    // Rows 0 to 2 by columns 1 to 3 make nine cells.
    QCOMPARE(sorted_selection(t).size(), 9);
    QCOMPARE(f.update_lines(), 1); // the Shift+click's commit only
    // A plain click is where a selection starts, whatever was clicked before.
    f.receive(report_line(2, 1, 0, 1));
    f.click_cell(9, 0); // a label of P2
    f.click_cell(1, 1); // P1 CV2's channel: its editor opens
    QVERIFY(f.entry());
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.cell_center(3, 2));
    QTRY_VERIFY(!f.viewer->editor());
    // Rows 1 to 3 by columns 1 and 2: the range starts at the cell whose editor was opened, not at
    // the label in row 9 clicked before it.
    QCOMPARE(
        sorted_selection(t),
        (QModelIndexList{f.model()->index(1, 1), f.model()->index(1, 2), f.model()->index(2, 1),
                         f.model()->index(2, 2), f.model()->index(3, 1), f.model()->index(3, 2)}));
    // And the keyboard extends from it too.
    f.click_cell(9, 0);
    f.click_cell(5, 3);
    QTRY_VERIFY(f.entry() && f.entry()->hasFocus());
    QTest::keyClick(f.entry(), Qt::Key_Escape);
    QTRY_VERIFY(t->hasFocus());
    QTest::keyClick(t, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(sorted_selection(t),
             (QModelIndexList{f.model()->index(5, 3), f.model()->index(6, 3)}));
}

void TestEditors::presets_from_the_edit_menu() {
    Loaded f;
    f.receive(report_line(2, 2, 1, 60));
    f.table()->setCurrentIndex(f.model()->index(8, 1)); // a cell of P2
    auto* edit = f.viewer->findChild<QMenu*>(u"edit_menu"_s);
    auto* copy_onto = f.viewer->findChild<QMenu*>(u"copy_preset_menu"_s);
    auto* swap_with = f.viewer->findChild<QMenu*>(u"swap_preset_menu"_s);
    QVERIFY(edit && copy_onto && swap_with);
    // The submenus are filled for the current cell's preset when the edit menu is about to show.
    // Without this signal their titles and entries could not be relied on here.
    emit edit->aboutToShow();
    QCOMPARE(copy_onto->title(), u"把P2复制到"_s);
    // P2 itself is not offered as its own target, and presets without rows are not offered either,
    // which leaves P1.
    QCOMPARE(copy_onto->actions().size(), 1);
    QCOMPARE(copy_onto->actions()[0]->text(), u"P1"_s);
    swap_with->actions()[0]->trigger();
    QCOMPARE(f.viewer->config_data().entries(u"P1"_s)[0], (CvEntry{2, 1, 60}));
    QCOMPARE(f.viewer->config_data().entries(u"P2"_s)[0], (CvEntry{1, 0, 74}));
    // Two presets of eight CVs with three values each make 48; every value differs between (1, 0,
    // 74) and (2, 1, 60), so all of them count as changed.
    QCOMPARE(f.log_texts().last(), u"[Helper] [..] 交换P2和P1：更改了48个值"_s);
    emit edit->aboutToShow();
    copy_onto->actions()[0]->trigger();
    QCOMPARE(f.viewer->config_data().entries(u"P1"_s), f.viewer->config_data().entries(u"P2"_s));
    // The first undo takes back the copy and the second the swap, which brings P1 back to the
    // entries it was loaded with.
    f.model()->document().undo();
    f.model()->document().undo();
    QCOMPARE(f.viewer->config_data().entries(u"P1"_s)[0], (CvEntry{1, 0, 74}));
}

void TestEditors::spreadsheet_keys_in_an_open_editor() {
    Loaded f;
    f.viewer->show();
    // The popups and the focus checks below need a window that is really shown, so the test waits
    // for it before sending keys.
    QVERIFY(QTest::qWaitForWindowExposed(f.viewer.get()));
    QTableView* t = f.table();
    // Ctrl+V of a block in an open editor: the editor closes without
    // writing what was typed, and the block lands at its cell.
    f.click_cell(0, 1);
    QVERIFY(f.entry());
    f.entry()->setText(u"9"_s);
    QGuiApplication::clipboard()->setText(u"3\t1\n5\t2\n"_s);
    QTest::keyClick(f.entry(), Qt::Key_V, Qt::ControlModifier);
    QTRY_VERIFY(!f.viewer->editor());
    // The block is two columns wide and starts at the channel, so it sets channel and type, the
    // type by its code. The parameter keeps its 74, and the typed 9 is nowhere to be found.
    QCOMPARE(f.stored(0), (CvEntry{3, 1, 74}));
    QCOMPARE(f.stored(1), (CvEntry{5, 2, 74}));
    // One value pastes into the editor as text.
    f.click_cell(3, 3);
    QVERIFY(f.entry());
    // The line break at the end does not make this a block: it is still one value, so the editor
    // stays open and takes it as text.
    QGuiApplication::clipboard()->setText(u"88\n"_s);
    f.entry()->clear();
    QTest::keyClick(f.entry(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.entry()->text(), u"88"_s);
    QTest::keyClick(f.entry(), Qt::Key_Escape);
    QCOMPARE(f.stored(3).param, 74);
    // Ctrl+Return in the type list's open drop-down fills the selection.
    t->setFocus();
    t->setCurrentIndex(f.model()->index(4, 2));
    t->selectionModel()->select(QItemSelection(f.model()->index(4, 2), f.model()->index(7, 2)),
                                QItemSelectionModel::ClearAndSelect);
    // The keys go where the owner's would: to the widget with the focus.
    const auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // An open drop-down is a popup with a focus widget of its own, so it is asked first; the
        // application's focus widget is used only when no popup is up.
        QWidget* focus = QApplication::activePopupWidget()
                             ? QApplication::activePopupWidget()->focusWidget()
                             : QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key(k), m);
    };
    key(Qt::Key_F2);
    QVERIFY(f.combo());
    // Either state will do, because the Down that follows opens the list if F2 has not already
    // done so.
    QTRY_VERIFY(f.combo()->view()->isVisible() || f.combo()->hasFocus());
    key(Qt::Key_Down);
    QTRY_VERIFY(f.combo()->view()->isVisible());
    key(Qt::Key_Down);
    // Read from the list and not counted from the keys, since the first Down may have opened the
    // list or moved in it. The editor's own text would not do, as moving in the open list does not
    // choose yet.
    const QString chosen = f.combo()->view()->currentIndex().data().toString();
    // Moving in the list must leave the four selected cells alone, because the fill that follows
    // writes to the selection.
    QCOMPARE(t->selectionModel()->selectedIndexes().size(), 4);
    key(Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!f.viewer->editor());
    for (int row = 4; row <= 7; ++row)
        QCOMPARE(f.cell(row, 2), chosen);
    // A letter on a type opens its list at the first type with the letter.
    t->setFocus();
    t->setCurrentIndex(f.model()->index(0, 2));
    QTest::keyClick(t, Qt::Key_N);
    QVERIFY(f.combo());
    QVERIFY(f.combo()->currentText().startsWith(u"N"_s));
    QTRY_VERIFY(f.combo()->view()->isVisible());
    // A table normally uses typed letters to search for a matching cell, which would move the
    // current cell; here the letter must go to the type list only.
    QCOMPARE(t->currentIndex(), f.model()->index(0, 2)); // the selection stays
    QTest::keyClick(f.combo()->view(), Qt::Key_Escape);
    QTRY_VERIFY(!f.viewer->editor());
    // CV1 already has type 1 from the block pasted at the start of the test, so the expected name
    // is NOTE_NUMBER and not the CONTROL_CHANGE that P1 was loaded with.
    QCOMPARE(f.cell(0, 2), u"NOTE_NUMBER"_s); // Escape changed nothing
}

// Supplies main() with a QApplication, which widgets need. The generated moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEditors)
#include "test_editors.moc"
