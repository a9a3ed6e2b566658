// The inbound queue between the receiver thread and the window thread.
#pragma once

#include <QString>

#include <deque>
#include <mutex>
#include <optional>

namespace kestavo {

struct InboundEntry {
    enum Kind { Line, ReceiveFailure };
    Kind kind = Line;
    QString text;
    QString source; // "Module" for lines, "Helper" for failures
};

// An unbounded first-in, first-out queue; one thread puts while another takes.
class DataQueue {
public:
    void put(InboundEntry entry);
    std::optional<InboundEntry> take();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<InboundEntry> entries_;
};

// The process-wide inbound queue.
extern DataQueue DATA_QUEUE;

} // namespace kestavo
