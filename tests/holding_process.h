// Another program in a process of its own that holds a file open for writing:
// by one of its names, or through a bind mount of its folder that only that
// process sees. Only its own process can tell that the file is open for
// writing where no lease can be had: this process's own descriptors are
// never looked at. It writes four bytes at the file's end when told, then
// ends; it ends without writing when dropped (or when this process ends).
#pragma once

#include "platform/read_lease.h"

#include <QByteArray>

#include <algorithm>
#include <fcntl.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace holding {

class HoldingProcess {
public:
    enum class Opened { Yes, No, CannotBind };

    HoldingProcess() = default;
    ~HoldingProcess() { stop(); }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    // Starts it on the file `folder` + "/" + `name`; when `bindAt` is not
    // empty, the folder is first bound at `bindAt` in a mount table of the
    // process's own, and the file opened there. Yes once it holds the file.
    Opened open(const QByteArray& folder, const QByteArray& name, const QByteArray& bindAt = {})
    {
        stop();
        const QByteArray path = (bindAt.isEmpty() ? folder : bindAt) + '/' + name;
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return Opened::No;
        if (::pipe2(go, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return Opened::No;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe after a fork. Of the descriptors,
            // only its own ends of its pipes: another's that it held would
            // keep that one from seeing its end.
            (void)::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int low = std::min(ready[1], go[0]);
            const int high = std::max(ready[1], go[0]);
            (void)::syscall(SYS_close_range, 3u, unsigned(low - 1), 0u);
            (void)::syscall(SYS_close_range, unsigned(low + 1), unsigned(high - 1), 0u);
            (void)::syscall(SYS_close_range, unsigned(high + 1), ~0u, 0u);
            char c = 'y';
            if (!bindAt.isEmpty()
                && (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                    || ::mount(folder.constData(), bindAt.constData(), nullptr, MS_BIND, nullptr) != 0))
                c = 'b';
            const int fd = c == 'y' ? ::open(path.constData(), O_WRONLY | O_CLOEXEC) : -1;
            if (c == 'y' && fd < 0)
                c = 'n';
            if (::write(ready[1], &c, 1) != 1 || fd < 0 || ::read(go[0], &c, 1) != 1)
                ::_exit(2);
            const off_t end = ::lseek(fd, 0, SEEK_END);
            ::_exit(end >= 0 && ::pwrite(fd, "LATE", 4, end) == 4 ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 'n';
        if (pid_ < 0 || ::read(ready[0], &c, 1) != 1)
            c = 'n';
        ::close(ready[0]);
        if (c != 'y')
            stop();
        return c == 'y' ? Opened::Yes : c == 'b' ? Opened::CannotBind : Opened::No;
    }
    // Tells it to write; true when its write went through.
    bool write()
    {
        if (go_ < 0 || ::write(go_, "w", 1) != 1)
            return false;
        return ended();
    }
    // Ends it without a write.
    void stop()
    {
        if (go_ >= 0) {
            ::close(go_);
            go_ = -1;
        }
        (void)ended();
    }

private:
    bool ended()
    {
        if (go_ >= 0) {
            ::close(go_);
            go_ = -1;
        }
        if (pid_ <= 0)
            return false;
        int status = 0;
        const bool over = ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return over && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t pid_ = -1;
    int go_ = -1;
};

// Whether the run's looks for writers can mark files in the folder `folder`
// (bytes): where they cannot, each save looks for itself.
inline bool censusMarks(const QByteArray& folder)
{
    const QByteArray probe = folder + "/.census-probe";
    const int made = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (made < 0)
        return false;
    ::close(made);
    const int fd = ::open(probe.constData(), O_RDONLY | O_CLOEXEC);
    bool marks = false;
    if (fd >= 0) {
        readlease::WriterCensus census({probe.toStdString()});
        marks = census.find(fd) >= 0;
        ::close(fd);
    }
    ::unlink(probe.constData());
    return marks;
}

} // namespace holding
