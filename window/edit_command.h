// One committed cell edit as a step of the undo history. It names the value
// by preset tag, CV and column, so it stays right when rows move.
#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>

namespace kestavo {

class MappingModel;

class EditCommand : public QUndoCommand {
public:
    // The edit has already been applied when the command is pushed.
    EditCommand(MappingModel& model, QString tag, int cv_index, int column, qint64 before,
                qint64 after, std::function<void()> changed);

    void undo() override;
    void redo() override;

    const QString& tag() const { return tag_; }

private:
    MappingModel& model_;
    QString tag_;
    int cv_index_;
    int column_;
    qint64 before_;
    qint64 after_;
    std::function<void()> changed_;
    bool applied_ = true;
};

} // namespace kestavo
