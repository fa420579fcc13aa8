#include "platform/read_lease.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// Whether the descriptor `fd` of the process whose /proc folder is `process`
// was opened for writing: the octal "flags:" line of its fdinfo. A
// descriptor closed meanwhile was not.
bool openedForWriting(int process, const char* fd)
{
    char path[64] = "fdinfo/";
    std::strncat(path, fd, sizeof path - std::strlen(path) - 1);
    const int info = ::openat(process, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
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
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return false;
    char self[32];
    std::snprintf(self, sizeof self, "%ld", long(::getpid()));
    bool found = false;
    while (!found) {
        const dirent* p = ::readdir(processes);
        if (p == nullptr)
            break;
        if (!isNumber(p->d_name) || std::strcmp(p->d_name, self) == 0)
            continue;
        const int process = ::openat(::dirfd(processes), p->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (process < 0)
            continue;
        // A process of another user, without the right to see its
        // descriptors, cannot be looked at: it is passed over.
        const int fds = ::openat(process, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* listing = fds >= 0 ? ::fdopendir(fds) : nullptr;
        if (listing == nullptr && fds >= 0)
            ::close(fds);
        while (listing != nullptr && !found) {
            const dirent* d = ::readdir(listing);
            if (d == nullptr)
                break;
            if (!isNumber(d->d_name))
                continue;
            // The descriptor's link leads to the file it has open.
            struct stat st {};
            if (::fstatat(::dirfd(listing), d->d_name, &st, 0) == 0 && st.st_ino == inode && st.st_dev == device)
                found = openedForWriting(process, d->d_name);
        }
        if (listing != nullptr)
            ::closedir(listing);
        ::close(process);
    }
    ::closedir(processes);
    return found;
}

} // namespace readlease
