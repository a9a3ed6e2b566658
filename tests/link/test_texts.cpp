// The program's texts as the compiled translations give them: every
// specified text byte for byte in both languages, the texts of the link in
// the window's language, and placeholder filling.
#include "texts.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

using namespace kestavo;
using namespace Qt::StringLiterals;

namespace {

// One text id with its exact reading in each language. The strings are compared whole, so trailing
// spaces, line breaks and full-width punctuation all count.
struct Specified {
    // Goes into the row names through "%s" and is converted with fromLatin1, so it must stay plain
    // ASCII. A repeated id would give two rows of the same name.
    const char* id;
    QString zh;
    QString en;
};

// The specified texts, as they must read.
const Specified SPECIFIED[] = {
    {"connect_error_text", u"端口打开失败："_s, u"Serial port open failed: "_s},
    {"connect_error_title", u"连接模块失败！错误"_s, u"Connection Failed! Error"_s},
    {"connect_success_text", u"模块连接成功!\n请长按模块按钮等待LED闪烁以获取模块数据"_s,
     u"Module connected successfully!\nPress and hold the module button until LED flashes to get module data"_s},
    {"connect_success_title", u"提示"_s, u"Notification"_s},
    {"connect_warning_text", u"请选择端口，以连接模块"_s,
     u"Please select a serial port to connect the module"_s},
    {"connect_warning_title", u"警告"_s, u"Warning"_s},
    {"control_frame_text", u"模块连接："_s, u"Module Connection:"_s},
    {"cv_prefix", u"CV"_s, u"CV"_s},
    {"data_format_error", u"数据格式错误：包含非数字 → {raw_data}"_s,
     u"Data format error: contains non-numeric values → {raw_data}"_s},
    {"data_length_error", u"数据长度错误：应为25个数字，实际{len_num}个 → {raw_data}"_s,
     u"Data length error: 25 numbers required, got {len_num} → {raw_data}"_s},
    {"empty_config_text", u"{mode}映射配置为空，是否用默认值上传？"_s,
     u"{mode} mapping config is empty, upload with default values?"_s},
    {"empty_config_title", u"提示"_s, u"Notification"_s},
    {"help_btn", u"使用帮助"_s, u"User Guide"_s},
    {"help_content",
     u"1.将模块USB连接至您的PC\n2.界面上选择您模块所在的端口(如果有多个选择，需要您判断哪一个才是您的模块),然后点击“连接模块”\n3.将模块放置10s，然后长按按钮5s，模块LED将闪烁，并且将模块上的映射信息发送到助手界面的表格中\n4.界面中的表格就是配置信息，您可以在这里修改您的映射\n5.点击“上传CV映射到模块”按钮\n6.等待10s后，断开您的模块USB连接，并准备重新装回您的模块机架上使用\n"_s,
     u"1.Connect the module to your PC via USB\n2.Select the serial port of your module on the interface (if multiple options, judge which one is your module), then click \"Connect Module\"\n3.Place the module for 10s, then press and hold the button for 5s, the module LED will flash and send mapping data to the helper interface table\n4.The table on the interface is the configuration data, you can modify your mapping here\n5.Click the \"Upload CV Mapping to Module\" button\n6.Wait 10s, disconnect the module USB and reinstall it into your module rack for use\n"_s},
    {"help_title", u"使用帮助："_s, u"User Guide:"_s},
    {"helper_recv_log", u"助手接收：{data}"_s, u"Helper received: {data}"_s},
    {"info_label", u"Drovanel 德罗瓦内尔模块化"_s, u"Drovanel Modular"_s},
    {"load_config_log", u"已加载{mode_tag}配置（{len_rows}个CV通道）"_s,
     u"{mode_tag} config loaded ({len_rows} CV channels)"_s},
    {"loading_text", u"正在连接模块..."_s, u"Connecting to module..."_s},
    {"loading_title", u"连接中"_s, u"Connecting"_s},
    {"log_frame_text", u"提示信息"_s, u"Notification"_s},
    {"midi_range_warning", u"MIDI通道需1-16，原输入{old_val}已自动修正为1"_s,
     u"MIDI channel must be 1-16, original input {old_val} automatically corrected to 1"_s},
    {"module_recv_log", u"模块接收：{data}"_s, u"Module received: {data}"_s},
    {"param_range_warning", u"参数需0-255，原输入{old_val}已自动修正为1"_s,
     u"Parameter must be 0-255, original input {old_val} automatically corrected to 1"_s},
    {"port_label", u"模块端口:"_s, u"Module Port:"_s},
    {"preset_prefix", u"preset"_s, u"Preset"_s},
    {"refresh_btn", u"刷新端口列表"_s, u"Refresh Port List"_s},
    {"send_config_log", u"已发送{mode}配置 → {data_str}"_s, u"{mode} config sent → {data_str}"_s},
    {"send_error_text", u"发送{mode}失败："_s, u"{mode} send failed: "_s},
    {"send_error_title", u"错误"_s, u"Error"_s},
    {"serial_btn_connect", u"连接模块"_s, u"Connect Module"_s},
    {"serial_btn_disconnect", u"关闭端口"_s, u"Close Serial"_s},
    {"serial_closed_log", u"端口已关闭"_s, u"Serial port closed"_s},
    {"table_col1", u"预设(通过按钮切换的4个预设)-CV通道"_s,
     u"Preset(4 presets switched by button)-CV Channel"_s},
    {"table_col2", u"MIDI通道(1-16)"_s, u"MIDI Channel(1-16)"_s},
    {"table_col3", u"消息类型"_s, u"Message Type"_s},
    {"table_col4", u"参数(CC通道)(0-255)"_s, u"Parameter(CC Channel)(0-255)"_s},
    {"table_frame_text", u"CV映射配置数据"_s, u"CV Mapping Configuration Data"_s},
    {"update_config_log", u"更新映射配置：{preset_cv} → {config_data}"_s,
     u"Update mapping config: {preset_cv} → {config_data}"_s},
    {"upload_btn", u"上传CV映射到模块"_s, u"Upload to Module"_s},
    {"upload_success_text", u"所有映射配置已发送完成！请等待10s后断开usb连接 并重启Kestavo模块 "_s,
     u"All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module "_s},
    {"upload_success_title", u"成功"_s, u"Success"_s},
    {"upload_warning_text", u"请先打开端口！"_s, u"Please open the serial port first!"_s},
    {"upload_warning_title", u"警告"_s, u"Warning"_s},
    {"window_title", u"Kestavo 映射编辑与上传工具 v1.0"_s,
     u"Kestavo Mapping Edit & Upload Tool v1.0"_s},
};

// Installs one language's texts for the scope.
class TextsOf {
public:
    // The object deletes the translator it gets here, so nothing else may own it.
    explicit TextsOf(const QString& locale) : texts_(install_texts(locale, nullptr)) {}
    // The translator is taken out of the application before it is deleted, so no lookup can reach
    // a dead one. With a null pointer both steps do nothing.
    ~TextsOf() {
        QCoreApplication::removeTranslator(texts_);
        delete texts_;
    }
    // Tells a failed install apart from a wrong text. Without this check a failed install would
    // only show up as a mismatch, because qtTrId gives back the id when it finds no translation.
    bool ok() const { return texts_ != nullptr; }

private:
    QTranslator* texts_;
};

} // namespace

