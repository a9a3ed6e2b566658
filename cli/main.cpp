// kestavo-cli: backs up, restores, compares and checks Kestavo mappings from
// a terminal, with the window's own link, upload and file code.
#include "cli_tool.h"
#include "texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;
using kestavo::CliTool;

namespace {

// The language of the messages: --lang, else the system's (zh or en).
QString language(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--lang=", 7) == 0)
            return QString::fromLocal8Bit(argv[i] + 7);
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QLocale::system().language() == QLocale::Chinese ? u"zh"_s : u"en"_s;
}

int usage_error(const QString& text) {
    std::fprintf(stderr, "kestavo-cli: %s\n", text.toLocal8Bit().constData());
    //% "Try 'kestavo-cli --help'."
    std::fprintf(stderr, "%s\n", qtTrId("cli_try_help").toLocal8Bit().constData());
    return CliTool::TROUBLE;
}

} // namespace

int main(int argc, char** argv) {
    // The sheet's PDF lays out text with Qt's fonts, which need a GUI
    // application; no display is used.
    bool gui = false;
    for (int i = 1; i < argc; ++i)
        gui = gui || std::strcmp(argv[i], "export") == 0;
    if (gui)
        qputenv("QT_QPA_PLATFORM", "offscreen"); // never a display, whatever is set
    std::unique_ptr<QCoreApplication> app(gui ? new QGuiApplication(argc, argv)
                                              : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(u"kestavo-cli"_s);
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

    QCommandLineParser parser;
    //% "Backs up, restores, compares and checks the mapping of a Kestavo module.\n\nCommands:\n  ports                      the serial ports, and the program holding each busy one\n  read PORT [-o FILE]        the module's four presets (hold its button) as a .kmap\n  write PORT FILE            uploads FILE; succeeds only when the module confirms all four\n  diff A B                   differences between two files or ports (exit 0 equal, 1 different, 2 trouble)\n  check FILE...              each problem as FILE:LINE: reason\n  export FILE -o OUT         the mapping sheet as .pdf, .html or .csv"
    parser.setApplicationDescription(qtTrId("cli_description"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption json(u"json"_s,
                                  //% "Output as JSON (ports, read, diff, check)."
                                  qtTrId("cli_option_json"));
    const QCommandLineOption output({u"o"_s, u"output"_s},
                                    //% "Write to FILE (atomically) instead of standard output."
                                    qtTrId("cli_option_output"), u"FILE"_s);
    const QCommandLineOption timeout(u"timeout"_s,
                                     //% "Seconds to wait for the module's presets (default 60)."
                                     qtTrId("cli_option_timeout"), u"S"_s, u"60"_s);
    const QCommandLineOption lang_option(u"lang"_s,
                                         //% "Messages in zh or en (default: the system's)."
                                         qtTrId("cli_option_lang"), u"LANG"_s);
    parser.addOptions({json, output, timeout, lang_option});
    parser.addPositionalArgument(u"command"_s,
                                 //% "ports, read, write, diff, check or export"
                                 qtTrId("cli_argument_command"), u"command [arguments]"_s);
    if (!parser.parse(QCoreApplication::arguments()))
        return usage_error(parser.errorText());
    if (parser.isSet(u"help"_s)) {
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return CliTool::OK;
    }
    if (parser.isSet(u"version"_s)) {
        std::printf("kestavo-cli %s\n", KESTAVO_VERSION);
        return CliTool::OK;
    }
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        //% "a command is needed"
        return usage_error(qtTrId("cli_no_command"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    bool ok = false;
    const int seconds = parser.value(timeout).toInt(&ok);
    if (!ok || seconds <= 0 || seconds > 86400)
        //% "--timeout takes a whole number of seconds from 1 to 86400"
        return usage_error(qtTrId("cli_bad_timeout"));
    CliTool tool(parser.isSet(json));
    //% "wrong number of arguments for %1"
    const QString wrong = qtTrId("cli_wrong_arguments").arg(command);
    if (command == u"ports"_s)
        return rest.isEmpty() ? tool.ports() : usage_error(wrong);
    if (command == u"read"_s)
        return rest.size() == 1 ? tool.read(rest[0], parser.value(output), seconds)
                                : usage_error(wrong);
    if (command == u"write"_s)
        return rest.size() == 2 ? tool.write(rest[0], rest[1]) : usage_error(wrong);
    if (command == u"diff"_s)
        return rest.size() == 2 ? tool.diff(rest[0], rest[1], seconds) : usage_error(wrong);
    if (command == u"check"_s)
        return !rest.isEmpty() ? tool.check(rest) : usage_error(wrong);
    if (command == u"export"_s) {
        if (rest.size() != 1 || !parser.isSet(output))
            return usage_error(wrong);
        return tool.export_sheet(rest[0], parser.value(output));
    }
    //% "unknown command %1"
    return usage_error(qtTrId("cli_unknown_command").arg(command));
}
