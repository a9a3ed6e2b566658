// Work handed to another thread through Qt's event queue. The queue's lock
// lives in Qt, which ThreadSanitizer does not see (Qt is not built with it),
// so in a build with it the two sides of each hand-over are marked for it;
// in any other build the marks are nothing.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <future>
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

// Runs f on on's thread and waits until it has run. The wait is a
// std::promise rather than Qt's blocking queued call: Qt reads the caller's
// stack after the call, behind a lock the checker cannot see.
template <class F> void run_blocking(QObject* on, F&& f) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    run_queued(on, [&f, &done] {
        f();
        done.set_value();
    });
    finished.wait();
}

} // namespace kestavo
