// The inbound queue between the receiver thread and the window thread.
#pragma once

#include <QString>

#include <deque>
#include <mutex>
#include <optional>

namespace kestavo {

struct InboundEntry {
    // LineTooLong: the receiver dropped a line over the bound; text holds
    // its first characters. LinesDropped: the queue was full; count says how
    // many entries were not kept.
    enum Kind { Line, ReceiveFailure, LineTooLong, LinesDropped };
    Kind kind = Line;
    QString text;
    QString source; // "Module" for lines, "Helper" for the rest
    qint64 count = 0;
};

// A first-in, first-out queue; one thread puts while another takes. It holds
// at most max_chars characters of text: the window drains it every 100 ms,
// so it fills only when a device floods the line faster than lines can be
// shown. Entries that do not fit are dropped and counted in one LinesDropped
// entry at the place where they would have been.
class DataQueue {
public:
    static constexpr qsizetype DEFAULT_MAX_CHARS = 1 << 20;

    explicit DataQueue(qsizetype max_chars = DEFAULT_MAX_CHARS) : max_chars_(max_chars) {}
    void put(InboundEntry entry);
    std::optional<InboundEntry> take();
    bool empty() const;
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::deque<InboundEntry> entries_;
    qsizetype max_chars_;
    qsizetype chars_ = 0;
};

// The process-wide inbound queue.
extern DataQueue DATA_QUEUE;

} // namespace kestavo
