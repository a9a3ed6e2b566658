// kestavo-cli check: each file read as the window reads it, every bad line
// named (the first MappingFile::MAX_LISTED_PROBLEMS, then how many more) and
// a comment that holds hidden characters warned of, as text or JSON.
#pragma once

#include "mapping_file.h"

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

namespace kestavo {

class CliCheck {
public:
    explicit CliCheck(bool json);

    // The program's exit status: OK, DIFFERENT (problems found) or TROUBLE
    // (a file that could not be read at all).
    int run(const QStringList& files) const;

private:
    // Adds a warning for each comment of a file that holds hidden characters
    // (a terminal's escapes, a reordering mark): to list, or as lines to text.
    void warn_hidden(const QString& path, const QList<MappingFile::KeptLine>& kept,
                     QJsonArray* list, QByteArray* text) const;

    bool json_;
};

} // namespace kestavo
