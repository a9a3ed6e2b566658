// kestavo-virtual-module: stands in for a Kestavo module at the far end of a
// pseudo-terminal, so that the editor can be tried and tested without the
// hardware. See USAGE for what it does. It is written on POSIX calls because
// Qt has no pseudo-terminal API.
#include "module_core.h"
#include "protocol.h"
#include "virtual_module_registry.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using kestavo::ReportValues;
using Clock = std::chrono::steady_clock;

namespace {

const char* USAGE =
    R"(usage: kestavo-virtual-module [--presets FILE] [--hold-after SECONDS] [--seed N]
                              [--serial TEXT] [--check-spacing] [--hold-on-open]
                              [--unnamed-answers]

Stands in for a Kestavo module on a pseudo-terminal. It prints the device name
of its end of the line as the first line on standard output and registers it
in the per-user registry, so that kestavo-editor lists it among the ports.

The module holds four presets of eight CV entries: default entries (MIDI
channel 1, type 0, parameter 1), or the four report lines of FILE (a mapping
file saved by the editor; lines that begin with "#" are comments), such as
  P1=1,1,0,74,1,0,71,2,1,60,2,2,100,3,3,0,10,0,7,16,0,1,1,0,255
It answers as the module does:
  - when its button is held, it sends the reports P1= .. P4=, each ended by
    CR LF. The button is held by the line "hold" on standard input, or, with
    --hold-after, that many seconds after the editor has opened the port
    (counted from its flush of the line), or with --hold-on-open as soon as
    the port is open, before the editor flushes it.
  - it takes preset frames (P<n>#<50 lower-case hex digits>;), checks them
    strictly (shape, hex, preset number 1..4 matching the first byte, length;
    a frame cut short and followed by another is refused, the other taken;
    with --check-spacing, a frame read sooner than 0.1 s after the one
    before is refused, as the module needs that pause to store a preset;
    off by default, as a module process that runs late reads frames sent
    0.1 s apart together), stores a valid one and answers "Recv Success
    P<n>" with CR LF (with --unnamed-answers a plain "Recv Success", as a
    module that names no preset), and answers a refused one "Recv Error".
    One line per frame taken or refused goes to standard error, with the
    frame.

With --serial, the registry entry gives the module that identity, as a USB
serial number is seen by the editor: the editor knows it again under another
device name.

Commands, one per line on standard input:
  hold        send the four reports
  send TEXT   send TEXT followed by CR LF
  raw HEX     send the bytes written as hex digits, as they are
  split       send a report cut in two by a pause of 0.3 s
  garbage     send random bytes and invalid UTF-8, then a line feed
  long        send a line of one megabyte ("Recv long ..."), its line feed last
  nolf N      send N bytes ("Recv nolf xxx...") without a line feed
  distinct N  send N reports "P1=10,...", "P1=11,..." (presets 10, 11, ...) at once
  flood R S   send reports for P1 at R per second for S seconds
  refuse N    refuse the next N frames, whatever they hold ("Recv Error")
  silent N    answer none of the next N frames (taken or refused as ever)
  unnamed N   answer the next N frames it takes with a plain "Recv Success",
              naming no preset
  contradict N  refuse the next N frames, answering each "Recv Success" and
              then "Recv Error P<n>" (keeps what it held)
  hangup      hang up the line as a pulled cable does, then end
  restart S   restart as the module does after an upload: its line goes away
              for S seconds, then comes back on a new device (printed on
              standard output) under the same serial, holding the presets
              it took
  quit        end
The program also ends on SIGINT or SIGTERM and removes its registry entry.
)";

// The handler only sets this flag, as little else is allowed in a signal handler. The main loop
// tests it on each pass and then leaves by the path that closes the line and removes the registry
// entry.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
    g_stop = 1;
}

// One piece of queued output. The pause lets a command place a gap inside the byte stream without
// blocking the main loop.
struct Chunk {
    QByteArray bytes;
    int delay_ms = 0; // pause after the previous chunk before this one
};