// Qt Test pairs the slots by name: a slot ending in _data fills a table, and the slot without the
// suffix runs once per row. Renaming one of a pair means renaming the other. The two slots without
// a table run once.
class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void specified_texts_data();
    void specified_texts();
    void added_texts_data();
    void added_texts();
    void values_are_not_expanded_twice();
    void help_content_lines();
    void hidden_characters_are_shown_data();
    void hidden_characters_are_shown();
};

// Each entry gives two rows, such as "zh help_btn" and "en help_btn", so a failure names both the
// language and the text, and the remaining rows still run.
void TestTexts::specified_texts_data() {
    // The column names and types must match the QFETCH and QTEST calls in the test, and each row
    // streams its values in the order the columns are added.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");
    for (const Specified& s : SPECIFIED) {
        QTest::addRow("zh %s", s.id) << u"zh_CN"_s << QString::fromLatin1(s.id) << s.zh;
        QTest::addRow("en %s", s.id) << u"en"_s << QString::fromLatin1(s.id) << s.en;
    }
}

void TestTexts::specified_texts() {
    QFETCH(QString, locale);
    QFETCH(QString, id);
    // Must be a named local: a temporary would take its translator out again at the end of this
    // statement, before the lookup below.
    const TextsOf texts(locale);
    QVERIFY(texts.ok());
    // The text is compared with its placeholders unfilled, so "{len_num}" must stand in both
    // languages exactly as in the table. A missing text comes back as its id and fails here.
    QTEST(qtTrId(id.toLatin1().constData()), "expected");
}

