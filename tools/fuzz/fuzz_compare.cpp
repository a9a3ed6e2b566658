// libFuzzer target: two mapping files (the input cut at its first NUL byte)
// compared, and the comparison taken into a table holding the first. Besides
// crashes and sanitizer reports it checks that a mapping equals itself, that
// the comparison is the same both ways, that no line carries a control
// character, that taking every difference (presets whole) makes the table
// the second file, and that one undo gives the first back.
#include "finding.h"
#include "mapping_diff.h"
#include "mapping_document.h"
#include "mapping_file.h"
#include "mapping_model.h"

#include <cstdint>
#include <cstdio>

using namespace kestavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    if (cut < 0)
        return 0;
    const MappingFile::Contents fa = MappingFile::parse(bytes.left(cut));
    const MappingFile::Contents fb = MappingFile::parse(bytes.mid(cut + 1));
    if (fa.problem.kind != MappingFile::Problem::None ||
        fb.problem.kind != MappingFile::Problem::None)
        return 0;
    const MappingFile::Mapping a = MappingFile::mapping_of(fa);
    const MappingFile::Mapping b = MappingFile::mapping_of(fb);
    if (!MappingDiff::compare(a, a).isEmpty())
        fail("a mapping differs from itself");
    const QList<Difference> d = MappingDiff::compare(a, b);
    if (MappingDiff::compare(b, a).size() != d.size())
        fail("the comparison is not the same both ways");
    for (const Difference& one : d) {
        const QString line = MappingDiff::line(one);
        for (const QChar c : line)
            if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() <= 0x9f))
                fail("a line carries a control character");
    }
    MappingModel model;
    MappingDocument& document = model.document();
    document.load_file(fa, QStringLiteral("a.kmap"), QStringLiteral("open"));
    if (!MappingDiff::compare(document.mapping(), a).isEmpty())
        fail("the table is not the file it opened");
    const MappingDiff::Take take = MappingDiff::plan_take(document, d, b, true);
    document.commit(take.edit, QStringLiteral("take"), false);
    if (!MappingDiff::compare(document.mapping(), b).isEmpty())
        fail("taking every difference does not make the table the file");
    if (!d.isEmpty()) {
        document.undo();
        if (!MappingDiff::compare(document.mapping(), a).isEmpty())
            fail("undoing the take does not give the table back");
    }
    return 0;
}
