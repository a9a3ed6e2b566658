#include "mapping_file.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringConverter>

#include "safe_file.h"
#include "texts.h"

#include <set>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
// The first line of every file this program writes; a save writes it anew
// instead of keeping the old one.
const QString HEADER_START = u"# Kestavo mapping, saved by "_s;
} // namespace

QByteArray MappingFile::fingerprint(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray MappingFile::fingerprint_of(const QString& path) {
    QFile file;
    QString error;
    if (SafeFile::open_for_reading(file, path, &error) != SafeFile::Opened::Ok)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

MappingFile::Contents MappingFile::read(const QString& path, Values values) {
    Contents out;
    Problem& p = out.problem;
    QFile file;
    QString error;
    // A name the system's encoding (UTF-8) cannot spell arrives with U+FFFD
    // in place of its bytes, and no file has that name.
    if (path.contains(QChar::ReplacementCharacter)) {
        //% "the file's name is not valid UTF-8, so it cannot be opened by name; rename it"
        p = {Problem::Unreadable, 0, 0, qtTrId("file_reason_name_not_utf8"), {}};
        return out;
    }
    switch (SafeFile::open_for_reading(file, path, &error)) {
    case SafeFile::Opened::NotRegular:
        p.kind = Problem::NotRegular;
        return out;
    case SafeFile::Opened::Failed:
        p = {Problem::Unreadable, 0, 0, error, {}};
        return out;
    case SafeFile::Opened::Ok:
        break;
    }
    if (file.size() > MAX_BYTES + TOOL_BYTES) {
        p = {Problem::TooBig, 0, 0, QString::number(file.size()), {}};
        return out;
    }
    // A file that grew since its size was read is caught by parse().
    return parse(file.read(MAX_BYTES + TOOL_BYTES + 1), values);
}

MappingFile::Contents MappingFile::parse(QByteArray bytes, Values values) {
    Contents out;
    Problem& p = out.problem;
    if (bytes.size() > MAX_BYTES + TOOL_BYTES) {
        p = {Problem::TooBig, 0, 0, QString::number(bytes.size()), {}};
        return out;
    }
    out.fingerprint = fingerprint(bytes);
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3); // a byte order mark some editors write
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoder is lazy: only a conversion to a string decodes, and only
    // then does it know of bytes that are not UTF-8.
    static_cast<void>(QString(strict.decode(bytes)));
    if (bytes.contains('\0') || strict.hasError()) {
        p.kind = Problem::Binary;
        return out;
    }
    // A line's problem is noted and the line passed over.
    const auto note = [&out](Problem problem) {
        if (out.problem_count++ == 0)
            out.problem = problem;
        if (out.problems.size() < MAX_LISTED_PROBLEMS)
            out.problems << std::move(problem);
    };
    QHash<QString, int> seen;
    std::map<NameKey, qsizetype> name_lines; // each place's name line, in out.kept
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the line feed that ends the last line
    qsizetype waiting = 0;  // kept lines that wait for the preset after them
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = decode_line(lines[i]); // drops a BOM and the CR
        if (line.isEmpty() || line.startsWith(u'#')) {
            if (i == 0 && line.startsWith(HEADER_START))
                continue; // written anew by every save
            QByteArray raw = lines[i];
            // Every CR at the end goes with the line's end: a save writes LF
            // ends, and a CR left there would be read as one the next time.
            while (raw.endsWith('\r'))
                raw.chop(1);
            // A comment is kept byte for byte, not trimmed.
            KeptLine kept{line.isEmpty() ? QString() : QString::fromUtf8(raw), 0, {}};
            if (const auto named = read_name_line(kept.text)) {
                switch (check_name(named->second)) {
                case NameCheck::TooLong:
                    note({Problem::NameTooLong, i + 1, 0, {}, line});
                    continue;
                case NameCheck::LineBreak:
                    note({Problem::NameLineBreak, i + 1, 0, {}, line});
                    continue;
                case NameCheck::Unwritable: // a text file never holds one
                    note({Problem::Binary, i + 1, 0, {}, line});
                    continue;
                case NameCheck::Control:
                    note({Problem::NameControl, i + 1, 0,
                          code_point(named->second[first_control(named->second)]), line});
                    continue;
                case NameCheck::Ok:
                    break;
                }
                // The last line of a place is its name; an earlier one stays
                // in the file as the comment it now is.
                if (const auto it = name_lines.find(named->first); it != name_lines.end())
                    out.kept[it->second].name.reset();
                name_lines[named->first] = out.kept.size();
                kept.name = named->first;
                out.names[named->first] = named->second;
            }
            out.kept.append(kept);
            continue;
        }
        const int number = i + 1;
        const ReportCheck c = check_report(line);
        switch (c.outcome) {
        case ReportCheck::Report:
            break;
        case ReportCheck::NotReport:
            note({Problem::NotAReport, number, 0, {}, line});
            continue;
        case ReportCheck::LengthError:
            note({Problem::LengthError, number, 0, QString::number(c.field_count), line});
            continue;
        case ReportCheck::FormatError:
            note({Problem::FormatError, number, 0, {}, line});
            continue;
        case ReportCheck::RangeError:
            note({Problem::RangeError, number, c.bad_field, c.bad_number, line});
            continue;
        }
        const std::int64_t preset = c.values[0];
        const QString tag = preset_tag(preset);
        if (Problem rule = check_preset(preset, report_entries(c.values), values);
            rule.kind != Problem::None) {
            rule.line = number;
            rule.text = line;
            note(std::move(rule));
            continue;
        }
        if (const auto it = seen.constFind(tag); it != seen.constEnd()) {
            note({Problem::RepeatedPreset, number, *it, tag, line});
            continue;
        }
        // Lines above the first report are the file's own head and stay at
        // the top; later ones travel with the preset after them.
        const int owner = out.reports.isEmpty() ? HEAD : int(preset);
        seen.insert(tag, number);
        for (; waiting < out.kept.size(); ++waiting)
            out.kept[waiting].before_preset = owner;
        out.reports << line;
    }
    if (out.problem_count > 0)
        return out;
    if (out.reports.isEmpty()) {
        p.kind = Problem::NoPresets;
        return out;
    }
    // The owner's own lines are what the size limit is for.
    qint64 own = 0;
    for (const KeptLine& k : out.kept)
        if (!k.name)
            own += k.text.toUtf8().size() + 1;
    if (own > MAX_BYTES)
        p = {Problem::TooBig, 0, 0, QString::number(bytes.size()), {}};
    return out;
}