void TestTexts::added_texts_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("id");
    QTest::addColumn<Placeholders>("values");
    QTest::addColumn<QString>("expected");
    // "{len_num}" becomes 24 and "{raw_data}" becomes "P1=1,2". The 24 is simply handed in;
    // nothing here counts the numbers in the raw data.
    QTest::newRow("length error en")
        << u"en"_s << u"data_length_error"_s
        << Placeholders{{u"len_num"_s, u"24"_s}, {u"raw_data"_s, u"P1=1,2"_s}}
        << u"Data length error: 25 numbers required, got 24 → P1=1,2"_s;
    QTest::newRow("load log zh") << u"zh_CN"_s << u"load_config_log"_s
                                 << Placeholders{{u"mode_tag"_s, u"P2"_s}, {u"len_rows"_s, u"8"_s}}
                                 << u"已加载P2配置（8个CV通道）"_s;
    // The link's own reasons read in the window's language, inside its
    // messages ("发送P3失败：端口已停止工作：…").
    QTest::newRow("link zh") << u"zh_CN"_s << u"link_closed"_s << Placeholders{} << u"端口已关闭"_s;
    // The lower-case start suits a reason that follows a prefix, as in "P3 send failed: the port
    // is closed".
    QTest::newRow("link en") << u"en"_s << u"link_closed"_s << Placeholders{}
                             << u"the port is closed"_s;
    QTest::newRow("midi name zh") << u"zh_CN"_s << u"midi_cc_74"_s << Placeholders{}
                                  << u"亮度（截止频率）"_s;
    QTest::newRow("midi name en") << u"en"_s << u"midi_cc_74"_s << Placeholders{}
                                  << u"Brightness (Cutoff)"_s;
    // Fixed English lines read the same in both languages.
    QTest::newRow("connected zh") << u"zh_CN"_s << u"connected_log"_s
                                  << Placeholders{{u"port"_s, u"COM3"_s}}
                                  << u"Module connected successfully! Serial port opened: COM3"_s;
    QTest::newRow("refreshed zh") << u"zh_CN"_s << u"ports_refreshed_log"_s << Placeholders{}
                                  << u"已刷新模块端口列表 Refresh!"_s;
}

// Looks the text up first and fills it afterwards. Rows with empty values also show that filling
// leaves a text without placeholders as it is.
void TestTexts::added_texts() {
    QFETCH(QString, locale);
    QFETCH(QString, id);
    QFETCH(Placeholders, values);
    const TextsOf texts(locale);
    QTEST(fill_placeholders(qtTrId(id.toLatin1().constData()), values), "expected");
}

// Filled-in values are data from outside the text, so braces inside them must come through
// literally and not be taken for placeholders.
void TestTexts::values_are_not_expanded_twice() {
    const TextsOf texts(u"en"_s);
    // Holds the very name being filled, "{raw_data}", so a filler that scanned its own output
    // would expand it again. It also ends in an unclosed brace.
    const QString line = u"P1={len_num},{raw_data},{"_s;
    QCOMPARE(fill_placeholders(qtTrId("data_format_error"), {{u"raw_data"_s, line}}),
             u"Data format error: contains non-numeric values → "_s + line);
    // "{a}" turns into "{b}". The name b has no value, so the original "{b}" stays, as do the
    // empty "{}" and the lone "{" at the end.
    QCOMPARE(fill_placeholders(u"{a}{b}{}{"_s, {{u"a"_s, u"{b}"_s}}), u"{b}{b}{}{"_s);
}

