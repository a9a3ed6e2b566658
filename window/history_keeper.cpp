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
    if (module != module_) {
        last_read_.reset();
        last_read_kept_ = false;
    }
    module_ = module;
    reported_.clear();
}

void HistoryKeeper::reported(const QString& tag) {
    if (module_.isEmpty() || !UploadSequence::presets().contains(tag))
        return;
    reported_.insert(tag, document_.store().entries(tag));
    if (reported_.size() < UploadSequence::presets().size())
        return;
    MappingFile::Mapping set;
    for (const auto& [tag_, entries] : reported_.asKeyValueRange())
        set.presets[tag_number(tag_).value_or(0)] = entries;
    reported_.clear();
    last_read_ = set;
    last_read_kept_ = true; // unless the writer says otherwise
    keep(set, ModuleHistory::Source::Read, {});
}

void HistoryKeeper::before_upload() {
    if (module_.isEmpty())
        return;
    if (last_read_) {
        if (!last_read_kept_) { // its keeping failed when it was read: once more
            last_read_kept_ = true;
            keep(*last_read_, ModuleHistory::Source::Read, {});
        }
        return;
    }
    const auto known = history_.module(module_);
    if (!known || std::none_of(known->entries.begin(), known->entries.end(),
                               [](const ModuleHistory::Entry& e) { return e.damage.isEmpty(); }))
        //% "The module's mapping has not been read, so the module history holds no copy of what it holds now: to keep one, hold the module's button before an upload"
        log_.log(qtTrId("history_not_read_log"));
}

void HistoryKeeper::upload_answered(const QHash<QString, QList<CvEntry>>& uploaded,
                                    const QStringList& confirmed) {
    if (module_.isEmpty() || confirmed.isEmpty() ||
        uploaded.size() < UploadSequence::presets().size())
        return;
    const bool all = confirmed.size() >= UploadSequence::presets().size();
    // A preset the module did not confirm still holds, as far as is known,
    // what it held when it was last read.
    MappingFile::Mapping set;
    for (const auto& [tag, entries] : uploaded.asKeyValueRange()) {
        const std::int64_t n = tag_number(tag).value_or(0);
        const bool old = !confirmed.contains(tag) && last_read_ && last_read_->presets.contains(n);
        set.presets[n] = old ? last_read_->presets.at(n) : entries;
    }
    for (const auto& [key, name] : document_.store().names())
        set.names[key] = name;
    keep(set, all ? ModuleHistory::Source::Uploaded : ModuleHistory::Source::PartlyConfirmed,
         document_.path(), confirmed);
}

void HistoryKeeper::keep(const MappingFile::Mapping& mapping, ModuleHistory::Source source,
                         const QString& file, const QStringList& confirmed) {
    // The writer gets copies of everything; its outcome comes back to this
    // thread by the event loop.
    writer_.start([this, history = history_, module = module_, mapping, source, file, confirmed] {
        const ModuleHistory::Kept k = history.keep(module, mapping, source, file, confirmed);
        QMetaObject::invokeMethod(
            this, [this, k, source] { kept_as(k, source); }, Qt::QueuedConnection);
    });
}

void HistoryKeeper::kept_as(const ModuleHistory::Kept& k, ModuleHistory::Source source) {
    switch (k.outcome) {
    case ModuleHistory::Kept::Failed:
        if (!warned_)
            //% "The module history cannot be kept: {reason}. Reading and uploading go on; keep a backup with File ▸ Save As"
            log_.log(fill_placeholders(qtTrId("history_keep_failed_log"), {{u"reason"_s, k.error}}),
                     true);
        warned_ = true;
        if (source == ModuleHistory::Source::Read)
            last_read_kept_ = false;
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
