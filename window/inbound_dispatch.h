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
class MessageLog;
struct InboundEntry;

class InboundDispatch : public QObject {
    Q_OBJECT
public:
    // A connection opened: its stream's warnings are said afresh.
    void new_stream() { warned_over_limit_ = false; }
    InboundDispatch(DataQueue& queue, MappingModel& model, MessageLog& log,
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
    // While an upload is under way, reports are received, logged and told
    // to the module's account at once, but taken into the table only when
    // the upload has ended (hold set back to false), so that the upload
    // sends what the table held when it began. A held report that the
    // account no longer holds (a frame of its preset went out and was
    // answered after it) is not taken.
    void hold_reports(bool hold);
    static constexpr int MAX_HELD = 64;
    // Reports held so far (hold_reports).
    bool holds_reports() const { return !held_.isEmpty(); }

signals:
    // A report was loaded: its preset tag and the number of rows it put in.
    void report_loaded(const QString& mode_tag, int rows);
    // A report was held (see hold_reports) and told to the module's account.
    void report_held(const QString& mode_tag);
    // The module answered a frame: a line that begins "Recv Success" or
    // "Recv Error".
    void module_answer(const QString& line);

private:
    void handle(const InboundEntry& entry);
    void handle_report(const QString& line);

    DataQueue& queue_;
    MappingModel& model_;
    MessageLog& log_;
    bool holding_ = false;
    bool warned_over_limit_ = false; // once per connection
    QStringList held_;
    QTimer* poll_timer_ = nullptr;
};

} // namespace kestavo
