#include "uploader.h"

#include "account_feed.h"
#include "dialogs.h"
#include "inbound_dispatch.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"
#include "serial_link.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

Uploader::Uploader(MappingModel& model, InboundDispatch& dispatch, MessageLog& log,
                   Dialogs& dialogs, QWidget* box_parent)
    : model_(model), log_(log), dialogs_(dialogs), box_parent_(box_parent), dispatch_(dispatch) {
    // The account first: the handlers below find it told.
    feed_account(
        sequence_, model_.document(), [this](const QString& tag) { return snapshot_.value(tag); },
        this);
    connect(&sequence_, &UploadSequence::written, this, &Uploader::written);
    connect(&sequence_, &UploadSequence::failed, this, &Uploader::failed);
    connect(&sequence_, &UploadSequence::all_sent, this, &Uploader::all_sent);
    connect(&sequence_, &UploadSequence::finished, this, [this] {
        dispatch_.hold_reports(false);
        if (QWidget* window = std::exchange(close_after_, nullptr))
            QTimer::singleShot(0, window, &QWidget::close);
        emit finished();
    });
    connect(&sequence_, &UploadSequence::confirmed, this,
            [this](const QString& tag) { confirmed_ << tag; });
    connect(&sequence_, &UploadSequence::answered, this, &Uploader::report_confirmations);
    connect(&sequence_, &UploadSequence::late_answer, this, &Uploader::take_late_answer);
}

void Uploader::press(SerialLink* link) {
    if (running())
        return;
    if (!link) {
        //% "Warning"
        dialogs_.warning(box_parent_, qtTrId("upload_warning_title"),
                         //% "Please open the serial port first!"
                         qtTrId("upload_warning_text"));
        return;
    }
    emit about_to_start();
    dispatch_.hold_reports(true); // from the questions to the last frame
    start(link);
    if (!running())
        dispatch_.hold_reports(false);
}

bool Uploader::hold_close(QWidget* window) {
    if (!running()) {
        close_after_ = nullptr;
        return false;
    }
    if (!close_after_) {
        close_after_ = window;
        finish_quietly();
        //% "An upload is under way: the window closes after its last frame"
        log_.log(qtTrId("upload_close_wait_log"));
    }
    return true;
}

void Uploader::start(SerialLink* link) {
    if (running() || !link)
        return;
    if (never_read_ && never_read_() && !ask_without_copy())
        return;
    QStringList empty;
    if (!ask_for_empty_presets(&empty))
        return;
    // Reports that came while a question was open say what the module
    // holds: nothing goes out over them, and they are taken as any report.
    if (dispatch_.holds_reports()) {
        //% "The module sent presets while a question was open: they are taken into the table and nothing was sent. Check the table, then press Upload again."
        const QString text = qtTrId("upload_reports_came_text");
        log_.log(text, true);
        //% "Upload Stopped"
        dialogs_.warning(box_parent_, qtTrId("upload_reports_came_title"), text);
        return;
    }
    model_.document().fill_for_upload(empty); // one step, as the owner answered
    // What the table holds now is what goes out, whatever changes while the
    // frames are sent (an edit, a report: those wait for the next upload).
    snapshot_.clear();
    for (const QString& tag : module_presets())
        snapshot_.insert(tag, model_.store().entries(tag));
    // Every frame is checked before the first is sent: a stored value that
    // does not fit in a byte (only a report can bring one) stops the upload
    // with nothing written, instead of sending a wrapped value.
    for (const QString& tag : module_presets())
        if (!frame_fits(tag, nullptr))
            return;
    if (!ask_for_module_values())
        return;
    quiet_ = false;
    pending_warning_.clear();
    model_.document().unanswered();    // an earlier upload's answers are no longer awaited
    model_.document().end_read_back(); // a new upload: the module will hold this one
    uploaded_.clear();
    confirmed_.clear();
    emit about_to_send();
    sequence_.start(link, [this](const QString& tag) -> std::optional<QByteArray> {
        QByteArray frame;
        if (!frame_fits(tag, &frame))
            return std::nullopt;
        return frame;
    });
}

bool Uploader::ask_without_copy() {
    //% "No Copy of the Module's Mapping"
    return dialogs_.question(
        box_parent_, qtTrId("upload_no_copy_title"),
        //% "This module has not been read, and the module history holds no copy of what it holds now: the upload replaces it for good.\nUpload anyway? Choose No, then hold the module's button to read it: its mapping is kept in the module history."
        qtTrId("upload_no_copy_text"), false);
}

