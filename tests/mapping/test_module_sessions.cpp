// Whole sessions drawn at random, checked against the module's own memory.
// Owner actions (edits, undo, redo, a file opened, a history entry taken,
// uploads with their questions answered at random, the port closed) and
// module events (reports of one preset or all, during the upload's questions
// or while frames go out; answers named and unnamed, refusals, answers that
// contradict each other, silence, failed writes, a hang-up mid-frame, a
// restart) run through the very conversation with the module that the window
// and kestavo-cli run (ModuleConversation), with the virtual module's core
// (ModuleCore) at the far end. The session is only its front end: it answers
// the questions, writes the frames and keeps the entries asked for. After
// every step:
//   - where the account claims a value, it is the module's;
//   - the marks are exactly the values not known to be on the module;
//   - once every frame of an upload has its own named answer, the account
//     knows each preset;
//   - every whole set the account knew, outside an upload, is in the history;
//   - no entry holds a preset the module never held, and a preset never sent
//     keeps its known values in the entry;
//   - the frames carry the table as it was when the last question was answered.
// Time is a parameter of the upload, so no session waits on the clock.
//
// The sessions are seeded lists of steps rather than RapidCheck state
// machines: each step runs on the Qt event loop in the middle of an upload,
// and whether it means anything (an answer to deliver, a write to finish)
// is decided by the system's state when it runs, which a list replays as it
// is. A failure shrinks by dropping steps while it still fails, and prints
// the short list to keep as a regression case below.
#include "module_session.h"
#include "texts.h"

#include <QElapsedTimer>
#include <QTest>

#include <random>

using namespace kestavo;
using namespace sessions;
using namespace Qt::StringLiterals;

namespace {

QList<Step> draw(quint32 seed, int length) {
    std::mt19937 rng(seed);
    // Module lines and the event loop come more often than anything else,
    // so that uploads get through.
    static const int weights[KINDS] = {4, 2, 1, 3, 8, 6, 8, 1, 1, 3, 1, 1, 1, 1, 1, 1, 2};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    QList<Step> steps;
    for (int i = 0; i < length; ++i)
        steps << Step{kind(rng), int(rng() % 1000), int(rng() % 1000), int(rng() % 1000)};
    return steps;
}

// Drops steps while the session still fails: the shortest list found.
QList<Step> shrink(QList<Step> steps) {
    for (bool smaller = true; smaller;) {
        smaller = false;
        for (int i = 0; i < steps.size(); ++i) {
            QList<Step> fewer = steps;
            fewer.removeAt(i);
            if (!Session().run(fewer).isEmpty()) {
                steps = fewer;
                smaller = true;
                --i;
            }
        }
    }
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestModuleSessions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(install_texts(u"en"_s, this)); }
    void regressions_data();
    void regressions();
    void random_sessions();
};

