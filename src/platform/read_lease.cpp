#include "platform/read_lease.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unordered_map>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/statfs.h>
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

// What the system says of a descriptor in its account of it (fdinfo): how it
// was opened, the mount it reaches its file through and the file's inode.
// Read without reaching the file itself, which a stat through the
// descriptor's link would do: a file on a network or FUSE mount that no
// longer answers would hold the look there.
struct Described {
    unsigned long flags = 0;
    int mount = -1;
    std::optional<ino_t> inode; // not told by systems before Linux 5.14
};

// The number after `key` in fdinfo's text, in `base`; nothing when the line
// is not there.
std::optional<unsigned long long> field(const char* text, const char* key, int base)
{
    for (const char* at = text; (at = std::strstr(at, key)) != nullptr; at += std::strlen(key)) {
        if (at == text || at[-1] == '\n')
            return std::strtoull(at + std::strlen(key), nullptr, base);
    }
    return std::nullopt;
}

// The account of the descriptor `fd` of the process `pid` (`pid` "self":
// this one); nothing when it was closed meanwhile.
std::optional<Described> describe(int proc, const char* pid, const char* fd)
{
    char path[64];
    std::snprintf(path, sizeof path, "%.20s/fdinfo/%.20s", pid, fd);
    const int info = ::openat(proc, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (info < 0)
        return std::nullopt;
    char text[512];
    const ssize_t n = ::read(info, text, sizeof text - 1);
    ::close(info);
    if (n <= 0)
        return std::nullopt;
    text[n] = '\0';
    const std::optional<unsigned long long> flags = field(text, "flags:", 8);
    const std::optional<unsigned long long> mount = field(text, "mnt_id:", 10);
    if (!flags || !mount)
        return std::nullopt;
    Described d;
    d.flags = static_cast<unsigned long>(*flags);
    d.mount = static_cast<int>(*mount);
    if (const std::optional<unsigned long long> inode = field(text, "ino:", 10))
        d.inode = static_cast<ino_t>(*inode);
    return d;
}

bool forWriting(unsigned long flags)
{
    const unsigned long mode = flags & O_ACCMODE;
    return (flags & O_PATH) == 0 && (mode == O_WRONLY || mode == O_RDWR);
}

// The devices of mounts, by their number, as the mount tables give them
// (the device of the file system behind a mount, the same through each of
// its mounts and in every mount namespace: mount numbers are the system's,
// not a namespace's). Read from this process's table, and from another
// process's for a mount of another namespace; kept for one look.
class MountDevices {
public:
    explicit MountDevices(int proc) : proc_(proc) {}

    // The device behind the mount `mount`, as the process `pid` sees it;
    // nothing when no table tells it.
    std::optional<dev_t> of(int mount, const char* pid)
    {
        if (!readSelf_) {
            readSelf_ = true;
            read("self");
        }
        auto found = devices_.find(mount);
        if (found == devices_.end() && std::strcmp(pid, "self") != 0) {
            read(pid);
            found = devices_.find(mount);
        }
        if (found == devices_.end())
            return std::nullopt;
        return found->second;
    }

private:
    // Lines "ID PARENT MAJOR:MINOR ROOT POINT ...".
    void read(const char* pid)
    {
        char path[48];
        std::snprintf(path, sizeof path, "%.20s/mountinfo", pid);
        const int fd = ::openat(proc_, path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return;
        std::string text;
        char buffer[16384];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text.append(buffer, std::size_t(n));
        ::close(fd);
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            unsigned id = 0;
            unsigned parent = 0;
            unsigned major = 0;
            unsigned minor = 0;
            if (std::sscanf(text.c_str() + at, "%u %u %u:%u", &id, &parent, &major, &minor) == 4)
                devices_.emplace(int(id), makedev(major, minor));
            at = end + 1;
        }
    }

    int proc_;
    bool readSelf_ = false;
    std::unordered_map<int, dev_t> devices_;
};

// Whether the text of a descriptor's link names something that is no file
// of a file system: a socket, a pipe, an object without a name.
bool namesNoFile(const char* link, std::size_t n)
{
    for (const char* kind : {"socket:[", "pipe:[", "anon_inode:"}) {
        const std::size_t k = std::strlen(kind);
        if (n >= k && std::memcmp(link, kind, k) == 0)
            return true;
    }
    return false;
}

std::atomic<std::uint64_t> looks{0};

// Looks through every descriptor of every process this one may see (itself
// left out): `wanted(device, inode)` tells whether a file is looked for (the
// device as mountDeviceOf() gives it; nothing when no mount table tells it,
// and the inode alone then decides, on the safe side), and `found()` is told
// of each such file held open for writing, and ends the look by giving
// false. No file is reached: each descriptor is known by the text of its
// link and the system's account of it.
template <class Wanted, class Found>
void lookThrough(Wanted wanted, Found found)
{
    ++looks;
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0)
        return;
    MountDevices mounts(proc);
    char self[32];
    std::snprintf(self, sizeof self, "%ld", long(::getpid()));
    bool over = false;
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
            // The link's text is made by the system from what the
            // descriptor holds (a socket, a pipe, a file's path) without
            // asking the file.
            char link[64];
            const ssize_t n = ::readlinkat(fds, fd, link, sizeof link);
            if (n <= 0 || namesNoFile(link, std::size_t(n)))
                return true;
            const std::optional<Described> d = describe(proc, pid, fd);
            if (!d || !forWriting(d->flags))
                return true;
            std::optional<ino_t> inode = d->inode;
            if (!inode) {
                // A system that does not tell the inode: the file's cached
                // facts, not asked again of its file system.
                struct statx sx {};
                if (::statx(fds, fd, AT_STATX_DONT_SYNC, STATX_INO, &sx) != 0)
                    return true;
                inode = ino_t(sx.stx_ino);
            }
            const std::optional<dev_t> device = mounts.of(d->mount, pid);
            if (wanted(device, *inode))
                over = !found(device, *inode);
            return !over;
        });
        ::close(fds);
        return !over;
    });
    ::close(proc);
}

