// Another program's work on a file, made from a thread of its own while the
// test's thread saves the file. The save holds a read lease on the file where
// the system grants one: another program's open for writing then waits until
// the save gives the file up, so the test's thread must not wait for it. The
// test goes on once the work is over or waits in such an open (the system's
// table of locks shows a lease being broken on one of the files watched).
#pragma once

#include "platform/read_lease.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace otherprogram {

// Whether a lease on the file (device and inode) is being broken: another
// program waits in its open for the holder to give it up.
inline bool leaseBreaking(const struct stat& file)
{
    QByteArray table;
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        table.append(buffer, qsizetype(n));
    ::close(fd);
    const QByteArray inode = ':' + QByteArray::number(quint64(file.st_ino)) + ' ';
    for (const QByteArray& line : table.split('\n')) {
        if (line.contains("LEASE") && line.contains("BREAKING") && line.contains(inode))
            return true;
    }
    return false;
}

// Whether the system grants this process a read lease on a file it owns in
// the folder `folder` (bytes): where it does, the save holds one.
inline bool leasesOffered(const QByteArray& folder)
{
    const QByteArray probe = folder + "/.lease-probe";
    const int made = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (made < 0)
        return false;
    ::close(made);
    const int fd = ::open(probe.constData(), O_RDONLY | O_CLOEXEC);
    bool offered = false;
    if (fd >= 0) {
        ReadLease lease;
        offered = lease.take(fd) == ReadLease::Outcome::Held;
        lease.release();
        ::close(fd);
    }
    ::unlink(probe.constData());
    return offered;
}

class Writer {
public:
    Writer() = default;
    ~Writer() { join(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts `work` on a thread of its own and returns once it is over, or
    // waits in an open while a lease on one of the files named `watched`
    // (as they are now) is broken.
    void start(std::function<void()> work, const QList<QByteArray>& watched)
    {
        join();
        QList<struct stat> files;
        for (const QByteArray& name : watched) {
            struct stat st {};
            if (::stat(name.constData(), &st) == 0)
                files.append(st);
        }
        over_ = false;
        thread_ = std::thread([this, work = std::move(work)] {
            work();
            over_ = true;
        });
        for (;;) {
            if (over_)
                return;
            for (const struct stat& file : files) {
                if (leaseBreaking(file))
                    return;
            }
            std::this_thread::yield();
        }
    }
    // Waits until the work is over.
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    bool over() const { return over_; }

private:
    std::thread thread_;
    std::atomic<bool> over_{false};
};

} // namespace otherprogram
