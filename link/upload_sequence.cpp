#include "upload_sequence.h"

#include "protocol.h"

#include "serial_link.h"

#include <QRegularExpression>

namespace kestavo {

using namespace Qt::StringLiterals;

const QStringList& UploadSequence::presets() {
    static const QStringList PRESETS{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
    return PRESETS;
}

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
    next_ = 0;
    // Answers are counted from the first frame on; answers to an earlier
    // upload are no longer awaited.
    confirm_wait_.stop();
    listening_ = true;
    answers_ = QStringList(presets().size());
    late_.clear();
    send_next();
}

void UploadSequence::send_next() {
    const QString& tag = presets()[next_];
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
    writer_(*frame, [this, upload, tag, f = *frame](bool ok, const QString& error) {
        if (upload != generation_ || !running())
            return;
        if (!ok) {
            end();
            emit failed(tag, error);
            return;
        }
        ++next_;
        if (next_ == presets().size())
            confirm_wait_.start();
        emit written(tag, f);
        pause_.start();
    });
}

void UploadSequence::after_pause() {
    if (!running())
        return;
    if (next_ < presets().size()) {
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
    pause_.stop();
    if (next_ < presets().size()) {
        // Not every frame went out: there is nothing to confirm.
        listening_ = false;
        confirm_wait_.stop();
    }
    writer_ = nullptr;
    emit finished();
}

void UploadSequence::stop_listening() {
    listening_ = false;
    confirm_wait_.stop();
    late_.clear();
}

int UploadSequence::named_preset(const QString& line) {
    // The text after "Recv Success" is not fixed: an answer that names a
    // preset ("Recv Success P2") is that preset's answer.
    static const QRegularExpression named(u"\\bP([0-9]+)\\b"_s);
    const QRegularExpressionMatch m =
        named.match(line, std::max<qsizetype>(0, line.indexOf(u' ', 5)));
    return m.hasMatch() ? int(presets().indexOf(u"P"_s + m.captured(1))) : -1;
}

void UploadSequence::take_answer(const QString& line) {
    if (!listening_) {
        if (late_.isEmpty())
            return;
        const int named = named_preset(line);
        const qsizetype where = named >= 0 ? late_.indexOf(named) : 0;
        if (where >= 0)
            emit late_answer(presets()[late_.takeAt(where)], line);
        return;
    }
    // A named answer is its preset's, and wins over an unnamed one taken for
    // it before (a stray "Recv Error" for bytes that were no frame); any
    // other answers the earliest preset sent that has none yet.
    int at = named_preset(line);
    if (at >= 0 && !answers_[at].isEmpty() && named_preset(answers_[at]) == at)
        return; // that preset has its own answer already
    if (at < 0) {
        for (int i = 0; i < next_ && at < 0; ++i)
            if (answers_[i].isEmpty())
                at = i;
    }
    if (at < 0)
        return;
    answers_[at] = line;
    if (is_acceptance(line))
        emit confirmed(presets()[at]);
    if (next_ == presets().size() && !answers_.contains(QString()))
        wait_over();
}

void UploadSequence::wait_over() {
    if (!listening_)
        return;
    listening_ = false;
    confirm_wait_.stop();
    for (int i = 0; i < presets().size(); ++i)
        if (answers_[i].isEmpty())
            late_ << i;
    emit answered(answers_);
}

} // namespace kestavo
