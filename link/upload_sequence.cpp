#include "upload_sequence.h"

#include "protocol.h"

#include "serial_link.h"

#include <QRegularExpression>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

UploadSequence::UploadSequence(QObject* parent) : QObject(parent) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    pause_.setInterval(FRAME_PAUSE_MS);
    connect(&pause_, &QTimer::timeout, this, &UploadSequence::after_pause);
    confirm_wait_.setSingleShot(true);
    confirm_wait_.setInterval(CONFIRM_WAIT_MS);
    connect(&confirm_wait_, &QTimer::timeout, this, &UploadSequence::wait_over);
}

void UploadSequence::set_timing(int pause_ms, int confirm_wait_ms) {
    pause_.setInterval(pause_ms);
    confirm_wait_.setInterval(confirm_wait_ms);
}

void UploadSequence::start(SerialLink* link, FrameSource frames) {
    if (!link)
        return;
    start(
        [link](const QByteArray& frame, std::function<void(bool, const QString&)> done) {
            link->write_async(frame, std::move(done));
        },
        std::move(frames));
}

void UploadSequence::start(Writer writer, FrameSource frames) {
    if (running() || !writer)
        return;
    writer_ = std::move(writer);
    frames_ = std::move(frames);
    // Frames of the upload before that were never answered may still be:
    // an answer naming their preset (or naming none) is then no sure answer
    // to this upload's frame.
    stale_ = QList<bool>(module_presets().size(), false);
    for (int i = 0; i < out_ && i < answers_.size(); ++i)
        stale_[i] = (listening_ || late_.contains(i)) && answers_[i].isEmpty();
    next_ = 0;
    out_ = 0;
    // Answers are counted from the first frame on; answers to an earlier
    // upload are no longer awaited.
    confirm_wait_.stop();
    listening_ = true;
    after_wait_ = false;
    answers_ = QStringList(module_presets().size());
    certain_ = QList<bool>(module_presets().size(), false);
    early_.clear();
    late_.clear();
    send_next();
}

void UploadSequence::send_next() {
    const QString& tag = module_presets()[next_];
    // Asked for when it is its turn: the caller may still refuse it.
    const std::optional<QByteArray> frame = frames_(tag);
    if (!frame) {
        end();
        emit refused(tag);
        return;
    }
    // The write completes on the link's thread; the caller goes on meanwhile
    // and the upload continues when the link answers.
    const int upload = generation_;
    writing_ = true;
    writer_(*frame, [this, upload, tag, f = *frame](bool ok, const QString& error) {
        if (upload != generation_ || !running())
            return;
        writing_ = false;
        if (!ok) {
            out_ = next_ + 1; // part of it may have reached the module
            end();
            emit failed(tag, error);
            take_early_answer();
            return;
        }
        out_ = ++next_;
        if (next_ == module_presets().size())
            confirm_wait_.start();
        emit written(tag, f);
        take_early_answer();
        pause_.start();
    });
}

void UploadSequence::after_pause() {
    if (!running())
        return;
    if (next_ < module_presets().size()) {
        send_next();
        return;
    }
    end();
    emit all_sent();
}

void UploadSequence::stop() {
    if (running())
        end();
}

void UploadSequence::end() {
    ++generation_; // a write still under way answers no one
    writing_ = false;
    pause_.stop();
    if (out_ == 0) {
        // No frame went out: there is nothing to confirm.
        listening_ = false;
        confirm_wait_.stop();
    } else if (next_ < module_presets().size()) {
        // Stopped early: the frames out are still answered, within the wait.
        confirm_wait_.start();
    }
    writer_ = nullptr;
    emit finished();
}

void UploadSequence::stop_listening() {
    listening_ = false;
    after_wait_ = false;
    confirm_wait_.stop();
    late_.clear();
}

int UploadSequence::named_preset(const QString& line) {
    // The text after "Recv Success" is not fixed: an answer that names a
    // preset ("Recv Success P2") is that preset's answer; one that names a
    // preset no upload sends ("Recv Success P9") answers none of ours.
    static const QRegularExpression named(u"\\bP([0-9]+)\\b"_s);
    const QRegularExpressionMatch m =
        named.match(line, std::max<qsizetype>(0, line.indexOf(u' ', 5)));
    if (!m.hasMatch())
        return -1;
    const qsizetype at = module_presets().indexOf(u"P"_s + m.captured(1));
    return at >= 0 ? int(at) : OTHER_PRESET;
}

bool UploadSequence::contradicts(int at, const QString& line) const {
    return at >= 0 && at < out_ && named_preset(answers_[at]) == at &&
           is_acceptance(answers_[at]) != is_acceptance(line);
}

