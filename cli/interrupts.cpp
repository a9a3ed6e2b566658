#include "interrupts.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kestavo {

#ifdef Q_OS_UNIX
namespace {

int pipe_fds[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipe_fds[1], &byte, 1);
}

} // namespace

Interrupts::Interrupts(QObject* parent) : QObject(parent) {
    if (::pipe(pipe_fds) != 0)
        return;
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
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::sigaction(SIGQUIT, &action, nullptr);
    // A reader of the output that went away (| head, a tee that was
    // stopped) makes a write fail, never ends the upload mid-way.
    ::signal(SIGPIPE, SIG_IGN);
}

Interrupts::~Interrupts() {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    delete notifier_;
    for (int& fd : pipe_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
#else
Interrupts::Interrupts(QObject* parent) : QObject(parent) {}
Interrupts::~Interrupts() = default;
#endif

} // namespace kestavo
