// One randomized session with a module (see test_module_sessions.cpp): the
// steps an owner and a module take, and the session that runs them through
// the conversation with the module against the virtual module's core and
// checks the invariants after each.
#pragma once

#include "mapping_document.h"
#include "mapping_model.h"
#include "module_conversation.h"
#include "module_core.h"
#include "module_history.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <deque>
#include <random>
#include <set>

namespace sessions {

using namespace kestavo;
using namespace Qt::StringLiterals;

enum Kind {
    Edit,
    Undo,
    Redo,
    Report,      // a: the preset (0..3), 4: all four
    Deliver,     // the module's next line reaches the tool
    Tick,        // the event loop runs: pauses and waits are over
    WriteDone,   // b: 0 answered as usual, 1 left unanswered, 2 refused; c odd: the
                 // answer comes before the write is told done
    WriteFailed, // b: whether the module got the frame
    HangUp,      // mid-frame
    Upload,      // a odd: the module's lines come while a question is open; b: the
                 // answers to the questions, a bit each (0: no)
    ClosePort,
    OpenFile,
    TakeEntry,
    Restart,
    Unnamed,    // the module answers the next 1 + b % 4 frames naming no preset
    Contradict, // the module refuses the next frame with "Recv Success", then "Recv Error P<n>"
    Through,    // the frames still to go are written and answered, as the module will
    KINDS
};

inline const char* const KIND_NAMES[] = {
    "edit",       "undo",         "redo",    "report",     "deliver", "tick",
    "write-done", "write-failed", "hang-up", "upload",     "close",   "open-file",
    "take-entry", "restart",      "unnamed", "contradict", "through"};

struct Step {
    int kind = 0;
    int a = 0;
    int b = 0;
    int c = 0;
};

inline QString show(const QList<Step>& steps) {
    QStringList out;
    for (const Step& s : steps)
        out << u"{%1,%2,%3,%4}"_s.arg(KIND_NAMES[s.kind]).arg(s.a).arg(s.b).arg(s.c);
    return out.join(u' ');
}

inline QList<CvEntry> entries_of(const ReportValues& v) {
    return report_entries(v);
}

// One session: the tool's side and the module's, and the invariants. The
// session is the front end of the conversation with the module: it answers
// the upload's questions and writes its frames.
class Session : public ModuleConversation::FrontEnd {
public:
    Session() : history_(dir_.path()), conversation_(doc()) {
        core_.check_spacing(false); // no clock: the pauses are zero
        conversation_.set_module(u"M"_s);
        conversation_.sequence().set_timing(0, 0);
        QObject::connect(
            &conversation_, &ModuleConversation::keep, &conversation_,
            [this](const QString& module, const MappingFile::Mapping& mapping,
                   const ModuleHistory::Facts& facts) { keep(module, mapping, facts); });
        QObject::connect(&conversation_, &ModuleConversation::written, &conversation_,
                         [this](const QString& tag, const QByteArray& frame) {
                             written_.insert(tag);
                             if (frame != expected_.value(tag))
                                 wrong_frame_ = tag;
                         });
        remember_module();
    }

    // The first broken invariant after running the steps; empty: none.
    QString run(const QList<Step>& steps) {
        for (int i = 0; i < steps.size(); ++i) {
            step(steps[i]);
            if (qEnvironmentVariableIsSet("KESTAVO_SESSION_TRACE")) {
                QStringList hows;
                for (int p = 1; p <= 4; ++p)
                    hows << ModuleAccount::known_key(doc().account().how(preset_tag(p)));
                qInfo() << KIND_NAMES[steps[i].kind] << hows << conversation_.running()
                        << conversation_.listening() << lines_.size();
            }
            if (QString broken = check(); !broken.isEmpty())
                return u"after step %1 (%2): %3"_s.arg(i).arg(KIND_NAMES[steps[i].kind], broken);
        }
        frames_taken += int(core_.frame_log().filter(u"took"_s).size());
        if (const auto m = history_.module(u"M"_s))
            entries_kept += int(m->entries.size());
        return {};
    }
    // What the sessions reached, to see that they test something.
    static inline int frames_taken = 0;
    static inline int entries_kept = 0;
    static inline int complete_uploads = 0;

private:
    MappingDocument& doc() { return model_.document(); }

