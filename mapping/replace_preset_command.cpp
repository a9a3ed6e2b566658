/*
 * Swaps one preset's whole entry list in the model between before_ and after_, with applied_
 * telling redo() whether after_ is already in.
 */
#include "replace_preset_command.h"

#include "mapping_model.h"

namespace kestavo {

ReplacePresetCommand::ReplacePresetCommand(MappingModel& model, QString tag,
                                           QList<CvEntry> before, QList<CvEntry> after,
                                           const QString& text)
    : model_(model), tag_(std::move(tag)), before_(std::move(before)), after_(std::move(after)) {
    setText(text);
}

void ReplacePresetCommand::undo() {
    model_.set_entries(tag_, before_);
    // Without this the next redo() would return early and leave before_ in place.
    applied_ = false;
}

void ReplacePresetCommand::redo() {
    if (applied_)
        return; // the push of a report that has just been loaded
    model_.set_entries(tag_, after_);
    applied_ = true;
}

} // namespace kestavo
