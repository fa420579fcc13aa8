#include "platform/flush_as_written.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

bool FlushAsWritten::written(std::int64_t at, std::int64_t n)
{
    if (n <= 0)
        return true;
    if (pending_.empty()) {
        pending_ = {at, at + n};
    } else {
        pending_.start = std::min(pending_.start, at);
        pending_.end = std::max(pending_.end, at + n);
    }
    return pending_.end - pending_.start < kPiece || send();
}

bool FlushAsWritten::send()
{
    if (!on_ || pending_.empty())
        return true;
    if (::sync_file_range(fd_, pending_.start, pending_.end - pending_.start, SYNC_FILE_RANGE_WRITE) != 0)
        return given();
    const bool waited = wait();
    sent_ = pending_;
    pending_ = {};
    handedOn_ = true;
    return waited;
}

bool FlushAsWritten::wait()
{
    if (!on_ || sent_.empty())
        return true;
    const unsigned all = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(fd_, sent_.start, sent_.end - sent_.start, all) != 0)
        return given();
    sent_ = {};
    return true;
}

// After a failed call: a file system that does not take it leaves the flush
// to the end; a failure of the disk fails the copy.
bool FlushAsWritten::given()
{
    if (errno == EINVAL || errno == ESPIPE || errno == ENOSYS || errno == EOPNOTSUPP) {
        on_ = false;
        return true;
    }
    return false;
}
