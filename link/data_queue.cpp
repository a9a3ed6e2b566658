#include "data_queue.h"

namespace kestavo {

DataQueue DATA_QUEUE;

void DataQueue::put(InboundEntry entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
}

std::optional<InboundEntry> DataQueue::take() {
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    InboundEntry e = std::move(entries_.front());
    entries_.pop_front();
    return e;
}

std::vector<InboundEntry> DataQueue::take_all() {
    std::lock_guard lock(mutex_);
    std::vector<InboundEntry> out(std::make_move_iterator(entries_.begin()),
                                  std::make_move_iterator(entries_.end()));
    entries_.clear();
    return out;
}

bool DataQueue::empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

} // namespace kestavo
