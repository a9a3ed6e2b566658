// kestavo-editor: edits and uploads the CV-to-MIDI mapping of a Kestavo module.
#include "editable_serial_viewer.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestavo-editor"));
    kestavo::EditableSerialViewer window;
    window.show();
    return app.exec();
}
