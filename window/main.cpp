// kestavo-editor: edits and uploads the CV-to-MIDI mapping of a Kestavo module.
#include "app_settings.h"
#include "editable_serial_viewer.h"
#include "language.h"
#include "port_list.h"
#include "virtual_module_registry.h"
#include "window_placement.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The program's options, described in the current language.
void describe(QCommandLineParser& parser) {
    //% "Edits the CV-to-MIDI mapping of a Kestavo module and uploads it over USB."
    parser.setApplicationDescription(qtTrId("editor_description"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        //% "file"
        qtTrId("editor_file_name"),
        //% "A mapping file (.kmap) to open."
        qtTrId("editor_file_argument"),
        //% "[file]"
        qtTrId("editor_file_syntax"));
}

// The arguments without the options QApplication takes for itself
// (-platform offscreen, -style fusion, ...), so that the rest can be checked
// before any window system is reached.
QStringList without_qt_options(const QStringList& arguments) {
    static const QStringList WITH_VALUE = {u"platform"_s,
                                           u"platformpluginpath"_s,
                                           u"platformtheme"_s,
                                           u"plugin"_s,
                                           u"qwindowgeometry"_s,
                                           u"qwindowicon"_s,
                                           u"qwindowtitle"_s,
                                           u"display"_s,
                                           u"geometry"_s,
                                           u"style"_s,
                                           u"stylesheet"_s,
                                           u"session"_s,
                                           u"title"_s,
                                           u"icon"_s,
                                           u"name"_s};
    static const QStringList FLAGS = {u"reverse"_s, u"nograb"_s,      u"dograb"_s,
                                      u"sync"_s,    u"widgetcount"_s, u"testability"_s};
    QStringList out;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == 0 || !options || !a.startsWith(u'-') || a == u"-"_s) {
            out << a;
            continue;
        }
        if (a == u"--"_s) {
            options = false;
            out << a;
            continue;
        }
        QString name = a.sliced(a.startsWith(u"--"_s) ? 2 : 1);
        const bool has_value = name.contains(u'=');
        name = name.section(u'=', 0, 0);
        if (WITH_VALUE.contains(name)) {
            if (!has_value)
                ++i; // and its value
            continue;
        }
        if (!FLAGS.contains(name))
            out << a;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QStringList files; // the file to open, if any
    {
        // --help and --version are answered before any window exists, so
        // that they need no display; the help is in the system's language.
        QCoreApplication probe(argc, argv);
        kestavo::AppSettings::set_identity();
        const kestavo::Language texts(kestavo::Language::system_code());
        QCommandLineParser parser;
        describe(parser);
        const bool parsed = parser.parse(without_qt_options(QCoreApplication::arguments()));
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                        qPrintable(QCoreApplication::applicationVersion()));
            return 0;
        }
        // A wrong option or two files end the program here, with no display.
        if (!parsed) {
            std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(parser.errorText()));
            return 1;
        }
        files = parser.positionalArguments();
        if (files.size() > 1) {
            //% "Only one mapping file can be opened."
            std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(qtTrId("editor_one_file")));
            return 1;
        }
    }

    QApplication app(argc, argv); // takes its own options (-platform, -style ...)
    kestavo::AppSettings::set_identity();
    kestavo::ViewerOptions options;
    // The platform's ports, then the virtual modules running for this user.
    options.enumerate_ports = [] {
        QList<kestavo::PortInfo> ports = kestavo::enumerate_ports();
        const QStringList names = kestavo::port_names(ports);
        for (const kestavo::PortInfo& module : kestavo::list_virtual_module_ports())
            if (!names.contains(module.name))
                ports << module;
        return ports;
    };
#ifdef Q_OS_LINUX
    // Serial devices appear in /dev, virtual modules in their registry.
    const QString registry = kestavo::virtual_registry_dir();
    options.watch_paths = {QStringLiteral("/dev"), registry, QFileInfo(registry).path()};
#endif
    kestavo::EditableSerialViewer window(options);
    kestavo::place_on_screen(window);
    window.show();
    // Once framed, placed again with the frame's real size.
    QTimer::singleShot(300, &window, [&window] { kestavo::place_on_screen(window); });
    window.open_arguments(QStringList{QCoreApplication::applicationFilePath()} +
                          files); // kestavo-editor FILE

    return app.exec();
}
