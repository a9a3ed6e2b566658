/*
 * Keeps each setting under its own key in QSettings. Every call builds a short-lived QSettings
 * from the application and organization names, so set_identity() must run before any getter or
 * setter, or they would use another store.
 */
#include "app_settings.h"

#include "program_names.h"

#include <QCoreApplication>
#include <QSettings>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
const QString RECENT_FILES = u"recentFiles"_s;
const QString APPEARANCE = u"appearance"_s;
const QString LAST_FOLDER = u"lastFolder"_s;
} // namespace

void AppSettings::set_identity() {
    QCoreApplication::setApplicationName(editor_program());
    QCoreApplication::setOrganizationName(u"kestavo"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTAVO_VERSION));
}

QStringList AppSettings::recent_files() {
    return QSettings().value(RECENT_FILES).toStringList();
}

void AppSettings::set_recent_files(const QStringList& files) {
    QSettings().setValue(RECENT_FILES, files);
}

QString AppSettings::last_folder() {
    return QSettings().value(LAST_FOLDER).toString();
}

void AppSettings::set_last_folder(const QString& folder) {
    QSettings().setValue(LAST_FOLDER, folder);
}

int AppSettings::appearance() {
    // Nothing stored, or a value that is no number, gives 0. The range is not checked here;
    // Appearance clamps it to 0 to 2.
    return QSettings().value(APPEARANCE, 0).toInt();
}

void AppSettings::set_appearance(int choice) {
    QSettings().setValue(APPEARANCE, choice);
}

} // namespace kestavo
