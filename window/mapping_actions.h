// What the owner does with the whole mapping besides opening and saving it:
// compare it with a file (or two files with each other) and take the file's
// values, export or print its sheet, name a preset. Each asks through the
// Dialogs seam and tells the message log; the window's entry points call
// these.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace kestavo {

class CompareDialog;
class Dialogs;
class FileActions;
class MappingModel;
class MappingTableView;
class MessageLog;

class MappingActions : public QObject {
    Q_OBJECT
public:
    // on_compare: shown instead of running the compare view (tests); null:
    // exec().
    MappingActions(MappingModel& model, MappingTableView& table, FileActions& files,
                   MessageLog& log, Dialogs& dialogs, QWidget* parent,
                   std::function<void(CompareDialog&)> on_compare);

    void compare_with_file(const QString& path = {});
    void compare_two_files(const QString& a = {}, const QString& b = {});
    bool export_sheet(const QString& path = {});
    void print_sheet();
    void name_preset();

private:
    void show_compare(CompareDialog& dialog);

    MappingModel& model_;
    MappingTableView& table_;
    FileActions& files_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* parent_;
    std::function<void(CompareDialog&)> on_compare_;
};

} // namespace kestavo