#ifndef AT_HANDLE_FID
#define AT_HANDLE_FID 0x200
#endif

// What tells a file apart among all files: the file system's id and the
// file's handle, as the marks' events name it.
std::string handleKey(const void* fsid, int type, const unsigned char* handle, unsigned int length)
{
    std::string key(8 + sizeof type + length, '\0');
    std::memcpy(key.data(), fsid, 8);
    std::memcpy(key.data() + 8, &type, sizeof type);
    if (length > 0)
        std::memcpy(key.data() + 8 + sizeof type, handle, length);
    return key;
}

// The key of the file open at `fd`; false when the file system gives none.
bool keyOf(int fd, std::string* key)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    union {
        struct file_handle handle;
        char room[sizeof(struct file_handle) + MAX_HANDLE_SZ];
    } h {};
    int mount = 0;
    // The handle meant only to tell files apart, as the events give it,
    // where the system knows it; else the one it hands out to reopen a file.
    h.handle.handle_bytes = MAX_HANDLE_SZ;
    if (::name_to_handle_at(fd, "", &h.handle, &mount, AT_EMPTY_PATH | AT_HANDLE_FID) != 0) {
        h.handle.handle_bytes = MAX_HANDLE_SZ;
        if (errno != EINVAL || ::name_to_handle_at(fd, "", &h.handle, &mount, AT_EMPTY_PATH) != 0)
            return false;
    }
    static_assert(sizeof fs.f_fsid == 8);
    *key = handleKey(&fs.f_fsid, h.handle.handle_type, h.handle.f_handle, h.handle.handle_bytes);
    return true;
}

} // namespace

std::uint64_t fullLooks()
{
    return looks.load();
}

namespace {

// mountDeviceOf(), the mount tables read through `mounts` (/proc open at
// `proc`).
dev_t mountDeviceOf(int fd, int proc, MountDevices& mounts)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return 0;
    char number[24];
    std::snprintf(number, sizeof number, "%d", fd);
    std::optional<dev_t> device;
    if (const std::optional<Described> d = describe(proc, "self", number))
        device = mounts.of(d->mount, "self");
    return device.value_or(st.st_dev);
}

} // namespace

