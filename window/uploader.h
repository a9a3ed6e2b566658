// Sends the four presets to the module: asks about presets that are still
// empty, checks that every value fits in a frame, then writes the frames of
// P1 to P4 with a pause of 0.1 s after each and shows the success box. The
// pauses run on the event loop, so the window stays responsive and a close
// or a disconnect stops the upload before its next frame.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace kestavo {

class Dialogs;
class Language;
class MappingModel;
class MessageLog;
class SerialLink;

class Uploader : public QObject {
    Q_OBJECT
public:
    static constexpr int FRAME_PAUSE_MS = 100;
    // How long the module's answers are awaited after the last frame.
    static constexpr int CONFIRM_WAIT_MS = 2000;

    Uploader(MappingModel& model, MessageLog& log, Dialogs& dialogs, const Language& language,
             QWidget* box_parent);

    // Runs the questions at once and starts sending; the link must be open.
    void start(SerialLink* link);
    bool running() const { return link_ != nullptr; }
    // Still waiting for the module's answers to a finished upload.
    bool confirming() const { return listening_; }
    // A line from the module that begins "Recv Success" or "Recv Error".
    void take_answer(const QString& line);
    // Stops before the next frame. With report set, says in the log which
    // presets were not sent.
    void stop(bool report);

signals:
    void finished();

private:
    bool ask_for_empty_presets();
    bool frame_fits(const QString& tag, QByteArray* frame);
    void send_next();
    void after_pause();
    void end();
    void report_confirmations();

    MappingModel& model_;
    MessageLog& log_;
    Dialogs& dialogs_;
    const Language& language_;
    QWidget* box_parent_;
    SerialLink* link_ = nullptr;
    int next_ = 0;
    QTimer pause_;
    // The module's answers: per preset, empty while none came, else the answer.
    bool listening_ = false;
    QStringList answers_;
    QTimer confirm_wait_;
};

} // namespace kestavo