// Joins the module's memory to a pseudo-terminal in a single thread. Commands, frame answers,
// holds and floods only append to out_, and write_pending alone writes to the line, so their order
// is kept. The line can be closed and opened again while core_ lives on, which is how a restart
// keeps the presets.
class VirtualModule {
public:
    int run();
    void set_hold_after(double s) { hold_after_s_ = s; }
    void set_hold_on_open() { hold_on_open_ = true; }
    void set_seed(unsigned s) { rng_.seed(s); }
    void set_serial(const QString& serial) { serial_ = serial; }
    void check_spacing(bool on) { core_.check_spacing(on); }
    void answer_unnamed() { core_.answer_unnamed(-1); }
    bool load_presets(const QString& path, QString* error);

private:
    void hold();
    void send(QByteArray bytes, int delay_ms = 0) { out_.push_back({std::move(bytes), delay_ms}); }
    void command(const std::string& line);
    void handle_input(const char* data, size_t n);
    bool write_pending();
    void flood_step();
    void finish();
    bool open_line();
    void close_line();
    void read_commands(); // the lines on standard input, each a command

    // Not touched by a restart apart from its half-received input.
    kestavo::ModuleCore core_; // its memory, and its answers to frames
    QString serial_;
    bool restart_pending_ = false;
    Clock::time_point restart_at_{};
    // Both descriptors are -1 when not open. A negative master_ also tells the main loop that the
    // module is away.
    int master_ = -1;
    int slave_ = -1;
    QString device_;
    QString entry_;
    std::deque<Chunk> out_;
    // Written only after a successful write; the pauses between chunks are measured from it.
    Clock::time_point last_write_ = Clock::now();
    // Holds input up to the next line feed, since a read may end in the middle of a command.
    std::string stdin_buf_;
    bool stdin_open_ = true;
    // Negative means that a flush of the line triggers no hold.
    double hold_after_s_ = -1;
    bool hold_on_open_ = false; // hold as the port opens, before any flush
    bool unopened_ = false;     // nobody had the port open at the last look
    bool hold_pending_ = false;
    Clock::time_point hold_at_{};
    bool quit_ = false;
    bool hung_up_ = false;
    // The fixed seed makes "garbage" send the same bytes on every run unless --seed changes it.
    std::mt19937 rng_{12345};
    // flood: reports due at a steady rate until flood_end_
    double flood_rate_ = 0;
    Clock::time_point flood_start_{}, flood_end_{};
    long long flood_sent_ = 0;
};

QByteArray report_line(const ReportValues& v) {
    return kestavo::ModuleCore::report_line(v);
}

// Fills the slots in the order of the file's report lines and stops reading after the fourth.
// Presets are stored as they are read, so a bad third line leaves the first two replaced; the
// caller ends the program on false.
bool VirtualModule::load_presets(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + ": " + f.errorString();
        return false;
    }
    int n = 0;
    while (!f.atEnd() && n < 4) {
        const QString line = kestavo::decode_line(f.readLine());
        if (line.isEmpty() || line.startsWith(u'#')) // blank lines and comments
            continue;
        const kestavo::ReportCheck c = kestavo::check_report(line);
        if (c.outcome != kestavo::ReportCheck::Report) {
            *error = path + ": not a preset report: " + line;
            return false;
        }
        core_.set_preset(n++, c.values);
    }
    if (n != 4) {
        *error = path + ": four report lines needed";
        return false;
    }
    return true;
}

void VirtualModule::hold() {
    send(core_.reports());
}

