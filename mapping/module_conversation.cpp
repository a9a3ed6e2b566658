#include "module_conversation.h"

#include "protocol.h"

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

ModuleConversation::ModuleConversation(MappingDocument& document, QObject* parent)
    : QObject(parent), document_(document) {
    connect(&sequence_, &UploadSequence::written, this, &ModuleConversation::on_written);
    connect(&sequence_, &UploadSequence::failed, this,
            [this](const QString& tag, const QString& error) {
                // Part of the frame may have gone out: its answer is awaited
                // with the others'.
                document_.write_failed(tag, snapshot_.value(tag));
                emit failed(tag, error);
            });
    // Only an answer surely a preset's own settles it, at once; one that
    // may be another frame's leaves it old or new.
    connect(&sequence_, &UploadSequence::took, this, [this](const QString& tag, bool accepted) {
        if (sequence_.certain(tag))
            document_.answered(tag, accepted, sequence_.named(tag));
    });
    // Answers in doubt settle nothing: the preset may hold old or new.
    connect(&sequence_, &UploadSequence::doubted, this, [this](const QString& tag) {
        if (document_.doubted(tag) && !sequence_.listening())
            settle();
    });
    connect(&sequence_, &UploadSequence::answered, this, &ModuleConversation::on_answered);
    connect(&sequence_, &UploadSequence::late_answer, this, &ModuleConversation::on_late);
    connect(&sequence_, &UploadSequence::all_sent, this, &ModuleConversation::all_sent);
    connect(&sequence_, &UploadSequence::finished, this, &ModuleConversation::on_finished);
}

void ModuleConversation::set_module(const QString& module) {
    if (module != module_)
        last_kept_.reset();
    module_ = module;
    if (!module.isEmpty())
        document_.set_module(module);
}

// ---- lines in ---------------------------------------------------------------

ModuleConversation::ReportTaken ModuleConversation::take_report(const QString& line) {
    ReportTaken taken;
    const ReportCheck c = check_report(line);
    if (holding_ && c.outcome == ReportCheck::Report) {
        if (held_.size() >= MAX_HELD) {
            taken.dropped = true;
            return taken;
        }
        // What the module holds now, told at once; the table takes it when
        // the frames are out, so that they carry what the table held.
        held_ << line;
        taken.held = true;
        document_.module_reported(preset_tag(c.values[0]), report_entries(c.values));
        keep_read();
        return taken;
    }
    taken.result = document_.load_report(line);
    if (taken.result.outcome == ReportCheck::Report && !taken.result.over_limit)
        keep_read();
    return taken;
}

ModuleConversation::ReportTaken ModuleConversation::take_line(const QString& line) {
    if (is_module_answer(line)) {
        take_answer(line);
        return {};
    }
    if (check_report(line).outcome == ReportCheck::NotReport)
        return {};
    return take_report(line);
}

void ModuleConversation::release_held() {
    holding_ = false;
    const QStringList held = std::exchange(held_, {});
    for (const QString& line : held) {
        const ReportCheck c = check_report(line);
        const std::int64_t n = c.values[0];
        const QString tag = preset_tag(n);
        // A frame of its preset went out and was answered after it: the
        // report says what the module held before.
        if (n >= MappingFile::FIRST_PRESET && n <= MappingFile::LAST_PRESET &&
            document_.account().held(tag) != report_entries(c.values)) {
            emit report_superseded(tag);
            continue;
        }
        const ParseResult result = document_.load_report(line);
        if (result.outcome == ReportCheck::Report && !result.over_limit)
            keep_read();
        emit report_released(result);
    }
}

// ---- the upload -------------------------------------------------------------

ModuleConversation::Began ModuleConversation::upload(FrontEnd& front) {
    if (running())
        return Began::Busy;
    if (never_read_ && never_read_())
        emit no_copy();
    asking_ = true;
    // Each preset is asked about when its turn comes: a report that came
    // during an earlier question may have filled it.
    for (const QString& tag : module_presets()) {
        if (!document_.store().is_empty(tag))
            continue;
        if (!front.fill_empty(tag)) {
            asking_ = false;
            return Began::Declined;
        }
        document_.fill_for_upload({tag}); // nothing when a report filled it meanwhile
    }
    asking_ = false;
    if (running())
        return Began::Busy; // another upload began from a question's box
    if (!frames_fit())
        return Began::Refused;
    UploadSequence::Writer writer = front.writer();
    if (!writer)
        return Began::NoLink;
    // What the table holds now is what goes out, whatever changes while the
    // frames are sent (an edit, a report: those wait for the next upload).
    snapshot_.clear();
    for (const QString& tag : module_presets()) {
        snapshot_.insert(tag, document_.store().entries(tag));
        // A value outside the editors' ranges can only be one a module
        // reported (or its history kept): it goes back as it is.
        const MappingFile::Problem p = MappingFile::check_preset(
            tag_number(tag).value_or(0), snapshot_.value(tag), MappingFile::Values::Editor);
        if (p.kind == MappingFile::Problem::ValueRange)
            emit module_value_sent(tag, p);
    }
    // An earlier upload's answers are no longer awaited: what it left is kept.
    const bool earlier_awaited = sequence_.listening() || document_.account().sending_any();
    document_.unanswered();
    if (earlier_awaited)
        settle();
    document_.end_read_back(); // a new upload: the module will hold this one
    uploaded_.clear();
    upload_file_ = document_.path();
    upload_edited_ = document_.modified();
    holding_ = true;
    emit sending();
    sequence_.start(std::move(writer), [this](const QString& tag) -> std::optional<QByteArray> {
        const auto values = ConfigStore::frame_values(tag, snapshot_.value(tag));
        const FrameEncoding encoding = values ? encode_frame(*values) : FrameEncoding{};
        if (!encoding.ok)
            return std::nullopt;
        return encoding.frame;
    });
    return Began::Started;
}

