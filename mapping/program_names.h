// The programs' names, said once: the editor's names the settings and data
// folders (kestavo-cli shares its module history), and each program names
// itself in the files it writes and in its messages.
#pragma once

#include <QString>

namespace kestavo {

inline QString editor_program() {
    return QStringLiteral("kestavo-editor");
}
inline QString cli_program() {
    return QStringLiteral("kestavo-cli");
}

} // namespace kestavo
