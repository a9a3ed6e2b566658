// A module's report that replaced values not on the module, as one step of
// the undo history: undoing it brings the replaced values back, redoing it
// puts the module's values in again. It names the preset by its tag, so it
// stays right when rows move.
#pragma once

#include "config_store.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

namespace kestavo {

class MappingModel;

class ReplacePresetCommand : public QUndoCommand {
public:
    // The report has already been applied when the command is pushed.
    ReplacePresetCommand(MappingModel& model, QString tag, QList<CvEntry> before,
                         QList<CvEntry> after, const QString& text);

    void undo() override;
    void redo() override;

    const QString& tag() const { return tag_; }

private:
    MappingModel& model_;
    QString tag_;
    QList<CvEntry> before_;
    QList<CvEntry> after_;
    bool applied_ = true;
};

} // namespace kestavo
