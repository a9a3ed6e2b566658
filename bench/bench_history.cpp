// The module history: listing 10,000 entries over 20 modules, and keeping one
// entry in a module that is at its bound.
#include "bench_support.h"

#include "history_dialog.h"
#include "module_history.h"

#include <QListWidget>

namespace {

MappingFile::Mapping numbered_set(int n) {
    MappingFile::Mapping m;
    for (int p = 1; p <= 4; ++p)
        m.presets[p] = QList<CvEntry>(8, CvEntry{p, 0, 1});
    m.presets[1][0].param = n % 128;
    m.presets[2][0].param = n / 128 % 128;
    return m;
}

QDateTime second(int s) {
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(s);
}

bool copy_folder(const QString& from, const QString& to, const QString& module) {
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (name == u"index.tsv"_s)
            continue;
        if (!QFile::copy(from + u'/' + name, to + u'/' + name))
            return false;
    }
    // Its own identity: the head line of each entry names the module.
    Q_UNUSED(module);
    return true;
}

} // namespace

int bench_history(int runs) {
    QTemporaryDir dir;
    const ModuleHistory history(dir.path());
    constexpr int MODULES = 20;
    const int per_module = ModuleHistory::MAX_ENTRIES;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < per_module; ++i)
        if (history
                .keep(u"MOD-00"_s, numbered_set(i), ModuleHistory::Source::Read, {}, {}, second(i))
                .outcome != ModuleHistory::Kept::Added)
            return 1;
    const double first_fill_ms = double(t.nsecsElapsed()) / 1e6;
    const QString source = dir.filePath(ModuleHistory::folder_name(u"MOD-00"_s));
    for (int m = 1; m < MODULES; ++m) {
        const QString id = u"MOD-%1"_s.arg(m, 2, 10, QChar(u'0'));
        if (!copy_folder(source, dir.filePath(ModuleHistory::folder_name(id)), id))
            return 1;
    }
    // The copies have no index: the first listing rebuilds theirs from the files.
    t.restart();
    QList<ModuleHistory::Module> modules = history.modules();
    const double rebuild_ms = double(t.nsecsElapsed()) / 1e6;
    qsizetype entries = 0;
    for (const auto& m : std::as_const(modules))
        entries += m.entries.size();
    if (modules.size() != MODULES || entries != qsizetype(MODULES) * per_module)
        return 1;
    std::vector<double> list_ms, checked_ms;
    for (int r = 0; r < runs; ++r) {
        t.restart();
        modules = history.modules();
        list_ms.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        modules = history.modules(ModuleHistory::Check::Files);
        checked_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Keeping a new set in a module at its bound: written, the oldest gone,
    // the index written anew.
    std::vector<double> keep_ms;
    for (int r = 0; r < runs; ++r) {
        t.restart();
        if (history
                .keep(u"MOD-00"_s, numbered_set(per_module + r), ModuleHistory::Source::Uploaded,
                      {}, {}, second(per_module + r))
                .outcome != ModuleHistory::Kept::Added)
            return 1;
        keep_ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // What the history view does when a module is chosen: each entry read
    // again and compared with the table.
    t.restart();
    qsizetype differences = 0;
    for (const ModuleHistory::Entry& e : std::as_const(modules.first().entries)) {
        QString why;
        if (const auto contents = ModuleHistory::read(e, &why))
            differences +=
                MappingDiff::compare(numbered_set(0), MappingFile::mapping_of(*contents)).size();
    }
    const double view_ms = double(t.nsecsElapsed()) / 1e6;
    if (differences == 0)
        return 1;
    const QString n = u"%1 entries over %2 modules"_s.arg(entries).arg(MODULES);
    row("history listed from the indexes (median)", percentile(list_ms, 50), "ms",
        n + u", goal <= 100 ms"_s);
    row("the same, each file's size and time checked", percentile(checked_ms, 50), "ms", n);
    row("history listed, every index rebuilt from files", rebuild_ms, "ms", n);
    row("500 entries read and compared (history view)", view_ms, "ms");
    row("one entry kept, module at 500 (median)", percentile(keep_ms, 50), "ms",
        u"goal <= 5 ms; p90 %1 ms"_s.arg(percentile(keep_ms, 90), 0, 'f', 2));
    row("one entry kept while filling 500 (mean)", first_fill_ms / per_module, "ms");
    return 0;
}

// The history view opened over 60 modules of 500 entries (30,000): the
// window thread's longest stall while it reads and compares, and the time
// until all is read and the shown module compared; with the folders'
// indexes, and with every index missing (rebuilt from the files).
int bench_history_view() {
    QTemporaryDir dir;
    const ModuleHistory history(dir.path());
    constexpr int MODULES = 60;
    const int per_module = ModuleHistory::MAX_ENTRIES;
    for (int i = 0; i < per_module; ++i)
        if (history
                .keep(u"MOD-00"_s, numbered_set(i), ModuleHistory::Source::Read, {}, {}, second(i))
                .outcome != ModuleHistory::Kept::Added)
            return 1;
    const QString source = dir.filePath(ModuleHistory::folder_name(u"MOD-00"_s));
    for (int m = 1; m < MODULES; ++m) {
        const QString id = u"MOD-%1"_s.arg(m, 2, 10, QChar(u'0'));
        if (!copy_folder(source, dir.filePath(ModuleHistory::folder_name(id)), id))
            return 1;
    }
    (void)history.modules(); // the indexes written
    MappingModel model;
    for (const bool rebuilt : {false, true}) {
        if (rebuilt)
            for (const QString& folder : history.folders())
                QFile::remove(dir.filePath(folder + u"/index.tsv"_s));
        StallMeter meter;
        QElapsedTimer t;
        t.start();
        HistoryDialog view(history, model, u"MOD-00"_s);
        view.show();
        while (view.loading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double all_ms = double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        const QString how = rebuilt ? u"every index rebuilt"_s : u"from the indexes"_s;
        row(qPrintable(u"history view, 30,000 entries, "_s + how + u": longest stall"_s),
            meter.worst, "ms", u"goal <= 100 ms"_s);
        row(qPrintable(u"  the same: all read, shown module compared"_s), all_ms, "ms",
            u"%1 modules listed"_s.arg(view.module_list()->count()));
    }
    return 0;
}
