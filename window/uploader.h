// The window's side of an upload: the boxes and log lines of the
// conversation with the module (ModuleConversation), which asks about empty
// presets, sends the frames of P1 to P4 with a pause of 0.1 s after each and
// tells what the module confirmed. The writes complete on the link's thread
// and the pauses run on the event loop, so the window never waits on the
// module, and a disconnect stops the upload before its next frame.
//
// A preset counts as on the module only when the module confirms it: its
// marks clear with the module's "Recv Success", not with the write. After the
// success box, a warning box names every preset the module refused or did not
// surely confirm within the wait; an answer that comes later still confirms
// its preset.
#pragma once

#include "module_conversation.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace kestavo {

class Dialogs;
class MessageLog;
class SerialLink;

class Uploader : public QObject, private ModuleConversation::FrontEnd {
    Q_OBJECT
public:
    // link: the connected module's link, or null when none can be written.
    Uploader(ModuleConversation& conversation, MessageLog& log, Dialogs& dialogs,
             QWidget* box_parent, std::function<SerialLink*()> link);

    // The owner's Upload: a warning box when no module is connected; else
    // an editor still open is committed (about_to_start), and the upload
    // asks its questions and starts.
    void press();
    // A close while frames are still to go: they are sent (under half a
    // second) without the boxes that end an upload, and the window closes
    // after the last. True when the close must wait.
    bool hold_close(QWidget* window);

    // From the first question to the last frame.
    bool running() const { return conversation_.running(); }
    // Still waiting for the module's answers to a finished upload.
    bool confirming() const { return conversation_.listening(); }
    // Stops before the next frame. With report set, says in the log which
    // presets were not sent.
    void stop(bool report);
    // Awaits no more answers (the connection was closed).
    void stop_listening();

signals:
    // Upload was pressed with a module connected: what is being typed goes
    // with it.
    void about_to_start();

private:
    bool fill_empty(const QString& tag) override;
    UploadSequence::Writer writer() override;
    void no_link_box();
    void frame_refused(const QString& tag, int cv, int field, qint64 value);
    void written(const QString& tag, const QByteArray& frame);
    void failed(const QString& tag, const QString& error);
    void all_sent();
    void report_confirmations(const UploadOutcome& outcome);
    // "The module has confirmed P1, P2." (or none), for every box after an upload.
    QString confirmed_text() const;
    void show_pending_warning();
    void take_late_answer(const QString& tag, const QString& line, bool accepted, bool changed);

    ModuleConversation& conversation_;
    MessageLog& log_;
    Dialogs& dialogs_;
    QWidget* box_parent_;
    std::function<SerialLink*()> link_;
    bool quiet_ = false;
    bool box_open_ = false;          // the success box or the send error box is shown
    bool closing_ = false;           // the port is being closed
    QString pending_warning_;        // shown once the success box has closed
    QWidget* close_after_ = nullptr; // a close waits for the upload's last frame
};

} // namespace kestavo