void VirtualModule::command(const std::string& line) {
    if (line == "hold") {
        hold();
    } else if (line.rfind("send ", 0) == 0) {
        send(QByteArray::fromStdString(line.substr(5)) + "\r\n");
    } else if (line.rfind("raw ", 0) == 0) {
        send(QByteArray::fromHex(QByteArray::fromStdString(line.substr(4))));
    } else if (line == "split") {
        // Both halves are queued at once. The 300 ms count from the write of the first half, so
        // the reader is left with an unfinished line for that long.
        const QByteArray r = report_line(core_.presets()[0]);
        const qsizetype cut = r.size() / 2;
        send(r.first(cut));
        send(r.sliced(cut), 300);
    } else if (line == "garbage") {
        QByteArray g;
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < 512; ++i) {
            const int b = byte(rng_);
            // Replacing 'P' and 'R' keeps the random part from forming the start of a report or a
            // "Recv" answer by chance. 0xff never occurs in valid UTF-8.
            g += char(b == 'P' || b == 'R' ? 0xff : b);
        }
        g += "\xc3\x28\xa0\xa1\xe2\x28\xa1\xf0\x28\x8c\xbc\xff\xfe\n";
        send(g);
    } else if (line == "long") {
        QByteArray l = "Recv long ";
        // The prefix counts towards the 1,048,576 bytes; the line feed comes on top, 20 ms later.
        l += QByteArray(qsizetype(1024) * 1024 - l.size(), 'x');
        send(l);
        send("\n", 20);
    } else if (line.rfind("nolf ", 0) == 0) {
        const long long n = std::max(0LL, std::atoll(line.c_str() + 5));
        QByteArray l = "Recv nolf ";
        l += QByteArray(qsizetype(std::max(0LL, n - l.size())), 'x');
        // Exactly n bytes go out, even when the prefix alone is longer: 15 gives the ten
        // characters of the prefix and five 'x', while 4 gives just "Recv".
        send(l.first(qsizetype(std::min<long long>(n, l.size()))));
    } else if (line.rfind("distinct ", 0) == 0) {
        const long long n = std::max(0LL, std::atoll(line.c_str() + 9));
        QByteArray all;
        for (long long i = 0; i < n; ++i) {
            ReportValues v = core_.presets()[0];
            v[0] = 10 + i;
            // report_line would write "P10=10,..." for the first of these, so everything up to the
            // '=' is replaced. The prefix stays "P1=" and only the first field tells the reports
            // apart.
            all += "P1=" + report_line(v).sliced(report_line(v).indexOf('=') + 1);
        }
        send(all);
    } else if (line.rfind("flood ", 0) == 0) {
        // Numbers missing from the command stay 0, and a rate or duration of 0 sends nothing. A
        // new flood replaces one still running, as its start, end and count are all set afresh.
        double rate = 0, seconds = 0;
        std::sscanf(line.c_str() + 6, "%lf %lf", &rate, &seconds);
        flood_rate_ = std::max(0.0, rate);
        flood_start_ = Clock::now();
        flood_end_ =
            flood_start_ + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        flood_sent_ = 0;
    } else if (line.rfind("refuse ", 0) == 0) {
        core_.refuse(std::max(0LL, std::atoll(line.c_str() + 7)));
    } else if (line.rfind("silent ", 0) == 0) {
        core_.stay_silent(std::max(0LL, std::atoll(line.c_str() + 7)));
    } else if (line.rfind("unnamed ", 0) == 0) {
        core_.answer_unnamed(std::max(0LL, std::atoll(line.c_str() + 8)));
    } else if (line.rfind("contradict ", 0) == 0) {
        core_.contradict(std::max(0LL, std::atoll(line.c_str() + 11)));
    } else if (line == "hangup") {
        // Only a flag: the main loop closes the line at the start of its next pass, after the
        // other complete commands already read have been run.
        hung_up_ = true;
    } else if (line.rfind("restart ", 0) == 0) {
        const double seconds = std::max(0.0, std::atof(line.c_str() + 8));
        // Closing comes first so that the editor sees the line vanish at once. The main loop then
        // opens a new one when the time has come, and meanwhile goes on reading commands.
        close_line();
        restart_pending_ = true;
        restart_at_ =
            Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
        std::fprintf(stderr, "restarting: away for %.1f s\n", seconds);
    } else if (line == "quit") {
        quit_ = true;
    } else if (!line.empty()) {
        std::fprintf(stderr, "unknown command: %s\n", line.c_str());
    }
}

