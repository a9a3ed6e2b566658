// The message log's wording of what happens to the mapping: a cell's edit,
// a step made, undone or redone, a value corrected to 1, a name refused, a
// report that replaced values not on the module, a read-back's result. It
// listens to the document and the model; the window only creates it.
#pragma once

#include "mapping_model.h"

#include <QObject>

namespace kestavo {

class MessageLog;

class DocumentLog : public QObject {
    Q_OBJECT
public:
    DocumentLog(MappingModel& model, MessageLog& log, QObject* parent = nullptr);

private:
    void log_range_warning(int column, const QString& entered);
    void log_update(const QString& label, const CvEntry& entry);
    void log_batch(const QString& text, int count, MappingDocument::Step step);
    void log_name_refused(const NameKey& key, MappingFile::NameCheck problem);
    void log_preset_replaced(const QString& tag, const QList<CvEntry>& before, int unsent);
    void log_read_back(int presets, const QList<CellChange>& differences);

    MessageLog& log_;
};

} // namespace kestavo
