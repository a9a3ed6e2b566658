// The upload on the wire without a wire: the frames of P1 to P4 in order
// through a writer that answers on the event loop, and the module's answers
// matched to the presets they answer (named, unnamed, refused, for a preset
// no upload sends, none at all, late), and a failed write ending it.
#include "upload_sequence.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace kestavo;
using namespace Qt::StringLiterals;

class TestUploadSequence : public QObject {
    Q_OBJECT
private slots:
    void answers_find_their_presets_data();
    void answers_find_their_presets();
};

void TestUploadSequence::answers_find_their_presets_data() {
    // What the module answers after each frame's write ("-": nothing), and
    // a write that fails (its preset).
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("fails");
    QTest::addColumn<QStringList>("answered"); // per preset, in upload order
    QTest::addColumn<QStringList>("confirmed");
    QTest::addColumn<QStringList>("certain");
    const QString s1 = u"Recv Success P1"_s, s2 = u"Recv Success P2"_s, s3 = u"Recv Success P3"_s,
                  s4 = u"Recv Success P4"_s, ok = u"Recv Success"_s;
    const QStringList all{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    QTest::newRow("named") << QStringList{s1, s2, s3, s4} << QString()
                           << QStringList{s1, s2, s3, s4} << all << all;
    QTest::newRow("unnamed, one awaited at a time")
        << QStringList{ok, ok, ok, ok} << QString() << QStringList{ok, ok, ok, ok} << all << all;
    QTest::newRow("P2 refused") << QStringList{s1, u"Recv Error P2"_s, s3, s4} << QString()
                                << QStringList{s1, u"Recv Error P2"_s, s3, s4}
                                << QStringList{u"P1"_s, u"P3"_s, u"P4"_s} << all;
    QTest::newRow("an answer naming P9 answers none")
        << QStringList{s1, u"Recv Success P9"_s, s3, s4} << QString()
        << QStringList{s1, QString(), s3, s4} << QStringList{u"P1"_s, u"P3"_s, u"P4"_s}
        << QStringList{u"P1"_s, u"P3"_s, u"P4"_s};
    QTest::newRow("no answers") << QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s} << QString()
                                << QStringList(4) << QStringList{} << QStringList{};
    QTest::newRow("the write of P3 fails")
        << QStringList{s1, s2, u"-"_s, u"-"_s} << u"P3"_s << QStringList{s1, s2, {}, {}}
        << QStringList{u"P1"_s, u"P2"_s} << QStringList{u"P1"_s, u"P2"_s};
}

void TestUploadSequence::answers_find_their_presets() {
    QFETCH(QStringList, module);
    QFETCH(QString, fails);
    QFETCH(QStringList, answered);
    QFETCH(QStringList, confirmed);
    QFETCH(QStringList, certain);
    UploadSequence upload;
    upload.set_timing(0, 200);
    QSignalSpy done(&upload, &UploadSequence::answered);
    QSignalSpy confirms(&upload, &UploadSequence::confirmed);
    QSignalSpy failed(&upload, &UploadSequence::failed);
    QSignalSpy late(&upload, &UploadSequence::late_answer);
    QStringList frames;
    int writes = 0;
    // The module answers once the frame has gone out, as a wire has it.
    const auto writer = [&](const QByteArray& frame,
                            const std::function<void(bool, const QString&)>& written) {
        const int i = writes++;
        frames << QString::fromLatin1(frame);
        const bool ok = module_presets()[i] != fails;
        QTimer::singleShot(0, &upload, [&, i, ok, written] {
            written(ok, ok ? QString() : u"the line is gone"_s);
            if (ok && module[i] != u"-"_s)
                upload.take_answer(module[i]);
        });
    };
    upload.start(writer, [](const QString& tag) { return std::optional(tag.toLatin1()); });
    QVERIFY(done.wait(3000));
    QTRY_VERIFY(!upload.running());
    QCOMPARE(done[0][0].toStringList(), answered);
    QStringList got;
    for (const auto& c : confirms)
        got << c[0].toString();
    QCOMPARE(got, confirmed);
    QStringList sure;
    for (const QString& tag : module_presets())
        if (upload.certain(tag))
            sure << tag;
    QCOMPARE(sure, certain);
    QCOMPARE(failed.size(), fails.isEmpty() ? 0 : 1);
    QCOMPARE(frames.size(), fails.isEmpty() ? 4 : int(module_presets().indexOf(fails)) + 1);
    // An answer after the wait goes to the first preset that had none.
    if (const qsizetype none = answered.indexOf(QString()); none >= 0 && fails.isEmpty()) {
        upload.take_answer(u"Recv Success"_s);
        QCOMPARE(late.size(), 1);
        QCOMPARE(late[0][0].toString(), module_presets()[none]);
    }
}

QTEST_GUILESS_MAIN(TestUploadSequence)
#include "test_upload_sequence.moc"
