// Turns the entries of the inbound queue into log lines and table rows:
// receive failures and notices of the receiver as error lines,
// acknowledgements as log lines, preset reports as a receipt line and then
// rows of the model (or an error line when the report check rejects them).
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <utility>

class QTimer;

namespace kestavo {

class DataQueue;
class MappingModel;
class ModuleConversation;
struct ParseResult;
class MessageLog;
struct InboundEntry;

class InboundDispatch : public QObject {
    Q_OBJECT
public:
    // A connection opened: its stream's warnings are said afresh.
    void new_stream() { warned_over_limit_ = false; }
    // Reports and answers go to the conversation with the module, which
    // says what the table takes.
    InboundDispatch(DataQueue& queue, ModuleConversation& conversation, MessageLog& log,
                    QObject* parent = nullptr);

    // Handles queued entries in arrival order until the queue is empty or
    // budget_ms have passed; true when entries are left over.
    bool drain(int budget_ms);
    // One run of the inbound poll: drains for at most POLL_BUDGET_MS, then
    // runs again after POLL_INTERVAL_MS, or at once when entries are left.
    void poll();
    static constexpr int POLL_INTERVAL_MS = 100;
    // The longest a poll works before it lets the window draw and take
    // input; what is left is handled by the next run, at once.
    static constexpr int POLL_BUDGET_MS = 40;

signals:
    // A report was loaded: its preset tag and the number of rows it put in.
    void report_loaded(const QString& mode_tag, int rows);

private:
    void handle(const InboundEntry& entry);
    // What became of a report the table was given: error lines, or its rows.
    void report_result(const ParseResult& result, const QString& line);

    DataQueue& queue_;
    ModuleConversation& conversation_;
    MessageLog& log_;
    bool warned_over_limit_ = false; // once per connection
    QTimer* poll_timer_ = nullptr;
};

} // namespace kestavo