MappingFile::Problem MappingFile::check_preset(std::int64_t preset, const QList<CvEntry>& entries,
                                               Values values) {
    Problem p;
    if (preset < FIRST_PRESET || preset > LAST_PRESET) {
        p.kind = Problem::PresetNumber;
        p.detail = preset_tag(preset);
        return p;
    }
    for (int cv = 0; cv < entries.size(); ++cv)
        for (int field = 0; field < fields::COUNT; ++field)
            if (const std::int64_t value = fields::get(entries[cv], field);
                values == Values::Module ? !fits_frame_byte(value)
                                         : !fields::in_range(field, value)) {
                p.kind = Problem::ValueRange;
                p.detail = QString::number(value);
                p.cv = cv + 1;
                p.field = field;
                return p;
            }
    return p;
}

QString MappingFile::code_point(QChar c) {
    return u"U+%1"_s.arg(uint(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
}

QString MappingFile::name_line(const NameKey& key, const QString& name) {
    return u"#@name "_s + place_text(key) + u" = "_s + name;
}

std::optional<std::pair<NameKey, QString>> MappingFile::read_name_line(const QString& line) {
    // "#@name P<1-4>[ CV<1-8>] = <name>", exactly so; anything else is a
    // comment like any other.
    static const QString START = u"#@name P"_s;
    if (!line.startsWith(START) || line.size() < START.size() + 4)
        return std::nullopt;
    qsizetype at = START.size();
    const int preset = line[at].digitValue();
    if (preset < FIRST_PRESET || preset > LAST_PRESET || line[at].unicode() > 0x7f)
        return std::nullopt;
    ++at;
    int cv = 0;
    if (QStringView(line).sliced(at).startsWith(u" CV")) {
        at += 3;
        if (at >= line.size() || line[at].unicode() > 0x7f || line[at].digitValue() < 1 ||
            line[at].digitValue() > CV_COUNT)
            return std::nullopt;
        cv = line[at].unicode() - u'0';
        ++at;
    }
    if (!QStringView(line).sliced(at).startsWith(u" = "))
        return std::nullopt;
    const QString name = line.sliced(at + 3);
    if (name.trimmed().isEmpty())
        return std::nullopt; // no name: a comment
    return std::pair{NameKey{preset, cv}, name};
}

MappingFile::Mapping MappingFile::mapping_of(const Contents& contents) {
    Mapping out;
    for (const QString& report : contents.reports) {
        const ReportCheck c = check_report(report);
        if (c.outcome != ReportCheck::Report)
            continue;
        out.presets[c.values[0]] = report_entries(c.values);
    }
    out.names = contents.names;
    return out;
}

QByteArray MappingFile::compose(const QStringList& reports, const QString& program,
                                const QString& date, const QList<KeptLine>& kept,
                                const Names& names) {
    // The reports in preset order; each preset's kept lines come before it,
    // and those of a preset no longer saved come before the next one saved.
    QList<std::pair<int, QString>> ordered;
    for (const QString& r : reports) {
        const ReportCheck c = check_report(r);
        ordered.append({c.outcome == ReportCheck::Report ? int(c.values[0]) : 0, r});
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray text =
        "# Kestavo mapping, saved by " + program.toUtf8() + " on " + date.toUtf8() + "\n";
    std::set<NameKey> named;  // names written so far
    std::set<NameKey> placed; // names that have a line of their own in the file
    for (const KeptLine& line : kept)
        if (line.name && names.contains(*line.name))
            placed.insert(*line.name);
    // A kept line as it is, or a name line with the name as it is now (none:
    // the line goes; a second line of the same place goes too).
    const auto put = [&](const KeptLine& line) {
        if (!line.name) {
            // An earlier line of a place that a later line names stays the
            // comment it is only while the place's name line still follows
            // it: after the name is written, or once it is cleared, a reopen
            // would take it for the name.
            if (const auto shaped = read_name_line(line.text);
                shaped && (!names.contains(shaped->first) || named.contains(shaped->first)))
                return;
            text += line.text.toUtf8() + '\n';
            return;
        }
        const auto it = names.find(*line.name);
        if (it == names.end() || named.contains(*line.name))
            return;
        named.insert(*line.name);
        // Unchanged, the line is written back as it was read.
        text += name_line(it->first, it->second).toUtf8() + '\n';
    };
    QList<bool> written(kept.size(), false);
    for (qsizetype k = 0; k < kept.size(); ++k)
        if (kept[k].before_preset == HEAD) {
            put(kept[k]);
            written[k] = true;
        }
    for (const auto& [preset, report] : ordered) {
        for (qsizetype k = 0; k < kept.size(); ++k)
            if (!written[k] && kept[k].before_preset > 0 && kept[k].before_preset <= preset) {
                put(kept[k]);
                written[k] = true;
            }
        // Names new to the file: just before their preset's report.
        for (const auto& [key, name] : names)
            if (key.preset == preset && !named.contains(key) && !placed.contains(key)) {
                named.insert(key);
                text += name_line(key, name).toUtf8() + '\n';
            }
        text += report.toUtf8() + '\n';
    }
    for (qsizetype k = 0; k < kept.size(); ++k)
        if (!written[k])
            put(kept[k]);
    // Names of presets the file does not hold come last, where a later save
    // of those presets finds them; a preset outside P1..P4 has no file place.
    for (const auto& [key, name] : names)
        if (!named.contains(key) && key.preset >= FIRST_PRESET && key.preset <= LAST_PRESET)
            text += name_line(key, name).toUtf8() + '\n';
    return text;
}

bool MappingFile::write(const QString& path, const QByteArray& bytes, QString* error) {
    return SafeFile::write(
        path,
        [&](QIODevice& file) {
            // Checked before the new file takes the old one's place: a write
            // cut short (a full disk, a size limit) must never replace it.
            if (file.write(bytes) == bytes.size() && file.size() == bytes.size())
                return true;
            //% "the file could not be written in full"
            *error = file.errorString().isEmpty() ? qtTrId("file_short_write") : file.errorString();
            return false;
        },
        error);
}

QString MappingFile::report_line(const ReportValues& values) {
    const std::int64_t n = values[0];
    QString line = preset_tag(n >= FIRST_PRESET && n <= LAST_PRESET ? n : FIRST_PRESET) + u'=';
    for (int i = 0; i < REPORT_FIELD_COUNT; ++i) {
        if (i)
            line += u',';
        line += QString::number(values[size_t(i)]);
    }
    return line;
}

QString MappingFile::reason(const Problem& p) {
    QString reason;
    switch (p.kind) {
    case Problem::Unreadable:
        reason = p.detail;
        break;
    case Problem::NotRegular:
        //% "not a regular file (a folder, pipe or device)"
        reason = qtTrId("file_reason_not_regular");
        break;
    case Problem::TooBig:
        //% "the file is larger than 1 MiB ({size} bytes)"
        reason = fill_placeholders(qtTrId("file_reason_too_big"), {{u"size"_s, p.detail}});
        break;
    case Problem::Binary:
        //% "not a text file (it holds NUL bytes or bytes that are not UTF-8)"
        reason = qtTrId("file_reason_binary");
        break;
    case Problem::NoPresets:
        //% "the file holds no preset"
        reason = qtTrId("file_reason_empty");
        break;
    case Problem::NotAReport:
        //% "not a preset report → {raw_data}"
        reason = fill_placeholders(qtTrId("file_reason_not_report"), {{u"raw_data"_s, p.text}});
        break;
    case Problem::LengthError:
        //% "Data length error: 25 numbers required, got {len_num} → {raw_data}"
        reason = fill_placeholders(qtTrId("data_length_error"),
                                   {{u"len_num"_s, p.detail}, {u"raw_data"_s, p.text}});
        break;
    case Problem::FormatError:
        //% "Data format error: contains non-numeric values → {raw_data}"
        reason = fill_placeholders(qtTrId("data_format_error"), {{u"raw_data"_s, p.text}});
        break;
    case Problem::RangeError:
        //% "Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}"
        reason = fill_placeholders(qtTrId("data_range_error"),
                                   {{u"field"_s, QString::number(p.first_line)},
                                    {u"value"_s, p.detail},
                                    {u"raw_data"_s, p.text}});
        break;
    case Problem::RepeatedPreset:
        //% "{mode} appears again (first on line {first}; a report's first number names its preset)"
        reason =
            fill_placeholders(qtTrId("file_reason_repeated"),
                              {{u"mode"_s, p.detail}, {u"first"_s, QString::number(p.first_line)}});
        break;
    case Problem::PresetNumber:
        //% "{mode} is not P1 to P4: a mapping file holds the module's four presets only"
        reason = fill_placeholders(qtTrId("file_reason_preset_number"), {{u"mode"_s, p.detail}});
        break;
    case Problem::ValueRange: {
        //% "CV{cv} {field} is {value}, outside {range}"
        reason = fill_placeholders(qtTrId("file_reason_value_range"),
                                   {{u"cv"_s, QString::number(p.cv)},
                                    {u"field"_s, fields::text(p.field)},
                                    {u"value"_s, p.detail},
                                    {u"range"_s, fields::range_text(p.field)}});
        break;
    }
    case Problem::NameTooLong:
        //% "the name is longer than {max} characters"
        reason = fill_placeholders(qtTrId("file_reason_name_long"),
                                   {{u"max"_s, QString::number(MAX_NAME)}});
        break;
    case Problem::NameLineBreak:
        //% "the name holds a line break"
        reason = qtTrId("file_reason_name_break");
        break;
    case Problem::NameControl:
        //% "the name holds a control character ({code})"
        reason = fill_placeholders(qtTrId("file_reason_name_control"), {{u"code"_s, p.detail}});
        break;
    case Problem::None:
        break;
    }
    return reason;
}

} // namespace kestavo
