/*
 * Hands the same change list to the model both ways, the flag choosing the direction.
 */
#include "set_cells_command.h"

namespace kestavo {

SetCellsCommand::SetCellsCommand(MappingModel& model, QList<CellChange> changes,
                                 const QString& text)
    : model_(model), changes_(std::move(changes)) {
    setText(text);
}

void SetCellsCommand::undo() {
    model_.apply(changes_, false, text());
}

void SetCellsCommand::redo() {
    // first_ is true for the first redo() and false after it.
    model_.apply(changes_, true, text(), first_);
    first_ = false;
}

} // namespace kestavo
