// kestavo-screenshots: drives the real editor window against a virtual
// module under an X server and saves what the screen shows at each step
// ("import -window root"), so that the window can be looked at as a user
// sees it. Run it through tools/screenshots.sh.
#include "editable_serial_viewer.h"
#include "mapping_model.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolTip>

using namespace kestavo;

namespace {

QString& out_dir() {
    static QString dir;
    return dir;
}

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void shot(const QString& name) {
    pump(300);
    const QString file = QDir(out_dir()).filePath(name + QStringLiteral(".png"));
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
}

// Shows each box for real, takes a picture, then answers it.
class ShotDialogs : public Dialogs {
public:
    void information(QWidget* p, const QString& t, const QString& x) override {
        show(QMessageBox::Information, p, t, x);
    }
    void warning(QWidget* p, const QString& t, const QString& x) override {
        show(QMessageBox::Warning, p, t, x);
    }
    void error(QWidget* p, const QString& t, const QString& x) override {
        show(QMessageBox::Critical, p, t, x);
    }
    bool question(QWidget* p, const QString& t, const QString& x, bool) override {
        show(QMessageBox::Question, p, t, x);
        return true;
    }
    QString next_name = QStringLiteral("box");

private:
    void show(QMessageBox::Icon icon, QWidget* p, const QString& t, const QString& x) {
        QMessageBox box(icon, t, x, QMessageBox::Ok, p);
        box.setTextFormat(Qt::PlainText);
        box.show();
        shot(next_name);
        box.accept();
    }
};

// Shows a cell's tooltip where the pointer would rest on it.
void show_tooltip(EditableSerialViewer& w, const QModelIndex& index) {
    auto* table = w.findChild<QTableView*>(QStringLiteral("table"));
    const QRect cell = table->visualRect(index);
    QToolTip::showText(table->viewport()->mapToGlobal(cell.center()),
                       index.data(Qt::ToolTipRole).toString(), table->viewport(), cell);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestavo-screenshots OUT_DIR DEVICE\n");
        return 2;
    }
    out_dir() = QString::fromLocal8Bit(argv[1]);
    const QString device = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out_dir());

    ShotDialogs dialogs;
    ViewerOptions o;
    o.dialogs = &dialogs;
    o.tip_delay_ms = 2500;
    EditableSerialViewer w(o);
    w.move(20, 20);
    w.show();
    shot(QStringLiteral("01-zh-start"));

    w.findChild<QComboBox*>(QStringLiteral("port_combo"))->setEditText(device);
    dialogs.next_name = QStringLiteral("03-zh-connected-tip");
    QTimer::singleShot(800, &w, [] { shot(QStringLiteral("02-zh-connecting")); });
    w.toggle_serial();
    pump(4000); // the module holds its button after the open
    shot(QStringLiteral("04-zh-loaded"));

    const QModelIndex param = w.mapping()->index(2, 3);
    w.open_editor_at(param);
    if (auto* e = qobject_cast<QLineEdit*>(w.editor()))
        e->setText(QStringLiteral("１２"));
    shot(QStringLiteral("05-zh-entry-editor"));
    w.cancel_editor();
    // An edit: its cell is marked until it has been uploaded.
    w.mapping()->setData(w.mapping()->index(3, 3), 74);
    show_tooltip(w, w.mapping()->index(3, 3));
    shot(QStringLiteral("05b-zh-marked-edit"));
    QToolTip::hideText();
    w.open_editor_at(w.mapping()->index(5, 2));
    if (auto* c = qobject_cast<QComboBox*>(w.editor()))
        c->showPopup();
    shot(QStringLiteral("06-zh-type-editor-open"));
    if (auto* c = qobject_cast<QComboBox*>(w.editor()))
        c->hidePopup();
    w.cancel_editor();

    w.findChild<QComboBox*>(QStringLiteral("lang_combo"))->setCurrentIndex(1);
    w.switch_language(1);
    w.open_editor_at(w.mapping()->index(9, 1));
    shot(QStringLiteral("07-en-entry-editor"));
    w.cancel_editor();
    show_tooltip(w, w.mapping()->index(3, 3));
    shot(QStringLiteral("07b-en-marked-edit"));
    QToolTip::hideText();
    dialogs.next_name = QStringLiteral("08-en-help");
    w.use_tips();
    dialogs.next_name = QStringLiteral("09-en-upload-success");
    w.upload_config();
    pump(1000);
    shot(QStringLiteral("10-en-after-upload"));
    w.close();
    return 0;
}
