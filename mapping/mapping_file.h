// Mapping files: the module's own report lines, one per preset, as UTF-8
// text (LF or CR LF); lines that begin with "#" are comments. The virtual
// module reads the same files (--presets), so a backup can be replayed.
//
// A file is a whole mapping of the module: presets 1 to 4, each at most
// once, every value in the range the editors accept. Comment lines and blank
// lines are kept, each with the preset whose line follows it, so that a save
// writes them back beside the same preset.
#pragma once

#include "config_store.h"
#include "protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kestavo {

class MappingFile {
public:
    // What the owner may open: at most MAX_BYTES of lines of their own
    // (comments, blank lines). The tool's own lines (its header, the reports,
    // the names) come on top, so that a file the tool wrote always opens.
    static constexpr qint64 MAX_BYTES = 1 << 20;
    static constexpr qint64 TOOL_BYTES = 64 << 10;
    static constexpr int FIRST_PRESET = kestavo::FIRST_PRESET;
    static constexpr int LAST_PRESET = kestavo::LAST_PRESET;

    struct Problem {
        enum Kind {
            None,
            Unreadable,     // detail: the system's reason
            NotRegular,     // a directory, a pipe, a device: never read
            TooBig,         // detail: the size in bytes
            Binary,         // a NUL byte or bytes that are not UTF-8
            NoPresets,      // nothing but comments and blank lines
            NotAReport,     // line: a line that is no preset report
            LengthError,    // line, detail: the field count
            FormatError,    // line
            RangeError,     // line, detail: the number; first_line: its field number
            RepeatedPreset, // line, detail: the preset tag; first_line: where it came first
            PresetNumber,   // line, detail: the preset tag (not P1 to P4)
            ValueRange,     // line, detail: the value; cv (1..8), field (0 channel,
                            // 1 type, 2 parameter)
            NameTooLong,    // line: a name line whose name is longer than MAX_NAME
            NameLineBreak,  // line: a name line holding a line break character
            NameControl,    // line, detail: the control character, as U+XXXX
        };
        Kind kind = None;
        int line = 0;
        int first_line = 0;
        QString detail;
        QString text; // the line as read, for the report check's messages
        int cv = 0;
        int field = -1;
    };

    // A line that is not a report (a comment or a blank line), kept for the
    // next save beside the preset whose report follows it (0: none follows;
    // HEAD: above the file's first report, where it stays).
    static constexpr int HEAD = -1;
    // A name line ("#@name P1 = Live set A") is kept as such: a save writes
    // the name as it is then in its place (or drops the line with the name).
    struct KeptLine {
        QString text;
        int before_preset = 0;
        std::optional<NameKey> name; // a name line's place
        friend bool operator==(const KeptLine&, const KeptLine&) = default;
    };

    // The problems of a file listed at most; the rest are counted.
    static constexpr int MAX_LISTED_PROBLEMS = 100;
    struct Contents {
        Problem problem; // the first; None for a sound file
        // Every line's problem, the first MAX_LISTED_PROBLEMS of them: the
        // reading goes on past a bad line (which then holds nothing), so that
        // one check names them all. A file that cannot be read at all (or is
        // binary, or too big) has its one problem.
        QList<Problem> problems;
        int problem_count = 0;
        QStringList reports;    // the report lines, in file order
        QList<KeptLine> kept;   // comments and blank lines, in file order
        QByteArray fingerprint; // of the bytes read, to see a later change on disk
        Names names;            // from the name lines (the last line of a place wins)
    };

    // Names: at most MAX_NAME characters, any text but line breaks. Written
    // in a file as comment lines, so that older versions and the module's
    // report grammar pass over them:
    //   #@name P1 = Live set A
    //   #@name P1 CV3 = Filter env
    // (the name is the rest of the line, byte for byte).
    // The rule itself is the fields' (fields::read_name).
    static constexpr int MAX_NAME = fields::MAX_NAME;
    using NameCheck = fields::NameCheck;
    static NameCheck check_name(const QString& name) { return fields::check_name(name); }
    static qsizetype first_control(QStringView text) { return fields::first_control(text); }
    // "U+001B": a character as the owner's messages name it.
    static QString code_point(QChar c);
    static QString name_line(const NameKey& key, const QString& name);
    // The place and name of a name line, or nullopt for any other line.
    static std::optional<std::pair<NameKey, QString>> read_name_line(const QString& line);

    // The whole mapping as a file holds it: presets 1 to 4 by number, names.
    struct Mapping {
        std::map<std::int64_t, QList<CvEntry>> presets;
        Names names;
    };
    static Mapping mapping_of(const Contents& contents);

    // A problem's reason in the current language, without the file's name
    // and line ("CV3 MIDI channel is 17, outside 1-16").
    static QString reason(const Problem& problem);

    // Which values a file may hold: those the editors accept, or, for what
    // a module itself held (the module history), any value a frame carries
    // (0 to 255: a module may report a channel of 40).
    enum class Values { Editor, Module };

    // Reads and checks a whole file; on any problem nothing is returned but
    // the problem. Only a regular file (or a link to one) is read: a pipe or
    // a device could make the read wait for ever.
    static Contents read(const QString& path, Values values = Values::Editor);
    // The same for a file's bytes as read.
    static Contents parse(QByteArray bytes, Values values = Values::Editor);

    // The text of a file holding these reports (presets 1 to 4, in that
    // order), after a comment naming the program and the date, with the kept
    // lines of the file it was read from in their places.
    // Names are written in their name lines' places; a new name goes just
    // before its preset's report (after the file's end for a preset not saved).
    static QByteArray compose(const QStringList& reports, const QString& program,
                              const QString& date, const QList<KeptLine>& kept = {},
                              const Names& names = {});

    // Writes atomically: on failure the old file stays whole, and the reason
    // is returned in *error.
    static bool write(const QString& path, const QByteArray& bytes, QString* error);

    // The fingerprint of a file as it is on disk now; empty when it cannot be
    // read (gone, or not a regular file).
    static QByteArray fingerprint_of(const QString& path);
    static QByteArray fingerprint(const QByteArray& bytes);

    // A report line for a preset's frame values, as the module sends it:
    // "P<n>=" for presets 1 to 4, "P1=" for any other number (the prefix only
    // admits the line; the first field names the preset).
    static QString report_line(const ReportValues& values);

    // The rule of what a file may hold for a preset, for reading and for
    // saving alike: presets 1 to 4, eight entries, every value in its range.
    // A problem names the preset (detail: its tag, or the value with cv and
    // field); kind None when the preset may be written.
    static Problem check_preset(std::int64_t preset, const QList<CvEntry>& entries,
                                Values values = Values::Editor);
};

} // namespace kestavo
