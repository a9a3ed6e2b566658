// SIGINT, SIGTERM, SIGHUP (a closed terminal) and SIGQUIT turned into a Qt signal on the event
// loop, while an instance lives: a signal handler may do almost nothing, so it only writes a byte
// to a pipe, and the loop reads it (the self-pipe pattern; Qt offers no portable wrapper for POSIX
// signals).
#pragma once

#include <QObject>

class QSocketNotifier;

namespace kestavo {

// While one lives, SIGPIPE is ignored: a write to a reader gone fails.
class Interrupts : public QObject {
    Q_OBJECT
public:
    explicit Interrupts(QObject* parent = nullptr);
    ~Interrupts() override; // the default handlers again

    int count() const { return count_; }

signals:
    // The first, second, ... SIGINT, SIGTERM, SIGHUP or SIGQUIT since construction.
    void interrupted(int count);

private:
    QSocketNotifier* notifier_ = nullptr;
    int count_ = 0;
};

} // namespace kestavo
