// libFuzzer target: the receiver's line cutting. The input is a byte stream
// in which 0xFF stands for a pause (the read timeout passing); its first two
// bytes choose the line bound and how the stream is split into chunks. Every
// piece must be bounded and equal to a byte-by-byte reference cut, however
// the stream is split.
#include "line_cutter.h"

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace kestavo;

namespace {

struct Piece {
    int kind; // 0 line, 1 over-long
    QByteArray bytes;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> reference(const std::vector<std::vector<uint8_t>>& runs, qsizetype max) {
    std::vector<Piece> out;
    QByteArray cur;
    bool dropping = false;
    for (const auto& run : runs) {
        for (uint8_t b : run) {
            if (dropping) {
                dropping = b != '\n';
                continue;
            }
            cur += char(b);
            if (b == '\n') {
                out.push_back({0, cur});
                cur.clear();
            } else if (cur.size() > max) {
                out.push_back({1, cur.first(std::min(cur.size(), LineCutter::PREVIEW_BYTES))});
                cur.clear();
                dropping = true;
            }
        }
        // every run ends with a pause
        if (dropping)
            dropping = false;
        else if (!cur.isEmpty())
            out.push_back({0, cur});
        cur.clear();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const qsizetype max = 1 + data[0] % 200;
    uint32_t rng = 0x9e3779b9u ^ data[1];
    std::vector<std::vector<uint8_t>> runs(1);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0xff)
            runs.emplace_back();
        else
            runs.back().push_back(data[i]);
    }
    LineCutter cutter(max);
    std::vector<Piece> got;
    const auto take = [&](const QList<LineCutter::Piece>& pieces) {
        for (const auto& p : pieces) {
            if (p.kind == LineCutter::Piece::Line && p.bytes.size() > max + 1)
                __builtin_trap();
            if (p.kind == LineCutter::Piece::Overlong && p.bytes.size() > LineCutter::PREVIEW_BYTES)
                __builtin_trap();
            got.push_back({p.kind == LineCutter::Piece::Line ? 0 : 1, p.bytes});
        }
    };
    for (const auto& run : runs) {
        size_t pos = 0;
        while (pos < run.size()) {
            rng ^= rng << 13;
            rng ^= rng >> 17;
            rng ^= rng << 5;
            const size_t n = std::min<size_t>(run.size() - pos, 1 + rng % 64);
            take(cutter.feed(QByteArrayView(run.data() + pos, qsizetype(n))));
            if (cutter.pending() > max + 1)
                __builtin_trap();
            pos += n;
        }
        take(cutter.flush());
    }
    if (got != reference(runs, max))
        __builtin_trap();
    return 0;
}
