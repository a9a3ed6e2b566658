// Received-line decoding, integer reading, line classes, the report check
// and the frame encoder.
#include "line_cutter.h"
#include "protocol.h"

#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

// Lets these enums travel as columns of the test tables, which store and fetch values by type. The
// macro has to stand at global scope, hence the qualified names.
Q_DECLARE_METATYPE(kestavo::LineClass)
Q_DECLARE_METATYPE(kestavo::ReportCheck::Outcome)
Q_DECLARE_METATYPE(kestavo::DecimalReading::Status)

class TestProtocol : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one fills the
    // table, then the test runs once per row. Rename both together, or the test finds no rows to
    // fetch.
    void decode_line_data();
    void decode_line();
    void received_report_never_joins_digits_data();
    void received_report_never_joins_digits();
    void read_decimal_data();
    void read_decimal();
    void classify_data();
    void classify();
    void module_answers();
    void report_check_data();
    void report_check();
    void example_report_values();
    void frame_examples_data();
    void frame_examples();
    void frame_refuses_values_outside_a_byte_data();
    void frame_refuses_values_outside_a_byte();
    void line_cutter_data();
    void line_cutter();
};

void TestProtocol::decode_line_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("lf") << QByteArray("Recv Success P1\n") << u"Recv Success P1"_s;
    QTest::newRow("cr lf") << QByteArray("P1=1,2\r\n") << u"P1=1,2"_s;
    // Trimming goes by Unicode white space, not just ASCII: U+3000 goes from both ends here, and
    // U+00A0 and U+0085 in the next row.
    QTest::newRow("ideographic space")
        << QByteArray("\xe3\x80\x80P1=x\xe3\x80\x80\t\n") << u"P1=x"_s;
    QTest::newRow("nbsp and nel") << QByteArray("\xc2\xa0P2=\xc2\x85") << u"P2="_s;
    // Only the bytes that cannot be decoded go. 0xff is never valid, 0xc3 lacks its continuation
    // byte before the comma, and 0xe2 is dropped alone, so the 0x41 after it survives as "A".
    QTest::newRow("invalid bytes dropped, valid kept")
        << QByteArray("P1\xff=1\xc3,2\xe2\x41\n") << u"P1=1,2A"_s;
    QTest::newRow("only invalid") << QByteArray("\xff\xfe\xc0\x80\n") << QString();
    // These three bytes would encode U+D800, a surrogate, which UTF-8 forbids; the whole sequence
    // goes, leaving "az".
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80z") << u"az"_s;
    QTest::newRow("chinese") << QByteArray("Recv \xe6\x88\x90\xe5\x8a\x9f") << u"Recv 成功"_s;
    // The length 4 is needed because the constructor would otherwise stop at the NUL. The literal
    // is split because "\xffb" would be read as a single hex escape.
    QTest::newRow("nul kept inside") << QByteArray("a\0\xff"
                                                   "b",
                                                   4)
                                     << u"a\0b"_s;
    QTest::newRow("blank") << QByteArray(" \r\n") << QString();
}

void TestProtocol::decode_line() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // Qualified, since inside the class the bare name finds this test slot and not the function
    // under test.
    QCOMPARE(kestavo::decode_line(bytes), expected);
}

void TestProtocol::received_report_never_joins_digits_data() {
    // A byte garbled on the line inside a report's number: dropped, it would
    // join the digits around it into a value the module never sent.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("report");
    // 21 fields, so that "1,1,6,3" in front of them makes the 25 of a full report.
    const QByteArray tail = ",1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1\r\n";
    QTest::newRow("clean report") << QByteArray("P1=1,1,6,3" + tail)
                                  << u"P1=1,1,6,3,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s
                                  << true;
    // The bad byte sits where the comma between 1 and 6 was. U+FFFD takes its place, so the field
    // reads as no number instead of 16. With one comma gone, 24 fields are left and the line is no
    // report.
    QTest::newRow("garbled digit")
        << QByteArray("P1=1,1\x80"
                      "6,3" +
                      tail)
        << u"P1=1,1\uFFFD6,3,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s << false;
    // An answer carries no numbers that could run together, so here the bad byte simply goes and
    // the text is recognisable again.
    QTest::newRow("garbled answer, dropped") << QByteArray("Recv Succ\xb0"
                                                           "ess P1\r\n")
                                             << u"Recv Success P1"_s << false;
}

