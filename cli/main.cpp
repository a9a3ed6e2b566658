// kestavo-cli: backs up, restores, compares and checks Kestavo mappings from
// a terminal, with the window's own link, upload and file code.
#include "cli_arguments.h"
#include "cli_tool.h"
#include "program_names.h"
#include "texts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;
using kestavo::CliArguments;
using kestavo::CliTool;

namespace {

// The language of the messages: the last --lang, else the system's (zh or en).
QString language(int argc, char** argv) {
    QString chosen;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lang=", 7) == 0)
            chosen = QString::fromLocal8Bit(argv[i] + 7);
        else if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc)
            chosen = QString::fromLocal8Bit(argv[++i]);
    }
    if (!chosen.isNull())
        return chosen;
    return QLocale::system().language() == QLocale::Chinese ? u"zh"_s : u"en"_s;
}

int usage_error(const QString& text) {
    std::fprintf(stderr, "kestavo-cli: %s\n",
                 kestavo::visible_controls(text).toLocal8Bit().constData());
    //% "Try 'kestavo-cli --help'."
    std::fprintf(stderr, "%s\n", qtTrId("cli_try_help").toLocal8Bit().constData());
    return CliTool::TROUBLE;
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_UNIX
    // A reader of the output that went away (| head, | true) makes a write
    // fail, which the commands say (exit 2); it never kills them silently.
    ::signal(SIGPIPE, SIG_IGN);
#endif
    // The sheet's PDF lays out text with Qt's fonts, which need a GUI
    // application; no display is used.
    bool gui = false;
    for (int i = 1; i < argc; ++i)
        gui = gui || std::strcmp(argv[i], "export") == 0;
    if (gui)
        qputenv("QT_QPA_PLATFORM", "offscreen"); // never a display, whatever is set
    std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv)
                                              : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(kestavo::cli_program());
    QCoreApplication::setOrganizationName(u"kestavo"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTAVO_VERSION));
    const QString lang = language(argc, argv);
    kestavo::install_texts(lang == u"zh"_s ? u"zh_CN"_s : u"en"_s, app.get());
    if (lang == u"zh"_s) {
        // Qt's own lines of the help ("Options:") in Chinese too, where the
        // system has Qt's translations.
        auto* qt_texts = new QTranslator(app.get());
        if (qt_texts->load(u"qtbase_zh_CN"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt_texts);
    }
    if (lang != u"zh"_s && lang != u"en"_s)
        //% "--lang takes zh or en"
        return usage_error(qtTrId("cli_bad_lang"));

    const CliArguments a = CliArguments::parse(QCoreApplication::arguments());
    switch (a.action) {
    case CliArguments::UsageError:
        return usage_error(a.error);
    case CliArguments::Help:
        std::fputs(a.help_text.toLocal8Bit().constData(), stdout);
        return CliTool::OK;
    case CliArguments::Version:
        std::printf("kestavo-cli %s\n", KESTAVO_VERSION);
        return CliTool::OK;
    case CliArguments::Run:
        break;
    }
    CliTool tool(a.json);
    const QStringList& rest = a.rest;
    if (a.command == u"ports"_s)
        return tool.ports();
    if (a.command == u"read"_s)
        return tool.read(rest[0], a.output, a.seconds);
    if (a.command == u"write"_s)
        return tool.write(rest[0], rest[1]);
    if (a.command == u"diff"_s)
        return tool.diff(rest[0], rest[1], a.seconds);
    if (a.command == u"check"_s)
        return tool.check(rest);
    if (a.command == u"history"_s)
        return rest.isEmpty() ? tool.history(a.module) : tool.history_show(rest[1], a.output);
    return tool.export_sheet(rest[0], a.output);
}
