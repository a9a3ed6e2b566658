// What a Kestavo module does with the bytes it is sent, without a line: its
// memory of four presets, the reports it sends when its button is held, and
// its answers to frames ("Recv Success P<n>", "Recv Error"), checked as
// strictly as a module must be taken to check them. kestavo-virtual-module
// puts it at the far end of a pseudo-terminal; the tests also drive it in
// the same process and ask it what it holds.
#pragma once

#include "protocol.h"

#include <QByteArray>
#include <QStringList>

#include <array>
#include <chrono>

namespace kestavo {

class ModuleCore {
public:
    using Clock = std::chrono::steady_clock;
    // A frame sooner than this after the one before is refused: the module
    // needs the pause to store a preset.
    static constexpr std::chrono::milliseconds MIN_FRAME_GAP{90};

    ModuleCore(); // four presets of default entries

    // The four presets, P1 to P4 (a report's values: preset number first).
    const std::array<ReportValues, 4>& presets() const { return presets_; }
    void set_preset(int index, const ReportValues& values) { presets_[size_t(index)] = values; }
    // The reports its held button sends, each ended by CR LF.
    QByteArray reports() const;
    static QByteArray report_line(const ReportValues& values);

    // Bytes from the tool, arrived at now; what the module answers.
    QByteArray take(const QByteArray& bytes, Clock::time_point now = Clock::now());
    // Refuses the next n frames whatever they hold; leaves the next n
    // frames unanswered (taken or not as usual).
    void refuse(long long n) { refuse_ = n; }
    void stay_silent(long long n) { silent_ = n; }
    // Answers the next n frames without naming their preset ("Recv
    // Success"); n < 0: every frame from now on.
    void answer_unnamed(long long n) { unnamed_ = n; }
    // Refuses the next n frames with two answers that disagree, as a
    // confused module may: "Recv Success", then "Recv Error P<n>". It keeps
    // what it held.
    void contradict(long long n) { contradict_ = n; }
    // The line went down: a frame half received is lost.
    void line_reset() { in_.clear(); }
    // Whether frames are checked for their spacing, judged by when they are
    // read. Off by default: a module process that runs late (a loaded
    // machine) reads two frames the tool spaced right together and would
    // refuse the second; the tool's own spacing is checked where its writes
    // happen (the link's written_out signal).
    void check_spacing(bool on) { check_spacing_ = on; }

    // One line per frame taken or refused: "took <frame>", "refused <frame>
    // (<why>)".
    const QStringList& frame_log() const { return log_; }

private:
    QByteArray take_frame(QByteArray frame, Clock::time_point now);

    std::array<ReportValues, 4> presets_{};
    QByteArray in_;
    long long refuse_ = 0;
    long long silent_ = 0;
    long long unnamed_ = 0;
    long long contradict_ = 0;
    bool check_spacing_ = false;
    bool had_frame_ = false;
    Clock::time_point last_frame_{};
    QStringList log_;
};

} // namespace kestavo