// The help has six steps, each ended by a line break, the last one included. A text that lost its
// final break would have five and fail both checks.
void TestTexts::help_content_lines() {
    for (const QString& locale : {u"zh_CN"_s, u"en"_s}) {
        // Lives for one pass of the loop, so the first language is removed before the second is
        // installed. A failed check returns from the function, and the destructor still runs.
        const TextsOf texts(locale);
        const QString help = qtTrId("help_content");
        QVERIFY(help.endsWith(u'\n'));
        QCOMPARE(help.count(u'\n'), 6);
    }
}

void TestTexts::hidden_characters_are_shown_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Only the escape character and the tab change; the "[2J" after the first is ordinary text and
    // stays.
    QTest::newRow("escape and tab") << u"a\x1b[2J\tb"_s << u"a\\x1b[2J\\x09b"_s;
    QTest::newRow("C1 and DEL") << u"\u009b\u007f"_s << u"\\x9b\\x7f"_s;
    // Unescaped, the override would draw the rest backwards, and this name would read as
    // "gigpamk.jpg".
    QTest::newRow("right-to-left override") << u"gig\u202egpj.kmap"_s << u"gig\\u202egpj.kmap"_s;
    QTest::newRow("isolates and Arabic mark")
        << u"\u2066\u2069\u061c"_s << u"\\u2066\\u2069\\u061c"_s;
    QTest::newRow("zero-width and byte order mark")
        << u"a\u200bb\u200dc\ufeff"_s << u"a\\u200bb\\u200dc\\ufeff"_s;
    // These lie above 0xFFFF and take two QChars each, so the pair must be joined into one code
    // point before it is written out.
    QTest::newRow("tag characters, a pair each")
        << u"x\U000E0041\U000E007F"_s << u"x\\U000e0041\\U000e007f"_s;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029"_s << u"a\\u2028b\\u2029"_s;
    QTest::newRow("noncharacters") << u"\ufdd0\uffff\U0010FFFF"_s << u"\\ufdd0\\uffff\\U0010ffff"_s;
    QTest::newRow("fillers that draw nothing")
        << u"\u3164\u115f\u034f"_s << u"\\u3164\\u115f\\u034f"_s;
    QTest::newRow("default-ignorable, unassigned too")
        << u"\u2065\ufff0\U000E0002\U000E0080"_s << u"\\u2065\\ufff0\\U000e0002\\U000e0080"_s;
    // A single selector picks the form of the character before it, so it stays, whether it is one
    // QChar or a pair.
    QTest::newRow("one variation selector after a character")
        << u"\u2764\ufe0f 葛\U000E0100"_s << u"\u2764\ufe0f 葛\U000E0100"_s;
    // The first selector belongs to the "s" and stays; those after it have no character of their
    // own and are escaped.
    QTest::newRow("a run of variation selectors")
        << u"vs\ufe00\ufe01\U000E0101"_s << u"vs\ufe00\\ufe01\\U000e0101"_s;
    // The first has nothing before it. The second follows an escaped control, and if left in place
    // it would attach to the last digit of "\x1b".
    QTest::newRow("a variation selector alone")
        << u"\ufe0f\x1b\ufe0f"_s << u"\\ufe0f\\x1b\\ufe0f"_s;
    QTest::newRow("half a pair") << QString(QChar(0xd800)) + u"a"_s + QChar(0xdc00)
                                 << u"\\ud800a\\udc00"_s;
    // Backslashes are left alone, which is what lets text that is already escaped pass through a
    // second time unchanged.
    QTest::newRow("what shows stays")
        << u"模块１２ é 😀 back\\slash \u00a0"_s << u"模块１２ é 😀 back\\slash \u00a0"_s;
}

void TestTexts::hidden_characters_are_shown() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visible_controls(text), shown);
    QCOMPARE(visible_controls(shown), shown); // shown again, as it was
    // A box's lines keep their breaks, each shown alike.
    QCOMPARE(visible_lines(text + u'\n' + text), shown + u'\n' + shown);
}

// Sets up a QCoreApplication without a GUI, which is enough here: translators are installed on the
// application object, and no window is opened.
QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"