    // ---- the front end: the owner's answers and the wire ----

    bool fill_empty(const QString&) override {
        // The module's lines may come while the box is open.
        if (lines_during_question_)
            while (!lines_.empty())
                deliver();
        return (answers_ >> (question_++ % 10)) & 1;
    }

    UploadSequence::Writer writer() override {
        // The table when the last question is answered: what the frames
        // must carry, recorded here, apart from the code under test.
        expected_.clear();
        known_before_.clear();
        for (int p = 1; p <= 4; ++p) {
            const QString tag = preset_tag(p);
            const auto values = ConfigStore::frame_values(tag, model_.store().entries(tag));
            expected_.insert(tag, values ? encode_frame(*values).frame : QByteArray());
            if (doc().account().held(tag))
                known_before_ << tag;
        }
        written_.clear();
        named_answers_.clear();
        return [this](const QByteArray& frame, std::function<void(bool, const QString&)> done) {
            pending_frame_ = frame;
            pending_done_ = std::move(done);
        };
    }

    void keep(const QString& module, const MappingFile::Mapping& mapping,
              ModuleHistory::Facts facts) {
        if (module != u"M"_s)
            keep_failed_ = u"kept under "_s + module;
        // A preset whose frame never went out is as it was: its values stay
        // in the entry when they were known.
        if (facts.source != ModuleHistory::Source::Read)
            for (const QString& tag : conversation_.outcome().not_sent)
                if (known_before_.contains(tag) && facts.unknown.contains(tag))
                    keep_failed_ = u"%1 was never sent, yet its values are not kept"_s.arg(tag);
        facts.time = clock_ = clock_.addMSecs(1);
        const ModuleHistory::Kept k = history_.keep(module, mapping, facts);
        if (k.outcome == ModuleHistory::Kept::Failed)
            keep_failed_ = k.error;
    }

    void remember_module() {
        for (int p = 0; p < 4; ++p)
            ever_held_[p].insert(core_.presets()[size_t(p)]);
    }

    // The module's answer bytes, cut into the lines the tool would receive.
    // Two answers the module gives one frame come together.
    void module_sends(const QByteArray& bytes) {
        QStringList lines;
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.trimmed().isEmpty())
                lines << QString::fromLatin1(line.trimmed());
        if (lines.size() == 2 && is_module_answer(lines[0]) && is_module_answer(lines[1])) {
            lines_.push_back(lines.join(u'\n'));
            return;
        }
        for (const QString& line : lines)
            lines_.push_back(line);
    }

    void deliver() {
        if (lines_.empty())
            return;
        const QString lines = lines_.front();
        lines_.pop_front();
        for (const QString& line : lines.split(u'\n')) {
            if (!is_module_answer(line)) {
                conversation_.take_report(line);
                continue;
            }
            // A named answer to a frame of the upload under way.
            static const QRegularExpression named(u"^Recv \\w+ (P[1-4])$"_s);
            const QRegularExpressionMatch m = named.match(line);
            if (m.hasMatch() && (conversation_.running() || conversation_.listening()) &&
                (written_.contains(m.captured(1)) ||
                 pending_frame_.startsWith(m.captured(1).toLatin1())))
                named_answers_.insert(m.captured(1));
            conversation_.take_answer(line);
        }
    }

    void start_upload(bool lines_during_question, int answers) {
        if (conversation_.running())
            return;
        lines_during_question_ = lines_during_question;
        answers_ = answers;
        question_ = 0;
        conversation_.upload(*this);
        lines_during_question_ = false;
    }

    // early: the module's answer is received before the write is told done
    // (a fast module, a slow link thread).
    void finish_write(bool ok, bool module_got_it, const QString& why = {}, bool early = false) {
        if (!pending_done_)
            return;
        if (module_got_it) {
            module_sends(core_.take(pending_frame_));
            remember_module();
        }
        while (early && !lines_.empty())
            deliver();
        auto done = std::exchange(pending_done_, nullptr);
        pending_frame_.clear();
        // As the link does: the answer comes later, on the event loop.
        QTimer::singleShot(0, &conversation_, [done, ok, why] { done(ok, why); });
        QCoreApplication::processEvents();
    }

