#include "cli_arguments.h"

#include <QCommandLineParser>

namespace kestavo {

using namespace Qt::StringLiterals;

CliArguments CliArguments::parse(const QStringList& arguments) {
    CliArguments out;
    QCommandLineParser parser;
    //% "Backs up, restores, compares and checks the mapping of a Kestavo module.\n\nCommands:\n  ports                      the serial ports, and the program holding each busy one\n  read PORT [-o FILE]        the module's four presets (hold its button) as a .kmap\n  write PORT FILE            uploads FILE; succeeds only when the module confirms all four\n  diff A B                   differences between two files or ports (exit 0 equal, 1 different)\n  check FILE...              each bad line's problem as FILE:LINE: reason (at most 100 a file, then a count)\n  export FILE -o OUT         the mapping sheet as .pdf, .html or .csv\n  history [--module ID]      what each module held: every set read and every upload it confirmed\n  history show ENTRY [-o FILE]  one entry of the history as a .kmap\n\nExit status: 0 success, 1 different or problems found, 2 trouble (arguments, files), 3 the port (absent, busy, failed), 4 the module (no full set in time, not every preset confirmed), 130 interrupted."
    parser.setApplicationDescription(qtTrId("cli_description"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption json(u"json"_s,
                                  //% "Output as JSON (ports, read, diff, check, history)."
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
    const QCommandLineOption module(u"module"_s,
                                    //% "Only this module's history (its identity or folder)."
                                    qtTrId("cli_option_module"), u"ID"_s);
    parser.addOptions({json, output, timeout, lang_option, module});
    parser.addPositionalArgument(u"command"_s,
                                 //% "ports, read, write, diff, check, export or history"
                                 qtTrId("cli_argument_command"),
                                 //% "command [arguments]"
                                 qtTrId("cli_command_syntax"));
    if (!parser.parse(arguments)) {
        out.error = parser.errorText();
        return out;
    }
    if (parser.isSet(u"help"_s)) {
        out.action = Help;
        out.help_text = parser.helpText();
        return out;
    }
    if (parser.isSet(u"version"_s)) {
        out.action = Version;
        return out;
    }
    const QStringList args = parser.positionalArguments();
    if (args.isEmpty()) {
        //% "a command is needed"
        out.error = qtTrId("cli_no_command");
        return out;
    }
    out.command = args.first();
    out.rest = args.mid(1);
    bool ok = false;
    out.seconds = parser.value(timeout).toInt(&ok);
    if (!ok || out.seconds <= 0 || out.seconds > 86400) {
        //% "--timeout takes a whole number of seconds from 1 to 86400"
        out.error = qtTrId("cli_bad_timeout");
        return out;
    }
    out.json = parser.isSet(json);
    out.output = parser.value(output);
    out.module = parser.value(module);
    const qsizetype n = out.rest.size();
    bool fits = false;
    if (out.command == u"ports"_s) {
        fits = n == 0;
    } else if (out.command == u"read"_s) {
        fits = n == 1;
    } else if (out.command == u"write"_s || out.command == u"diff"_s) {
        fits = n == 2;
    } else if (out.command == u"check"_s) {
        fits = n > 0;
    } else if (out.command == u"export"_s) {
        fits = n == 1 && parser.isSet(output);
    } else if (out.command == u"history"_s) {
        fits = n == 0 || (n == 2 && out.rest[0] == u"show"_s);
    } else {
        //% "unknown command %1"
        out.error = qtTrId("cli_unknown_command").arg(out.command);
        return out;
    }
    if (!fits) {
        //% "wrong number of arguments for %1"
        out.error = qtTrId("cli_wrong_arguments").arg(out.command);
        return out;
    }
    out.action = Run;
    return out;
}

} // namespace kestavo
