// The connection followed through the ports present: lost when its port
// goes, back only when the same module comes (its serial number where the
// system gives one, else its device), never after the owner closed it.
#include "connection_watch.h"

#include <QSignalSpy>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

PortInfo port(const QString& name, const QString& serial = {}) {
    PortInfo p;
    p.name = name;
    p.serial_number = serial;
    return p;
}

} // namespace

class TestConnectionWatch : public QObject {
    Q_OBJECT
private slots:
    void follows_the_module_data();
    void follows_the_module();
    void closed_follows_nothing();
};

void TestConnectionWatch::follows_the_module_data() {
    QTest::addColumn<QString>("serial");     // the connected module's
    QTest::addColumn<QString>("comes_name"); // what comes after it went
    QTest::addColumn<QString>("comes_serial");
    QTest::addColumn<bool>("back");
    QTest::newRow("same serial, another port")
        << u"KST-1"_s << u"/dev/ttyACM1"_s << u"KST-1"_s << true;
    QTest::newRow("another serial, same port")
        << u"KST-1"_s << u"/dev/ttyACM0"_s << u"KST-2"_s << false;
    QTest::newRow("no serial, same port") << QString() << u"/dev/ttyACM0"_s << QString() << true;
    QTest::newRow("no serial, another port")
        << QString() << u"/dev/ttyACM1"_s << QString() << false;
    QTest::newRow("a serial where none was")
        << QString() << u"/dev/ttyACM0"_s << u"KST-9"_s << false;
}

void TestConnectionWatch::follows_the_module() {
    QFETCH(QString, serial);
    QFETCH(QString, comes_name);
    QFETCH(QString, comes_serial);
    QFETCH(bool, back);
    ConnectionWatch w;
    QSignalSpy lost(&w, &ConnectionWatch::lost);
    QSignalSpy came(&w, &ConnectionWatch::back);
    w.open(port(u"/dev/ttyACM0"_s, serial));
    w.ports_changed({port(u"/dev/ttyACM0"_s, serial), port(u"/dev/ttyS0"_s)});
    QCOMPARE(w.state(), ConnectionWatch::State::Open);
    QCOMPARE(lost.size(), 0);
    w.ports_changed({port(u"/dev/ttyS0"_s)}); // pulled, or restarting
    QCOMPARE(w.state(), ConnectionWatch::State::Lost);
    QCOMPARE(lost.size(), 1);
    w.ports_changed({port(u"/dev/ttyS0"_s)}); // said once
    QCOMPARE(lost.size(), 1);
    w.ports_changed({port(u"/dev/ttyS0"_s), port(comes_name, comes_serial)});
    QCOMPARE(came.size(), back ? 1 : 0);
    if (back)
        QCOMPARE(came[0][0].value<PortInfo>().name, comes_name);
}

void TestConnectionWatch::closed_follows_nothing() {
    ConnectionWatch w;
    QSignalSpy lost(&w, &ConnectionWatch::lost);
    QSignalSpy came(&w, &ConnectionWatch::back);
    QSignalSpy closed(&w, &ConnectionWatch::closed);
    w.ports_changed({}); // idle: nothing to lose
    w.open(port(u"/dev/ttyACM0"_s, u"KST-1"_s));
    w.ports_changed({});
    w.close();
    w.close(); // told once
    QCOMPARE(closed.size(), 1);
    w.ports_changed({port(u"/dev/ttyACM0"_s, u"KST-1"_s)});
    QCOMPARE(lost.size(), 1);
    QCOMPARE(came.size(), 0);
    QCOMPARE(w.state(), ConnectionWatch::State::Idle);
}

QTEST_GUILESS_MAIN(TestConnectionWatch)
#include "test_connection_watch.moc"