    void step(const Step& s) {
        switch (Kind(s.kind)) {
        case Edit: {
            if (model_.rowCount() == 0)
                return;
            const int row = s.a % model_.rowCount();
            const int column = 1 + s.b % 3;
            const int value = column == 1 ? 1 + s.c % 16 : column == 2 ? s.c % 4 : s.c % 256;
            model_.setData(model_.index(row, column), value);
            return;
        }
        case Undo:
            doc().undo();
            return;
        case Redo:
            doc().redo();
            return;
        case Report:
            if (s.a % 5 == 4)
                module_sends(core_.reports());
            else
                module_sends(ModuleCore::report_line(core_.presets()[size_t(s.a % 5)]));
            return;
        case Deliver:
            deliver();
            return;
        case Tick:
            // Time passes: what is on the line arrives first (a line takes
            // milliseconds, the answer wait seconds), then the pauses and
            // the wait are over.
            while (!lines_.empty())
                deliver();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            return;
        case WriteDone:
            core_.refuse(s.b % 3 == 2 ? 1 : 0);
            core_.stay_silent(s.b % 3 == 1 ? 1 : 0);
            finish_write(true, true, {}, s.c % 2 == 1);
            return;
        case WriteFailed:
            finish_write(false, s.b % 2 == 1, u"write failed"_s);
            return;
        case HangUp: {
            if (!pending_done_)
                return;
            const QByteArray frame = std::exchange(pending_frame_, {});
            core_.take(frame.first(frame.size() / 2));
            core_.line_reset();
            lines_.clear();
            finish_write(false, false, u"hung up"_s);
            return;
        }
        case Upload:
            // The owner's press takes longer than the module's answers to
            // an earlier upload (and what it sent before them) take to
            // arrive; reports sent after them may still be on their way.
            while (std::any_of(lines_.begin(), lines_.end(),
                               [](const QString& l) { return is_module_answer(l); }))
                deliver();
            // Most uploads have every question answered yes, so that they
            // get through; one in four has its answers drawn.
            start_upload(s.a % 2 == 1, s.b % 4 == 1 ? s.c : ~0);
            return;
        case ClosePort:
            // As the window's closing: the upload stops before its next
            // frame and its answers are awaited no more.
            conversation_.stop();
            conversation_.stop_listening();
            pending_done_ = nullptr;
            pending_frame_.clear();
            lines_.clear();
            core_.line_reset();
            return;
        case OpenFile: {
            std::mt19937 rng(quint32(s.a));
            MappingFile::Contents contents;
            for (int p = 1; p <= 4; ++p) {
                if (rng() % 5 == 0)
                    continue; // a file may lack a preset
                ReportValues v{};
                v[0] = p;
                for (int cv = 0; cv < 8; ++cv) {
                    v[value_index(cv, 0)] = 1 + int(rng() % 16);
                    v[value_index(cv, 1)] = int(rng() % 4);
                    v[value_index(cv, 2)] = int(rng() % 256);
                }
                contents.reports << MappingFile::report_line(v);
            }
            if (contents.reports.isEmpty())
                return;
            doc().load_file(contents, u"/files/gig%1.kmap"_s.arg(s.a % 3), u"open"_s);
            return;
        }
        case TakeEntry: {
            const auto m = history_.module(u"M"_s);
            if (!m || m->entries.isEmpty())
                return;
            const ModuleHistory::Entry& e = m->entries[s.a % m->entries.size()];
            QString why;
            if (const auto contents = ModuleHistory::read(e, &why))
                doc().load_file(*contents, QString(), u"take"_s);
            return;
        }
        case Restart:
            // The module restarts: its line goes away and comes back; it
            // keeps what it holds.
            core_.line_reset();
            lines_.clear();
            return;
        case Unnamed:
            core_.answer_unnamed(1 + s.b % 4);
            return;
        case Contradict:
            core_.contradict(1);
            return;
        case Through:
            for (int frame = 0; frame < 4 && pending_done_; ++frame) {
                finish_write(true, true);
                while (!lines_.empty())
                    deliver();
                QCoreApplication::processEvents();
            }
            return;
        case KINDS:
            return;
        }
    }

