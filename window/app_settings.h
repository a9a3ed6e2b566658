// The program's settings, read and written in this one place: the program's
// and its makers' names (which choose the settings file) and each value.
// Tests turn on QStandardPaths' test mode, which moves the file aside.
#pragma once

#include <QStringList>

namespace kestavo {

class AppSettings {
public:
    // The names the settings file, the file dialogs and --version go by; set
    // once, before the first setting is read.
    static void set_identity();

    // The files last opened or saved, the latest first.
    static QStringList recent_files();
    static void set_recent_files(const QStringList& files);

    // The folder of the file last chosen in a file dialog.
    static QString last_folder();
    static void set_last_folder(const QString& folder);

    // Light or dark: 0 the system's, 1 light, 2 dark.
    static int appearance();
    static void set_appearance(int choice);
};

} // namespace kestavo
