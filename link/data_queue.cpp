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

bool DataQueue::empty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

} // namespace kestavo
