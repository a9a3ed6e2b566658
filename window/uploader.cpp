#include "uploader.h"

#include "dialogs.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"
#include "serial_link.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

Uploader::Uploader(ModuleConversation& conversation, MessageLog& log, Dialogs& dialogs,
                   QWidget* box_parent, std::function<SerialLink*()> link)
    : conversation_(conversation), log_(log), dialogs_(dialogs), box_parent_(box_parent),
      link_(std::move(link)) {
    auto* c = &conversation_;
    connect(c, &ModuleConversation::no_copy, this, [this] {
        //% "This module has not been read, and the module history holds no copy of what it held: the upload replaces it for good"
        log_.log(qtTrId("upload_no_copy_log"));
    });
    connect(c, &ModuleConversation::module_value_sent, this,
            [this](const QString& tag, const MappingFile::Problem& p) {
                //% "{place} {field} is {value}, outside {range}: a value a module reported, sent back as it is"
                log_.log(
                    fill_placeholders(qtTrId("upload_module_value_log"),
                                      {{u"place"_s, place_text(tag_number(tag).value_or(0), p.cv)},
                                       {u"field"_s, fields::text(p.field)},
                                       {u"value"_s, p.detail},
                                       {u"range"_s, fields::range_text(p.field)}}));
            });
    connect(c, &ModuleConversation::frame_refused, this, &Uploader::frame_refused);
    connect(c, &ModuleConversation::sending, this, [this] {
        quiet_ = false;
        pending_warning_.clear();
    });
    connect(c, &ModuleConversation::written, this, &Uploader::written);
    connect(c, &ModuleConversation::failed, this, &Uploader::failed);
    connect(c, &ModuleConversation::all_sent, this, &Uploader::all_sent);
    connect(c, &ModuleConversation::finished, this, [this] {
        if (QWidget* window = std::exchange(close_after_, nullptr))
            QTimer::singleShot(0, window, &QWidget::close);
    });
    connect(c, &ModuleConversation::answered, this, &Uploader::report_confirmations);
    connect(c, &ModuleConversation::late_answer, this, &Uploader::take_late_answer);
}

void Uploader::no_link_box() {
    //% "Warning"
    dialogs_.warning(box_parent_, qtTrId("upload_warning_title"),
                     //% "Please open the serial port first!"
                     qtTrId("upload_warning_text"));
}

void Uploader::press() {
    if (running())
        return;
    if (!link_()) {
        no_link_box();
        return;
    }
    emit about_to_start();
    if (conversation_.upload(*this) == ModuleConversation::Began::NoLink)
        no_link_box(); // the module went while a question was open
}

bool Uploader::fill_empty(const QString& tag) {
    //% "Notification"
    return dialogs_.question(box_parent_, qtTrId("empty_config_title"),
                             //% "{mode} mapping config is empty, upload with default values?"
                             fill_placeholders(qtTrId("empty_config_text"), {{u"mode"_s, tag}}));
}

UploadSequence::Writer Uploader::writer() {
    SerialLink* link = link_();
    if (!link)
        return nullptr;
    return [link](const QByteArray& frame, std::function<void(bool, const QString&)> done) {
        link->write_async(frame, std::move(done));
    };
}

bool Uploader::hold_close(QWidget* window) {
    if (!conversation_.sequence().running()) {
        close_after_ = nullptr;
        return false;
    }
    if (!close_after_) {
        close_after_ = window;
        quiet_ = true;
        //% "An upload is under way: the window closes after its last frame"
        log_.log(qtTrId("upload_close_wait_log"));
    }
    return true;
}

void Uploader::frame_refused(const QString& tag, int cv, int field, qint64 value) {
    //% "preset number"
    const QString name =
        field < 0 ? qtTrId("field_preset") : column_text(MappingModel::COL_MIDI_CH + field);
    //% "{place} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent"
    const QString message =
        fill_placeholders(qtTrId("frame_range_error_text"),
                          {{u"place"_s, place_text(tag_number(tag).value_or(0), cv)},
                           {u"field"_s, name},
                           {u"value"_s, QString::number(value)}});
    log_.log(message, true);
    //% "Error"
    dialogs_.error(box_parent_, qtTrId("frame_range_error_title"), message);
}

