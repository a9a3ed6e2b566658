// kestavo-editor: edits and uploads the CV-to-MIDI mapping of a Kestavo module.
#include "app_settings.h"
#include "editable_serial_viewer.h"
#include "language.h"
#include "port_list.h"
#include "virtual_module_registry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// The program's options, described in the current language.
void describe(QCommandLineParser& parser) {
    //% "Edits the CV-to-MIDI mapping of a Kestavo module and uploads it over USB."
    parser.setApplicationDescription(qtTrId("editor_description"));
    parser.addHelpOption();
    parser.addVersionOption();
    //% "A mapping file (.kmap) to open."
    parser.addPositionalArgument(QStringLiteral("file"), qtTrId("editor_file_argument"),
                                 QStringLiteral("[file]"));
}

} // namespace

int main(int argc, char** argv) {
    {
        // --help and --version are answered before any window exists, so
        // that they need no display; the help is in the system's language.
        QCoreApplication probe(argc, argv);
        kestavo::AppSettings::set_identity();
        const kestavo::Language texts(kestavo::Language::system_code());
        QCommandLineParser parser;
        describe(parser);
        (void)parser.parse(QCoreApplication::arguments()); // the window's errors come below
        if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
            std::fputs(qPrintable(parser.helpText()), stdout);
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                        qPrintable(QCoreApplication::applicationVersion()));
            return 0;
        }
    }

    QApplication app(argc, argv); // takes its own options (-platform, -style ...)
    kestavo::AppSettings::set_identity();
    QCommandLineParser parser;
    {
        const kestavo::Language texts(kestavo::Language::system_code());
        describe(parser);
        parser.process(app); // an unknown option ends the program with its reason
        if (parser.positionalArguments().size() > 1) {
            //% "Only one mapping file can be opened."
            std::fprintf(stderr, "%s\n", qPrintable(qtTrId("editor_one_file")));
            return 1;
        }
    }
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
    window.show();
    window.open_arguments(QStringList{QCoreApplication::applicationFilePath()} +
                          parser.positionalArguments()); // kestavo-editor FILE

    return app.exec();
}
