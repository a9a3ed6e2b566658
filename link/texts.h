// The program's texts: each is a text id looked up with qtTrId() in the
// translations compiled into the program (res/translations/*.ts), with
// "{name}" placeholders filled here.
#pragma once

#include <QHash>
#include <QString>

class QObject;
class QTranslator;

namespace kestavo {

using Placeholders = QHash<QString, QString>;

// Replaces each {name} whose name is in values; everything else is kept.
QString fill_placeholders(const QString& pattern, const Placeholders& values);

// Text from a file or a module as a terminal or a one-line message may show
// it: each control character (C0, DEL, C1) as \xNN, so
// that none acts on the screen; a backslash stays as it is.
QString visible_controls(QStringView text);

// Installs the program's texts for a locale ("zh_CN", "en"); the translator
// belongs to parent. Null when the program holds no such texts.
QTranslator* install_texts(const QString& locale, QObject* parent);

} // namespace kestavo
