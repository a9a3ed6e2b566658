#include "inbound_dispatch.h"

#include "data_queue.h"
#include "message_log.h"
#include "module_conversation.h"
#include "texts.h"

#include <QElapsedTimer>
#include <QTimer>

#include <utility>

namespace kestavo {

using namespace Qt::StringLiterals;

InboundDispatch::InboundDispatch(DataQueue& queue, ModuleConversation& conversation,
                                 MessageLog& log, QObject* parent)
    : QObject(parent), queue_(queue), conversation_(conversation), log_(log),
      poll_timer_(new QTimer(this)) {
    poll_timer_->setSingleShot(true);
    connect(poll_timer_, &QTimer::timeout, this, &InboundDispatch::poll);
    // Reports held during an upload are taken when its frames are out.
    connect(&conversation_, &ModuleConversation::report_released, this,
            [this](const ParseResult& result) { report_result(result, {}); });
    connect(&conversation_, &ModuleConversation::report_superseded, this,
            [this](const QString& tag) {
                //% "The module's report of {mode} came before its upload and no longer says what the module holds: not taken"
                log_.log(fill_placeholders(qtTrId("report_superseded_log"), {{u"mode"_s, tag}}));
            });
}

void InboundDispatch::poll() {
    poll_timer_->start(drain(POLL_BUDGET_MS) ? 0 : POLL_INTERVAL_MS);
}

bool InboundDispatch::drain(int budget_ms) {
    QElapsedTimer clock;
    clock.start();
    while (auto entry = queue_.take()) {
        handle(*entry);
        if (clock.elapsed() >= budget_ms)
            return !queue_.empty();
    }
    return false;
}

void InboundDispatch::handle(const InboundEntry& entry) {
    switch (entry.kind) {
    case InboundEntry::ReceiveFailure:
        log_.log(entry.text, true, entry.source);
        return;
    case InboundEntry::LineTooLong:
        log_.log(
            //% "A line from the module was longer than {max} bytes and was dropped up to its line feed → {start}…"
            fill_placeholders(
                qtTrId("line_too_long_error"),
                {{u"max"_s, QString::number(MAX_LINE_BYTES)}, {u"start"_s, entry.text}}),
            true, entry.source);
        return;
    case InboundEntry::LinesDropped:
        //% "The module sent faster than lines could be shown; %n line(s) were dropped"
        log_.log(qtTrId("lines_dropped_error", int(entry.count)), true, entry.source);
        return;
    case InboundEntry::Line:
        break;
    }
    const QString& line = entry.text;
    switch (classify_line(line)) {
    case LineClass::Acknowledgement:
        //% "Module received: {data}"
        log_.log(fill_placeholders(qtTrId("module_recv_log"), {{u"data"_s, line}}), false,
                 SOURCE_MODULE);
        conversation_.take_line(line);
        break;
    case LineClass::OtherReceiveNotice:
        conversation_.take_line(line); // not logged here: the uploader names what it refused
        break;
    case LineClass::PresetReport:
        //% "Helper received: {data}"
        log_.log(fill_placeholders(qtTrId("helper_recv_log"), {{u"data"_s, line}}), false,
                 SOURCE_MODULE);
        if (const auto taken = conversation_.take_line(line); taken.held) {
            //% "The report came during the upload: it is taken when the upload has ended"
            log_.log(qtTrId("report_held_log"));
        } else if (taken.dropped) {
            //% "The module sent more reports during the upload than are kept; this one is dropped"
            log_.log(qtTrId("report_held_dropped_error"), true);
        } else {
            report_result(taken.result, line);
        }
        break;
    default:
        break;
    }
}

void InboundDispatch::report_result(const ParseResult& result, const QString& line) {
    switch (result.outcome) {
    case ReportCheck::LengthError:
        //% "Data length error: 25 numbers required, got {len_num} → {raw_data}"
        log_.log(fill_placeholders(
                     qtTrId("data_length_error"),
                     {{u"len_num"_s, QString::number(result.field_count)}, {u"raw_data"_s, line}}),
                 true);
        break;
    case ReportCheck::FormatError:
        //% "Data format error: contains non-numeric values → {raw_data}"
        log_.log(fill_placeholders(qtTrId("data_format_error"), {{u"raw_data"_s, line}}), true);
        break;
    case ReportCheck::RangeError:
        //% "Data range error: number {field} ({value}) does not fit in a 64-bit integer → {raw_data}"
        log_.log(fill_placeholders(qtTrId("data_range_error"),
                                   {{u"field"_s, QString::number(result.bad_field)},
                                    {u"value"_s, result.bad_number},
                                    {u"raw_data"_s, line}}),
                 true);
        break;
    case ReportCheck::Report:
        if (!result.over_limit) {
            emit report_loaded(result.mode_tag, CV_COUNT);
        } else if (!warned_over_limit_) {
            warned_over_limit_ = true; // one line, however long the stream
            //% "The table holds {max} presets at most: reports of further presets are not taken ({mode} and any after it)"
            log_.log(fill_placeholders(qtTrId("presets_over_limit_error"),
                                       {{u"max"_s, QString::number(MappingDocument::MAX_PRESETS)},
                                        {u"mode"_s, result.mode_tag}}),
                     true);
        }
        break;
    case ReportCheck::NotReport:
        break;
    }
}

} // namespace kestavo
