// Sends the four presets to the module: asks about presets that are still
// empty, checks that every value fits in a frame, then writes the frames of
// P1 to P4 with a pause of 0.1 s after each and shows the success box. The
// writes complete on the link's thread and the pauses run on the event loop,
// so the window never waits on the module, and a disconnect stops the upload
// before its next frame.
//
// A preset counts as on the module only when the module confirms it: its
// marks clear with the module's "Recv Success", not with the write. After the
// success box, a warning box names every preset the module refused or did not
// confirm within the wait; an answer that comes later still confirms its
// preset.
#pragma once

#include <QObject>
#include <QStringList>

#include "config_store.h"
#include "upload_sequence.h"

#include <QHash>

#include <functional>

class QWidget;

namespace kestavo {

class Dialogs;
class InboundDispatch;
class MappingModel;
class MessageLog;
class SerialLink;

class Uploader : public QObject {
    Q_OBJECT
public:
    // Reports that come during an upload wait in dispatch (its hold) from
    // the questions to the last frame.
    Uploader(MappingModel& model, InboundDispatch& dispatch, MessageLog& log, Dialogs& dialogs,
             QWidget* box_parent);

    // The owner's Upload: a warning box when no module is connected (link
    // null); else an editor still open is committed (about_to_start), the
    // reports are held, and the upload starts.
    void press(SerialLink* link);
    // A close while frames are still to go: they are sent (under half a
    // second) without the boxes that end an upload, and the window closes
    // after the last. True when the close must wait.
    bool hold_close(QWidget* window);

    // Runs the questions at once and starts sending; the link must be open.
    void start(SerialLink* link);
    // Whether no copy of what the module holds exists (the owner is asked
    // before it is replaced).
    void set_never_read(std::function<bool()> never_read) { never_read_ = std::move(never_read); }
    bool running() const { return sequence_.running(); }
    // Still waiting for the module's answers to a finished upload.
    bool confirming() const { return sequence_.listening(); }
    // A line from the module that begins "Recv Success" or "Recv Error".
    void take_answer(const QString& line);
    // Stops before the next frame. With report set, says in the log which
    // presets were not sent.
    void stop(bool report);
    // Sends the frames still to go without any box afterwards (the window is
    // closing); finished() follows the last pause.
    void finish_quietly() { quiet_ = true; }
    // Awaits no more answers (the connection was closed).
    void stop_listening();

signals:
    // Upload was pressed with a module connected: what is being typed goes
    // with it.
    void about_to_start();
    void finished();
    // The questions are answered: the first frame goes out next.
    void about_to_send();
    // What the module holds after the upload is as known as it gets: every
    // answer is in or awaited no more (the wait is over, a write failed, the
    // upload was stopped), or a late answer settled a preset.
    void settled();

private:
    bool ask_without_copy();
    bool ask_for_module_values();
    bool ask_for_empty_presets(QStringList* empty);
    bool frame_fits(const QString& tag, QByteArray* frame);
    void written(const QString& tag, const QByteArray& frame);
    void failed(const QString& tag, const QString& error);
    void all_sent();
    void report_confirmations(const QStringList& answers);
    // "The module has confirmed P1, P2." (or none), for every box after an upload.
    QString confirmed_text() const;
    void show_pending_warning();
    void take_late_answer(const QString& tag, const QString& line);

    MappingModel& model_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* box_parent_;
    UploadSequence sequence_;
    bool quiet_ = false;
    QHash<QString, QList<CvEntry>> snapshot_; // the table when Upload was pressed
    QHash<QString, QList<CvEntry>> uploaded_; // the frames written, for the read-back
    QStringList confirmed_;                   // the presets the module confirmed, in order
    bool box_open_ = false;                   // the success box is shown
    QString pending_warning_;                 // shown once the success box has closed
    std::function<bool()> never_read_;
    InboundDispatch& dispatch_;
    QWidget* close_after_ = nullptr; // a close waits for the upload's last frame
};

} // namespace kestavo
