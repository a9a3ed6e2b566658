// Every text the window shows, in Chinese ("zh") and English ("en").
#pragma once

#include <QHash>
#include <QMap>
#include <QString>

namespace kestavo {

using TextTable = QHash<QString, QString>;
using Placeholders = QHash<QString, QString>;

// Language code to (text key to text). Both languages have the same keys.
extern const QMap<QString, TextTable> TEXT_MAP;
// Texts of this tool beyond the catalogue, with the same two languages.
extern const QMap<QString, TextTable> ADDED_TEXT_MAP;

inline const QString LANG_ZH = QStringLiteral("zh");
inline const QString LANG_EN = QStringLiteral("en");

// The text of a key in a language (TEXT_MAP first, then ADDED_TEXT_MAP).
QString text(const QString& lang, const QString& key);

// Replaces each {name} whose name is in values; everything else is kept.
QString fill_placeholders(const QString& pattern, const Placeholders& values);
QString format_text(const QString& lang, const QString& key, const Placeholders& values);

// Texts that stand outside the catalogue.
namespace fixed {
inline const QString PORTS_REFRESHED_EN = QStringLiteral("Serial port list refreshed");
inline const QString PORTS_REFRESHED_ZH = QStringLiteral("已刷新模块端口列表 Refresh!");
inline const QString ICON_FAILED =
    QStringLiteral("Window icon load failed (does not affect function): ");
inline const QString CONNECTED =
    QStringLiteral("Module connected successfully! Serial port opened: ");
inline const QString OPEN_FAILED = QStringLiteral("Serial port open failed: ");
inline const QString LANGUAGE_SWITCHED = QStringLiteral("Language switched to ");
inline const QString LANG_ENTRY_ZH = QStringLiteral("中文");
inline const QString LANG_ENTRY_EN = QStringLiteral("EN");
inline const QString SOURCE_HELPER = QStringLiteral("Helper");
inline const QString SOURCE_MODULE = QStringLiteral("Module");
} // namespace fixed

} // namespace kestavo
