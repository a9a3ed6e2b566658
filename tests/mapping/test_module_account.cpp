// What a module holds, as its account tells it: each way a preset comes to
// be known or unknown, marks where the old and the sent value agree, and
// the module history keeping what the account knows, unknown presets named
// and never given a value.
#include "module_account.h"
#include "module_history.h"
#include "texts.h"
#include "upload_outcome.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {
QList<CvEntry> preset(int channel, int param = 1) {
    return QList<CvEntry>(8, CvEntry{channel, 0, param});
}
using Known = ModuleAccount::Known;
} // namespace

class TestModuleAccount : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(install_texts(u"en"_s, this)); }
    void events_data();
    void events();
    void old_or_new_agree_cell_by_cell();
    void history_keeps_only_what_is_known();
};

void TestModuleAccount::events_data() {
    // Events on P1, read first (1: channel 1) or not; what is held after.
    QTest::addColumn<bool>("read_first");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("held"); // the channel held; 0: not known
    QTest::addColumn<QString>("how");
    QTest::newRow("read") << true << u""_s << 1 << u"reported"_s;
    QTest::newRow("never read") << false << u""_s << 0 << u"never"_s;
    QTest::newRow("sent, awaiting") << true << u"write"_s << 0 << u"sending"_s;
    QTest::newRow("confirmed") << true << u"write ok"_s << 5 << u"confirmed"_s;
    QTest::newRow("refused: the old stays") << true << u"write no"_s << 1 << u"refused"_s;
    QTest::newRow("refused, never read") << false << u"write no"_s << 0 << u"refused"_s;
    QTest::newRow("no answer") << true << u"write lost"_s << 0 << u"unknown"_s;
    QTest::newRow("late answer") << true << u"write lost ok"_s << 5 << u"confirmed"_s;
    QTest::newRow("failed write: its answer awaited") << true << u"fail"_s << 0 << u"sending"_s;
    QTest::newRow("failed write, no answer") << true << u"fail lost"_s << 0 << u"unknown"_s;
    QTest::newRow("failed write, taken after all") << true << u"fail ok"_s << 5 << u"confirmed"_s;
    QTest::newRow("report of the old, then the answer")
        << true << u"write old ok"_s << 5 << u"confirmed"_s;
    QTest::newRow("report of the old, no answer")
        << true << u"write old lost"_s << 0 << u"unknown"_s;
    QTest::newRow("report after no answer") << true << u"write lost old"_s << 1 << u"reported"_s;
    QTest::newRow("two frames, the first unanswered, the second refused")
        << true << u"write lost write no"_s << 0 << u"refused"_s;
    QTest::newRow("answer to nothing") << true << u"ok"_s << 1 << u"reported"_s;
}

void TestModuleAccount::events() {
    QFETCH(bool, read_first);
    QFETCH(QString, events);
    QFETCH(int, held);
    QFETCH(QString, how);
    ModuleAccount a;
    const QString p1 = u"P1"_s;
    if (read_first)
        a.reported(p1, preset(1));
    for (const QString& e : events.split(u' ', Qt::SkipEmptyParts)) {
        if (e == u"write"_s)
            a.written(p1, preset(5));
        else if (e == u"fail"_s)
            a.write_failed(p1, preset(5));
        else if (e == u"ok"_s || e == u"no"_s)
            a.answered(p1, e == u"ok"_s);
        else if (e == u"lost"_s)
            a.unanswered();
        else if (e == u"old"_s)
            a.reported(p1, preset(1));
    }
    QCOMPARE(ModuleAccount::known_key(a.how(p1)), how);
    const auto values = a.held(p1);
    QCOMPARE(values ? int(values->first().midi_ch) : 0, held);
    // The history's view: a preset is either held or named unknown.
    const ModuleAccount::Set set = a.set();
    QCOMPARE(set.unknown.contains(p1), held == 0);
    QCOMPARE(set.mapping.presets.contains(1), held != 0);
}

