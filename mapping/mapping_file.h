// Mapping files: the module's own report lines, one per preset, as UTF-8
// text (LF or CR LF); lines that begin with "#" are comments. The virtual
// module reads the same files (--presets), so a backup can be replayed.
#pragma once

#include "protocol.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace kestavo {

class MappingFile {
public:
    static constexpr qint64 MAX_BYTES = 1 << 20;

    struct Problem {
        enum Kind {
            None,
            Unreadable,     // detail: the system's reason
            TooBig,         // detail: the size in bytes
            Binary,         // a NUL byte or bytes that are not UTF-8
            NoPresets,      // nothing but comments and blank lines
            NotAReport,     // line: a line that is no preset report
            LengthError,    // line, detail: the field count
            FormatError,    // line
            RangeError,     // line, detail: the number; first_line: its field number
            RepeatedPreset, // line, detail: the preset tag; first_line: where it came first
        };
        Kind kind = None;
        int line = 0;
        int first_line = 0;
        QString detail;
        QString text; // the line as read, for the report check's messages
    };

    struct Contents {
        Problem problem;
        QStringList reports; // the report lines, in file order
    };

    // Reads and checks a whole file; on any problem nothing is returned but
    // the problem.
    static Contents read(const QString& path);

    // The text of a file holding these reports, after a comment naming the
    // program and the date.
    static QByteArray compose(const QStringList& reports, const QString& program,
                              const QString& date);

    // Writes atomically: on failure the old file stays whole, and the reason
    // is returned in *error.
    static bool write(const QString& path, const QByteArray& bytes, QString* error);

    // A report line for a preset's frame values, as the module sends it:
    // "P<n>=" for presets 1 to 4, "P1=" for any other number (the prefix only
    // admits the line; the first field names the preset).
    static QString report_line(const ReportValues& values);
};

} // namespace kestavo
