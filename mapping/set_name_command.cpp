#include "set_name_command.h"

#include "mapping_model.h"

namespace kestavo {

using namespace Qt::StringLiterals;

SetNameCommand::SetNameCommand(MappingModel& model, NameKey key, QString before, QString after)
    : model_(model), key_(key), before_(std::move(before)), after_(std::move(after)) {
    // The step's name as the history keeps it: a text id and its values,
    // shown in the language current when it is shown.
    //% "name of {place}"
    const char* id = QT_TRID_NOOP("op_name");
    setText(QString::fromLatin1(id) + u"|place=P"_s + QString::number(key_.preset) +
            (key_.cv > 0 ? u" CV"_s + QString::number(key_.cv) : QString()));
}

void SetNameCommand::undo() {
    model_.apply_name(key_, before_);
}

void SetNameCommand::redo() {
    model_.apply_name(key_, after_);
}

} // namespace kestavo
