/*
 * Plays the module's side of the exchange in memory: incoming bytes go in, answer bytes come out.
 * Bytes gather in a buffer that outlives each call, are cut at every ';', and each piece is judged
 * as one frame; the answers to all frames completed by a call are joined in order. A frame changes
 * a stored preset only after passing every check. The counters for forced refusals, silence and
 * odd answers run down as frames are judged, so the order of the checks decides which frame uses
 * up which count.
 */
#include "module_core.h"

#include <algorithm>
#include <cctype>

namespace kestavo {

ModuleCore::ModuleCore() {
    for (int p = 0; p < 4; ++p) {
        presets_[size_t(p)][0] = p + 1;
        for (int i = 0; i < 8; ++i) {
            presets_[size_t(p)][value_index(i, 0)] = 1;
            presets_[size_t(p)][value_index(i, 1)] = 0;
            presets_[size_t(p)][value_index(i, 2)] = 1;
        }
    }
}

// The preset number appears twice, in the prefix and as the first field: v[0] of 2 gives
// "P2=2,...".
QByteArray ModuleCore::report_line(const ReportValues& v) {
    QByteArray s = "P" + QByteArray::number(qint64(v[0])) + "=";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i)
            s += ',';
        s += QByteArray::number(qint64(v[i]));
    }
    return s + "\r\n";
}

QByteArray ModuleCore::reports() const {
    QByteArray out;
    for (const ReportValues& p : presets_)
        out += report_line(p);
    return out;
}

QByteArray ModuleCore::take(const QByteArray& bytes, Clock::time_point now) {
    in_ += bytes;
    QByteArray out;
    qsizetype semi;
    while ((semi = in_.indexOf(';')) >= 0) {
        // A frame cut short (the rest of it lost on the line) is followed by
        // the next frame's "P<n>#": the module refuses the stump and takes the
        // new frame from its start.
        qsizetype start = 0;
        // Searching backwards finds the last header before the ';'. In "P1#01aP2#...;" it stops at
        // index 6, so "P1#01a" is refused and the rest judged as a frame. Index 0 is left out
        // because a header there is the frame's own.
        for (qsizetype i = semi - 2; i > 0; --i)
            if (in_[i] == 'P' && in_[i + 2] == '#' &&
                std::isdigit(static_cast<unsigned char>(in_[i + 1]))) {
                start = i;
                break;
            }
        if (start > 0) {
            log_ << QStringLiteral("refused %1 (cut short)")
                        .arg(QString::fromLatin1(in_.first(start)));
            out += "Recv Error\r\n";
        }
        out += take_frame(in_.sliced(start, semi + 1 - start), now);
        in_.remove(0, semi + 1);
    }
    // No ';' is left here, so the buffer is one unfinished frame. Dropping it bounds the memory;
    // it is logged but gets no answer.
    if (in_.size() > 4096) {
        log_ << QStringLiteral("refused %1... (no ';' within 4096 bytes)")
                    .arg(QString::fromLatin1(in_.first(60)));
        in_.clear();
    }
    return out;
}

QByteArray ModuleCore::take_frame(QByteArray frame, Clock::time_point now) {
    while (!frame.isEmpty() && std::isspace(static_cast<unsigned char>(frame.front())))
        frame.remove(0, 1);
    const char* why = nullptr;
    const bool shape = frame.size() == FRAME_LENGTH_P1_TO_P4 && frame[0] == 'P' &&
                       frame[2] == '#' && frame.endsWith(';');
    const QByteArray hex = shape ? frame.sliced(3, 50) : QByteArray();
    if (!shape)
        why = "not a frame of 54 characters P<n>#<50 hex digits>;";
    else if (frame[1] < '1' || frame[1] > '4')
        why = "preset number outside 1..4";
    else if (std::any_of(hex.begin(), hex.end(), [](char c) {
                 return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
             }))
        why = "not lower-case hex";
    const QByteArray bytes = QByteArray::fromHex(hex);
    // With no reason set so far, hex holds 50 digits and bytes 25 values, so bytes[0] exists. A
    // frame "P3#" must go on with "03".
    if (!why && bytes[0] != frame[1] - '0')
        why = "first byte does not match the preset number";
    // The spacing counts from the frame before, taken or not.
    const bool too_soon = check_spacing_ && had_frame_ && now - last_frame_ < MIN_FRAME_GAP;
    had_frame_ = true;
    last_frame_ = now;
    if (!why && too_soon)
        why = "sooner than 0.1 s after the frame before";
    // A frame already refused for another reason does not use up this count.
    if (!why && refuse_ > 0) {
        --refuse_;
        why = "told to refuse it";
    }
    const bool silent = silent_ > 0;
    if (silent)
        --silent_;
    if (!why && contradict_ > 0) {
        --contradict_;
        log_ << QStringLiteral("refused %1 (told to contradict itself)")
                    .arg(QString::fromLatin1(frame));
        return silent ? QByteArray()
                      : "Recv Success\r\nRecv Error P" + QByteArray(1, frame[1]) + "\r\n";
    }
    // Read before counting down, so the last counted frame is still affected. A negative count
    // never changes and stays in force.
    const bool unnamed = unnamed_ != 0;
    if (unnamed_ > 0)
        --unnamed_;
    if (why) {
        log_ << QStringLiteral("refused %1 (%2)")
                    .arg(QString::fromLatin1(frame), QString::fromLatin1(why));
        return silent ? QByteArray() : QByteArray("Recv Error\r\n");
    }
    const int p = frame[1] - '1';
    // Going through unsigned char keeps ff as 255 instead of -1.
    for (int i = 0; i < 25; ++i)
        presets_[size_t(p)][size_t(i)] = static_cast<unsigned char>(bytes[i]);
    log_ << QStringLiteral("took %1").arg(QString::fromLatin1(frame));
    if (silent)
        return {};
    return unnamed ? QByteArray("Recv Success\r\n")
                   : "Recv Success P" + QByteArray::number(p + 1) + "\r\n";
}

} // namespace kestavo
