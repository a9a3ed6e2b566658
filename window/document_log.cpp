#include "document_log.h"

#include "step_name.h"

#include "language.h"
#include "message_log.h"

namespace kestavo {

using namespace Qt::StringLiterals;

DocumentLog::DocumentLog(MappingModel& model, MessageLog& log, QObject* parent)
    : QObject(parent), log_(log) {
    const MappingDocument* document = &model.document();
    connect(&model, &MappingModel::range_warning, this, &DocumentLog::log_range_warning);
    connect(document, &MappingDocument::entry_updated, this, &DocumentLog::log_update);
    connect(document, &MappingDocument::batch_applied, this, &DocumentLog::log_batch);
    // The verdict comes with the last report read back; it is said once the
    // lines about that report ("P4 config loaded") are in the log.
    connect(document, &MappingDocument::read_back, this, &DocumentLog::log_read_back,
            Qt::QueuedConnection);
    connect(document, &MappingDocument::name_refused, this, &DocumentLog::log_name_refused);
    connect(document, &MappingDocument::preset_replaced, this, &DocumentLog::log_preset_replaced);
}

void DocumentLog::log_range_warning(int column, const QString& entered) {
    //% "MIDI channel must be 1-16, original input {old_val} automatically corrected to 1"
    QString pattern = qtTrId("midi_range_warning");
    if (column != MappingModel::COL_MIDI_CH)
        //% "Parameter must be 0-255, original input {old_val} automatically corrected to 1"
        pattern = qtTrId("param_range_warning");
    log_.log(fill_placeholders(pattern, {{u"old_val"_s, entered}}), true);
}

void DocumentLog::log_update(const QString& label, const CvEntry& entry) {
    //% "Update mapping config: {preset_cv} → {config_data}"
    log_.log(fill_placeholders(qtTrId("update_config_log"),
                               {{u"preset_cv"_s, label}, {u"config_data"_s, entry_text(entry)}}));
}

void DocumentLog::log_batch(const QString& text, int count, MappingDocument::Step step) {
    // The count's plural forms are the translations' (%n).
    QString pattern;
    switch (step) {
    case MappingDocument::Step::Done:
        //% "{operation}: %n value(s) changed"
        pattern = qtTrId("batch_done_log", count);
        break;
    case MappingDocument::Step::Undone:
        //% "Undone: {operation} (%n value(s) restored)"
        pattern = qtTrId("batch_undone_log", count);
        break;
    case MappingDocument::Step::Redone:
        //% "Redone: {operation} (%n value(s) changed)"
        pattern = qtTrId("batch_redone_log", count);
        break;
    }
    log_.log(fill_placeholders(pattern, {{u"operation"_s, StepName::decoded(text).shown()}}));
}

void DocumentLog::log_name_refused(const NameKey& key, MappingFile::NameCheck problem) {
    //% "Name of {place} not changed: the name {reason}"
    log_.log(fill_placeholders(qtTrId("name_refused_log"),
                               {{u"place"_s, place_text(key)},
                                {u"reason"_s, fields::name_problem_text(problem)}}),
             true);
}

void DocumentLog::log_preset_replaced(const QString& tag, const QList<CvEntry>&, int unsent) {
    if (unsent > 0)
        //% "The module's report of {mode} replaced %n value(s) not on the module; Ctrl+Z restores them"
        log_.log(fill_placeholders(qtTrId("report_replaced_log", unsent), {{u"mode"_s, tag}}));
}

void DocumentLog::log_read_back(int presets, const QList<CellChange>& differences) {
    if (differences.isEmpty()) {
        //% "Read back: the module holds what was uploaded ({count}/{count} presets)"
        log_.log(fill_placeholders(qtTrId("read_back_equal_log"),
                                   {{u"count"_s, QString::number(presets)}}));
        return;
    }
    for (const CellChange& d : differences)
        //% "Read back: {place} {field} uploaded {uploaded}, module holds {held}"
        log_.log(
            fill_placeholders(qtTrId("read_back_diff_log"),
                              {{u"place"_s, place_text(tag_number(d.tag).value_or(0), d.cv + 1)},
                               {u"field"_s, column_text(fields::column_of(d.field))},
                               {u"uploaded"_s, QString::number(d.before)},
                               {u"held"_s, QString::number(d.after)}}),
            true);
}

} // namespace kestavo
