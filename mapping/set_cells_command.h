// Values of the table changed as one step of the undo history: a cell's
// edit, a fill, a paste, a preset copied or swapped. The command applies
// itself (redo() makes the change, also when it is pushed) and names the
// values by preset tag, CV and column, so it stays right when rows move.
#pragma once

#include "mapping_model.h"

#include <QList>
#include <QUndoCommand>

namespace kestavo {

class SetCellsCommand : public QUndoCommand {
public:
    SetCellsCommand(MappingModel& model, QList<CellChange> changes, const QString& text);

    void undo() override;
    void redo() override;

    const QList<CellChange>& changes() const { return changes_; }

private:
    MappingModel& model_;
    QList<CellChange> changes_;
    bool first_ = true;
};

} // namespace kestavo
