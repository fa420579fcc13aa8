#include "platform/read_lease.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>

namespace {

// The system tells the holder that its lease is being broken by a signal,
// whose default action would end the process. A real-time signal nobody
// else handles is taken for it, its handler doing nothing: the lease's state
// is asked of the system at each look instead. 0 when none is free.
void onBreak(int) {}

int breakSignal()
{
    static const int chosen = [] {
        for (int s = SIGRTMIN + 2; s <= SIGRTMAX; ++s) {
            struct sigaction was {};
            if (::sigaction(s, nullptr, &was) != 0 || (was.sa_flags & SA_SIGINFO) != 0 || was.sa_handler != SIG_DFL)
                continue;
            struct sigaction handler {};
            handler.sa_handler = onBreak;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_RESTART;
            if (::sigaction(s, &handler, nullptr) == 0)
                return s;
        }
        return 0;
    }();
    return chosen;
}

} // namespace

ReadLease::~ReadLease()
{
    release();
}

ReadLease::Outcome ReadLease::take(int fd)
{
    release();
    const int signal = breakSignal();
    if (signal == 0 || ::fcntl(fd, F_SETSIG, signal) != 0)
        return Outcome::Unavailable;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fd_ = fd;
        return Outcome::Held;
    }
    const int why = errno;
    (void)::fcntl(fd, F_SETSIG, 0);
    errno = why;
    // EAGAIN: open for writing somewhere. EACCES: another owner's file
    // without the capability to lease it; EINVAL: no leases on this file
    // system (or the system has them turned off).
    return why == EAGAIN ? Outcome::Busy : Outcome::Unavailable;
}

bool ReadLease::intact() const
{
    // A lease being broken reads as already given up.
    return fd_ >= 0 && ::fcntl(fd_, F_GETLEASE) == F_RDLCK;
}

void ReadLease::release()
{
    if (fd_ < 0)
        return;
    (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
    (void)::fcntl(fd_, F_SETSIG, 0);
    fd_ = -1;
}
