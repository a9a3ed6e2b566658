#include "history_keeper.h"

#include "message_log.h"
#include "module_conversation.h"
#include "texts.h"

#include <QDir>

namespace kestavo {

using namespace Qt::StringLiterals;

HistoryKeeper::HistoryKeeper(ModuleConversation& conversation, MessageLog& log,
                             ModuleHistory history, QObject* parent)
    : QObject(parent), conversation_(conversation), log_(log), history_(std::move(history)) {
    writer_.setMaxThreadCount(1);
    connect(&conversation_, &ModuleConversation::keep, this, &HistoryKeeper::keep);
}

HistoryKeeper::~HistoryKeeper() {
    writer_.waitForDone(); // an entry asked for is written before the window goes
}

void HistoryKeeper::set_module(const QString& module) {
    module_ = module;
    conversation_.set_module(module);
}

void HistoryKeeper::set_port(const PortInfo& port) {
    set_module(ModuleHistory::module_id(port));
    if (port.serial_number.trimmed().isEmpty())
        //% "This module reports no serial number: its module history is kept under {module}, by where it is plugged in. Another module without one, plugged in there, shares that history; plugged in elsewhere, this one starts another"
        log_.log(fill_placeholders(qtTrId("history_no_serial_log"), {{u"module"_s, module_}}));
}

bool HistoryKeeper::never_read() const {
    if (module_.isEmpty() || conversation_.document().account().set().whole())
        return false;
    return !history_.has_whole_copy(module_);
}

void HistoryKeeper::keep(const QString& module, const MappingFile::Mapping& mapping,
                         const ModuleHistory::Facts& facts) {
    // The writer gets copies of everything; its outcome comes back to this
    // thread by the event loop.
    writer_.start([this, history = history_, module, mapping, facts] {
        const ModuleHistory::Kept k = history.keep(module, mapping, facts);
        QMetaObject::invokeMethod(
            this, [this, k] { kept_as(k); }, Qt::QueuedConnection);
    });
}

void HistoryKeeper::kept_as(const ModuleHistory::Kept& k) {
    switch (k.outcome) {
    case ModuleHistory::Kept::Failed:
        if (!warned_)
            //% "The module history cannot be kept: {reason}. Reading and uploading go on; keep a backup with File ▸ Save As"
            log_.log(fill_placeholders(qtTrId("history_keep_failed_log"), {{u"reason"_s, k.error}}),
                     true);
        warned_ = true;
        conversation_.keep_failed(); // tried again with the next event
        emit settled();
        return;
    case ModuleHistory::Kept::Same:
        break;
    case ModuleHistory::Kept::Added:
        //% "Kept in the module history ({source}): File ▸ Module History… restores it"
        log_.log(fill_placeholders(qtTrId("history_kept_log"),
                                   {{u"source"_s, ModuleHistory::source_text(k.entry)}}));
        emit kept();
        break;
    }
    warned_ = false;
    emit settled();
}

} // namespace kestavo
