// A change of the mapping as one step of the undo stack. The command applies
// itself through the document (redo() makes the change, also when it is
// pushed) and names presets by tag, so it stays right when rows move.
#pragma once

#include "mapping_document.h"

#include <QUndoCommand>

namespace kestavo {

class EditCommand : public QUndoCommand {
public:
    EditCommand(MappingDocument& document, MappingEdit edit, const QString& text, bool announce);

    void undo() override;
    void redo() override;

    const MappingEdit& edit() const { return edit_; }

private:
    MappingDocument& document_;
    MappingEdit edit_;
    bool announce_ = true;
    bool first_ = true;
};

} // namespace kestavo