void VirtualModule::handle_input(const char* data, size_t n) {
    // The log is never emptied, so its size before the call marks where the lines for this input
    // begin.
    const qsizetype logged = core_.frame_log().size();
    send(core_.take(QByteArray(data, qsizetype(n))));
    for (qsizetype i = logged; i < core_.frame_log().size(); ++i)
        std::fprintf(stderr, "%s\n", qPrintable(core_.frame_log()[i]));
}

// Writes as much as the line accepts and returns true while it is usable, even if output is left
// over. False means a real write error, on which the main loop ends.
bool VirtualModule::write_pending() {
    while (!out_.empty()) {
        Chunk& c = out_.front();
        if (c.delay_ms > 0) {
            if (Clock::now() < last_write_ + std::chrono::milliseconds(c.delay_ms))
                return true;
            // Cleared once the pause is over, so that the rest of a partly written chunk does not
            // wait again.
            c.delay_ms = 0;
        }
        const ssize_t w = ::write(master_, c.bytes.constData(), size_t(c.bytes.size()));
        // The descriptor does not block, so EAGAIN just means that the line is full because the
        // reader is behind. The chunk stays at the front for a later pass.
        if (w < 0)
            return errno == EAGAIN || errno == EINTR;
        c.bytes.remove(0, w);
        last_write_ = Clock::now();
        if (!c.bytes.isEmpty())
            return true;
        out_.pop_front();
    }
    return true;
}

void VirtualModule::flood_step() {
    if (flood_rate_ <= 0)
        return;
    // The count due follows from the time since the start, not from the number of passes, so a
    // late pass catches up. At 100 per second, after 0.25 s 25 are due; if 20 were sent, five go
    // out together. Capping the time at the end keeps a late last pass from sending more than rate
    // times duration.
    const Clock::time_point now = std::min(Clock::now(), flood_end_);
    const double elapsed = std::chrono::duration<double>(now - flood_start_).count();
    const long long due = static_cast<long long>(elapsed * flood_rate_);
    QByteArray batch;
    for (; flood_sent_ < due; ++flood_sent_) {
        ReportValues v = core_.presets()[0];
        v[3] = flood_sent_ % 256; // a value that changes, as edits on the module would
        batch += report_line(v);
    }
    if (!batch.isEmpty())
        send(batch);
    // Tested after the batch is queued, so that the last reports due still go out.
    if (Clock::now() >= flood_end_)
        flood_rate_ = 0;
}

void VirtualModule::finish() {
    close_line();
}

// Takes the line out of the registry and drops what belonged to it: queued output, a half-received
// frame and a planned hold, none of which may reach the next line. Stored presets stay.
void VirtualModule::close_line() {
    kestavo::unregister_virtual_module(entry_);
    entry_.clear();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    out_.clear();
    core_.line_reset();
    hold_pending_ = false;
}

// Makes a new pseudo-terminal, registers it and prints its name; used at the start and after each
// restart. On failure the descriptors may still be open, and the caller ends the program.
bool VirtualModule::open_line() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        std::perror("kestavo-virtual-module: pseudo-terminal");
        return false;
    }
    device_ = QString::fromLocal8Bit(::ptsname(master_));
    // The editor's end is set to raw mode once here (the editor sets its own
    // line settings when it opens it) and then left alone: like a real
    // module, the virtual one never holds the editor's port open itself.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) {
        std::perror("kestavo-virtual-module: terminal");
        return false;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    // Packet mode is set before the editor's end is closed, so that the
    // first open of the port is seen.
    // Packet mode reports the flush that the editor does when it opens the
    // port; that tells when the editor has connected.
    int on = 1;
    ::ioctl(master_, TIOCPKT, &on);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::close(slave_);
    // Without this, close_line would close the number a second time, by when it may belong to
    // another descriptor.
    slave_ = -1;

    QString error;
    // Registered before the name is printed, so a program waiting for that line finds the entry in
    // place. A failed registration is only reported: the device can still be opened by its name.
    entry_ = kestavo::register_virtual_module(device_, &error, serial_);
    if (entry_.isEmpty())
        std::fprintf(stderr, "kestavo-virtual-module: not registered: %s\n", qPrintable(error));
    std::printf("%s\n", qPrintable(device_));
    // Standard output is fully buffered when it is a pipe, so without the flush a parent process
    // would wait for the name.
    std::fflush(stdout);
    return true;
}