void TestModuleSessions::regressions_data() {
    QTest::addColumn<QList<Step>>("steps");
    // Sessions that once broke an invariant, shrunk.
    QTest::newRow("refused after a confirmed upload keeps the confirmed values")
        << QList<Step>{{Report, 4, 0, 0},
                       {Deliver},
                       {Deliver},
                       {Deliver},
                       {Deliver},
                       {Edit, 0, 2, 40},
                       {Upload},
                       {WriteDone, 0, 0},
                       {Tick},
                       {WriteDone},
                       {Tick},
                       {WriteDone},
                       {Tick},
                       {WriteDone},
                       {Deliver},
                       {Deliver},
                       {Deliver},
                       {Deliver},
                       {Tick},
                       {Edit, 0, 2, 77},
                       {Upload},
                       {WriteDone, 0, 2},
                       {Deliver},
                       {Tick},
                       {WriteDone},
                       {Tick},
                       {WriteDone},
                       {Tick},
                       {WriteDone},
                       {Deliver},
                       {Deliver},
                       {Deliver},
                       {Tick}};
    QTest::newRow("reports while the question is open are never overwritten")
        << QList<Step>{{Report, 1, 0, 0}, {Deliver}, {Report, 4, 0, 0}, {Upload, 1}};
    QTest::newRow("a report between a frame and its answer") << QList<Step>{
        {Report, 4, 0, 0}, {Deliver},   {Deliver},   {Deliver}, {Deliver}, {Edit, 0, 2, 5},
        {Upload},          {Report, 0}, {WriteDone}, {Deliver}, {Deliver}, {Tick}};
    QTest::newRow("an unnamed refusal before its write was told done, a frame unanswered")
        << QList<Step>{{Report, 250, 828, 342},    {Tick},
                       {Edit, 508, 319, 603},      {Upload, 203, 474, 525},
                       {WriteDone, 531, 466, 598}, {Tick},
                       {WriteDone, 845, 519, 568}, {Tick},
                       {WriteDone, 205, 377, 307}, {Tick},
                       {WriteDone, 414, 507, 414}, {Tick}};
    QTest::newRow("an answer to the upload before, while a frame is written") << QList<Step>{
        {Report, 554, 577, 72},       {Deliver, 168, 42, 312}, {Upload, 844, 766, 961},
        {WriteFailed, 258, 355, 200}, {Edit, 816, 84, 340},    {Upload, 186, 392, 136},
        {Tick, 701, 755, 743},        {HangUp, 313, 614, 697}};
    QTest::newRow("a report before a failed frame's answer, then Upload again") << QList<Step>{
        {OpenFile, 450, 208, 829}, {Upload, 802, 622, 542}, {WriteDone, 644, 354, 628},
        {Tick, 411, 263, 837},     {Report, 949, 618, 577}, {WriteFailed, 780, 177, 810},
        {Upload, 194, 635, 269},   {Tick, 532, 187, 27}};
    QTest::newRow("the port closed twice in an upload of a file") << QList<Step>{
        {Report, 799, 373, 260},    {OpenFile, 819, 169, 902},  {Upload, 488, 543, 934},
        {WriteDone, 860, 778, 411}, {ClosePort, 101, 343, 204}, {Upload, 931, 471, 851},
        {WriteDone, 759, 504, 605}, {ClosePort, 795, 30, 734}};
    QTest::newRow("an unnamed answer to a failed frame, then Upload again") << QList<Step>{
        {Report, 719, 357, 216},  {Unnamed, 448, 269, 779},  {Tick, 349, 284, 0},
        {OpenFile, 884, 399, 15}, {Upload, 763, 656, 524},   {WriteFailed, 140, 241, 366},
        {Upload, 959, 722, 974},  {ClosePort, 645, 261, 629}};
    QTest::newRow("an acceptance then a refusal of one frame, taken together")
        << QList<Step>{{Contradict, 942, 228, 836},
                       {OpenFile, 790, 840, 346},
                       {Upload, 51, 415, 516},
                       {WriteDone, 605, 159, 166},
                       {Tick, 64, 839, 691}};
    QTest::newRow("a contradicted frame whose write failed, then Upload again")
        << QList<Step>{{Contradict, 242, 452, 133},
                       {OpenFile, 257, 38, 921},
                       {Upload, 404, 995, 471},
                       {WriteFailed, 712, 201, 359},
                       {Upload, 844, 519, 589}};
    QTest::newRow("two answers before the last frame's write was told done") << QList<Step>{
        {Upload, 959, 47, 918},      {WriteDone, 256, 993, 239}, {Tick, 450, 74, 597},
        {WriteDone, 924, 615, 458},  {Tick, 42, 440, 717},       {WriteDone, 147, 858, 407},
        {Contradict, 569, 423, 846}, {Tick, 656, 703, 787},      {WriteDone, 705, 927, 29},
        {Tick, 68, 358, 23}};
    QTest::newRow("hang-up mid-frame")
        << QList<Step>{{Report, 4}, {Deliver},   {Deliver}, {Deliver}, {Deliver}, {Edit, 9, 2, 3},
                       {Upload},    {WriteDone}, {Deliver}, {Tick},    {HangUp},  {Tick}};
}

void TestModuleSessions::regressions() {
    QFETCH(QList<Step>, steps);
    const QString broken = Session().run(steps);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

void TestModuleSessions::random_sessions() {
    // KESTAVO_SESSIONS and KESTAVO_SEED set the count and the first seed;
    // with KESTAVO_SESSION_TRACE set, every step prints how the account
    // knows each preset (for a case kept as a row, run alone).
    // (tools/soak-sessions.sh runs 100,000).
    const int sessions = qEnvironmentVariableIsSet("KESTAVO_SESSIONS")
                             ? qEnvironmentVariableIntValue("KESTAVO_SESSIONS")
                             : 1000;
    const quint32 first = qEnvironmentVariableIsSet("KESTAVO_SEED")
                              ? quint32(qEnvironmentVariableIntValue("KESTAVO_SEED"))
                              : 20261217u;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < sessions; ++i) {
        const quint32 seed = first + quint32(i);
        const QList<Step> steps = draw(seed, 1 + int(seed % 60));
        const QString broken = Session().run(steps);
        if (!broken.isEmpty()) {
            const QList<Step> small = shrink(steps);
            QFAIL(qPrintable(u"seed %1: %2\nshrunk to: %3\n(%4)"_s.arg(seed).arg(
                broken, show(small), Session().run(small))));
        }
    }
    qInfo("%d sessions in %lld ms (%.0f per second): %d frames taken by the module, %d history "
          "entries kept, %d uploads answered whole by name",
          sessions, qint64(clock.elapsed()),
          sessions * 1000.0 / double(std::max<qint64>(1, clock.elapsed())), Session::frames_taken,
          Session::entries_kept, Session::complete_uploads);
}

QTEST_GUILESS_MAIN(TestModuleSessions)
#include "test_module_sessions.moc"
