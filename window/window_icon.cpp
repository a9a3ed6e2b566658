#include "window_icon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QWidget>

namespace kestavo {

using namespace Qt::StringLiterals;

QString set_window_icon(QWidget& window, const QString& chosen) {
    QString path = chosen;
    if (path.isEmpty()) {
        path = QDir(QCoreApplication::applicationDirPath()).filePath(u"res/icon.ico"_s);
        if (!QFileInfo::exists(path))
            path = u":/icon.ico"_s;
    }
    QString failure;
    if (!QFileInfo::exists(path)) {
        failure = u"file not found: "_s + path;
    } else {
        // Only the header is read here; the icon itself is decoded when the
        // window system asks for it.
        QImageReader reader(path);
        if (!reader.canRead())
            failure = path + u": "_s + reader.errorString();
        else
            window.setWindowIcon(QIcon(path));
    }
    if (!failure.isEmpty() && chosen.isEmpty())
        window.setWindowIcon(QIcon(u":/icon.ico"_s));
    return failure;
}

} // namespace kestavo
