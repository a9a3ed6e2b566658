/*
 * Builds a MappingSheet from the current mapping and sends it to a file or a printer. Both ways
 * first emit about_to_read(), so that a directly connected slot can commit an open edit before the
 * model is read. Export then settles on a path, writes the sheet and logs the outcome; a failed
 * write also shows an error dialog.
 */
#include "sheet_actions.h"

#include "dialogs.h"
#include "file_actions.h"
#include "mapping_model.h"
#include "mapping_sheet.h"
#include "message_log.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>

namespace kestavo {

using namespace Qt::StringLiterals;

SheetActions::SheetActions(MappingModel& model, FileActions& files, MessageLog& log,
                           Dialogs& dialogs, QWidget* parent)
    : QObject(parent), model_(model), files_(files), log_(log), dialogs_(dialogs), parent_(parent) {
}

bool SheetActions::export_sheet(const QString& path) {
    emit about_to_read();
    const QString title = files_.path().isEmpty() ? QString() : QFileInfo(files_.path()).fileName();
    // Beside the mapping's file, named after it.
    const QFileInfo mapping_file(files_.path());
    // A mapping saved as live.v2.kmap suggests live.v2-sheet.pdf in the same folder, because
    // completeBaseName() drops only the last suffix.
    const QString suggested =
        title.isEmpty()
            ? u"kestavo-sheet.pdf"_s
            : mapping_file.dir().filePath(mapping_file.completeBaseName() + u"-sheet.pdf"_s);
    const QString chosen =
        !path.isEmpty() ? path
                        //% "Export Mapping Sheet"
                        : dialogs_.save_file_name(parent_, qtTrId("sheet_save_title"), suggested,
                                                  //% "PDF (*.pdf);;HTML (*.html);;CSV (*.csv)"
                                                  qtTrId("sheet_filter"));
    // Without a chosen file the result is false, as after a failed write, but nothing is logged or
    // shown.
    if (chosen.isEmpty())
        return false;
    const QString name = FileActions::written_name(chosen);
    QString error;
    if (!MappingSheet(model_.mapping(), title).write(chosen, &error)) {
        //% "Cannot write the sheet {file}: {reason}"
        const QString message =
            fill_placeholders(qtTrId("sheet_error"), {{u"file"_s, name}, {u"reason"_s, error}});
        log_.log(message, true);
        dialogs_.error(parent_, qtTrId("file_error_title"), message);
        return false;
    }
    //% "Mapping sheet written to: {file}"
    log_.log(fill_placeholders(qtTrId("sheet_written_log"), {{u"file"_s, name}}));
    return true;
}

void SheetActions::print_sheet() {
    emit about_to_read();
    const QString title = files_.path().isEmpty() ? QString() : QFileInfo(files_.path()).fileName();
    const MappingSheet sheet(model_.mapping(), title);
    // The lambda holds the sheet by reference, so it may only be called while print() runs. The
    // log line depends on print() returning true.
    if (dialogs_.print(parent_, [&sheet](QPagedPaintDevice* device) { sheet.print(device); }))
        //% "Mapping sheet sent to the printer"
        log_.log(qtTrId("sheet_printed_log"));
}

} // namespace kestavo