void TestProtocol::received_report_never_joins_digits() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QFETCH(bool, report);
    QCOMPARE(kestavo::received_line(bytes), line);
    // Reached only when the comparison above held, so the expected text can stand in for the
    // decoded one.
    QCOMPARE(kestavo::check_report(line).outcome == kestavo::ReportCheck::Report, report);
}

// "plain" is the number in normal form: ASCII digits, no plus sign, no leading zeros, no minus
// before zero. It is empty for text that is not an integer. The value 0 in rows that are not Ok is
// a filler and is not compared.
void TestProtocol::read_decimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<DecimalReading::Status>("status");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("plain");
    QTest::newRow("plain") << u"74"_s << DecimalReading::Ok << qint64(74) << u"74"_s;
    QTest::newRow("plus") << u"+5"_s << DecimalReading::Ok << qint64(5) << u"5"_s;
    QTest::newRow("minus") << u"-1"_s << DecimalReading::Ok << qint64(-1) << u"-1"_s;
    QTest::newRow("leading zeros") << u"007"_s << DecimalReading::Ok << qint64(7) << u"7"_s;
    QTest::newRow("minus zero") << u"-0"_s << DecimalReading::Ok << qint64(0) << u"0"_s;
    QTest::newRow("full-width") << u"１２"_s << DecimalReading::Ok << qint64(12) << u"12"_s;
    QTest::newRow("arabic-indic") << u"٣"_s << DecimalReading::Ok << qint64(3) << u"3"_s;
    // This digit lies outside the 16-bit range and takes two UTF-16 units, so a reader going unit
    // by unit would find no digit in it.
    QTest::newRow("astral Nd (math bold 7)")
        << QString::fromUcs4(U"\U0001D7D5") << DecimalReading::Ok << qint64(7) << u"7"_s;
    QTest::newRow("int64 max") << u"9223372036854775807"_s << DecimalReading::Ok
                               << std::numeric_limits<qint64>::max() << u"9223372036854775807"_s;
    // The magnitude here is one more than the maximum, so a reader that builds the positive number
    // first and negates it afterwards would overflow on this valid value.
    QTest::newRow("int64 min") << u"-9223372036854775808"_s << DecimalReading::Ok
                               << std::numeric_limits<qint64>::min() << u"-9223372036854775808"_s;
    // Too large is told apart from not a number: the value is lost, but the digits stay available
    // in "plain".
    QTest::newRow("just over max") << u"9223372036854775808"_s << DecimalReading::Overflow
                                   << qint64(0) << u"9223372036854775808"_s;
    QTest::newRow("huge") << u"-123456789012345678901234567890"_s << DecimalReading::Overflow
                          << qint64(0) << u"-123456789012345678901234567890"_s;
    // Unicode gives this character and the Roman numeral below a numeric value, but neither is a
    // decimal digit, so both are refused.
    QTest::newRow("superscript") << u"²"_s << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("roman numeral")
        << u"Ⅻ"_s << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("empty") << QString() << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("sign only") << u"-"_s << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("two signs") << u"+-1"_s << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("digit letter") << u"12a"_s << DecimalReading::NotInteger << qint64(0)
                                  << QString();
    QTest::newRow("underscore") << u"1_0"_s << DecimalReading::NotInteger << qint64(0) << QString();
    QTest::newRow("inner space") << u"1 0"_s << DecimalReading::NotInteger << qint64(0)
                                 << QString();
}

void TestProtocol::read_decimal() {
    QFETCH(QString, text);
    QFETCH(DecimalReading::Status, status);
    const DecimalReading r = kestavo::read_decimal(text);
    QCOMPARE(r.status, status);
    if (status == DecimalReading::Ok)
        QTEST(qint64(r.value), "value");
    QTEST(r.plain, "plain");
}