bool ModuleConversation::frames_fit() {
    // Every frame is checked before the first is sent: a stored value that
    // does not fit in a byte (only a report can bring one) stops the upload
    // with nothing written, instead of sending a wrapped value.
    for (const QString& tag : module_presets()) {
        const auto values = ConfigStore::frame_values(tag, document_.store().entries(tag));
        const FrameEncoding encoding = values ? encode_frame(*values) : FrameEncoding{};
        if (encoding.ok)
            continue;
        const FrameField where = frame_field(encoding.bad_index);
        emit frame_refused(tag, where.cv, where.field, encoding.bad_value);
        return false;
    }
    return true;
}

void ModuleConversation::on_written(const QString& tag, const QByteArray& frame) {
    document_.written(tag, snapshot_.value(tag));
    uploaded_.insert(tag, snapshot_.value(tag));
    // What the module reports after its restart is compared with this.
    if (sequence_.sent() == module_presets().size())
        document_.begin_read_back(uploaded_);
    emit written(tag, frame);
}

void ModuleConversation::on_answered(const QStringList& got) {
    // A refused preset holds what it held before; an unanswered one the
    // old values or the new.
    for (int i = 0; i < got.size() && i < module_presets().size(); ++i) {
        const QString& tag = module_presets()[i];
        if (!got[i].isEmpty() && !is_acceptance(got[i]) && sequence_.certain(tag))
            document_.answered(tag, false, sequence_.named(tag));
    }
    document_.unanswered();
    // Kept before anyone is told: a box shown on the answer waits for the owner.
    settle();
    emit answered(outcome());
}

void ModuleConversation::on_late(const QString& tag, const QString& line) {
    const bool accepted = is_acceptance(line);
    const bool changed =
        sequence_.certain(tag) && document_.answered(tag, accepted, sequence_.named(tag));
    emit late_answer(tag, line, accepted, changed);
    if (changed)
        settle();
}

void ModuleConversation::on_finished() {
    const bool awaiting = sequence_.listening();
    if (!awaiting)
        document_.unanswered(); // nothing went out, or nothing more is awaited
    release_held();
    emit finished();
    if (!awaiting)
        settle();
}

QString ModuleConversation::stop() {
    if (!sequence_.running())
        return {};
    const int sent = sequence_.sent();
    sequence_.stop();
    return sent < module_presets().size() ? module_presets()[sent] : QString();
}

void ModuleConversation::stop_listening() {
    // Answers were awaited (whether or not one came meanwhile): what is
    // known now is kept.
    const bool listening = sequence_.listening();
    const bool awaited = listening || document_.account().sending_any();
    sequence_.stop_listening();
    if (awaited) {
        document_.unanswered();
        settle();
    }
    if (listening)
        emit answered(outcome()); // no more will come
}

QHash<QString, QString> ModuleConversation::answers() const {
    QHash<QString, QString> out;
    for (const QString& tag : module_presets())
        if (const QString a = sequence_.answer(tag); !a.isEmpty())
            out.insert(tag, a);
    return out;
}

UploadOutcome ModuleConversation::outcome() const {
    return UploadOutcome::of(document_.account(), sequence_.out(), answers(), snapshot_);
}

void ModuleConversation::settle() {
    const UploadOutcome o = outcome();
    if (!module_.isEmpty()) {
        const ModuleAccount& account = document_.account();
        const ModuleAccount::Set set = account.set();
        if (!set.empty()) {
            // What the module confirmed is the outcome's: a report of the
            // values sent confirms them as an answer does.
            ModuleHistory::Facts facts = ModuleHistory::after_upload(account, o.confirmed);
            facts.file = upload_file_;
            facts.edited = upload_edited_;
            MappingFile::Mapping mapping = set.mapping;
            for (const auto& [key, name] : document_.store().names())
                mapping.names[key] = name;
            keep_entry(mapping, facts);
        }
    }
    emit settled(o);
}

// ---- the history ------------------------------------------------------------

void ModuleConversation::keep_read() {
    if (module_.isEmpty())
        return;
    const ModuleAccount::Set set = document_.account().set();
    if (!set.whole())
        return;
    ModuleHistory::Facts facts;
    facts.source = ModuleHistory::Source::Read;
    keep_entry(set.mapping, facts);
}

void ModuleConversation::keep_entry(const MappingFile::Mapping& mapping,
                                    const ModuleHistory::Facts& facts) {
    // Each set once, as long as the last one asked for was written.
    const QByteArray set = ModuleHistory::set_of(mapping, facts.unknown) +
                           ModuleHistory::source_key(facts.source).toUtf8() +
                           facts.confirmed.join(u' ').toUtf8();
    if (last_kept_ == set)
        return;
    last_kept_ = set;
    emit keep(module_, mapping, facts);
}

} // namespace kestavo
