/*
 * Passes entries between threads under one mutex, with chars_ kept at the summed text length of
 * the queued entries.
 */
#include "data_queue.h"

namespace kestavo {

DataQueue DATA_QUEUE;

void DataQueue::put(InboundEntry entry) {
    std::lock_guard lock(mutex_);
    // With a bound of 10 and 8 characters queued, a 3-character entry is dropped; consecutive
    // drops raise the count of one marker at the back.
    if (chars_ + entry.text.size() > max_chars_) {
        if (entries_.empty() || entries_.back().kind != InboundEntry::LinesDropped)
            entries_.push_back({InboundEntry::LinesDropped, {}, QStringLiteral("Helper"), 0});
        ++entries_.back().count;
        return;
    }
    chars_ += entry.text.size();
    entries_.push_back(std::move(entry));
}

std::optional<InboundEntry> DataQueue::take() {
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    InboundEntry e = std::move(entries_.front());
    entries_.pop_front();
    chars_ -= e.text.size();
    return e;
}

bool DataQueue::empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

size_t DataQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace kestavo