// The class goes by the case-sensitive start of the line alone: "P4=" with nothing after it is
// still a preset report, and its payload is left to check_report. In these rows a line is
// forwarded exactly when its class is not Other.
void TestProtocol::classify_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineClass>("cls");
    QTest::addColumn<bool>("forwarded");
    QTest::newRow("P1=") << u"P1=1,2"_s << LineClass::PresetReport << true;
    QTest::newRow("P4=") << u"P4="_s << LineClass::PresetReport << true;
    QTest::newRow("P5=") << u"P5=1,2"_s << LineClass::Other << false;
    QTest::newRow("p1= lower") << u"p1=1,2"_s << LineClass::Other << false;
    QTest::newRow("P1#") << u"P1#00;"_s << LineClass::Other << false;
    // An acknowledgement also starts with "Recv", so the longer prefix has to be tried before the
    // general one, or this line would count as just another notice.
    QTest::newRow("ack") << u"Recv Success P3 ok"_s << LineClass::Acknowledgement << true;
    QTest::newRow("ack lower case") << u"recv success"_s << LineClass::Other << false;
    QTest::newRow("other notice") << u"Recv Fail"_s << LineClass::OtherReceiveNotice << true;
    QTest::newRow("refusal") << u"Recv Error"_s << LineClass::OtherReceiveNotice << true;
    QTest::newRow("Recv alone") << u"Recv"_s << LineClass::OtherReceiveNotice << true;
    QTest::newRow("noise") << u"hello"_s << LineClass::Other << false;
    QTest::newRow("blank") << QString() << LineClass::Other << false;
}

void TestProtocol::classify() {
    QFETCH(QString, line);
    QTEST(classify_line(line), "cls");
    QTEST(is_forwarded_line(line), "forwarded");
}

void TestProtocol::module_answers() {
    // An answer to a frame: the acknowledgement takes it, "Recv Error"
    // refuses it; any other notice answers nothing.
    for (const QString& taken : {u"Recv Success"_s, u"Recv Success P3 ok"_s})
        QVERIFY(is_acceptance(taken) && is_module_answer(taken));
    QVERIFY(!is_acceptance(u"Recv Error"_s) && is_module_answer(u"Recv Error"_s));
    // "Recv Fail" and "Recv" are forwarded lines all the same: being passed on does not make a
    // line the answer to a frame.
    for (const QString& other : {u"Recv Fail"_s, u"recv success"_s, u"Recv"_s, QString()})
        QVERIFY(!is_acceptance(other) && !is_module_answer(other));
}

void TestProtocol::report_check_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<ReportCheck::Outcome>("outcome");
    QTest::addColumn<int>("fields");
    // Each field is one character and a comma, so the rows can cut by position: chopped(2) removes
    // the last field, sliced(2) the first, sliced(4) the first two. sliced(3) also removes two but
    // keeps the comma, for rows that end in an unfinished field.
    const QString ok25 = u"1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s;
    QTest::newRow("example") << u"P2=2,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s
                             << ReportCheck::Report << 25;
    QTest::newRow("no comma") << u"P1=1;2;3"_s << ReportCheck::NotReport << 0;
    QTest::newRow("wrong prefix") << (u"P5="_s + ok25) << ReportCheck::NotReport << 0;
    QTest::newRow("24 fields") << (u"P1="_s + ok25.chopped(2)) << ReportCheck::LengthError << 24;
    QTest::newRow("26 fields") << (u"P1="_s + ok25 + u",1"_s) << ReportCheck::LengthError << 26;
    QTest::newRow("empty field") << (u"P1=1,,"_s + ok25.sliced(4)) << ReportCheck::FormatError
                                 << 25;
    QTest::newRow("digit letter") << (u"P1=1,1a"_s + ok25.sliced(3)) << ReportCheck::FormatError
                                  << 25;
    // White space around a field is ignored, U+3000 included, and signs are accepted. The escape
    // takes exactly four hex digits, so the 1 after it is the field's own digit.
    QTest::newRow("spaces and signs")
        << u"P1= 1 ,+1, -0 ,\u30001,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1,1,0,1"_s
        << ReportCheck::Report << 25;
    QTest::newRow("semicolons at both ends")
        << (u"P1=;"_s + ok25 + u";;"_s) << ReportCheck::Report << 25;
    // Semicolons are stripped only at the ends of the payload; one standing between commas is a
    // field that is not a number.
    QTest::newRow("inner semicolon")
        << (u"P1=1,;,"_s + ok25.sliced(4)) << ReportCheck::FormatError << 25;
    QTest::newRow("full-width digits")
        << (u"P3=１,"_s + ok25.sliced(2)) << ReportCheck::Report << 25;
    QTest::newRow("field beyond 64 bits")
        << (u"P1=99999999999999999999,"_s + ok25.sliced(2)) << ReportCheck::RangeError << 25;
    // Both faults are present and the format one is reported, although the oversized field comes
    // first: a range error is therefore no verdict until all fields have been read.
    QTest::newRow("letters win over a field beyond 64 bits")
        << (u"P1=99999999999999999999,x"_s + ok25.sliced(3)) << ReportCheck::FormatError << 25;
    // The payload starts after the first "=", so a second one stays in the first field, "1=", and
    // spoils it.
    QTest::newRow("second = kept in payload")
        << (u"P1=1=,"_s + ok25.sliced(2)) << ReportCheck::FormatError << 25;
}

