// The upload of the four presets on the wire, shared by the window and the
// command line: the frames of P1 to P4 in order, each written on the link's
// thread and followed by a pause of 0.1 s, and the module's answers ("Recv
// Success", "Recv Error") matched to the presets they answer. It runs on the
// event loop and never waits on the module; what to show or log of it is the
// caller's, through the signals.
#pragma once

#include "protocol.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

namespace kestavo {

class SerialLink;

class UploadSequence : public QObject {
    Q_OBJECT
public:
    static constexpr int FRAME_PAUSE_MS = 100;
    // How long the module's answers are awaited after the last frame.
    static constexpr int CONFIRM_WAIT_MS = 2000;

    // The frame of a preset, built when it is its turn; nullopt ends the
    // upload there (refused()).
    using FrameSource = std::function<std::optional<QByteArray>(const QString& tag)>;

    // Writes a frame and calls done(ok, error) later, on this thread.
    using Writer = std::function<void(const QByteArray& frame,
                                      std::function<void(bool, const QString&)> done)>;

    explicit UploadSequence(QObject* parent = nullptr);

    // The pause after each frame and the wait for answers after the last:
    // FRAME_PAUSE_MS and CONFIRM_WAIT_MS on the wire; sessions without a
    // wire (tests) need not wait on the clock.
    void set_timing(int pause_ms, int confirm_wait_ms);

    // Starts sending; the link must stay open while running().
    void start(SerialLink* link, FrameSource frames);
    // The same through any writer.
    void start(Writer writer, FrameSource frames);
    bool running() const { return bool(writer_); }
    // Still waiting for the module's answers to the frames sent.
    bool listening() const { return listening_; }
    // How many frames have gone out.
    int sent() const { return next_; }
    // How many may have reached the module: those sent, and one whose write
    // failed. Their answers are awaited, also after the upload stopped early.
    int out() const { return out_; }
    // A line from the module that begins "Recv".
    void take_answer(const QString& line);
    // Whether the answer taken for a preset is surely its own: it named the
    // preset (whatever an earlier upload left unanswered: the module names
    // what it took), or that frame alone awaited an answer when it came and
    // no earlier frame may still be answered. (An unnamed answer is matched
    // with the earliest frame awaiting one, which a module that left a frame
    // unanswered makes a guess.)
    bool certain(const QString& tag) const {
        const qsizetype i = module_presets().indexOf(tag);
        return i >= 0 && i < certain_.size() && certain_[i];
    }
    // Whether the answer taken for a preset named it.
    bool named(const QString& tag) const {
        const qsizetype i = module_presets().indexOf(tag);
        return i >= 0 && i < answers_.size() && named_preset(answers_[i]) == i;
    }
    // The answer taken for a preset in this upload (empty: none).
    QString answer(const QString& tag) const {
        const qsizetype i = module_presets().indexOf(tag);
        return i >= 0 && i < answers_.size() ? answers_[i] : QString();
    }
    // Stops before the next frame (finished() follows).
    void stop();
    // Awaits no more answers (the connection was closed).
    void stop_listening();

signals:
    void written(const QString& tag, const QByteArray& frame);
    // A write failed: the upload has ended.
    void failed(const QString& tag, const QString& error);
    // The frame source gave no frame: the upload has ended.
    void refused(const QString& tag);
    // The pause after the last frame is over.
    void all_sent();
    // The upload ended, whether every frame went out or not.
    void finished();
    // The module answered "Recv Success" for a preset in time.
    void confirmed(const QString& tag);
    // The module answered a preset's frame in time, accepted or not (an
    // answer naming the preset may follow one that named none).
    void took(const QString& tag, bool accepted);
    // Every frame out answered, or the wait is over: each preset's answer
    // in upload order, empty where none came (or none was sent).
    void answered(const QStringList& answers);
    // The answers taken for a preset are in doubt (two naming it disagree,
    // or one answer too many came while its own named none): it may hold
    // the old values or the new.
    void doubted(const QString& tag);
    // An answer after the wait, for a preset that had none, or one that
    // names a preset whose answer named none.
    void late_answer(const QString& tag, const QString& line);

private:
    void send_next();
    void after_pause();
    void end();
    void wait_over();
    void take_early_answer();
    // Whether a line naming preset at says otherwise than its named answer.
    bool contradicts(int at, const QString& line) const;
    void doubt(int at);
    void doubt_unnamed();
    // The index of the preset an answer names; -1: none; OTHER_PRESET: one
    // that is not uploaded.
    static int named_preset(const QString& line);
    static constexpr int OTHER_PRESET = -2;

    Writer writer_; // set while running
    FrameSource frames_;
    int next_ = 0;
    int out_ = 0;
    bool writing_ = false;  // a frame's write is under way
    int unsure_early_ = -1; // the frame an unnamed early answer is being taken for
    int generation_ = 0;    // of the upload under way
    QTimer pause_;
    bool listening_ = false;
    QStringList answers_;
    QList<bool> certain_; // per preset: its answer is surely its own
    QList<bool> stale_;   // per preset: a frame of the upload before awaits an answer
    QStringList early_;   // answers to the frame being written, before its write was done
    QTimer confirm_wait_;
    QList<int> late_;         // presets unanswered after the wait, in upload order
    bool after_wait_ = false; // the wait is over and the link still open
};

} // namespace kestavo
