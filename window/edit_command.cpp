/*
 * Writes a cell's stored old or new value back through the model, then calls the given callback.
 */
#include "edit_command.h"

#include "mapping_model.h"

namespace kestavo {

EditCommand::EditCommand(MappingModel& model, QString tag, int cv_index, int column, qint64 before,
                         qint64 after, std::function<void()> changed)
    : model_(model), tag_(std::move(tag)), cv_index_(cv_index), column_(column), before_(before),
      after_(after), changed_(std::move(changed)) {}

void EditCommand::undo() {
    model_.set_value(tag_, cv_index_, column_, before_);
    // Without this the next redo would return early and write nothing.
    applied_ = false;
    changed_();
}

void EditCommand::redo() {
    if (applied_)
        return; // the push of an edit that has just been made
    model_.set_value(tag_, cv_index_, column_, after_);
    applied_ = true;
    // The push never gets here, so changed_ first runs on an undo.
    changed_();
}

} // namespace kestavo
