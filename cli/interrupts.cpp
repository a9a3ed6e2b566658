/*
 * Carries Unix signals over to the Qt event loop. The handler writes one byte to a pipe, and a
 * notifier on the read end emits the Qt signal from ordinary code. The pipe and the saved actions
 * are file-wide, since a handler gets no object pointer, so only one instance may live at a time.
 */
#include "interrupts.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>
#endif

namespace kestavo {

#ifdef Q_OS_UNIX
namespace {

int pipe_fds[2] = {-1, -1};
constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
struct sigaction previous[std::size(SIGNALS)];

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipe_fds[1], &byte, 1);
}

} // namespace

Interrupts::Interrupts(QObject* parent) : QObject(parent) {
    if (::pipe(pipe_fds) != 0)
        return;
    // Non-blocking, so that the read loop ends on an empty pipe and a full one cannot stall the
    // handler.
    for (int fd : pipe_fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    notifier_ = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(pipe_fds[0], bytes, sizeof bytes) > 0) {
            ++count_;
            emit interrupted(count_);
        }
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        // A reader of the output that went away (| head, a tee that was
        // stopped) makes a write fail, never ends the upload mid-way.
        ::sigaction(SIGNALS[i], SIGNALS[i] == SIGPIPE ? &ignore : &action, &previous[i]);
}

Interrupts::~Interrupts() {
    // What was there before (kestavo-cli ignores SIGPIPE throughout).
    for (size_t i = 0; i < std::size(SIGNALS); ++i)
        ::sigaction(SIGNALS[i], &previous[i], nullptr);
    // Goes before the descriptor it watches is closed; as a child it would otherwise last until
    // ~QObject.
    delete notifier_;
    for (int& fd : pipe_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
#else
// Without Unix signals nothing is emitted and the count stays 0.
Interrupts::Interrupts(QObject* parent) : QObject(parent) {}
Interrupts::~Interrupts() = default;
#endif

} // namespace kestavo
