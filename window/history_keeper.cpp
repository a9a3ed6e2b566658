#include "history_keeper.h"

#include "mapping_document.h"
#include "message_log.h"
#include "texts.h"
#include "upload_sequence.h"

#include <QDir>

namespace kestavo {

using namespace Qt::StringLiterals;

HistoryKeeper::HistoryKeeper(MappingDocument& document, MessageLog& log, ModuleHistory history,
                             QObject* parent)
    : QObject(parent), document_(document), log_(log), history_(std::move(history)) {
    writer_.setMaxThreadCount(1);
}

HistoryKeeper::~HistoryKeeper() {
    writer_.waitForDone(); // an entry asked for is written before the window goes
}

void HistoryKeeper::set_module(const QString& module) {
    if (module != module_)
        last_set_.reset();
    module_ = module;
}

void HistoryKeeper::set_port(const PortInfo& port) {
    set_module(ModuleHistory::module_id(port));
    if (port.serial_number.trimmed().isEmpty())
        //% "This module reports no serial number: its module history is kept under {module}, by where it is plugged in. Another module without one, plugged in there, shares that history; plugged in elsewhere, this one starts another"
        log_.log(fill_placeholders(qtTrId("history_no_serial_log"), {{u"module"_s, module_}}));
}

void HistoryKeeper::reported(const QString& tag) {
    if (module_.isEmpty() || !module_presets().contains(tag))
        return;
    const ModuleAccount::Set set = document_.account().set();
    if (!set.whole())
        return;
    ModuleHistory::Facts facts;
    facts.source = ModuleHistory::Source::Read;
    keep(set.mapping, facts);
}

bool HistoryKeeper::never_read() const {
    if (module_.isEmpty() || document_.account().set().whole())
        return false;
    return !history_.has_whole_copy(module_);
}

void HistoryKeeper::before_upload() {
    // The values go out as the table holds them: a file's, while the table
    // is as it was opened or saved.
    upload_file_ = document_.path();
    upload_edited_ = document_.modified();
}

void HistoryKeeper::upload_settled() {
    if (module_.isEmpty())
        return;
    const ModuleAccount& account = document_.account();
    const ModuleAccount::Set set = account.set();
    if (set.empty())
        return;
    ModuleHistory::Facts facts = ModuleHistory::after_upload(account);
    facts.file = upload_file_;
    facts.edited = upload_edited_;
    MappingFile::Mapping mapping = set.mapping;
    for (const auto& [key, name] : document_.store().names())
        mapping.names[key] = name;
    keep(mapping, facts);
}

void HistoryKeeper::keep(const MappingFile::Mapping& mapping, const ModuleHistory::Facts& facts) {
    // Each set once, as long as the owner was told of the last keep's
    // failure only: a keep that failed is tried again with the next event.
    const QByteArray set = ModuleHistory::set_of(mapping, facts.unknown) +
                           ModuleHistory::source_key(facts.source).toUtf8() +
                           facts.confirmed.join(u' ').toUtf8();
    if (last_set_ == set)
        return;
    last_set_ = set;
    // The writer gets copies of everything; its outcome comes back to this
    // thread by the event loop.
    writer_.start([this, history = history_, module = module_, mapping, facts] {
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
        last_set_.reset(); // tried again with the next event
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
