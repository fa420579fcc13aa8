/*
 * Opens the file read-only without blocking, keeps its stat as the save left it, and tries for a
 * read lease only when that stat succeeds; writtenTo() checks the lease and compares a fresh
 * fstat.
 */
#include "platform/new_file_watch.h"

#include <fcntl.h>
#include <unistd.h>

NewFileWatch::NewFileWatch(const QByteArray& name)
{
    fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd_ >= 0 && ::fstat(fd_, &left_) == 0)
        leased_ = lease_.take(fd_) == ReadLease::Outcome::Held;
}

NewFileWatch::~NewFileWatch()
{
    lease_.release();
    if (fd_ >= 0)
        ::close(fd_);
}

bool NewFileWatch::writtenTo() const
{
    struct stat now {};
    if (fd_ < 0 || ::fstat(fd_, &now) != 0)
        return true;
    // Any change of size or of modification time, down to the nanosecond, counts as a write.
    return (leased_ && !lease_.intact()) || now.st_size != left_.st_size || now.st_mtim.tv_sec != left_.st_mtim.tv_sec
           || now.st_mtim.tv_nsec != left_.st_mtim.tv_nsec;
}
