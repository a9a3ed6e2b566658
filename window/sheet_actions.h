// The mapping sheet of the table: written to a PDF, HTML or CSV file beside
// the mapping's file, or printed. Each asks through the Dialogs seam and
// tells the message log.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace kestavo {

class Dialogs;
class FileActions;
class MappingModel;
class MessageLog;

class SheetActions : public QObject {
    Q_OBJECT
public:
    SheetActions(MappingModel& model, FileActions& files, MessageLog& log, Dialogs& dialogs,
                 QWidget* parent);

    bool export_sheet(const QString& path = {});
    void print_sheet();

signals:
    // An edit still open should be committed now: the sheet shows it.
    void about_to_read();

private:
    MappingModel& model_;
    FileActions& files_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* parent_;
};

} // namespace kestavo
