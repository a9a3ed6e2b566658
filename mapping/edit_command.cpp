/*
 * Undo and redo hand the same stored edit to the document, differing in direction.
 */
#include "edit_command.h"

#include <utility>

namespace kestavo {

EditCommand::EditCommand(MappingDocument& document, MappingEdit edit, const QString& text,
                         bool announce)
    : document_(document), edit_(std::move(edit)), announce_(announce) {
    setText(text);
}

void EditCommand::undo() {
    document_.apply(edit_, false, text(), false, true);
}

void EditCommand::redo() {
    // On the first run announce_ alone decides the last argument; later redos pass true.
    document_.apply(edit_, true, text(), first_, announce_ || !first_);
    first_ = false;
}

} // namespace kestavo
