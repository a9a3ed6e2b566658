// kestavo-editor: edits and uploads the CV-to-MIDI mapping of a Kestavo module.
#include "editable_serial_viewer.h"
#include "port_list.h"
#include "virtual_module_registry.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestavo-editor"));
    QApplication::setOrganizationName(QStringLiteral("kestavo"));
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
    window.open_arguments(QApplication::arguments()); // kestavo-editor FILE

    return app.exec();
}