    QString check() {
        if (!keep_failed_.isEmpty())
            return u"keeping failed: "_s + keep_failed_;
        if (!wrong_frame_.isEmpty())
            return u"the upload sent %1 other than the table held"_s.arg(wrong_frame_);
        const ModuleAccount& account = doc().account();
        // Completeness: once every frame of an upload has its own named
        // answer, the account knows what the module holds of each preset.
        if (named_answers_.size() == 4 && !conversation_.running() && !conversation_.listening()) {
            ++complete_uploads;
            for (const QString& tag : std::as_const(named_answers_)) {
                const ModuleAccount::Known how = account.how(tag);
                if (how == ModuleAccount::Known::Sending || how == ModuleAccount::Known::OldOrNew ||
                    how == ModuleAccount::Known::NothingKnown)
                    return u"%1 had its own answer, yet the account does not know it (%2)"_s.arg(
                        tag, ModuleAccount::known_key(how));
            }
            named_answers_.clear();
        }
        for (int p = 1; p <= 4; ++p) {
            const QString tag = preset_tag(p);
            const QList<CvEntry> module = entries_of(core_.presets()[size_t(p - 1)]);
            if (const auto held = account.held(tag); held && *held != module)
                return u"the account says %1 holds other values than it does"_s.arg(tag);
            for (int cv = 0; cv < 8; ++cv)
                for (int f = 0; f < fields::COUNT; ++f) {
                    const auto known = account.held_value(tag, cv, fields::Field(f));
                    if (known && *known != fields::get(module[cv], f))
                        return u"the account claims %1 CV%2 field %3 wrongly"_s.arg(tag)
                            .arg(cv + 1)
                            .arg(f);
                    const int row = doc().row_of(tag, cv);
                    if (row < 0)
                        continue;
                    const CvEntry* now = doc().entry(row);
                    const bool should_mark = !known || !now || *known != fields::get(*now, f);
                    if (doc().unsent(row, fields::column_of(f)) != should_mark)
                        return u"%1 CV%2 field %3 is %4marked"_s.arg(tag).arg(cv + 1).arg(f).arg(
                            should_mark ? u"not "_s : QString());
                }
        }
        // Every whole set the account knew after a read or an upload is
        // kept (within an upload, between two answers, a set is on its way).
        const ModuleAccount::Set set = account.set();
        if (set.whole() && !conversation_.running() && !conversation_.listening())
            known_sets_.insert(ModuleHistory::set_of(set.mapping));
        const auto m = history_.module(u"M"_s, ModuleHistory::Check::Files);
        std::set<QByteArray> kept;
        if (m)
            for (const ModuleHistory::Entry& e : m->entries) {
                if (!e.damage.isEmpty())
                    return u"entry damaged: "_s + e.damage;
                kept.insert(e.set);
                QString why;
                const auto contents = ModuleHistory::read(e, &why);
                if (!contents)
                    return why;
                for (const auto& [p, values] : MappingFile::mapping_of(*contents).presets) {
                    bool held = false;
                    for (const ReportValues& v : ever_held_[p - 1])
                        held = held || entries_of(v) == values;
                    if (!held)
                        return u"an entry holds P%1 values the module never held"_s.arg(p);
                }
            }
        for (const QByteArray& s : known_sets_)
            if (!kept.count(s)) {
                if (qEnvironmentVariableIsSet("KESTAVO_SESSION_TRACE")) {
                    qInfo() << "missing" << s;
                    for (const QByteArray& k : kept)
                        qInfo() << "kept" << k;
                }
                return u"a whole set the module held is in no entry"_s;
            }
        return {};
    }

    QTemporaryDir dir_;
    ModuleHistory history_;
    ModuleCore core_;
    MappingModel model_;
    ModuleConversation conversation_;
    QHash<QString, QByteArray> expected_; // the frames the table held after the questions
    QStringList known_before_;            // presets whose values were known then
    QSet<QString> written_;               // frames of this upload written
    QSet<QString> named_answers_;         // presets of this upload with their own named answer
    QByteArray pending_frame_;
    std::function<void(bool, const QString&)> pending_done_;
    std::deque<QString> lines_; // from the module, not yet received
    bool lines_during_question_ = false;
    int answers_ = 0;
    int question_ = 0;
    std::set<ReportValues> ever_held_[4];
    std::set<QByteArray> known_sets_;
    QString keep_failed_;
    QString wrong_frame_;
    QDateTime clock_ = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
};

} // namespace sessions
