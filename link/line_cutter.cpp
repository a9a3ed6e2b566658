/*
 * Splits incoming chunks at line feeds, carrying an unfinished line in pending_ from one feed() to
 * the next. Once a line exceeds max_, dropping_ makes feed() discard the remainder, and pending_
 * stays empty meanwhile. flush() ends whichever of the two is under way.
 */
#include "line_cutter.h"

#include <algorithm>

namespace kestavo {

QList<LineCutter::Piece> LineCutter::feed(QByteArrayView bytes) {
    QList<Piece> out;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype lf = bytes.indexOf('\n', pos);
        const qsizetype end = lf < 0 ? bytes.size() : lf + 1;
        const QByteArrayView part = bytes.sliced(pos, end - pos);
        pos = end;
        if (dropping_) {
            if (lf >= 0)
                dropping_ = false; // the over-long line ends here
            continue;
        }
        // With max_ at 4, "abcd" and its line feed make a line, while a fifth character makes it
        // overlong.
        const qsizetype content = pending_.size() + part.size() - (lf >= 0 ? 1 : 0);
        if (content > max_) {
            // The same start however the bytes were split: never more than
            // the bound allows.
            const qsizetype keep = std::min(PREVIEW_BYTES, max_ + 1);
            QByteArray head = pending_.first(std::min(pending_.size(), keep));
            head += part.first(std::min(part.size(), keep - head.size()));
            out.append({Piece::Overlong, head});
            pending_.clear();
            // If this part already held the line feed, the overlong line is over and the next part
            // starts a new one.
            dropping_ = lf < 0;
            continue;
        }
        pending_ += part;
        if (lf >= 0) {
            out.append({Piece::Line, pending_});
            pending_.clear();
        }
    }
    return out;
}

QList<LineCutter::Piece> LineCutter::flush() {
    if (dropping_) {
        dropping_ = false; // a pause ends a line, an over-long one too
        return {};
    }
    if (pending_.isEmpty())
        return {};
    QList<Piece> out{{Piece::Line, pending_}};
    pending_.clear();
    return out;
}

void LineCutter::clear() {
    pending_.clear();
    dropping_ = false;
}

} // namespace kestavo