// Does a single read, called when poll has reported input, and runs every complete line in order.
// An unfinished line waits for more input, and is not run if the input ends there. Trailing spaces
// and carriage returns are removed, also from the text of "send".
void VirtualModule::read_commands() {
    char buf[4096];
    const ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
    if (r <= 0) {
        stdin_open_ = false; // keep running until a signal
        return;
    }
    stdin_buf_.append(buf, size_t(r));
    size_t nl;
    while ((nl = stdin_buf_.find('\n')) != std::string::npos) {
        std::string line = stdin_buf_.substr(0, nl);
        stdin_buf_.erase(0, nl + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        command(line);
    }
}

// Each pass handles a hang-up or restart first, then queues what is due, writes, and waits in poll
// for input. Returns 1 if a line cannot be opened and 0 otherwise.
int VirtualModule::run() {
    if (!open_line())
        return 1;

    char buf[65536];
    while (!g_stop && !quit_) {
        if (hung_up_) {
            std::fprintf(stderr, "hung up\n");
            finish();
            return 0;
        }
        if (restart_pending_ && Clock::now() >= restart_at_) {
            restart_pending_ = false;
            if (!open_line())
                return 1;
            std::fprintf(stderr, "restarted on %s\n", qPrintable(device_));
        }
        if (master_ < 0) {
            // Away: only commands are taken.
            pollfd in{STDIN_FILENO, POLLIN, 0};
            // The 10 ms limit brings the loop back to check the restart time and the stop flag.
            if (stdin_open_ && ::poll(&in, 1, 10) > 0) {
                read_commands();
            } else if (!stdin_open_) {
                ::poll(nullptr, 0, 10);
            }
            continue;
        }
        // Queued before write_pending runs, so that the reports start out in this same pass.
        if (hold_pending_ && Clock::now() >= hold_at_) {
            hold_pending_ = false;
            hold();
        }
        flood_step();
        if (!write_pending()) {
            std::perror("kestavo-virtual-module: write");
            break;
        }
        // The longest wait when idle. It is shortened whenever something is timed, since poll
        // wakes for descriptors and not for a pause, hold or flood falling due.
        int timeout = 200;
        if (!out_.empty())
            timeout = out_.front().delay_ms > 0 ? 5 : 50;
        // Waiting for the open with nothing to read: looked at often, so that
        // the open is seen before the editor's first flush wakes the poll.
        if (hold_pending_ || flood_rate_ > 0 || (hold_on_open_ && unopened_))
            timeout = std::min(timeout, flood_rate_ > 0 ? 2 : 10);
        // POLLOUT is asked for only with output queued; an idle line is nearly always writable and
        // would end every poll at once.
        pollfd fds[2] = {{master_, short(POLLIN | (out_.empty() ? 0 : POLLOUT)), 0},
                         {STDIN_FILENO, POLLIN, 0}};
        const int n = ::poll(fds, stdin_open_ ? 2 : 1, timeout);
        if (n < 0) {
            // A signal interrupts poll; going round again lets the loop condition see the stop
            // flag.
            if (errno == EINTR)
                continue;
            break;
        }
        // POLLIN takes precedence, so that what the editor wrote just before closing the port is
        // read before the line counts as unopened.
        const bool hung_up = (fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN);
        if (unopened_ && !hung_up && hold_on_open_) {
            // The editor has just opened the port, and may not have flushed
            // it yet: what is sent now tests that it keeps what comes after
            // its open.
            hold_pending_ = true;
            hold_at_ = Clock::now();
        }
        unopened_ = hung_up;
        if (hung_up) {
            // Nobody has the port open: the line reports a hang-up until the
            // editor opens it. Wait without spinning, and keep taking commands.
            // (The line's hang-up wakes every poll at once: the wait is on
            // standard input, or on nothing once it is closed.)
            pollfd in{STDIN_FILENO, POLLIN, 0};
            if (::poll(&in, stdin_open_ ? 1 : 0, 10) <= 0 || !stdin_open_)
                continue;
            // Handed to the common check at the end of the pass, which reads the commands.
            // Clearing the line's own events keeps the pass from reading a port nobody has open.
            fds[1].revents = in.revents;
            fds[0].revents = 0;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t r = ::read(master_, buf, sizeof buf);
            // In packet mode the first byte of each read is a control byte. TIOCPKT_DATA means
            // that line data follows it; other values are status bits with no data.
            if (r > 0 && buf[0] == TIOCPKT_DATA) {
                handle_input(buf + 1, size_t(r - 1));
            } else if (r > 0 && (buf[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE))) {
                if (hold_after_s_ >= 0) {
                    // Every flush sets the time anew, so when the editor flushes several times the
                    // delay counts from the last one.
                    hold_pending_ = true;
                    hold_at_ = Clock::now() + std::chrono::milliseconds(
                                                  static_cast<long long>(hold_after_s_ * 1000));
                }
            }
        }
        if (stdin_open_ && (fds[1].revents & (POLLIN | POLLHUP)))
            read_commands();
    }
    // Reached on "quit", a signal or an error in the loop, so the registry entry is removed in
    // each case.
    finish();
    return 0;
}

} // namespace

