// Taking a comparison's lines into the table: a line its own value or name,
// lines of a preset one side lacks skipped or (whole presets) taken whole,
// a preset the other side lacks emptied and named first; one step that
// undo gives back whole, the rows' order included.
#include "mapping_diff.h"
#include "mapping_document.h"
#include "mapping_model.h"
#include "report_line.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

QList<CvEntry> preset(qint64 ch, qint64 param) {
    return QList<CvEntry>(CV_COUNT, CvEntry{ch, 0, param});
}

QStringList rows(const MappingModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, 0).data().toString() + u'|' + m.index(r, 1).data().toString() + u'|' +
                   m.index(r, 3).data().toString() + u'|' + m.index(r, 4).data().toString();
    return out;
}

} // namespace

class TestComparisonTake : public QObject {
    Q_OBJECT
private slots:
    void takes_what_is_chosen_data();
    void takes_what_is_chosen();
};

void TestComparisonTake::takes_what_is_chosen_data() {
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("lines only") << false << 2 << QStringList{} << QStringList{u"P1"_s, u"P2"_s};
    QTest::newRow("whole presets")
        << true << 0 << QStringList{u"P2"_s} << QStringList{u"P1"_s, u"P3"_s};
}

void TestComparisonTake::takes_what_is_chosen() {
    QFETCH(bool, whole);
    QFETCH(int, skipped);
    QFETCH(QStringList, emptied);
    QFETCH(QStringList, tags);
    MappingModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    MappingDocument& d = m.document();
    d.load_report(report_line(1, 1, 0, 10));
    d.load_report(report_line(2, 2, 0, 20));
    QVERIFY(d.commit_name({1, 0}, u"Live"_s));
    const QStringList before = rows(m);
    // The other side: P1 other in one value and its name, P2 missing, P3 new.
    MappingFile::Mapping b;
    b.presets[1] = preset(1, 10);
    b.presets[1][2].param = 99;
    b.presets[3] = preset(3, 30);
    b.names[{1, 0}] = u"Studio"_s;
    const QList<Difference> lines = MappingDiff::compare(d.mapping(), b);
    const MappingDiff::Take take = MappingDiff::plan_take(d, lines, b, whole);
    QCOMPARE(take.skipped, skipped * CV_COUNT * fields::COUNT);
    QCOMPARE(take.emptied, emptied);
    const int steps = d.step_count();
    QVERIFY(d.commit(take.edit, u"take"_s));
    QCOMPARE(d.step_count(), steps + 1);
    QCOMPARE(d.loaded_tags(), tags);
    QCOMPARE(d.store().entries(u"P1"_s)[2].param, 99);
    QCOMPARE(d.store().name({1, 0}), u"Studio"_s);
    if (whole)
        QCOMPARE(d.store().entries(u"P3"_s), preset(3, 30));
    d.undo();
    QCOMPARE(rows(m), before);
    QCOMPARE(d.store().name({1, 0}), u"Live"_s);
}

QTEST_GUILESS_MAIN(TestComparisonTake)
#include "test_comparison_take.moc"
