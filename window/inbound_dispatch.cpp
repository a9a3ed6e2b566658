#include "inbound_dispatch.h"

#include "data_queue.h"
#include "language.h"
#include "mapping_model.h"
#include "message_log.h"

#include <QElapsedTimer>

namespace kestavo {

using namespace Qt::StringLiterals;

InboundDispatch::InboundDispatch(DataQueue& queue, MappingModel& model, MessageLog& log,
                                 const Language& language, QObject* parent)
    : QObject(parent), queue_(queue), model_(model), log_(log), language_(language) {}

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
            language_.format(u"line_too_long_error"_s, {{u"max"_s, QString::number(MAX_LINE_BYTES)},
                                                        {u"start"_s, entry.text}}),
            true, entry.source);
        return;
    case InboundEntry::LinesDropped:
        log_.log(language_.format(u"lines_dropped_error"_s,
                                  {{u"count"_s, QString::number(entry.count)}}),
                 true, entry.source);
        return;
    case InboundEntry::Line:
        break;
    }
    const QString& line = entry.text;
    switch (classify_line(line)) {
    case LineClass::Acknowledgement:
        log_.log(language_.format(u"module_recv_log"_s, {{u"data"_s, line}}), false,
                 fixed::SOURCE_MODULE);
        emit module_answer(line);
        break;
    case LineClass::OtherReceiveNotice:
        if (line.startsWith(u"Recv Error"_s))
            emit module_answer(line); // not logged here: the uploader names what it refused
        break;
    case LineClass::PresetReport:
        log_.log(language_.format(u"helper_recv_log"_s, {{u"data"_s, line}}), false,
                 fixed::SOURCE_MODULE);
        handle_report(line);
        break;
    default:
        break;
    }
}

void InboundDispatch::handle_report(const QString& line) {
    const ParseResult result = model_.load_report(line);
    switch (result.outcome) {
    case ReportCheck::LengthError:
        log_.log(language_.format(
                     u"data_length_error"_s,
                     {{u"len_num"_s, QString::number(result.field_count)}, {u"raw_data"_s, line}}),
                 true);
        break;
    case ReportCheck::FormatError:
        log_.log(language_.format(u"data_format_error"_s, {{u"raw_data"_s, line}}), true);
        break;
    case ReportCheck::RangeError:
        log_.log(language_.format(u"data_range_error"_s,
                                  {{u"field"_s, QString::number(result.bad_field)},
                                   {u"value"_s, result.bad_number},
                                   {u"raw_data"_s, line}}),
                 true);
        break;
    case ReportCheck::Report:
        emit report_loaded(result.mode_tag, CV_COUNT);
        break;
    case ReportCheck::NotReport:
        break;
    }
}

} // namespace kestavo