void Uploader::failed(const QString& tag, const QString& error) {
    //% "{mode} send failed: "
    // What the module took before the failure is said with it: the owner
    // knows which presets are new on the module and which may be old.
    const QString message =
        fill_placeholders(qtTrId("send_error_text"), {{u"mode"_s, tag}}) + error;
    log_.log(message + u' ' + confirmed_text(), true);
    if (quiet_)
        return;
    // The warning of what the module did not confirm comes after this box.
    box_open_ = true;
    //% "Error"
    dialogs_.error(box_parent_, qtTrId("send_error_title"), message + u'\n' + confirmed_text());
    box_open_ = false;
    show_pending_warning();
}

void Uploader::written(const QString& tag, const QByteArray& frame) {
    //% "{mode} config sent → {data_str}"
    log_.log(fill_placeholders(qtTrId("send_config_log"),
                               {{u"mode"_s, tag}, {u"data_str"_s, QString::fromLatin1(frame)}}));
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
    if (pending_warning_.isEmpty() || conversation_.sequence().running() || box_open_)
        return;
    const QString text = std::exchange(pending_warning_, QString());
    if (!quiet_)
        //% "Upload Not Confirmed"
        dialogs_.warning(box_parent_, qtTrId("upload_unconfirmed_title"), text);
}

void Uploader::stop_listening() {
    // The owner closed the port: the log says what the module confirmed, and
    // no box blames the module for answers no longer awaited.
    closing_ = true;
    conversation_.stop_listening();
    closing_ = false;
    pending_warning_.clear();
}

void Uploader::stop(bool report) {
    const QString not_sent = conversation_.stop();
    if (report && !not_sent.isEmpty())
        log_.log(
            //% "Upload stopped: {mode} and the presets after it were not sent"
            fill_placeholders(qtTrId("upload_stopped_log"), {{u"mode"_s, not_sent}}), true);
}

void Uploader::take_late_answer(const QString& tag, const QString& line, bool accepted,
                                bool changed) {
    if (!accepted) {
        //% "{mode} was refused by the module: {answer}"
        log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                   {{u"mode"_s, tag}, {u"answer"_s, line}}),
                 true);
        return;
    }
    // Nothing to confirm when a report of the preset came in the meantime:
    // the report says what the module holds.
    if (changed)
        //% "The module confirmed {mode} late: its values are now on the module"
        log_.log(fill_placeholders(qtTrId("upload_late_confirmed_log"), {{u"mode"_s, tag}}));
}

QString Uploader::confirmed_text() const {
    const QStringList confirmed = conversation_.outcome().confirmed;
    if (confirmed.isEmpty())
        //% "The module has confirmed none of the presets."
        return qtTrId("upload_confirmed_none");
    //% "The module has confirmed {presets}."
    return fill_placeholders(qtTrId("upload_confirmed_these"),
                             {{u"presets"_s, confirmed.join(qtTrId("list_separator"))}});
}

void Uploader::report_confirmations(const UploadOutcome& outcome) {
    //% "The module confirmed {count} of {total} presets"
    log_.log(fill_placeholders(qtTrId("upload_confirmed_log"),
                               {{u"count"_s, QString::number(outcome.confirmed.size())},
                                {u"total"_s, QString::number(module_presets().size())}}));
    if (closing_)
        return; // the owner closed the port: the module is not blamed for the rest
    // Only the frames that went out (after a failed write or a stop, not
    // every preset's) are named.
    QStringList items;
    for (const QString& tag : module_presets()) {
        const QString answer = outcome.answers.value(tag);
        if (outcome.refused.contains(tag)) {
            //% "{mode} was refused by the module: {answer}"
            log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answer}}),
                     true);
            //% "{mode} (refused: {answer})"
            items << fill_placeholders(qtTrId("upload_refused_item"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answer}});
        } else if (outcome.unsure.contains(tag)) {
            //% "{mode} was not confirmed by the module"
            log_.log(fill_placeholders(qtTrId("upload_unconfirmed_error"), {{u"mode"_s, tag}}),
                     true);
            //% "{mode} (no answer)"
            QString item = qtTrId("upload_unanswered_item");
            if (!answer.isEmpty())
                //% "{mode} (an answer that may have been meant for another preset)"
                item = qtTrId("upload_unsure_item");
            items << fill_placeholders(item, {{u"mode"_s, tag}});
        }
    }
    if (!outcome.not_sent.isEmpty())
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
