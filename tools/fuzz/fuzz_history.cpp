// libFuzzer target: a module folder of the history as someone else may have
// left it. The input is cut at its first "\n--\n" into an index and an
// entry file; both are put in a folder of their own and listed, with each
// file's size and time checked, then every entry is read. Besides crashes
// and sanitizer reports it checks that each entry is either whole (it reads
// back with four presets) or names why not, that a second listing (from the
// index the first one wrote) says the same, and that a module identity
// taken from the input is kept and listed back as it is.
#include "finding.h"
#include "module_history.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

using namespace kestavo;

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write the fuzz folder");
    f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir root;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf("\n--\n");
    const QByteArray index = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray entry = cut < 0 ? QByteArray() : bytes.mid(cut + 4);
    const QString dir = root.filePath(QStringLiteral("M-0"));
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    put(dir + QStringLiteral("/index.tsv"), index);
    put(dir + QStringLiteral("/20260101-000000-000.kmap"), entry);
    const ModuleHistory history(root.path());
    const auto first = history.module(QStringLiteral("M-0"), ModuleHistory::Check::Files);
    if (!first || first->entries.size() != 1)
        fail("the entry file is not listed");
    const ModuleHistory::Entry& e = first->entries[0];
    QString why;
    const auto contents = ModuleHistory::read(e, &why);
    if (e.damage.isEmpty() != bool(contents))
        fail("a listing and a read disagree on damage");
    if (!contents && why.isEmpty())
        fail("a damaged entry names no reason");
    if (contents && ModuleHistory::set_of(MappingFile::mapping_of(*contents)).isEmpty())
        fail("a whole entry holds no whole set");
    const auto second = history.module(QStringLiteral("M-0"));
    if (!second || second->entries.size() != 1 || second->entries[0].damage != e.damage ||
        second->entries[0].time != e.time || second->entries[0].source != e.source)
        fail("the index written by a listing says something else");

    // A module identity from the input: kept and listed back as it is.
    PortInfo port;
    port.serial_number = QString::fromUtf8(index.left(200));
    port.name = QStringLiteral("/dev/fuzz");
    const QString id = ModuleHistory::module_id(port);
    MappingFile::Mapping set;
    for (int p = 1; p <= 4; ++p)
        set.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 1});
    const QString own = root.filePath(QStringLiteral("own"));
    QDir(own).removeRecursively();
    const ModuleHistory kept(own);
    if (kept.keep(id, set, ModuleHistory::Source::Read, {}).outcome != ModuleHistory::Kept::Added)
        fail("a set was not kept");
    const QList<ModuleHistory::Module> modules = kept.modules();
    if (modules.size() != 1 || modules[0].id != id || !modules[0].entries[0].damage.isEmpty())
        fail("a module's identity did not come back as kept");
    if (QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() != 1)
        fail("a keep wrote outside the module's folder");
    return 0;
}
