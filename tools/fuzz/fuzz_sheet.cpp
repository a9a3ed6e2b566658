// libFuzzer target: a mapping file's sheet as CSV and HTML. Besides crashes
// and sanitizer reports it checks that the CSV reads back (quotes and all)
// as one heading and one row of eight cells per input, that no cell can be
// taken for a formula, and that no name reaches the HTML as markup.
#include "finding.h"
#include "mapping_file.h"
#include "mapping_sheet.h"

#include <cstdint>
#include <cstdio>

using namespace kestavo;

namespace {

// The CSV read back as a spreadsheet reads it (RFC 4180).
QList<QStringList> read_csv(const QString& text) {
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            row << cell;
            cell.clear();
        } else if (c == u'\n') {
            row << cell;
            cell.clear();
            rows << row;
            row.clear();
        } else {
            cell += c;
        }
    }
    if (quoted)
        fail("a quote is never closed");
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MappingFile::Contents contents =
        MappingFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (contents.problem.kind != MappingFile::Problem::None)
        return 0;
    const MappingFile::Mapping mapping = MappingFile::mapping_of(contents);
    const MappingSheet sheet(mapping, QStringLiteral("fuzz"));
    const QList<QStringList> rows = read_csv(sheet.csv());
    qsizetype inputs = 0;
    for (const auto& [preset, entries] : mapping.presets)
        inputs += entries.size();
    if (rows.size() != inputs + 1)
        fail("the CSV has a row too many or too few");
    for (const QStringList& row : rows) {
        if (row.size() != 8)
            fail("a CSV row has a cell too many or too few");
        for (const QString& cell : row)
            if (!cell.isEmpty() && QStringView(u"=+-@\t\r").contains(cell.front()))
                fail("a CSV cell may be taken for a formula");
    }
    const QString html = sheet.html();
    // The same sheet with every name a plain word has as many tags: no name
    // brought one of its own.
    MappingFile::Mapping plain = mapping;
    for (auto& [key, name] : plain.names)
        name = QStringLiteral("N");
    if (html.count(u'<') != MappingSheet(plain, QStringLiteral("fuzz")).html().count(u'<'))
        fail("a name reached the HTML as markup");
    for (const auto& [key, name] : mapping.names)
        if (mapping.presets.contains(key.preset) && !html.contains(name.toHtmlEscaped()))
            fail("a name of a preset is missing from the HTML");
    return 0;
}
