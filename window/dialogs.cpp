#include "dialogs.h"

#include "app_settings.h"
#include "visible_names_delegate.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QShortcut>

namespace kestavo {

namespace {
// Box texts are always plain: they can hold text received from the module.
// Ctrl+C copies the text, so that an error can be pasted into a report (Qt's
// box does this only on Windows).
void prepare(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box,
                     [&box] { QGuiApplication::clipboard()->setText(box.text()); });
}

// A file dialog, its names drawn with hidden characters shown; when it
// closes, the window it was opened from is active again (a window manager
// may leave no window active after the dialog's own "replace?" box).
QString ask_file(QFileDialog& dialog, QWidget* parent) {
    VisibleNamesDelegate::install(dialog);
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (parent)
        parent->window()->activateWindow();
    if (!chosen)
        return {};
    QString file = dialog.selectedFiles().constFirst();
    AppSettings::set_last_folder(QFileInfo(file).absolutePath());
    return file;
}

// The folder a file dialog starts in when no file of the owner's says one:
// the one last used, while it is there, else the home folder.
QString last_folder() {
    const QString last = QFileInfo(AppSettings::last_folder()).canonicalFilePath();
    // Never the system's own trees: Qt's dialog reads the files it lists to
    // tell their types, and a read of /proc/kmsg never ends.
    for (const QString& system :
         {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev")})
        if (last == system || last.startsWith(system + u'/'))
            return QDir::homePath();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
}

void show_box(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    prepare(box);
    box.exec();
}
} // namespace

void MessageBoxDialogs::information(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Information, parent, title, text);
}

void MessageBoxDialogs::warning(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Warning, parent, title, text);
}

void MessageBoxDialogs::error(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Critical, parent, title, text);
}

bool MessageBoxDialogs::question(QWidget* parent, const QString& title, const QString& text,
                                 bool default_yes) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    prepare(box);
    box.setDefaultButton(default_yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Dialogs::Unsaved MessageBoxDialogs::ask_unsaved(QWidget* parent, const QString& title,
                                                const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    prepare(box);
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Unsaved::Save;
    case QMessageBox::Discard:
        return Unsaved::Discard;
    default:
        return Unsaved::Cancel;
    }
}

std::optional<int> MessageBoxDialogs::ask_step(QWidget* parent, const QString& title,
                                               const QString& label, int value) {
    bool ok = false;
    const int step = QInputDialog::getInt(parent, title, label, value, -255, 255, 1, &ok);
    return ok ? std::optional<int>(step) : std::nullopt;
}

QString MessageBoxDialogs::open_file_name(QWidget* parent, const QString& title,
                                          const QString& filter, const QString& folder) {
    QFileDialog dialog(parent, title, folder.isEmpty() ? last_folder() : folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ask_file(dialog, parent);
}

QString MessageBoxDialogs::save_file_name(QWidget* parent, const QString& title,
                                          const QString& suggested, const QString& filter) {
    // A bare name goes into the folder last used.
    const QString start =
        QFileInfo(suggested).isAbsolute() ? suggested : QDir(last_folder()).filePath(suggested);
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog asks about overwriting the file of the name it returns.
    // A name typed without a suffix gets the chosen filter's (".kmap" for a
    // mapping; ".html" when the owner picked HTML).
    const auto suffix_of = [](const QString& name_filter) {
        static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
        const QRegularExpressionMatch m = suffix.match(name_filter);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("kmap");
    };
    dialog.setDefaultSuffix(suffix_of(filter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffix_of](const QString& chosen) {
                         dialog.setDefaultSuffix(suffix_of(chosen));
                     });
    return ask_file(dialog, parent);
}

std::optional<QString> MessageBoxDialogs::ask_text(QWidget* parent, const QString& title,
                                                   const QString& label, const QString& text) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    return ok ? std::optional<QString>(answer) : std::nullopt;
}

bool MessageBoxDialogs::print(QWidget* parent,
                              const std::function<void(QPagedPaintDevice*)>& paint) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(&printer);
    return true;
}

} // namespace kestavo