void TestProtocol::report_check() {
    QFETCH(QString, line);
    const ReportCheck c = check_report(line);
    QTEST(c.outcome, "outcome");
    // A line that is no report has no field count to compare; the 0 in those rows is a filler.
    if (c.outcome != ReportCheck::NotReport)
        QTEST(c.field_count, "fields");
}

void TestProtocol::example_report_values() {
    // The check reads integers without judging what they mean: -7 passes here, while encode_frame
    // refuses a negative value.
    const ReportCheck c =
        check_report(u"P3=01,5,+3,-7,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255"_s);
    QCOMPARE(c.outcome, ReportCheck::Report);
    QCOMPARE(c.values[0], 1); // the first field names the preset, not the prefix
    QCOMPARE(c.values[2], 3);
    QCOMPARE(c.values[3], -7);
    QCOMPARE(c.values[24], 255);
}

void TestProtocol::frame_examples_data() {
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QByteArray>("frame");
    // The preset number, then 1, 0, 1 for each of the eight CVs: 1 + 8 * 3 = 25 values.
    QList<qint64> defaults{1};
    for (int i = 0; i < 8; ++i)
        defaults << 1 << 0 << 1;
    QTest::newRow("P1 defaults") << defaults
                                 << QByteArray(
                                        "P1#01010001010001010001010001010001010001010001010001;");
    // Each value becomes two lower-case hex digits, 74 giving 4a and 255 giving ff, and the number
    // after "P" follows the first value.
    QTest::newRow("example report")
        << QList<qint64>{2, 1, 0, 74, 1, 0, 71, 2, 1, 60, 2, 2,  100,
                         3, 3, 0, 10, 0, 7, 16, 0, 1, 1,  0, 255}
        << QByteArray("P2#0201004a01004702013c0202640303000a00071000010100ff;");
    // The encoder does not limit the preset to 1 to 4; 9 fits a byte and is encoded like the rest.
    QList<qint64> p9 = defaults;
    p9[0] = 9;
    QTest::newRow("P9") << p9
                        << QByteArray("P9#09010001010001010001010001010001010001010001010001;");
}

void TestProtocol::frame_examples() {
    QFETCH(QList<qint64>, values);
    FrameValues v{};
    // The copy does not check bounds, so a row must not hold more values than FrameValues has room
    // for.
    std::copy(values.begin(), values.end(), v.begin());
    const FrameEncoding e = encode_frame(v);
    QVERIFY(e.ok);
    QTEST(e.frame, "frame");
    // For these presets the length is fixed: "P1#" is 3 characters, 25 values make 50 and the
    // semicolon 1, so 54.
    if (v[0] <= 4)
        QCOMPARE(e.frame.size(), FRAME_LENGTH_P1_TO_P4);
}

// Index 0 is the preset number, given as CV 0 and field -1. After it come three fields per CV, so
// index 8 is (8 - 1) / 3 = 2, the third CV, with remainder 1 as its field.
void TestProtocol::frame_refuses_values_outside_a_byte_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("field");
    QTest::newRow("parameter 256 of CV8") << 24 << qint64(256) << 8 << 2;
    QTest::newRow("channel -1 of CV1") << 1 << qint64(-1) << 1 << 0;
    QTest::newRow("type 300 of CV3") << 8 << qint64(300) << 3 << 1;
    QTest::newRow("preset number 256") << 0 << qint64(256) << 0 << -1;
}

