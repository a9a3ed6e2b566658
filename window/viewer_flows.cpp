// Connecting, disconnecting, uploading and the help box.
#include "connecting_dialog.h"
#include "editable_serial_viewer.h"
#include "text_catalogue.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
constexpr int FRAME_PAUSE_MS = 100;
// The order here is the sending order. upload_config also pairs frames[i] with entry i, so both of
// its loops must walk this same list.
const QStringList UPLOADED_PRESETS{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
} // namespace

// One button serves both directions, and is_serial_open_ alone picks the branch. Opening runs to
// its end on the calling thread; a successful open leaves the loading dialog up, and show_next_tip
// finishes it.
void EditableSerialViewer::toggle_serial() {
    if (is_serial_open_) {
        // Disconnect: the flag first, so that the receiver does not report
        // the close as a failure.
        is_serial_open_ = false;
        // The link is closed but ser_ is not reset, so a non-null ser_ does not mean an open port.
        if (ser_ && ser_->is_open())
            ser_->close();
        serial_btn->setText(tr_text(u"serial_btn_connect"_s));
        upload_btn->setEnabled(false);
        log(tr_text(u"serial_closed_log"_s));
        return;
    }

    const QString port = port_var();
    if (port.isEmpty()) {
        dialogs_->warning(this, tr_text(u"connect_warning_title"_s),
                          tr_text(u"connect_warning_text"_s));
        return;
    }

    loading_ = new ConnectingDialog(this, tr_text(u"loading_title"_s), tr_text(u"loading_text"_s));
    // Qt deletes the dialog once it closes, so no code here deletes it.
    loading_->setAttribute(Qt::WA_DeleteOnClose);
    loading_->adjustSize();
    const QRect main = geometry();
    const int w = loading_->width();
    const int h = loading_->height();
    // Centres the dialog on the window, which needs the size adjustSize has just set. With the
    // window at x 100 and 800 wide, and a dialog 200 wide, x is 400 + 100 - 100 = 400, so both
    // centres lie at 500.
    loading_->move(main.width() / 2 + main.x() - w / 2, main.height() / 2 + main.y() - h / 2);
    loading_->show();
    QApplication::processEvents(); // draw it before the port is opened

    QString error;
    ser_ = SerialLink::open(port, *queue_, &error);
    // A null link is the failure signal, and error then carries the reason for both the box and
    // the log. The loading dialog is finished before the error box opens.
    if (!ser_) {
        if (loading_)
            loading_->finish();
        receive_thread_ = nullptr;
        is_serial_open_ = false;
        dialogs_->error(this, tr_text(u"connect_error_title"_s),
                        tr_text(u"connect_error_text"_s) + error);
        log(fixed::OPEN_FAILED + error, true);
        return;
    }
    is_serial_open_ = true;
    serial_btn->setText(tr_text(u"serial_btn_disconnect"_s));
    tip_timer_->start(options_.tip_delay_ms);
    receive_thread_ = ser_->receive_thread();
}

void EditableSerialViewer::show_next_tip() {
    if (loading_)
        loading_->finish();
    dialogs_->information(this, tr_text(u"connect_success_title"_s),
                          tr_text(u"connect_success_text"_s));
    // Without a link, the port chosen in the window stands in for the name.
    log(fixed::CONNECTED + (ser_ ? ser_->port_name() : port_var()));
}

// Works in stages: check the port, commit the open edit, fill empty presets, encode all frames,
// then write them. A refused question ends it with nothing sent, but presets filled before it keep
// their defaults: yes for P1 and no for P3 leaves P1 filled.
void EditableSerialViewer::upload_config() {
    if (!(is_serial_open_ && ser_ && ser_->is_open())) {
        dialogs_->warning(this, tr_text(u"upload_warning_title"_s),
                          tr_text(u"upload_warning_text"_s));
        return;
    }
    // An edit still open is committed first, so that it goes out with the upload.
    if (editor_)
        qobject_cast<QComboBox*>(editor_.data()) ? save_combobox() : save_entry();

    for (const QString& tag : UPLOADED_PRESETS) {
        if (!config_data_.is_empty(tag))
            continue;
        if (!dialogs_->question(
                this, tr_text(u"empty_config_title"_s),
                format_text(current_lang_, u"empty_config_text"_s, {{u"mode"_s, tag}})))
            return;
        config_data_.fill_with_defaults(tag);
    }

    // Every frame is built before the first is sent: a stored value that does
    // not fit in a byte (only a report can bring one) stops the upload with
    // nothing written, instead of sending a wrapped value.
    QList<QByteArray> frames;
    for (const QString& tag : UPLOADED_PRESETS) {
        const auto values = config_data_.frame_values(tag);
        const FrameEncoding frame = values ? encode_frame(*values) : FrameEncoding{};
        if (!frame.ok) {
            const FrameField where = frame_field(frame.bad_index);
            // The order must match the field numbers from frame_field: 1 picks field_msg_type. A
            // negative field means the preset number itself and is handled before the table is
            // indexed.
            static const char* const FIELD_KEYS[] = {"field_midi_ch", "field_msg_type",
                                                     "field_param"};
            const QString field = tr_text(
                where.field < 0 ? u"field_preset"_s : QString::fromLatin1(FIELD_KEYS[where.field]));
            const QString message = format_text(current_lang_, u"frame_range_error_text"_s,
                                                {{u"mode"_s, tag},
                                                 {u"cv"_s, QString::number(where.cv)},
                                                 {u"field"_s, field},
                                                 {u"value"_s, QString::number(frame.bad_value)}});
            log(message, true);
            dialogs_->error(this, tr_text(u"frame_range_error_title"_s), message);
            return;
        }
        frames << frame.frame;
    }

    for (int i = 0; i < UPLOADED_PRESETS.size(); ++i) {
        const QString& tag = UPLOADED_PRESETS[i];
        QString error;
        // A failed write ends the upload, but earlier frames are already out: if P3 fails, P1 and
        // P2 were written and P4 is not tried.
        if (!ser_->write(frames[i], &error)) {
            const QString message =
                format_text(current_lang_, u"send_error_text"_s, {{u"mode"_s, tag}}) + error;
            log(message, true);
            dialogs_->error(this, tr_text(u"send_error_title"_s), message);
            return;
        }
        log(format_text(current_lang_, u"send_config_log"_s,
                        {{u"mode"_s, tag}, {u"data_str"_s, QString::fromLatin1(frames[i])}}));
        // Sleeps on the calling thread, so no events are handled between frames.
        QThread::msleep(FRAME_PAUSE_MS);
    }
    // Reached when every write returned true; no reply from the module is looked at here.
    dialogs_->information(this, tr_text(u"upload_success_title"_s),
                          tr_text(u"upload_success_text"_s));
}

void EditableSerialViewer::use_tips() {
    dialogs_->information(this, tr_text(u"help_title"_s), tr_text(u"help_content"_s));
}

} // namespace kestavo
