// A name of a preset or an input changed, as one step of the undo history.
// The command applies itself (redo() makes the change, also when pushed).
#pragma once

#include "config_store.h"

#include <QUndoCommand>

namespace kestavo {

class MappingModel;

class SetNameCommand : public QUndoCommand {
public:
    SetNameCommand(MappingModel& model, NameKey key, QString before, QString after);

    void undo() override;
    void redo() override;

private:
    MappingModel& model_;
    NameKey key_;
    QString before_;
    QString after_;
};

} // namespace kestavo
