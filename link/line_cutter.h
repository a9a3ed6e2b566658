// Cuts the byte stream from the module into lines, keeping memory bounded.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace kestavo {

class LineCutter {
public:
    struct Piece {
        enum Kind { Line, Overlong };
        Kind kind = Line;
        // Line: the line's bytes, its line feed included when it had one.
        // Overlong: the first bytes of the line, for the message.
        QByteArray bytes;
    };

    static constexpr qsizetype PREVIEW_BYTES = 64;

    explicit LineCutter(qsizetype max_line_bytes) : max_(max_line_bytes) {}

    // Takes bytes as they arrive and yields the lines they complete. A line
    // that grows beyond the bound (line feed not counted) yields one Overlong
    // piece at once; the rest of it, up to its line feed or the next pause,
    // is dropped without being kept.
    QList<Piece> feed(QByteArrayView bytes);

    // The read timeout passed without a byte: what has arrived is one line.
    QList<Piece> flush();

    // Bytes kept for the line under way; never more than the bound.
    qsizetype pending() const { return pending_.size(); }
    // Whether a line is under way (kept or being dropped).
    bool in_line() const { return dropping_ || !pending_.isEmpty(); }
    void clear();

private:
    qsizetype max_;
    QByteArray pending_;
    bool dropping_ = false;
};

} // namespace kestavo