void TestProtocol::frame_refuses_values_outside_a_byte() {
    QFETCH(int, index);
    QFETCH(qint64, value);
    FrameValues v{};
    // Every other value is valid, so the refusal can only come from the one set next.
    v.fill(1);
    v[index] = value;
    const FrameEncoding e = encode_frame(v);
    QVERIFY(!e.ok);
    // A refused set of values yields no partial frame that could be sent by mistake.
    QVERIFY(e.frame.isEmpty());
    QCOMPARE(e.bad_index, index);
    QCOMPARE(e.bad_value, value);
    QTEST(frame_field(index).cv, "cv");
    QTEST(frame_field(index).field, "field");
}

void TestProtocol::line_cutter_data() {
    // The stream, the sizes of the chunks it arrives in (the last repeats),
    // and what comes out: "L:" a line, "O:" an over-long line's start, "|" a
    // pause (the read timeout) after everything has arrived.
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("chunks");
    QTest::addColumn<QStringList>("pieces");
    const QByteArray at_bound(8, 'a');
    QTest::newRow("lines in one chunk")
        << QByteArray("ab\ncd\n") << QList<int>{100} << QStringList{u"L:ab\n"_s, u"L:cd\n"_s};
    // The line feed releases "ab"; "cd" has none and comes out only through the flush at the end.
    QTest::newRow("byte by byte, pause ends the last")
        << QByteArray("ab\ncd") << QList<int>{1} << QStringList{u"L:ab\n"_s, u"L:cd"_s};
    // Nine bytes with the line feed, yet still a line: the line feed does not count towards the
    // bound of 8.
    QTest::newRow("at the bound") << at_bound + "\n"
                                  << QList<int>{3} << QStringList{u"L:aaaaaaaa\n"_s};
    // The ninth byte makes the line over-long and gives its one piece. What follows is dropped up
    // to the line feed, and "ok" then starts afresh.
    QTest::newRow("over the bound, the rest dropped up to the line feed")
        << at_bound + "bbbbbbbbbbbb\nok\n"
        << QList<int>{5} << QStringList{u"O:aaaa"_s, u"L:ok\n"_s};
    QTest::newRow("over the bound in one chunk")
        << at_bound + "b\nok\n"
        << QList<int>{100} << QStringList{u"O:aaaa"_s, u"L:ok\n"_s};
    // However many bytes follow, the over-long line is reported once, and the flush adds no second
    // piece for it.
    QTest::newRow("over the bound without a line feed: one piece, then the pause")
        << QByteArray(1000, 'x') << QList<int>{7} << QStringList{u"O:xxxx"_s};
}

void TestProtocol::line_cutter() {
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, chunks);
    QFETCH(QStringList, pieces);
    // A bound of 8 bytes and a preview of 4 keep the rows short.
    struct Small : LineCutter {
        Small() : LineCutter(8) {}
    } cutter;
    QStringList got;
    const auto take = [&](const QList<LineCutter::Piece>& out) {
        for (const auto& p : out)
            got << (p.kind == LineCutter::Piece::Line ? u"L:"_s : u"O:"_s) +
                       QString::fromLatin1(p.kind == LineCutter::Piece::Line ? p.bytes
                                                                             : p.bytes.first(4));
    };
    qsizetype pos = 0;
    for (int i = 0; pos < stream.size(); ++i) {
        // Past the end of the list the last size repeats, and the minimum trims the final chunk: a
        // size of 100 on a 6-byte stream feeds 6.
        const qsizetype n =
            std::min<qsizetype>(chunks.value(i, chunks.last()), stream.size() - pos);
        take(cutter.feed(QByteArrayView(stream).sliced(pos, n)));
        // Checked after each chunk: what is held stays within the bound plus one byte, even with
        // 1000 bytes and no line feed, so a noisy line cannot make the buffer grow.
        QVERIFY(cutter.pending() <= 8 + 1);
        pos += n;
    }
    take(cutter.flush());
    QCOMPARE(got, pieces);
    // The pause also ends the dropping of an over-long line, so the next byte would begin a new
    // one.
    QVERIFY(!cutter.in_line());
}

// No application object is created; nothing tested here needs an event loop.
QTEST_APPLESS_MAIN(TestProtocol)
#include "test_protocol.moc"
