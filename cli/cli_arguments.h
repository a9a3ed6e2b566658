// The command line as kestavo-cli reads it: options, the command and its
// arguments, checked before anything is opened or asked of the owner.
#pragma once

#include <QString>
#include <QStringList>

namespace kestavo {

struct CliArguments {
    enum Action { Run, Help, Version, UsageError };
    Action action = UsageError;
    QString error;     // UsageError: what is wrong
    QString help_text; // Help: the text to print
    QString command;   // Run: ports, read, write, diff, check, export or history
    QStringList rest;  // Run: the command's arguments, as many as it takes
    QString output;    // -o FILE, empty when not given
    QString module;    // --module ID (history), empty when not given
    bool json = false;
    int seconds = 60;

    // arguments[0] is the program's name, as QCoreApplication gives them.
    static CliArguments parse(const QStringList& arguments);
};

} // namespace kestavo
