// The text catalogue: both languages complete, a sample of texts against the
// wording they must have, and placeholder filling.
#include "text_catalogue.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kestavo;
using namespace Qt::StringLiterals;

// Checks the text maps directly and through the lookup and formatting calls the window uses. The
// slots ending in _data fill a table, and Qt Test runs the slot of the same name once per row,
// fetching columns by the names given there. The other slots check rules that hold across the
// whole catalogue: equal key sets, single-pass filling, and the shape of the help text. The last
// slot reads the window's source files as text, so a key missing from the maps fails here without
// a window being opened. No slot depends on another's result.
class TestTextCatalogue : public QObject {
    Q_OBJECT
private slots:
    void both_languages_have_the_same_keys();
    void sample_texts_data();
    void sample_texts();
    void formatting_data();
    void formatting();
    void values_are_not_expanded_twice();
    void help_content_lines();
    void every_key_the_code_uses_has_both_texts();
};

void TestTextCatalogue::both_languages_have_the_same_keys() {
    const auto zh = TEXT_MAP[LANG_ZH].keys();
    const auto en = TEXT_MAP[LANG_EN].keys();
    // Compared as sets, so the order in which keys() lists them does not matter.
    QCOMPARE(QSet<QString>(zh.begin(), zh.end()), QSet<QString>(en.begin(), en.end()));
    // The sets are equal by now, since a failed QCOMPARE leaves the slot, so counting one language
    // is enough. A text added to TEXT_MAP must raise this number.
    QCOMPARE(zh.size(), 45); // 44 texts and help_content
    const auto zh_added = ADDED_TEXT_MAP[LANG_ZH].keys();
    const auto en_added = ADDED_TEXT_MAP[LANG_EN].keys();
    QCOMPARE(QSet<QString>(zh_added.begin(), zh_added.end()),
             QSet<QString>(en_added.begin(), en_added.end()));
    // The two maps must not share a key. Checking Chinese covers English too, as both pairs of key
    // sets were just found equal.
    for (const QString& k : zh_added)
        QVERIFY2(!TEXT_MAP[LANG_ZH].contains(k), qPrintable(k));
}

void TestTextCatalogue::sample_texts_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zh title") << LANG_ZH << u"window_title"_s
                              << u"Kestavo 映射编辑与上传工具 v1.0"_s;
    QTest::newRow("zh full-width colon") << LANG_ZH << u"control_frame_text"_s << u"模块连接："_s;
    QTest::newRow("zh ascii colon") << LANG_ZH << u"port_label"_s << u"模块端口:"_s;
    QTest::newRow("en open error")
        << LANG_EN << u"connect_error_text"_s << u"Serial port open failed: "_s;
    // The trailing space is part of the expected text, so trimming in the catalogue or in the
    // lookup would fail this row.
    QTest::newRow("zh success ends in space")
        << LANG_ZH << u"upload_success_text"_s
        << u"所有映射配置已发送完成！请等待10s后断开usb连接 并重启Kestavo模块 "_s;
    QTest::newRow("en success ends in space")
        << LANG_EN << u"upload_success_text"_s
        << u"All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module "_s;
    QTest::newRow("en line feed") << LANG_EN << u"connect_success_text"_s
                                  << u"Module connected successfully!\nPress and hold the module "
                                     "button until LED flashes to get module data"_s;
    QTest::newRow("zh arrow") << LANG_ZH << u"update_config_log"_s
                              << u"更新映射配置：{preset_cv} → {config_data}"_s;
    QTest::newRow("prefix zh") << LANG_ZH << u"preset_prefix"_s << u"preset"_s;
    QTest::newRow("prefix en") << LANG_EN << u"preset_prefix"_s << u"Preset"_s;
}

void TestTextCatalogue::sample_texts() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QTEST(text(lang, key), "expected");
}

