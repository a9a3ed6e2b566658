#include "uploader.h"

#include "dialogs.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"
#include "serial_link.h"

#include <QRegularExpression>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

namespace {
const QStringList UPLOADED_PRESETS{u"P1"_s, u"P2"_s, u"P3"_s, u"P4"_s};
} // namespace

Uploader::Uploader(MappingModel& model, MessageLog& log, Dialogs& dialogs, QWidget* box_parent)
    : model_(model), log_(log), dialogs_(dialogs), box_parent_(box_parent) {
    pause_.setSingleShot(true);
    pause_.setTimerType(Qt::PreciseTimer);
    pause_.setInterval(FRAME_PAUSE_MS);
    connect(&pause_, &QTimer::timeout, this, &Uploader::after_pause);
    confirm_wait_.setSingleShot(true);
    confirm_wait_.setInterval(CONFIRM_WAIT_MS);
    connect(&confirm_wait_, &QTimer::timeout, this, &Uploader::report_confirmations);
}

void Uploader::start(SerialLink* link) {
    if (running() || !link)
        return;
    if (!ask_for_empty_presets())
        return;
    // Every frame is checked before the first is sent: a stored value that
    // does not fit in a byte (only a report can bring one) stops the upload
    // with nothing written, instead of sending a wrapped value.
    for (const QString& tag : UPLOADED_PRESETS)
        if (!frame_fits(tag, nullptr))
            return;
    link_ = link;
    next_ = 0;
    quiet_ = false;
    // Answers are counted from the first frame on; answers to an earlier
    // upload are no longer awaited.
    confirm_wait_.stop();
    listening_ = true;
    answers_ = QStringList(UPLOADED_PRESETS.size());
    late_.clear();
    pending_warning_.clear();
    model_.forget_sent();
    model_.end_read_back(); // a new upload: the module will hold this one
    uploaded_.clear();
    send_next();
}

bool Uploader::ask_for_empty_presets() {
    for (const QString& tag : UPLOADED_PRESETS) {
        if (!model_.store().is_empty(tag))
            continue;
        //% "Notification"
        if (!dialogs_.question(box_parent_, qtTrId("empty_config_title"),
                               //% "{mode} mapping config is empty, upload with default values?"
                               fill_placeholders(qtTrId("empty_config_text"), {{u"mode"_s, tag}})))
            return false;
        // A report may have loaded the preset while the question was open;
        // then it is sent as loaded and never overwritten by defaults.
        model_.fill_with_defaults_if_empty(tag);
    }
    return true;
}

bool Uploader::frame_fits(const QString& tag, QByteArray* frame) {
    const auto values = model_.store().frame_values(tag);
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
    //% "{mode} CV{cv} {field} is {value}, outside 0-255, cannot be uploaded; nothing was sent"
    const QString message = fill_placeholders(qtTrId("frame_range_error_text"),
                                              {{u"mode"_s, tag},
                                               {u"cv"_s, QString::number(where.cv)},
                                               {u"field"_s, field},
                                               {u"value"_s, QString::number(encoding.bad_value)}});
    log_.log(message, true);
    //% "Error"
    dialogs_.error(box_parent_, qtTrId("frame_range_error_title"), message);
    return false;
}

void Uploader::send_next() {
    const QString& tag = UPLOADED_PRESETS[next_];
    // Built now from the store, so that what goes out is what the table shows
    // at this moment, a report loaded during the pauses included.
    QByteArray frame;
    if (!frame_fits(tag, &frame)) {
        end();
        return;
    }
    // The write completes on the link's thread; the window goes on meanwhile
    // and the upload continues when the link answers.
    const int upload = generation_;
    link_->write_async(frame, [this, upload, tag, frame](bool ok, const QString& error) {
        if (upload == generation_ && running())
            written(tag, frame, ok, error);
    });
}

void Uploader::written(const QString& tag, const QByteArray& frame, bool ok,
                       const QString& error) {
    if (!ok) {
        //% "{mode} send failed: "
        const QString message =
            fill_placeholders(qtTrId("send_error_text"), {{u"mode"_s, tag}}) + error;
        log_.log(message, true);
        end();
        if (!quiet_)
            //% "Error"
            dialogs_.error(box_parent_, qtTrId("send_error_title"), message);
        return;
    }
    model_.note_sent(tag);
    uploaded_.insert(tag, model_.store().entries(tag));
    //% "{mode} config sent → {data_str}"
    log_.log(fill_placeholders(qtTrId("send_config_log"),
                               {{u"mode"_s, tag}, {u"data_str"_s, QString::fromLatin1(frame)}}));
    ++next_;
    if (next_ == UPLOADED_PRESETS.size()) {
        confirm_wait_.start();
        // What the module reports after its restart is compared with this.
        model_.begin_read_back(uploaded_);
    }
    pause_.start();
}