void UploadSequence::doubt_unnamed() {
    // One answer more than frames out, naming none: any answer that named
    // none may have been meant for another frame.
    for (int i = 0; i < out_; ++i)
        if (!answers_[i].isEmpty() && named_preset(answers_[i]) != i)
            doubt(i);
}

void UploadSequence::doubt(int at) {
    if (!certain_[at])
        return;
    certain_[at] = false;
    emit doubted(module_presets()[at]);
}

void UploadSequence::take_answer(const QString& line) {
    if (!listening_) {
        const int named = named_preset(line);
        if (named == OTHER_PRESET)
            return;
        if (after_wait_ && contradicts(named, line)) {
            // The module named this preset's answer before and now says
            // otherwise: neither is sure.
            answers_[named] = line;
            doubt(named);
            return;
        }
        if (after_wait_ && named >= 0 && named < out_ && !answers_[named].isEmpty() &&
            named_preset(answers_[named]) != named) {
            // The module names a preset whose answer named none: its own
            // word holds, even after the wait.
            answers_[named] = line;
            certain_[named] = true;
            emit late_answer(module_presets()[named], line);
            return;
        }
        if (late_.isEmpty()) {
            if (after_wait_ && named < 0)
                doubt_unnamed();
            return;
        }
        const qsizetype where = named >= 0 ? late_.indexOf(named) : 0;
        if (where < 0)
            return;
        // A named answer is its preset's own; one that names none is sure
        // only when it alone can be meant.
        certain_[late_[where]] = named >= 0 || (late_.size() == 1 && !stale_.value(late_[where]) &&
                                                !stale_.contains(true));
        answers_[late_[where]] = line;
        emit late_answer(module_presets()[late_.takeAt(where)], line);
        return;
    }
    // A named answer is its preset's, and wins over an unnamed one taken for
    // it before (a stray "Recv Error" for bytes that were no frame); any
    // other answers the earliest preset sent that has none yet.
    int at = named_preset(line);
    if (at == OTHER_PRESET)
        return;
    if (contradicts(at, line)) {
        // Two answers naming the preset that disagree: neither is sure.
        answers_[at] = line;
        doubt(at);
        return;
    }
    if (at >= 0 && !answers_[at].isEmpty() && named_preset(answers_[at]) == at)
        return; // that preset has its own answer already
    // An answer is surely its preset's when it names it, or when that was
    // the only frame awaiting one.
    int awaiting = 0;
    for (int i = 0; i < out_; ++i)
        awaiting += answers_[i].isEmpty();
    const bool named = at >= 0;
    if ((named && at >= out_) || (!named && awaiting == 0)) {
        // The module answered the frame being written before the write was
        // told done: taken once it is. Any other answer to a frame not sent
        // (one too many, one naming a later preset) answers nothing, and
        // one too many that names none casts doubt on those that named none.
        if (writing_ && early_.size() < 2 && (!named || at == next_))
            early_ << line;
        else if (!named)
            doubt_unnamed();
        return;
    }
    if (at < 0) {
        for (int i = 0; i < out_ && at < 0; ++i)
            if (answers_[i].isEmpty())
                at = i;
    }
    if (at < 0)
        return;
    answers_[at] = line;
    // (An unnamed answer while a frame is being written may be that one's.)
    certain_[at] = named || (awaiting == 1 && !writing_ && at != unsure_early_ &&
                             !stale_.value(at) && !stale_.contains(true));
    emit took(module_presets()[at], is_acceptance(line));
    if (is_acceptance(line))
        emit confirmed(module_presets()[at]);
    bool all = next_ == module_presets().size() || !running();
    for (int i = 0; i < out_; ++i)
        // An answer that names no preset may yet be overruled by one that
        // does, or be one too many: the wait runs its course.
        all = all && !answers_[i].isEmpty() && named_preset(answers_[i]) == i;
    if (all)
        wait_over();
}

void UploadSequence::take_early_answer() {
    if (early_.isEmpty())
        return;
    // An unnamed answer that came before its frame was told written may as
    // well have been one answer too many: it settles nothing surely.
    // (A frame has at most two answers: one that names no preset, and one
    // that names it.)
    for (const QString& line : std::exchange(early_, {})) {
        if (named_preset(line) < 0 && out_ > 0)
            unsure_early_ = out_ - 1;
        take_answer(line);
        unsure_early_ = -1;
    }
}

void UploadSequence::wait_over() {
    if (!listening_)
        return;
    listening_ = false;
    after_wait_ = true;
    confirm_wait_.stop();
    for (int i = 0; i < out_; ++i)
        if (answers_[i].isEmpty())
            late_ << i;
    emit answered(answers_);
}

} // namespace kestavo