void TestTextCatalogue::formatting_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Placeholders>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("length error en")
        << LANG_EN << u"data_length_error"_s
        << Placeholders{{u"len_num"_s, u"24"_s}, {u"raw_data"_s, u"P1=1,2"_s}}
        << u"Data length error: 25 numbers required, got 24 → P1=1,2"_s;
    QTest::newRow("empty config zh")
        << LANG_ZH << u"empty_config_text"_s << Placeholders{{u"mode"_s, u"P3"_s}}
        << u"P3映射配置为空，是否用默认值上传？"_s;
    QTest::newRow("load log en") << LANG_EN << u"load_config_log"_s
                                 << Placeholders{{u"mode_tag"_s, u"P2"_s}, {u"len_rows"_s, u"8"_s}}
                                 << u"P2 config loaded (8 CV channels)"_s;
    QTest::newRow("load log zh") << LANG_ZH << u"load_config_log"_s
                                 << Placeholders{{u"mode_tag"_s, u"P2"_s}, {u"len_rows"_s, u"8"_s}}
                                 << u"已加载P2配置（8个CV通道）"_s;
}

void TestTextCatalogue::formatting() {
    QFETCH(QString, lang);
    QFETCH(QString, key);
    QFETCH(Placeholders, values);
    QTEST(format_text(lang, key, values), "expected");
}

void TestTextCatalogue::values_are_not_expanded_twice() {
    // The value itself holds placeholder names and an open brace. Filling that scanned its own
    // output again would replace {raw_data} inside the line.
    const QString line = u"P1={len_num},{raw_data},{"_s;
    QCOMPARE(format_text(LANG_EN, u"data_format_error"_s, {{u"raw_data"_s, line}}),
             u"Data format error: contains non-numeric values → "_s + line);
    // {a} becomes the literal {b}, which stays although it looks like a placeholder. The
    // template's own {b} has no value and stays too, as do the empty pair and the lone brace.
    QCOMPARE(fill_placeholders(u"{a}{b}{}{"_s, {{u"a"_s, u"{b}"_s}}), u"{b}{b}{}{"_s);
}

void TestTextCatalogue::help_content_lines() {
    for (const QString& lang : {LANG_ZH, LANG_EN}) {
        const QString help = text(lang, u"help_content"_s);
        QVERIFY(help.endsWith(u'\n'));
        // Together with the check above, this means six lines, each ended by a line feed.
        QCOMPARE(help.count(u'\n'), 6);
    }
    QVERIFY(text(LANG_EN, u"help_content"_s).contains(u"then click \"Connect Module\"\n3.Place"_s));
    QVERIFY(text(LANG_ZH, u"help_content"_s).startsWith(u"1.将模块USB连接至您的PC\n2."_s));
}

void TestTextCatalogue::every_key_the_code_uses_has_both_texts() {
    // Every snake_case literal in the window's sources is a text key, except
    // the widgets' object names and the placeholders' names ({u"name"_s, value}).
    const QRegularExpression literal(u"\"([a-z]+(?:_[a-z0-9]+)+)\""_s);
    // [^;]*? lets other arguments stand before the name but keeps the match inside one statement.
    const QRegularExpression object_name(
        u"(?:named\\([^;]*?|setObjectName\\(|\\{)u\"([a-z_0-9]+)\"_s"_s);
    QSet<QString> keys;
    QSet<QString> names;
    const QDir dir(QStringLiteral(KESTAVO_WINDOW_SOURCES));
    const QStringList files = dir.entryList({u"*.cpp"_s, u"*.h"_s}, QDir::Files);
    // A wrong directory would give an empty list and a loop that checks nothing; one known file
    // shows the path is right.
    QVERIFY(files.contains(u"editable_serial_viewer.cpp"_s));
    for (const QString& name : files) {
        if (name == u"text_catalogue.cpp"_s)
            continue;
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString source = QString::fromUtf8(f.readAll());
        source.remove(QRegularExpression(u"#include [^\n]*"_s));
        for (const auto& m : literal.globalMatch(source))
            keys << m.captured(1);
        for (const auto& m : object_name.globalMatch(source))
            names << m.captured(1);
    }
    // Done after the last file, because a name may be set in one file and looked up in another.
    keys -= names;
    // Guards the patterns: if they stopped matching, the loop below would pass with nothing to
    // check.
    QVERIFY2(keys.size() > 40, qPrintable(QString::number(keys.size())));
    for (const QString& key : std::as_const(keys))
        for (const QString& lang : {LANG_ZH, LANG_EN})
            QVERIFY2(TEXT_MAP[lang].contains(key) || ADDED_TEXT_MAP[lang].contains(key),
                     qPrintable(lang + u": "_s + key));
}

// Runs without an application object, so a slot that needs widgets or an event loop does not
// belong here.
QTEST_APPLESS_MAIN(TestTextCatalogue)
#include "test_text_catalogue.moc"
