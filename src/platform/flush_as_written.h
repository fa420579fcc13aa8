// Sends what is written to a new file on to the disk as it is written, piece
// by piece, so that the flush that ends a save has next to nothing left and
// the wait for the disk comes in short stretches, each between two words of
// progress: a piece (8 MiB of written ranges) is handed to the disk once
// written, and the one before it waited for meanwhile.
//
// The writer tells it every range it wrote (written()) and calls finish()
// before the final flush of the file (fsync), which stays the writer's: this
// only spreads the wait, and never stands for that flush. Where the file
// system cannot send ranges on (sync_file_range refused as not offered), it
// gives up quietly and the final flush does it all; a failure of the disk
// itself is told, errno set, at the next call, so that a copy fails where the
// final flush would no longer tell it. A file shorter than a piece is left to
// the final flush whole.
#pragma once

#include <cstdint>

class FlushAsWritten {
public:
    explicit FlushAsWritten(int fd) : fd_(fd) {}

    // Told after `n` bytes were written at `at`; false, errno set, when the
    // disk refused what went before (the final flush would no longer tell).
    bool written(std::int64_t at, std::int64_t n);
    // Waits until everything written so far is on the disk; false, errno
    // set, when the disk refused some of it. A file shorter than a piece is
    // left to the final flush whole, in one call as before.
    bool finish() { return !handedOn_ || (send() && wait()); }

private:
    static constexpr std::int64_t kPiece = std::int64_t(8) << 20;
    struct Range {
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool empty() const { return end <= start; }
    };

    bool send();
    bool wait();
    bool given();

    int fd_;
    bool on_ = true;
    Range pending_; // written, not yet handed to the disk
    Range sent_;    // handed to the disk, not yet waited for
    bool handedOn_ = false; // any piece
};
