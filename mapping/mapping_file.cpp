#include "mapping_file.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStringConverter>

namespace kestavo {

using namespace Qt::StringLiterals;

MappingFile::Contents MappingFile::read(const QString& path) {
    Contents out;
    Problem& p = out.problem;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        p = {Problem::Unreadable, 0, 0, file.errorString(), {}};
        return out;
    }
    if (file.size() > MAX_BYTES) {
        p = {Problem::TooBig, 0, 0, QString::number(file.size()), {}};
        return out;
    }
    QByteArray bytes = file.read(MAX_BYTES + 1);
    if (bytes.size() > MAX_BYTES) { // a file that grew, or a device
        p = {Problem::TooBig, 0, 0, QString::number(bytes.size()), {}};
        return out;
    }
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3); // a byte order mark some editors write
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)strict.decode(bytes);
    if (bytes.contains('\0') || strict.hasError()) {
        p.kind = Problem::Binary;
        return out;
    }
    QHash<QString, int> seen;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = decode_line(lines[i]); // drops a BOM and the CR
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const int number = i + 1;
        const ReportCheck c = check_report(line);
        switch (c.outcome) {
        case ReportCheck::Report:
            break;
        case ReportCheck::NotReport:
            p = {Problem::NotAReport, number, 0, {}, line};
            return out;
        case ReportCheck::LengthError:
            p = {Problem::LengthError, number, 0, QString::number(c.field_count), line};
            return out;
        case ReportCheck::FormatError:
            p = {Problem::FormatError, number, 0, {}, line};
            return out;
        case ReportCheck::RangeError:
            p = {Problem::RangeError, number, c.bad_field, c.bad_number, line};
            return out;
        }
        const QString tag = u"P"_s + QString::number(c.values[0]);
        if (const auto it = seen.constFind(tag); it != seen.constEnd()) {
            p = {Problem::RepeatedPreset, number, *it, tag, line};
            return out;
        }
        seen.insert(tag, number);
        out.reports << line;
    }
    if (out.reports.isEmpty())
        p.kind = Problem::NoPresets;
    return out;
}

QByteArray MappingFile::compose(const QStringList& reports, const QString& program,
                                const QString& date) {
    QByteArray text =
        "# Kestavo mapping, saved by " + program.toUtf8() + " on " + date.toUtf8() + "\n";
    for (const QString& r : reports)
        text += r.toUtf8() + '\n';
    return text;
}

bool MappingFile::write(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The buffer is flushed and checked before the commit: a write cut short
    // (a full disk, a size limit) must never replace the old file, and
    // commit() alone has been seen to accept a short write.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.size() != bytes.size()) {
        *error = file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
                     ? file.errorString()
                     : u"the file could not be written in full"_s;
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString MappingFile::report_line(const ReportValues& values) {
    const std::int64_t n = values[0];
    QString line = u"P"_s + QString::number(n >= 1 && n <= 4 ? n : 1) + u'=';
    for (int i = 0; i < REPORT_FIELD_COUNT; ++i) {
        if (i)
            line += u',';
        line += QString::number(values[size_t(i)]);
    }
    return line;
}

} // namespace kestavo
