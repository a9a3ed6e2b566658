#include "help_actions.h"

#include "dialogs.h"
#include "language.h"
#include "texts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace kestavo {

using namespace Qt::StringLiterals;

HelpActions::HelpActions(Dialogs& dialogs, Language& language, QString history_root,
                         QWidget* window)
    : QObject(window), dialogs_(dialogs), language_(language),
      history_root_(std::move(history_root)), window_(window) {
    connect(&language_, &Language::changed, this, &HelpActions::retranslate);
}

QString HelpActions::guide_text(const QString& locale) {
    QFile file(u":/guide/guide_"_s + locale + u".md"_s);
    if (!file.open(QIODevice::ReadOnly))
        file.setFileName(u":/guide/guide_en.md"_s); // a language without its own guide
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void HelpActions::show_guide() {
    if (!guide_) {
        // A window of its own, not modal: the owner reads it beside the
        // table. It is the main window's, and goes with it.
        guide_ = new QDialog(window_);
        guide_->setObjectName(u"guide_dialog"_s);
        guide_->setAttribute(Qt::WA_DeleteOnClose);
        browser_ = new QTextBrowser(guide_);
        browser_->setObjectName(u"guide_text"_s);
        browser_->setOpenLinks(false); // the guide links nowhere
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, guide_);
        connect(buttons, &QDialogButtonBox::rejected, guide_, &QDialog::close);
        auto* layout = new QVBoxLayout(guide_);
        layout->addWidget(browser_);
        layout->addWidget(buttons);
        // As much of the screen as reading needs, and never more than it has.
        const QRect room = window_->screen()->availableGeometry();
        guide_->resize(std::min(720, room.width() - 40), std::min(640, room.height() - 60));
        retranslate();
    }
    guide_->show();
    guide_->raise();
    guide_->activateWindow();
    browser_->setFocus(); // the arrows and Page keys scroll it
}

QString HelpActions::about_text() const {
    //% "Kestavo Mapping Edit & Upload Tool, version {version}\n\nLicence: proprietary; all rights reserved.\nBuilt with Qt {qt_build}; running on Qt {qt}.\n\nSettings: {settings}\nModule history: {history}"
    return fill_placeholders(
        qtTrId("about_text"),
        {{u"version"_s, QCoreApplication::applicationVersion()},
         {u"qt_build"_s, QStringLiteral(QT_VERSION_STR)},
         {u"qt"_s, QString::fromLatin1(qVersion())},
         // Paths from the environment: a line break in one would make a
         // line of its own in the box.
         {u"settings"_s, visible_controls(QDir::toNativeSeparators(QSettings().fileName()))},
         {u"history"_s, visible_controls(QDir::toNativeSeparators(history_root_))}});
}

void HelpActions::show_about() {
    //% "About"
    dialogs_.information(window_, qtTrId("about_title"), about_text());
}

void HelpActions::retranslate() {
    if (!guide_)
        return;
    //% "User Guide"
    guide_->setWindowTitle(qtTrId("guide_title"));
    browser_->setMarkdown(guide_text(Language::locale_name(language_.code())));
}

} // namespace kestavo
