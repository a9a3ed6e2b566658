// The conversation with one module without a wire: the frames of P1 to P4
// through a writer that completes on the event loop, the module's answers
// to each (named, unnamed, contradicting, one too many, some a while after),
// and what the upload's outcome, the account and the history's entry then
// say. The cases are the ways a module's answers have been found to mislead.
#include "mapping_model.h"
#include "module_conversation.h"
#include "report_line.h"
#include "texts.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// Answers each frame with its lines once its write is done; a line
// "+N text" comes N ms after the one before.
class ScriptedModule : public ModuleConversation::FrontEnd {
public:
    ScriptedModule(ModuleConversation& c, QList<QStringList> answers)
        : c_(c), answers_(std::move(answers)) {}
    bool fill_empty(const QString&) override { return true; }
    UploadSequence::Writer writer() override {
        return [this](const QByteArray&, const std::function<void(bool, const QString&)>& done) {
            const int i = writes_++;
            QTimer::singleShot(0, &c_, [this, i, done] {
                done(true, {});
                int at = 0;
                for (const QString& line : answers_.value(i)) {
                    QString text = line;
                    if (line.startsWith(u'+')) {
                        const qsizetype space = line.indexOf(u' ');
                        at += QStringView(line).sliced(1, space - 1).toInt();
                        text = line.sliced(space + 1);
                    }
                    QTimer::singleShot(at, &c_, [this, text] { c_.take_answer(text); });
                }
            });
        };
    }

private:
    ModuleConversation& c_;
    QList<QStringList> answers_;
    int writes_ = 0;
};

} // namespace

class TestModuleConversation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(install_texts(u"en"_s, this)); }
    void answers_that_mislead_data();
    void answers_that_mislead();
    void a_named_answer_after_an_unanswered_upload();
};

void TestModuleConversation::answers_that_mislead_data() {
    QTest::addColumn<QList<QStringList>>("answers"); // per frame, P1 to P4
    QTest::addColumn<QStringList>("confirmed");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("unsure");
    const QStringList s1{u"Recv Success P1"_s}, s2{u"Recv Success P2"_s}, s3{u"Recv Success P3"_s},
        s4{u"Recv Success P4"_s};
    QTest::newRow("named") << QList<QStringList>{s1, s2, s3, s4}
                           << QStringList{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s} << QStringList{}
                           << QStringList{};
    QTest::newRow("a named refusal a while after an unnamed acceptance")
        << QList<QStringList>{s1, s2, s3, {u"Recv Success"_s, u"+150 Recv Error P4"_s}}
        << QStringList{u"P1"_s, u"P2"_s, u"P3"_s} << QStringList{u"P4"_s} << QStringList{};
    QTest::newRow("two answers naming P2 that disagree")
        << QList<QStringList>{s1, {u"Recv Success P2"_s, u"Recv Error P2"_s}, s3, s4}
        << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << QStringList{} << QStringList{u"P2"_s};
    QTest::newRow("one answer too many, naming none")
        << QList<QStringList>{s1, {u"Recv Success"_s, u"+30 Recv Error"_s}, s3, s4}
        << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << QStringList{} << QStringList{u"P2"_s};
    QTest::newRow("answers naming a preset no upload sends")
        << QList<QStringList>{s1, {u"Recv Success P9"_s}, s3, s4}
        << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << QStringList{} << QStringList{u"P2"_s};
}

void TestModuleConversation::answers_that_mislead() {
    QFETCH(QList<QStringList>, answers);
    QFETCH(QStringList, confirmed);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, unsure);
    MappingModel model;
    MappingDocument& doc = model.document();
    ModuleConversation c(doc);
    c.set_module(u"M"_s);
    c.sequence().set_timing(0, 400);
    for (int p = 1; p <= 4; ++p)
        c.take_report(report_line(p, p, 0, 10));
    QVERIFY(model.setData(model.index(0, 3), 99)); // P1 CV1 edited
    for (int row = 8; row < 32; row += 8)
        QVERIFY(model.setData(model.index(row, 3), 98));
    QList<ModuleHistory::Facts> kept;
    QList<MappingFile::Mapping> sets;
    connect(&c, &ModuleConversation::keep, this,
            [&](const QString&, const MappingFile::Mapping& m, const ModuleHistory::Facts& f) {
                sets << m;
                kept << f;
            });
    QSignalSpy answered(&c, &ModuleConversation::answered);
    ScriptedModule module(c, answers);
    QCOMPARE(c.upload(module), ModuleConversation::Began::Started);
    QVERIFY(answered.wait(3000));
    QTest::qWait(300); // anything later
    const UploadOutcome o = c.outcome();
    QCOMPARE(o.confirmed, confirmed);
    QCOMPARE(o.refused, refused);
    QCOMPARE(o.unsure, unsure);
    // The outcome, the account, the marks and the history's newest entry
    // say the same.
    QVERIFY(!kept.isEmpty());
    QCOMPARE(kept.last().confirmed, confirmed);
    QCOMPARE(kept.last().source, confirmed.size() == 4 ? ModuleHistory::Source::Uploaded
                                                       : ModuleHistory::Source::PartlyConfirmed);
    QCOMPARE(kept.last().unknown, unsure);
    for (int p = 1; p <= 4; ++p) {
        const QString tag = preset_tag(p);
        const int row = doc.row_of(tag, 0);
        QCOMPARE(doc.unsent(row, MappingModel::COL_PARAM), !confirmed.contains(tag));
        if (refused.contains(tag))
            QCOMPARE(sets.last().presets.at(p)[0].param, 10); // as it was
    }
}

void TestModuleConversation::a_named_answer_after_an_unanswered_upload() {
    // The module took P1 without a word; uploaded again, it names each
    // preset it takes: all four are confirmed, whatever the first left.
    MappingModel model;
    ModuleConversation c(model.document());
    c.set_module(u"M"_s);
    c.sequence().set_timing(0, 200);
    for (int p = 1; p <= 4; ++p)
        c.take_report(report_line(p, p, 0, 10));
    QVERIFY(model.setData(model.index(0, 3), 99));
    QSignalSpy answered(&c, &ModuleConversation::answered);
    ScriptedModule first(
        c, {{}, {u"Recv Success P2"_s}, {u"Recv Success P3"_s}, {u"Recv Success P4"_s}});
    QCOMPARE(c.upload(first), ModuleConversation::Began::Started);
    QVERIFY(answered.wait(3000));
    QCOMPARE(c.outcome().unsure, QStringList{u"P1"_s});
    QTRY_VERIFY(!c.running());
    ScriptedModule second(c, {{u"Recv Success P1"_s},
                              {u"Recv Success P2"_s},
                              {u"Recv Success P3"_s},
                              {u"Recv Success P4"_s}});
    QCOMPARE(c.upload(second), ModuleConversation::Began::Started);
    QVERIFY(answered.wait(3000));
    QVERIFY(c.outcome().all_confirmed());
    QVERIFY(!model.document().unsent(0, MappingModel::COL_PARAM));
}

QTEST_GUILESS_MAIN(TestModuleConversation)
#include "test_module_conversation.moc"