// Options are applied in the order given, before any pseudo-terminal exists, so a bad one ends the
// program with status 2 and leaves nothing to tidy up.
int main(int argc, char** argv) {
    VirtualModule module;
    QString error;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (a == "--check-spacing" || a == "--any-spacing") {
            module.check_spacing(a == "--check-spacing"); // --any-spacing: the default
            continue;
        }
        if (a == "--hold-on-open") {
            module.set_hold_on_open();
            continue;
        }
        if (a == "--unnamed-answers") {
            module.answer_unnamed();
            continue;
        }
        // An option of this group given last, without its value, fails this test and is reported
        // as an unknown argument.
        if ((a == "--presets" || a == "--hold-after" || a == "--seed" || a == "--serial") &&
            i + 1 < argc) {
            const char* v = argv[++i];
            if (a == "--serial") {
                module.set_serial(QString::fromLocal8Bit(v));
            } else if (a == "--presets") {
                if (!module.load_presets(QString::fromLocal8Bit(v), &error)) {
                    std::fprintf(stderr, "kestavo-virtual-module: %s\n", qPrintable(error));
                    return 2;
                }
            } else if (a == "--hold-after") {
                char* end = nullptr;
                const double s = std::strtod(v, &end);
                // Text after the number is refused, as in "2s". So is a negative number, because
                // below zero the field means that no hold was asked for.
                if (!end || *end || s < 0) {
                    std::fprintf(stderr, "kestavo-virtual-module: bad --hold-after %s\n", v);
                    return 2;
                }
                module.set_hold_after(s);
            } else {
                module.set_seed(unsigned(std::strtoul(v, nullptr, 10)));
            }
            continue;
        }
        std::fprintf(stderr, "kestavo-virtual-module: unknown argument %s\n\n%s", a.c_str(), USAGE);
        return 2;
    }
    // The handlers are installed before run() registers the module, so an early signal still leads
    // to an orderly end. With SIGPIPE ignored, a reader that closes our output causes a failed
    // write instead of killing the program with its entry still registered.
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return module.run();
}
