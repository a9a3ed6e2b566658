// Helpers for the window tests: message boxes answered by script, the log's
// lines, and a viewer wired to its own inbound queue.
#pragma once

#include "app_settings.h"
#include "data_queue.h"
#include "dialogs.h"
#include "editable_serial_viewer.h"
#include "mapping_model.h"
#include "message_log.h"
#include "report_line.h"
#include "virtual_module_registry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>

struct BoxCall {
    QString kind; // information, warning, error, question
    QString title;
    QString text;
};

class ScriptedDialogs : public kestavo::Dialogs {
public:
    void information(QWidget*, const QString& t, const QString& x) override {
        record("information", t, x);
    }
    void warning(QWidget*, const QString& t, const QString& x) override { record("warning", t, x); }
    void error(QWidget*, const QString& t, const QString& x) override { record("error", t, x); }
    Unsaved ask_unsaved(QWidget*, const QString& t, const QString& x) override {
        record("unsaved", t, x);
        return unsaved_answer;
    }
    QString open_file_name(QWidget*, const QString& t, const QString&,
                           const QString& folder) override {
        record("open", t, folder);
        return file_answer;
    }
    QString save_file_name(QWidget*, const QString& t, const QString& suggested,
                           const QString&) override {
        record("save", t, suggested);
        return file_answer;
    }
    bool question(QWidget*, const QString& t, const QString& x, bool default_yes = true) override {
        record(default_yes ? "question" : "question, default no", t, x);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<QString> ask_text(QWidget*, const QString& t, const QString& x,
                                    const QString&) override {
        record("text", t, x);
        if (texts.empty())
            return std::nullopt;
        const QString a = texts.front();
        texts.pop_front();
        return a;
    }
    QStringList kinds() const {
        QStringList k;
        for (const auto& c : calls)
            k << c.kind;
        return k;
    }

    std::vector<BoxCall> calls;
    std::deque<bool> answers;
    std::deque<QString> texts; // answers to ask_text
    Unsaved unsaved_answer = Unsaved::Discard;
    QString file_answer;
    std::function<void(const BoxCall&)> on_box; // runs while the box is "shown"

private:
    void record(const char* kind, const QString& t, const QString& x) {
        calls.push_back({QString::fromLatin1(kind), t, x});
        if (on_box)
            on_box(calls.back());
    }
};

struct ViewerFixture {
    explicit ViewerFixture(int tip_delay_ms = 30,
                           const std::function<void(kestavo::ViewerOptions&)>& tweak = {}) {
        // The settings live in the test's own place, empty for each window.
        QStandardPaths::setTestModeEnabled(true);
        kestavo::AppSettings::set_identity();
        QSettings().clear();
        kestavo::ViewerOptions o;
        o.dialogs = &dialogs;
        o.queue = &queue;
        o.icon_path = QStringLiteral(KESTAVO_ICON);
        o.tip_delay_ms = tip_delay_ms;
        o.enumerate_ports = [] { return kestavo::ports_named(kestavo::list_virtual_modules()); };
        o.port_poll_ms = 0;
        o.history_root = history_dir.filePath(QStringLiteral("history"));
        if (tweak)
            tweak(o);
        viewer = std::make_unique<kestavo::EditableSerialViewer>(o);
        viewer->show();
        (void)QTest::qWaitForWindowExposed(viewer.get());
    }
    ~ViewerFixture() {
        if (viewer)
            viewer->close();
    }
    // The window's widgets, found by their names.
    template <class W> W* w(const char* name) const {
        W* widget = viewer->findChild<W*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    QComboBox* port_combo() const { return w<QComboBox>("port_combo"); }
    QComboBox* lang_combo() const { return w<QComboBox>("lang_combo"); }
    QPushButton* refresh_btn() const { return w<QPushButton>("refresh_btn"); }
    QPushButton* serial_btn() const { return w<QPushButton>("serial_btn"); }
    QPushButton* upload_btn() const { return w<QPushButton>("upload_btn"); }
    QPushButton* help_btn() const { return w<QPushButton>("help_btn"); }
    QLabel* port_label() const { return w<QLabel>("port_label"); }
    QLabel* info_label() const { return w<QLabel>("info_label"); }
    QGroupBox* control_frame() const { return w<QGroupBox>("control_frame"); }
    QGroupBox* table_frame() const { return w<QGroupBox>("table_frame"); }
    QGroupBox* log_frame() const { return w<QGroupBox>("log_frame"); }
    QTableView* table() const { return w<QTableView>("table"); }
    kestavo::MessageLog* log_text() const { return w<kestavo::MessageLog>("log_text"); }
    kestavo::MappingModel* model() const { return viewer->mapping(); }
    // The title as the window system shows it: "[*]" is "*" while modified.
    QString shown_title() const {
        return viewer->windowTitle().replace(
            QStringLiteral("[*]"), viewer->isWindowModified() ? QStringLiteral("*") : QString());
    }

    // Presses Upload (through the operation) and waits until the upload has
    // run its course.
    void upload() {
        viewer->upload_config();
        QVERIFY(QTest::qWaitFor([&] { return !viewer->uploading(); }, 5000));
    }

    // const: a test reads the list, never detaches it
    const QStringList log_lines() const {
        QStringList lines = log_text()->toPlainText().split(u'\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    // Log lines without their time stamps: "[Helper] [..] text".
    const QStringList log_texts() const {
        QStringList out;
        for (QString l : log_lines()) {
            const qsizetype a = l.indexOf(QStringLiteral("] ["));
            const qsizetype b = l.indexOf(QStringLiteral("] "), a + 3);
            if (a > 0 && b > a && l.sliced(a + 3, b - a - 3) != QStringLiteral("ERROR"))
                l = l.first(a + 3) + QStringLiteral("..") + l.sliced(b);
            out << l;
        }
        return out;
    }
    int rows() const { return model()->rowCount(); }
    QString cell(int row, int col) const { return model()->index(row, col).data().toString(); }
    QStringList column(int col) const {
        QStringList out;
        for (int r = 0; r < rows(); ++r)
            out << cell(r, col);
        return out;
    }
    // Queues a line as the receiver would and runs one poll.
    void receive(const QString& line) {
        queue.put({kestavo::InboundEntry::Line, line, QStringLiteral("Module")});
        viewer->check_data_queue();
    }
    QPoint cell_center(int row, int col) const {
        return table()->visualRect(model()->index(row, col)).center();
    }
    void click_cell(int row, int col) {
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell_center(row, col));
    }

    ScriptedDialogs dialogs;
    kestavo::DataQueue queue;
    QTemporaryDir history_dir; // the module history of this window alone
    std::unique_ptr<kestavo::EditableSerialViewer> viewer;
};

// Connects the fixture's viewer to a module (anything with a device()) and
// waits for the box that ends the connect.
template <class Module> bool connect_to(ViewerFixture& f, Module& m) {
    f.viewer->refresh_serial_ports();
    const int i = f.port_combo()->findText(m.device());
    if (i < 0)
        return false;
    f.port_combo()->setCurrentIndex(i);
    const size_t boxes = f.dialogs.calls.size();
    f.viewer->toggle_serial(); // the port opens on the link's thread
    return QTest::qWaitFor([&] { return f.viewer->is_serial_open(); }, 3000) &&
           QTest::qWaitFor([&] { return f.dialogs.calls.size() > boxes; }, 3000);
}

// Waits, with the event loop running, until the table has n rows.
inline bool wait_rows(ViewerFixture& f, int n) {
    return QTest::qWaitFor([&] { return f.rows() == n; }, 5000);
}