void Uploader::after_pause() {
    if (!running())
        return;
    if (next_ < UPLOADED_PRESETS.size()) {
        send_next();
        return;
    }
    end();
    if (quiet_)
        return;
    box_open_ = true;
    //% "Success"
    dialogs_.information(
        box_parent_, qtTrId("upload_success_title"),
        //% "All mapping configs sent successfully! Wait 10s, disconnect USB and restart Kestavo module "
        qtTrId("upload_success_text"));
    box_open_ = false;
    //% "Next: when the module is back after its restart, the tool reopens its port by itself; hold the module's button to read back what it holds"
    log_.log(qtTrId("upload_next_log"));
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
    listening_ = false;
    confirm_wait_.stop();
    late_.clear();
    pending_warning_.clear();
}

void Uploader::stop(bool report) {
    if (!running())
        return;
    const int not_sent = next_;
    end();
    if (report && not_sent < UPLOADED_PRESETS.size())
        log_.log(
            //% "Upload stopped: {mode} and the presets after it were not sent"
            fill_placeholders(qtTrId("upload_stopped_log"),
                              {{u"mode"_s, UPLOADED_PRESETS[not_sent]}}),
            true);
}

void Uploader::end() {
    ++generation_; // a write still under way answers no one
    pause_.stop();
    if (next_ < UPLOADED_PRESETS.size()) {
        // Not every frame went out: there is nothing to confirm.
        listening_ = false;
        confirm_wait_.stop();
    }
    link_ = nullptr;
    emit finished();
}

int Uploader::named_preset(const QString& line) {
    // The text after "Recv Success" is not fixed: an answer that names a
    // preset ("Recv Success P2") is that preset's answer.
    static const QRegularExpression named(u"\\bP([0-9]+)\\b"_s);
    const QRegularExpressionMatch m =
        named.match(line, std::max<qsizetype>(0, line.indexOf(u' ', 5)));
    return m.hasMatch() ? int(UPLOADED_PRESETS.indexOf(u"P"_s + m.captured(1))) : -1;
}

void Uploader::take_answer(const QString& line) {
    if (!listening_) {
        take_late_answer(line);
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
    if (line.startsWith(u"Recv Success"_s))
        model_.confirm_sent(UPLOADED_PRESETS[at]);
    if (next_ == UPLOADED_PRESETS.size() && !answers_.contains(QString()))
        report_confirmations();
}

void Uploader::take_late_answer(const QString& line) {
    if (late_.isEmpty())
        return;
    const int named = named_preset(line);
    const qsizetype where = named >= 0 ? late_.indexOf(named) : 0;
    if (where < 0)
        return;
    const QString& tag = UPLOADED_PRESETS[late_.takeAt(where)];
    if (!line.startsWith(u"Recv Success"_s)) {
        //% "{mode} was refused by the module: {answer}"
        log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                   {{u"mode"_s, tag}, {u"answer"_s, line}}),
                 true);
        return;
    }
    // Nothing to confirm when a report of the preset came in the meantime:
    // the report says what the module holds.
    if (model_.confirm_sent(tag))
        //% "The module confirmed {mode} late: its values are now on the module"
        log_.log(fill_placeholders(qtTrId("upload_late_confirmed_log"), {{u"mode"_s, tag}}));
}

void Uploader::report_confirmations() {
    if (!listening_)
        return;
    listening_ = false;
    confirm_wait_.stop();
    int confirmed = 0;
    for (const QString& a : std::as_const(answers_))
        confirmed += a.startsWith(u"Recv Success"_s);
    //% "The module confirmed {count} of {total} presets"
    log_.log(fill_placeholders(qtTrId("upload_confirmed_log"),
                               {{u"count"_s, QString::number(confirmed)},
                                {u"total"_s, QString::number(UPLOADED_PRESETS.size())}}));
    QStringList items;
    for (int i = 0; i < UPLOADED_PRESETS.size(); ++i) {
        const QString& tag = UPLOADED_PRESETS[i];
        if (answers_[i].isEmpty()) {
            late_ << i;
            //% "{mode} was not confirmed by the module"
            log_.log(fill_placeholders(qtTrId("upload_unconfirmed_error"), {{u"mode"_s, tag}}),
                     true);
            //% "{mode} (no answer)"
            items << fill_placeholders(qtTrId("upload_unanswered_item"), {{u"mode"_s, tag}});
        } else if (!answers_[i].startsWith(u"Recv Success"_s)) {
            //% "{mode} was refused by the module: {answer}"
            log_.log(fill_placeholders(qtTrId("upload_refused_error"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answers_[i]}}),
                     true);
            //% "{mode} (refused: {answer})"
            items << fill_placeholders(qtTrId("upload_refused_item"),
                                       {{u"mode"_s, tag}, {u"answer"_s, answers_[i]}});
        }
    }
    if (items.isEmpty())
        return;
    //% "The module did not confirm these presets: {presets}\nIt may not hold them. Check the module's connection, then upload again."
    pending_warning_ = fill_placeholders(qtTrId("upload_unconfirmed_text"),
                                         //% ", "
                                         {{u"presets"_s, items.join(qtTrId("list_separator"))}});
    show_pending_warning();
}

} // namespace kestavo