dev_t mountDeviceOf(int fd)
{
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    MountDevices mounts(proc);
    const dev_t device = mountDeviceOf(fd, proc, mounts);
    if (proc >= 0)
        ::close(proc);
    return device;
}

bool openForWritingElsewhere(dev_t device, ino_t inode)
{
    bool held = false;
    lookThrough([&](std::optional<dev_t> d, ino_t i) { return i == inode && d.value_or(device) == device; },
                [&](std::optional<dev_t>, ino_t) {
                    held = true;
                    return false;
                });
    return held;
}

WriterCensus::WriterCensus(std::vector<std::string> names) : names_(std::move(names)) {}

WriterCensus::~WriterCensus()
{
    if (notify_ >= 0)
        ::close(notify_);
}

void WriterCensus::mark()
{
    marked_ = true;
    // Marks whose events name the file by its handle and the process that
    // opened it (this process or another: a process without the capability
    // to watch others is told only which opens are its own).
    notify_ = ::fanotify_init(FAN_CLASS_NOTIF | FAN_CLOEXEC | FAN_NONBLOCK | FAN_REPORT_FID, O_RDONLY | O_CLOEXEC);
    if (notify_ < 0)
        return;
    const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    MountDevices mounts(proc);
    for (const std::string& name : names_) {
        const int fd = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        std::string key;
        bool full = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && keyOf(fd, &key) && byHandle_.count(key) == 0) {
            // The mark goes on the file the descriptor holds, whatever
            // happened to the name since.
            char path[40];
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
            if (::fanotify_mark(notify_, FAN_MARK_ADD, FAN_OPEN | FAN_DELETE_SELF, AT_FDCWD, path) == 0) {
                byHandle_.emplace(std::move(key), int(entries_.size()));
                Entry e;
                e.device = st.st_dev;
                e.mountDevice = mountDeviceOf(fd, proc, mounts);
                e.inode = st.st_ino;
                entries_.push_back(e);
            } else {
                full = errno == ENOSPC;
            }
        }
        ::close(fd);
        if (full)
            break; // the marks ran out: the rest look for themselves
    }
    if (proc >= 0)
        ::close(proc);
}

void WriterCensus::everyFileOpened()
{
    for (Entry& e : entries_)
        e.openedSince = true;
}

void WriterCensus::readEvents()
{
    if (notify_ < 0)
        return;
    const pid_t self = ::getpid();
    alignas(struct fanotify_event_metadata) char buffer[8192];
    for (;;) {
        ssize_t left = ::read(notify_, buffer, sizeof buffer);
        if (left < 0 && errno == EINTR)
            continue;
        if (left <= 0) {
            // Events that could not be read may have been opens.
            if (left < 0 && errno != EAGAIN)
                everyFileOpened();
            return;
        }
        const auto* e = reinterpret_cast<const struct fanotify_event_metadata*>(buffer);
        for (; FAN_EVENT_OK(e, left); e = FAN_EVENT_NEXT(e, left)) {
            if (e->fd >= 0)
                ::close(e->fd);
            // Events lost: any of the files may have been opened.
            if (e->vers != FANOTIFY_METADATA_VERSION || (e->mask & FAN_Q_OVERFLOW) != 0) {
                everyFileOpened();
                continue;
            }
            // Events of one process are merged, never those of two.
            const bool ours = e->pid == self;
            if (ours && (e->mask & FAN_DELETE_SELF) == 0)
                continue;
            int which = -1;
            const char* const start = reinterpret_cast<const char*>(e);
            for (std::uint32_t at = e->metadata_len; at + sizeof(struct fanotify_event_info_fid) <= e->event_len;) {
                struct fanotify_event_info_header header {};
                std::memcpy(&header, start + at, sizeof header);
                if (header.len < sizeof(struct fanotify_event_info_fid) || header.len > e->event_len - at)
                    break;
                if (header.info_type == FAN_EVENT_INFO_TYPE_FID) {
                    const char* fid = start + at + offsetof(struct fanotify_event_info_fid, handle);
                    struct file_handle handle {};
                    const std::uint32_t room = header.len - std::uint32_t(fid - (start + at));
                    if (room >= sizeof handle) {
                        std::memcpy(&handle, fid, sizeof handle);
                        if (handle.handle_bytes <= room - sizeof handle) {
                            const auto found = byHandle_.find(handleKey(
                                start + at + offsetof(struct fanotify_event_info_fid, fsid), handle.handle_type,
                                reinterpret_cast<const unsigned char*>(fid + sizeof handle), handle.handle_bytes));
                            if (found != byHandle_.end())
                                which = found->second;
                        }
                    }
                    break;
                }
                at += header.len;
            }
            if (which < 0) {
                // A file the census cannot name: from now on, every file
                // looks for itself.
                blind_ = true;
                continue;
            }
            if ((e->mask & FAN_DELETE_SELF) != 0)
                entries_[std::size_t(which)].gone = true;
            if (!ours && (e->mask & FAN_OPEN) != 0)
                entries_[std::size_t(which)].openedSince = true;
        }
    }
}