bool Uploader::ask_for_module_values() {
    // A value outside the editors' ranges can only be one a module reported
    // (or a history entry kept): it goes back as it is when the owner says so.
    for (const QString& tag : module_presets()) {
        const MappingFile::Problem p = MappingFile::check_preset(
            tag_number(tag).value_or(0), snapshot_.value(tag), MappingFile::Values::Editor);
        if (p.kind != MappingFile::Problem::ValueRange)
            continue;
        //% "Value Outside the Editors' Range"
        return dialogs_.question(
            box_parent_, qtTrId("upload_module_value_title"),
            //% "{place} {field} is {value}, outside {range}: a value a module reported, which the module can hold.\nUpload it back as it is?"
            fill_placeholders(qtTrId("upload_module_value_text"),
                              {{u"place"_s, place_text(tag_number(tag).value_or(0), p.cv)},
                               {u"field"_s, fields::text(p.field)},
                               {u"value"_s, p.detail},
                               {u"range"_s, fields::range_text(p.field)}}),
            false);
    }
    return true;
}

bool Uploader::ask_for_empty_presets(QStringList* empty) {
    for (const QString& tag : module_presets()) {
        if (!model_.store().is_empty(tag))
            continue;
        //% "Notification"
        if (!dialogs_.question(box_parent_, qtTrId("empty_config_title"),
                               //% "{mode} mapping config is empty, upload with default values?"
                               fill_placeholders(qtTrId("empty_config_text"), {{u"mode"_s, tag}})))
            return false;
        *empty << tag;
        if (dispatch_.holds_reports())
            return true; // the module sent presets meanwhile: nothing more to ask
    }
    return true;
}

bool Uploader::frame_fits(const QString& tag, QByteArray* frame) {
    const auto values = ConfigStore::frame_values(tag, snapshot_.value(tag));
    const FrameEncoding encoding = values ? encode_frame(*values) : FrameEncoding{};
    if (encoding.ok) {
        if (frame)
            *frame = encoding.frame;
        return true;
    }
    const FrameField where = frame_field(encoding.bad_index);
    //% "preset number"
    const QString field = where.field < 0 ? qtTrId("field_preset")
                                          : column_text(MappingModel::COL_MIDI_CH + where.field);
    //% "{place} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent"
    const QString message =
        fill_placeholders(qtTrId("frame_range_error_text"),
                          {{u"place"_s, place_text(tag_number(tag).value_or(0), where.cv)},
                           {u"field"_s, field},
                           {u"value"_s, QString::number(encoding.bad_value)}});
    log_.log(message, true);
    //% "Error"
    dialogs_.error(box_parent_, qtTrId("frame_range_error_title"), message);
    return false;
}

void Uploader::failed(const QString& tag, const QString& error) {
    //% "{mode} send failed: "
    // What the module took before the failure is said with it: the owner
    // knows which presets are new on the module and which may be old.
    const QString message =
        fill_placeholders(qtTrId("send_error_text"), {{u"mode"_s, tag}}) + error;
    log_.log(message + u' ' + confirmed_text(), true);
    if (!quiet_)
        //% "Error"
        dialogs_.error(box_parent_, qtTrId("send_error_title"), message + u'\n' + confirmed_text());
}

void Uploader::written(const QString& tag, const QByteArray& frame) {
    uploaded_.insert(tag, snapshot_.value(tag));
    //% "{mode} config sent → {data_str}"
    log_.log(fill_placeholders(qtTrId("send_config_log"),
                               {{u"mode"_s, tag}, {u"data_str"_s, QString::fromLatin1(frame)}}));
    // What the module reports after its restart is compared with this.
    if (sequence_.sent() == module_presets().size())
        model_.document().begin_read_back(uploaded_);
}

void Uploader::all_sent() {
    if (quiet_)
        return;
    box_open_ = true;
    //% "Success"
    dialogs_.information(
        box_parent_, qtTrId("upload_success_title"),
        //% "All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module "
        qtTrId("upload_success_text"));
    box_open_ = false;
    show_pending_warning();
}

void Uploader::show_pending_warning() {
    if (pending_warning_.isEmpty() || running() || box_open_)
        return;
    const QString text = std::exchange(pending_warning_, QString());
    if (!quiet_)
        //% "Upload Not Confirmed"
        dialogs_.warning(box_parent_, qtTrId("upload_unconfirmed_title"), text);
}

