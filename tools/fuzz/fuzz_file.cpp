// libFuzzer target: a mapping file's bytes through the reader, and what the
// tool would save of it read back. Besides crashes and sanitizer reports it
// checks the file rule: a file the reader takes, saved again with its kept
// lines and names, reads back with the same presets, names and kept lines,
// and a name the reader took is one the name rule takes.
#include "finding.h"
#include "mapping_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

using namespace kestavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const MappingFile::Contents first = MappingFile::parse(bytes);
    if (first.problem.kind != MappingFile::Problem::None) {
        if (first.problem.kind >= MappingFile::Problem::NotAReport && first.problem.line <= 0)
            fail("a problem of a line names no line");
        (void)MappingFile::reason(first.problem);
        return 0;
    }
    for (const auto& [key, name] : first.names)
        if (MappingFile::check_name(name) != MappingFile::NameCheck::Ok)
            fail("a name the rule refuses was read");
    const QByteArray saved =
        MappingFile::compose(first.reports, QStringLiteral("fuzz"), QStringLiteral("2026-01-01"),
                             first.kept, first.names);
    const MappingFile::Contents again = MappingFile::parse(saved);
    if (again.problem.kind != MappingFile::Problem::None)
        fail("what the tool saved does not open");
    const MappingFile::Mapping a = MappingFile::mapping_of(first);
    const MappingFile::Mapping b = MappingFile::mapping_of(again);
    if (a.presets != b.presets)
        fail("presets changed on a save");
    if (a.names != b.names)
        fail("names changed on a save");
    // The owner's own lines (comments, blank lines) come back: the head's
    // first, then each preset's before it (a save puts presets in order),
    // then those after the last report, each group in its order.
    const auto place = [](int before) {
        return before == MappingFile::HEAD ? INT_MIN : before == 0 ? INT_MAX : before;
    };
    QList<std::pair<int, QString>> own_first;
    for (const auto& k : first.kept)
        if (!k.name && !MappingFile::read_name_line(k.text))
            own_first.append({place(k.before_preset), k.text});
    std::stable_sort(own_first.begin(), own_first.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    QStringList expected, own_again;
    for (const auto& [where, text] : own_first)
        expected << text;
    for (const auto& k : again.kept)
        if (!k.name && !MappingFile::read_name_line(k.text))
            own_again << k.text;
    if (expected != own_again)
        fail("comments changed on a save");
    // And a second save is the first, byte for byte.
    if (MappingFile::compose(again.reports, QStringLiteral("fuzz"), QStringLiteral("2026-01-01"),
                             again.kept, again.names) != saved)
        fail("a second save differs");
    return 0;
}