int WriterCensus::find(int fd)
{
    if (!marked_)
        mark();
    readEvents();
    if (blind_ || entries_.empty())
        return -1;
    struct stat st {};
    std::string key;
    if (::fstat(fd, &st) != 0 || !keyOf(fd, &key))
        return -1;
    const auto found = byHandle_.find(key);
    if (found == byHandle_.end())
        return -1;
    const Entry& e = entries_[std::size_t(found->second)];
    // A file whose last name went is marked no more.
    if (e.gone || e.device != st.st_dev || e.inode != st.st_ino)
        return -1;
    return found->second;
}

bool WriterCensus::heldForWriting(int which)
{
    readEvents();
    Entry& e = entries_[std::size_t(which)];
    if (blind_ || e.gone)
        return openForWritingElsewhere(e.mountDevice, e.inode);
    if (!looked_) {
        // The one look for every file of the run, after the marks: a
        // process that opens one of them later is told by its mark.
        looked_ = true;
        std::unordered_multimap<ino_t, std::size_t> byInode;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            entries_[i].openedSince = false;
            entries_[i].held = false;
            if (!entries_[i].gone)
                byInode.emplace(entries_[i].inode, i);
        }
        // A device no mount table tells stands for any: the inode decides.
        const auto each = [&](std::optional<dev_t> device, ino_t inode, auto&& what) {
            const auto [from, to] = byInode.equal_range(inode);
            bool any = false;
            for (auto it = from; it != to; ++it) {
                if (entries_[it->second].mountDevice == device.value_or(entries_[it->second].mountDevice))
                    any = what(entries_[it->second]) || any;
            }
            return any;
        };
        lookThrough([&](std::optional<dev_t> d, ino_t i) { return each(d, i, [](Entry&) { return true; }); },
                    [&](std::optional<dev_t> d, ino_t i) {
                        each(d, i, [](Entry& held) { return held.held = true; });
                        return true;
                    });
        return e.held;
    }
    // A process that held it at the last look may still hold it; one that
    // opened it since may hold it now.
    if (e.openedSince || e.held) {
        e.openedSince = false;
        e.held = openForWritingElsewhere(e.mountDevice, e.inode);
    }
    return e.held;
}

WriterLook::WriterLook(int fd, WriterCensus* census)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    device_ = mountDeviceOf(fd);
    inode_ = st.st_ino;
    known_ = true;
    if (census != nullptr) {
        inCensus_ = census->find(fd);
        if (inCensus_ >= 0) {
            census_ = census;
            return;
        }
    }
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
    if (census_ != nullptr)
        return census_->heldForWriting(inCensus_);
    if (looked_ && !openedSince())
        return false;
    looked_ = true;
    return openForWritingElsewhere(device_, inode_);
}

} // namespace readlease