void Uploader::stop_listening() {
    const bool awaited = model_.document().account().sending_any();
    sequence_.stop_listening();
    pending_warning_.clear();
    if (awaited) {
        model_.document().unanswered();
        emit settled();
    }
}

void Uploader::stop(bool report) {
    if (!running())
        return;
    const int not_sent = sequence_.sent();
    sequence_.stop();
    if (!sequence_.listening())
        emit settled(); // nothing went out
    if (report && not_sent < module_presets().size())
        log_.log(
            //% "Upload stopped: {mode} and the presets after it were not sent"
            fill_placeholders(qtTrId("upload_stopped_log"),
                              {{u"mode"_s, module_presets()[not_sent]}}),
            true);
}

void Uploader::take_answer(const QString& line) {
    sequence_.take_answer(line);
}

void Uploader::take_late_answer(const QString& tag, const QString& line) {
    const ModuleAccount::Known how = model_.document().account().how(tag);
    if (!is_acceptance(line)) {
        if (how == ModuleAccount::Known::Refused)
            emit settled();
        //% "{mode} was refused by the module: {answer}"
        log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                   {{u"mode"_s, tag}, {u"answer"_s, line}}),
                 true);
        return;
    }
    // Nothing to confirm when a report of the preset came in the meantime:
    // the report says what the module holds.
    confirmed_ << tag;
    if (how == ModuleAccount::Known::Confirmed) {
        //% "The module confirmed {mode} late: its values are now on the module"
        log_.log(fill_placeholders(qtTrId("upload_late_confirmed_log"), {{u"mode"_s, tag}}));
        emit settled();
    }
}

QString Uploader::confirmed_text() const {
    if (confirmed_.isEmpty())
        //% "The module has confirmed none of the presets."
        return qtTrId("upload_confirmed_none");
    //% "The module has confirmed {presets}."
    return fill_placeholders(qtTrId("upload_confirmed_these"),
                             {{u"presets"_s, confirmed_.join(qtTrId("list_separator"))}});
}

void Uploader::report_confirmations(const QStringList& answers) {
    const QStringList& presets = module_presets();
    int confirmed = 0;
    for (const QString& a : answers)
        confirmed += is_acceptance(a);
    //% "The module confirmed {count} of {total} presets"
    log_.log(fill_placeholders(
        qtTrId("upload_confirmed_log"),
        {{u"count"_s, QString::number(confirmed)}, {u"total"_s, QString::number(presets.size())}}));
    emit settled(); // the account has every answer
    // Only the frames that went out (after a failed write or a stop, not
    // every preset's) are named.
    QStringList items;
    for (int i = 0; i < sequence_.out(); ++i) {
        const QString& tag = presets[i];
        if (answers[i].isEmpty()) {
            //% "{mode} was not confirmed by the module"
            log_.log(fill_placeholders(qtTrId("upload_unconfirmed_error"), {{u"mode"_s, tag}}),
                     true);
            //% "{mode} (no answer)"
            items << fill_placeholders(qtTrId("upload_unanswered_item"), {{u"mode"_s, tag}});
        } else if (!is_acceptance(answers[i])) {
            //% "{mode} was refused by the module: {answer}"
            log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answers[i]}}),
                     true);
            //% "{mode} (refused: {answer})"
            items << fill_placeholders(qtTrId("upload_refused_item"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answers[i]}});
        }
    }
    if (sequence_.sent() < presets.size())
        return; // a stopped or failed upload has said so already
    // The next step, once every answer is in: the log and the box say the
    // same.
    if (items.isEmpty()) {
        //% "Next: when the module is back after its restart, the tool reopens its port by itself; hold the module's button to read back what it holds"
        log_.log(qtTrId("upload_next_log"));
        return;
    }
    //% "Next: check the module's connection, then upload again; the presets it confirmed are on it"
    log_.log(qtTrId("upload_next_again_log"));
    //% "The module did not confirm these presets: {presets}\nIt may not hold them. Check the module's connection, then upload again."
    pending_warning_ = fill_placeholders(qtTrId("upload_unconfirmed_text"),
                                         //% ", "
                                         {{u"presets"_s, items.join(qtTrId("list_separator"))}}) +
                       u"\n"_s + confirmed_text();
    show_pending_warning();
}

} // namespace kestavo