void TestModuleAccount::old_or_new_agree_cell_by_cell() {
    ModuleAccount a;
    a.reported(u"P1"_s, preset(1, 7));
    a.written(u"P1"_s, preset(2, 7)); // channel changed, parameter not
    a.unanswered();
    QCOMPARE(a.held_value(u"P1"_s, 0, fields::Param), std::optional<qint64>(7));
    QCOMPARE(a.held_value(u"P1"_s, 0, fields::MidiCh), std::nullopt);
    QCOMPARE(a.held_value(u"P2"_s, 0, fields::MidiCh), std::nullopt);
}

void TestModuleAccount::history_keeps_only_what_is_known() {
    QTemporaryDir root;
    const ModuleHistory history(root.path());
    ModuleAccount a;
    for (int p = 1; p <= 4; ++p)
        a.reported(preset_tag(p), preset(p));
    // Uploaded: P1 confirmed, P2 refused, P3 unanswered, P4 not sent.
    a.written(u"P1"_s, preset(11));
    a.written(u"P2"_s, preset(12));
    a.written(u"P3"_s, preset(13));
    a.answered(u"P1"_s, true);
    a.answered(u"P2"_s, false);
    a.unanswered();
    ModuleHistory::Facts facts = ModuleHistory::after_upload(a, UploadOutcome::of(a, 3).confirmed);
    QCOMPARE(facts.source, ModuleHistory::Source::PartlyConfirmed);
    QCOMPARE(facts.confirmed, QStringList{u"P1"_s});
    QCOMPARE(facts.unknown, QStringList{u"P3"_s});
    facts.file = u"/home/owner/gig.kmap"_s;
    facts.edited = true;
    const ModuleHistory::Kept k = history.keep(u"M"_s, a.set().mapping, facts);
    QCOMPARE(k.outcome, ModuleHistory::Kept::Added);

    // Read back from its file, as a listing and the views see it.
    const auto m = history.module(u"M"_s, ModuleHistory::Check::Files);
    QVERIFY(m);
    QCOMPARE(m->entries.size(), 1);
    const ModuleHistory::Entry& e = m->entries[0];
    QVERIFY2(e.damage.isEmpty(), qPrintable(e.damage));
    QCOMPARE(e.unknown, QStringList{u"P3"_s});
    QVERIFY(e.edited);
    QCOMPARE(ModuleHistory::origin_text(e),
             u"the table, edited after opening /home/owner/gig.kmap"_s);
    QVERIFY(ModuleHistory::source_text(e).contains(u"not known: P3"_s));
    QString why;
    const auto contents = ModuleHistory::read(e, &why);
    QVERIFY2(contents, qPrintable(why));
    const MappingFile::Mapping kept = MappingFile::mapping_of(*contents);
    QCOMPARE(kept.presets.at(1), preset(11)); // confirmed: the new values
    QCOMPARE(kept.presets.at(2), preset(2));  // refused: the old ones
    QVERIFY(!kept.presets.contains(3));       // unknown: no value at all
    QCOMPARE(kept.presets.at(4), preset(4));  // not sent

    // A set the module held is whole whatever its values: a channel of 40
    // it reported is kept and read back as it was.
    ModuleAccount odd;
    for (int p = 1; p <= 4; ++p)
        odd.reported(preset_tag(p), preset(p == 2 ? 40 : p));
    const ModuleHistory::Kept k40 = history.keep(u"N"_s, odd.set().mapping, ModuleHistory::Facts{});
    QCOMPARE(k40.outcome, ModuleHistory::Kept::Added);
    QVERIFY2(k40.entry.damage.isEmpty(), qPrintable(k40.entry.damage));
    const auto n = history.module(u"N"_s, ModuleHistory::Check::Files);
    QVERIFY(n && n->entries.size() == 1 && n->entries[0].damage.isEmpty());
    const auto back = ModuleHistory::read(n->entries[0], &why);
    QVERIFY2(back, qPrintable(why));
    QCOMPARE(MappingFile::mapping_of(*back).presets.at(2), preset(40));

    // The same set with the unknown preset known is another set.
    a.reported(u"P3"_s, preset(13));
    ModuleHistory::Facts read;
    QCOMPARE(history.keep(u"M"_s, a.set().mapping, read).outcome, ModuleHistory::Kept::Added);
    QCOMPARE(history.keep(u"M"_s, a.set().mapping, read).outcome, ModuleHistory::Kept::Same);
}

QTEST_GUILESS_MAIN(TestModuleAccount)
#include "test_module_account.moc"
