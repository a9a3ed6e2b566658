// Work handed to another thread through Qt's event queue. The queue's lock
// lives in Qt, which ThreadSanitizer does not see (Qt is not built with it),
// so in a build with it the two sides of each hand-over are marked for it;
// in any other build the marks are nothing.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace kestavo {

inline void handover_release([[maybe_unused]] void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(token);
#endif
}

inline void handover_acquire([[maybe_unused]] void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(token);
#endif
}

// Runs f on on's thread and waits until it has run.
template <class F> void run_blocking(QObject* on, F&& f) {
    static char token;
    handover_release(&token);
    QMetaObject::invokeMethod(
        on,
        [&f] {
            handover_acquire(&token);
            f();
            handover_release(&token);
        },
        Qt::BlockingQueuedConnection);
    handover_acquire(&token);
}

// Queues f to on's thread and returns at once.
template <class F> void run_queued(QObject* on, F f) {
    static char token;
    handover_release(&token);
    QMetaObject::invokeMethod(
        on,
        [f = std::move(f)]() mutable {
            handover_acquire(&token);
            f();
        },
        Qt::QueuedConnection);
}

} // namespace kestavo
