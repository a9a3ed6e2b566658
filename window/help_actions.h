// The Help menu: the User Guide (F1), a short manual of the whole tool in the
// window's language, read from the program's own resources (no network), in
// a window of its own beside the main one; and About: the version, the
// licence, Qt's version, and where the settings and the module history are.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QTextBrowser;
class QWidget;

namespace kestavo {

class Dialogs;
class Language;

class HelpActions : public QObject {
    Q_OBJECT
public:
    HelpActions(Dialogs& dialogs, Language& language, QString history_root, QWidget* window);

    void show_guide();
    void show_about();
    // The guide's text (Markdown) in a language's locale ("zh_CN", "en").
    static QString guide_text(const QString& locale);
    QDialog* guide() const { return guide_; }
    // The About box's text, as shown.
    QString about_text() const;

private:
    void retranslate();

    Dialogs& dialogs_;
    Language& language_;
    QString history_root_;
    QWidget* window_;
    QPointer<QDialog> guide_;
    QTextBrowser* browser_ = nullptr;
};

} // namespace kestavo
