#include "platform/read_lease.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

namespace readlease {

namespace {

// Whether a name of /proc is a process's number.
bool isNumber(const char* name)
{
    if (*name == '\0')
        return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9')
            return false;
    }
    return true;
}

// Calls `each` with every name in the folder open at `folder` ("." and ".."
// left out), read in large pieces without a listing object; false from
// `each` stops.
template <class Each>
void eachName(int folder, Each each)
{
    alignas(8) char buffer[32768];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
        if (n <= 0)
            return;
        for (long at = 0; at < n;) {
            struct Entry {
                std::uint64_t ino;
                std::int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* e = reinterpret_cast<const Entry*>(buffer + at);
            at += e->reclen;
            if (e->name[0] == '.')
                continue;
            if (!each(static_cast<const char*>(e->name)))
                return;
        }
    }
}

// Whether the descriptor `fd` of the process `pid` was opened for writing:
// the octal "flags:" line of its fdinfo. A descriptor closed meanwhile was
// not.
bool openedForWriting(int proc, const char* pid, const char* fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "%.20s/fdinfo/%.20s", pid, fd);
    const int info = ::openat(proc, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (info < 0)
        return false;
    char text[512];
    const ssize_t n = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (n <= 0)
        return false;
    text[n] = '\0';
    const char* flags = std::strstr(text, "flags:");
    if (flags == nullptr)
        return false;
    const unsigned long value = std::strtoul(flags + 6, nullptr, 8);
    const unsigned long mode = value & O_ACCMODE;
    return (value & O_PATH) == 0 && (mode == O_WRONLY || mode == O_RDWR);
}

} // namespace

bool openForWritingElsewhere(dev_t device, ino_t inode)
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return false;
    char self[32];
    std::snprintf(self, sizeof self, "%ld", long(::getpid()));
    bool found = false;
    eachName(proc, [&](const char* pid) {
        if (!isNumber(pid) || std::strcmp(pid, self) == 0)
            return true;
        // A process of another user, without the right to see its
        // descriptors, cannot be looked at: it is passed over.
        char path[40];
        std::snprintf(path, sizeof path, "%.20s/fd", pid);
        const int fds = ::openat(proc, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            return true;
        eachName(fds, [&](const char* fd) {
            // The descriptor's link leads to the file it has open.
            struct stat st {};
            if (::fstatat(fds, fd, &st, 0) == 0 && st.st_ino == inode && st.st_dev == device)
                found = openedForWriting(proc, pid, fd);
            return !found;
        });
        ::close(fds);
        return !found;
    });
    ::close(proc);
    return found;
}

WriterLook::WriterLook(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    known_ = true;
    // The watch follows the file itself (the descriptor's own link), set
    // before the first look.
    notify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    if (notify_ >= 0 && ::inotify_add_watch(notify_, path, IN_OPEN) < 0) {
        ::close(notify_);
        notify_ = -1;
    }
}

WriterLook::~WriterLook()
{
    if (notify_ >= 0)
        ::close(notify_);
}

bool WriterLook::openedSince()
{
    if (notify_ < 0)
        return true;
    bool opened = false;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(notify_, buffer, sizeof buffer);
        if (n <= 0)
            return opened || (n < 0 && errno != EAGAIN);
        // Any event: an open, or the queue overflowing.
        opened = true;
    }
}

bool WriterLook::heldForWriting()
{
    if (!known_)
        return false;
    if (looked_ && !openedSince())
        return false;
    looked_ = true;
    return openForWritingElsewhere(device_, inode_);
}

} // namespace readlease
