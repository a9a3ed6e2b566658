// The conversation with one module, the same code for the window,
// kestavo-cli and the randomized sessions: the lines that come in (reports
// and answers), the upload from its first question to its last answer, the
// account of what the module holds (the document's), the module history's
// entries, and the outcome of every upload with its words. The front ends
// show and log what it tells by its signals, answer its questions through
// FrontEnd and write the entries it asks to keep; none of them counts
// answers or decides what the module holds.
//
// An upload asks, for P1 to P4 in order, about each preset still empty
// when its turn comes: a yes fills it with defaults at once (one step of the
// undo stack, no rows) and it stays filled after a later no; a no stops the
// upload with nothing sent. Reports that come while a question is open go
// into the table at once (the front end's box keeps the event loop running);
// the frames are built from the table as it is after the last question, and
// reports that come while they go out are held until the last frame (told to
// the account at once, so what the module holds is never lost).
#pragma once

#include "mapping_document.h"
#include "module_history.h"
#include "upload_outcome.h"
#include "upload_sequence.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestavo {

class ModuleConversation : public QObject {
    Q_OBJECT
public:
    // What each front end answers for an upload: message boxes in the
    // window, the command line's own policy, the test's random choices.
    class FrontEnd {
    public:
        virtual ~FrontEnd() = default;
        // The preset is empty: fill it with defaults and go on (true), or
        // stop the upload with nothing sent (false).
        virtual bool fill_empty(const QString& tag) = 0;
        // Where the frames go, asked once the questions are answered; null
        // when the module can no longer be written (the link went meanwhile).
        virtual UploadSequence::Writer writer() = 0;
    };

    explicit ModuleConversation(MappingDocument& document, QObject* parent = nullptr);

    MappingDocument& document() { return document_; }
    const MappingDocument& document() const { return document_; }
    // The pauses and waits (sessions without a wire need not wait).
    UploadSequence& sequence() { return sequence_; }

    // The module talked to, by its identity: its entries are kept under it
    // (empty: none is connected, nothing is kept). A module other than the
    // account's is known nothing of.
    void set_module(const QString& module);
    const QString& module() const { return module_; }
    // Whether no copy of what the module holds exists anywhere (asked when
    // an upload begins: the front end is told by no_copy()).
    void set_never_read(std::function<bool()> never_read) { never_read_ = std::move(never_read); }

    // ---- lines in ----
    // A line that is a preset report (or looks like one). Taken into the
    // table at once, or held while frames go out (then told to the account
    // at once and taken after the last frame); held: it was held; dropped:
    // more were held than are kept.
    struct ReportTaken {
        ParseResult result; // when taken now
        bool held = false;
        bool dropped = false;
    };
    ReportTaken take_report(const QString& line);
    static constexpr int MAX_HELD = 64;
    // A line that begins "Recv Success" or "Recv Error".
    void take_answer(const QString& line) { sequence_.take_answer(line); }
    // Any line from the module: an answer, a report (as take_report), or
    // neither (nothing happens).
    ReportTaken take_line(const QString& line);

    // ---- the upload ----
    enum class Began {
        Started,  // the first frame is being written
        Declined, // the owner said no: nothing sent
        Refused,  // a value cannot go in a frame (frame_refused): nothing sent
        NoLink,   // the module cannot be written any more: nothing sent
        Busy,     // an upload is under way already
    };
    Began upload(FrontEnd& front);
    // From the first question to the last frame.
    bool running() const { return asking_ || sequence_.running(); }
    // Answers to the frames sent are still awaited.
    bool listening() const { return sequence_.listening(); }
    // Stops before the next frame; the first preset not sent (empty: all
    // went). Answers to the frames out are still taken.
    QString stop();
    // The link is closed: no answer will come.
    void stop_listening();
    // What the last upload left on the module, as known now.
    UploadOutcome outcome() const;

    // The front end could not write the last entry asked for: it is asked
    // again with the next event.
    void keep_failed() { last_kept_.reset(); }

signals:
    // A report taken from the hold once the frames are out (logged as any).
    void report_released(const kestavo::ParseResult& result);
    // A held report that no longer says what the module holds: not taken.
    void report_superseded(const QString& tag);
    // No copy of what the module holds exists: the upload replaces it for good.
    void no_copy();
    // A value outside the editors' ranges goes back as the module gave it.
    void module_value_sent(const QString& tag, const kestavo::MappingFile::Problem& problem);
    // A value does not fit in a frame byte: nothing is sent.
    void frame_refused(const QString& tag, int cv, int field, qint64 value);
    // The questions are answered: the first frame goes out next.
    void sending();
    void written(const QString& tag, const QByteArray& frame);
    // A write failed: the upload has ended; outcome: as known then.
    void failed(const QString& tag, const QString& error);
    // The pause after the last frame is over.
    void all_sent();
    // The frames are over, whether all went out or not.
    void finished();
    // Every answer is in, or no more are awaited (the wait is over, the link
    // closed); what is known is kept first.
    void answered(const kestavo::UploadOutcome& outcome);
    // An answer after the wait, accepting or not; changed: it settled its
    // preset.
    void late_answer(const QString& tag, const QString& line, bool accepted, bool changed);
    // What the module holds after the upload is as known as it gets (after
    // the answers, a late answer, a stop, the link closed).
    void settled(const kestavo::UploadOutcome& outcome);
    // An entry to keep in the module history of module.
    void keep(const QString& module, const kestavo::MappingFile::Mapping& mapping,
              const kestavo::ModuleHistory::Facts& facts);

private:
    void on_written(const QString& tag, const QByteArray& frame);
    void on_answered(const QStringList& got);
    void on_late(const QString& tag, const QString& line);
    void on_finished();
    void settle();
    void release_held();
    void keep_read();
    void keep_entry(const MappingFile::Mapping& mapping, const ModuleHistory::Facts& facts);
    // Every frame of the table fits; else says which value does not.
    bool frames_fit();
    QHash<QString, QString> answers() const;

    MappingDocument& document_;
    UploadSequence sequence_;
    QString module_;
    std::function<bool()> never_read_;
    bool asking_ = false;                     // the questions are open
    bool holding_ = false;                    // reports wait for the last frame
    QStringList held_;                        // reports held, in order
    QHash<QString, QList<CvEntry>> snapshot_; // what the frames carry
    QHash<QString, QList<CvEntry>> uploaded_; // the frames written, for the read-back
    QString upload_file_;                     // the file the upload's values are from
    bool upload_edited_ = false;              // edited since it was opened
    std::optional<QByteArray> last_kept_;     // the last entry asked for, to keep each once
};

} // namespace kestavo
