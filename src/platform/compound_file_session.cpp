#include "platform/compound_file_session.h"

#include "platform/byte_source.h"
#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/read_lease.h"
#include "platform/replacing_file.h"
#include "platform/save_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using refusal::Code;
using refusal::Reason;

// The last close of a file that no name holds any more gives its room back to
// the file system, which takes a while for a large one (the longer where freed
// blocks are discarded at once): most of a second for 700 MiB, in which a save
// could tell nothing. The displaced original of such a file is closed beside
// the save instead; its lock, on a file no name reaches, goes with it.
constexpr off_t kClosedAsideFrom = off_t(64) << 20;

void closeHeld(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0 && st.st_size >= kClosedAsideFrom) {
        try {
            std::thread([fd] { ::close(fd); }).detach();
            return;
        } catch (const std::system_error&) {
            // No thread to be had: closed here, as any other.
        }
    }
    ::close(fd);
}

// `code` with the system's words for errno.
Reason errnoReason(Code code)
{
    return Reason(code, {refusal::text(QString::fromLocal8Bit(std::strerror(errno)))});
}

// Whether a file is still as it was seen: the same file (device and inode),
// of the same size, with the same times of last change of its content (mtime)
// and of anything about it (ctime, which no program can set back), to the
// nanosecond.
bool unchanged(const struct stat& now, const struct stat& was)
{
    return now.st_dev == was.st_dev && now.st_ino == was.st_ino && now.st_size == was.st_size
           && now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec
           && now.st_ctim.tv_sec == was.st_ctim.tv_sec && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
}

const Reason kChangedMeanwhile(Code::ChangedMeanwhile);
const Reason kOpenForWriting(Code::OpenForWriting);

// A file another program is working on: a lock held on it (flock or POSIX
// record lock), or an office suite's lock file ".~lock.<name>#" beside it.
bool lockedByAnotherProgram(int fd, const QString& path, bool checkFlock)
{
    if (checkFlock && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return true;
    const QByteArray native = nativepath::toBytes(path);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray lockFile = native.left(slash + 1) + ".~lock." + native.mid(slash + 1) + '#';
    struct stat st {};
    return ::stat(lockFile.constData(), &st) == 0;
}

// The folder part of a file's name bytes ("/" for a file at the root).
QByteArray folderBytes(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : native.left(slash);
}

// The first bytes of a compound file kept at its first read: they hold the
// header and, in most files, the tables and property streams, which are then
// read without asking the system again.
constexpr qsizetype kKeptHead = 32 * 1024;

// Opens a regular file for reading without blocking (a FIFO never hangs).
int openRegular(const QByteArray& native, struct stat* st)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A 64-bit digest of bytes given in pieces of any size: four lanes of
// multiply-rotate rounds over 8-byte words, folded at the end. It tells
// whether another program changed a file meanwhile, not a forgery.
class ContentDigest {
public:
    void add(const char* data, std::size_t n)
    {
        while (n > 0) {
            const std::size_t take = std::min(n, sizeof pending_ - pendingSize_);
            std::memcpy(pending_ + pendingSize_, data, take);
            pendingSize_ += take;
            data += take;
            n -= take;
            if (pendingSize_ == sizeof pending_) {
                round(pending_);
                pendingSize_ = 0;
            }
            // Whole blocks straight from the caller's bytes.
            while (pendingSize_ == 0 && n >= sizeof pending_) {
                round(data);
                data += sizeof pending_;
                n -= sizeof pending_;
            }
        }
    }
    std::uint64_t value() const
    {
        std::uint64_t h = total_ + std::uint64_t(pendingSize_);
        for (std::uint64_t lane : lanes_)
            h = mix(h ^ lane);
        for (std::size_t i = 0; i < pendingSize_; ++i)
            h = mix(h ^ (std::uint64_t(std::uint8_t(pending_[i])) << (8 * (i % 8))));
        return mix(h);
    }

private:
    static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
    static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
    static std::uint64_t rotl(std::uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
    static std::uint64_t mix(std::uint64_t h)
    {
        h ^= h >> 33;
        h *= kPrime2;
        h ^= h >> 29;
        h *= kPrime1;
        return h ^ (h >> 32);
    }
    void round(const char* block)
    {
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            std::memcpy(&word, block + 8 * i, 8);
            lanes_[i] = rotl(lanes_[i] + word * kPrime2, 31) * kPrime1;
        }
        total_ += sizeof pending_;
    }

    std::uint64_t lanes_[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    std::uint64_t total_ = 0;
    char pending_[32] = {};
    std::size_t pendingSize_ = 0;
};

std::uint64_t digestOf(const char* data, std::size_t n)
{
    ContentDigest d;
    d.add(data, n);
    return d.value();
}

// A byte source that notes every range read through it with a digest of
// what came: what the open read of the file can be checked later against
// the copy the save is made from.
class NotingSource final : public ByteSource {
public:
    struct Read {
        std::int64_t offset;
        std::int64_t length;
        std::uint64_t digest;
    };
    explicit NotingSource(std::shared_ptr<ByteSource> inner) : inner_(std::move(inner)) {}
    std::int64_t size() const override { return inner_->size(); }
    std::int64_t readAt(std::int64_t offset, char* into, std::int64_t n) override
    {
        const std::int64_t got = inner_->readAt(offset, into, n);
        if (got > 0)
            reads_.push_back(Read{offset, got, digestOf(into, std::size_t(got))});
        return got;
    }
    bool readShort() const override { return inner_->readShort(); }
    const std::vector<Read>& reads() const { return reads_; }

private:
    std::shared_ptr<ByteSource> inner_;
    std::vector<Read> reads_;
};

// A byte source over a descriptor the caller keeps: a duplicate of it.
std::shared_ptr<ByteSource> sourceOver(int fd, std::int64_t size, bool keepHead)
{
    auto source = std::make_shared<FileByteSource>();
    source->adopt(::fcntl(fd, F_DUPFD_CLOEXEC, 0), size);
    if (keepHead)
        source->keepHead(kKeptHead);
    return source;
}

constexpr std::int64_t kChunk = std::int64_t(32) << 20;

// Sends what is written to a new file on to the disk as it is written, piece
// by piece, so that the flush that ends the save has next to nothing left and
// the wait for the disk comes in short stretches, each between two words of
// progress: a piece is handed to the disk once written, and the one before it
// waited for meanwhile. Where the file system cannot, the final flush does it
// all.
class FlushAsWritten {
public:
    explicit FlushAsWritten(int fd) : fd_(fd) {}

    // Told after `n` bytes were written at `at`; false, errno set, when the
    // disk refused what went before (the final flush would no longer tell).
    bool written(std::int64_t at, std::int64_t n)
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

    bool send()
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
    bool wait()
    {
        if (!on_ || sent_.empty())
            return true;
        const unsigned all = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        if (::sync_file_range(fd_, sent_.start, sent_.end - sent_.start, all) != 0)
            return given();
        sent_ = {};
        return true;
    }
    // After a failed call: a file system that does not take it leaves the
    // flush to the end; a failure of the disk fails the copy.
    bool given()
    {
        if (errno == EINVAL || errno == ESPIPE || errno == ENOSYS || errno == EOPNOTSUPP) {
            on_ = false;
            return true;
        }
        return false;
    }

    int fd_;
    bool on_ = true;
    Range pending_; // written, not yet handed to the disk
    Range sent_;    // handed to the disk, not yet waited for
    bool handedOn_ = false; // any piece
};

// Told the bytes done after each piece of a long read or copy; false stops
// it (errno ECANCELED).
using Step = std::function<bool(std::int64_t)>;

// The digest of a file's first `size` bytes: the digests of its 1 MiB
// blocks in turn, a block lying in a hole of a sparse file taken as the zeros
// it reads as without reading it. Nothing when they cannot be read, or when
// the file holds more. With `copyTo`, the data of every block read is also
// written at its place there (the holes left holes, as the file system keeps
// them), so that a file is copied and its digest made in one read: the digest
// is then the copy's. The copy has `size` bytes, and is on the disk.
std::optional<std::uint64_t> digestFile(int fd, std::int64_t size, const Step& step, int copyTo = -1)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    static const std::uint64_t zeroBlock = [] {
        const std::vector<char> zeros(std::size_t(kBlock), '\0');
        return digestOf(zeros.data(), zeros.size());
    }();
    std::vector<char> buffer(std::size_t(std::min(size, kBlock)));
    ContentDigest blocks;
    std::int64_t data = 0;    // where the next data starts
    std::int64_t dataEnd = 0; // and ends
    const auto findData = [&](std::int64_t from) {
        const off_t found = ::lseek(fd, off_t(from), SEEK_DATA);
        data = found >= 0 ? std::int64_t(found) : (errno == ENXIO ? size : from);
        const off_t hole = data < size ? ::lseek(fd, off_t(data), SEEK_HOLE) : off_t(size);
        dataEnd = hole >= 0 ? std::max<std::int64_t>(hole, data + 1) : size;
    };
    FlushAsWritten flush(copyTo);
    for (std::int64_t at = 0; at < size;) {
        const std::int64_t n = std::min<std::int64_t>(kBlock, size - at);
        if (at >= dataEnd)
            findData(at);
        std::uint64_t digest = zeroBlock;
        if (n < kBlock || at + n > data) {
            if (!descriptorio::readAt(fd, buffer.data(), n, at))
                return std::nullopt;
            // Of the block, only the pieces that hold data are copied, so
            // that the copy keeps the holes at the file system's own block
            // size; the rest is taken as the zeros a hole reads as, and its
            // digest made so (a write there meanwhile shows at the looks at
            // the original).
            for (std::int64_t piece = at; copyTo >= 0 && piece < at + n;) {
                if (piece >= dataEnd)
                    findData(piece);
                const std::int64_t start = std::clamp(data, piece, at + n);
                const std::int64_t end = std::clamp(dataEnd, start, at + n);
                std::memset(buffer.data() + (piece - at), 0, std::size_t(start - piece));
                if (end > start
                    && (!descriptorio::writeAt(copyTo, buffer.data() + (start - at), end - start, start)
                        || !flush.written(start, end - start)))
                    return std::nullopt;
                piece = end;
            }
            digest = digestOf(buffer.data(), std::size_t(n));
        }
        blocks.add(reinterpret_cast<const char*>(&digest), sizeof digest);
        at += n;
        if (!step(n)) {
            errno = ECANCELED;
            return std::nullopt;
        }
    }
    if (copyTo >= 0) {
        // What the original holds past the size is another program's change,
        // which the looks at the original see.
        if (!flush.finish() || ::ftruncate(copyTo, off_t(size)) != 0)
            return std::nullopt;
        return blocks.value();
    }
    // Nothing past the size either.
    char extra = 0;
    if (::pread(fd, &extra, 1, off_t(size)) != 0)
        return std::nullopt;
    return blocks.value();
}

// Copies `n` bytes at `at` of `from` to the same place in `to`: inside the
// kernel where it can, else through `buffer`. False, errno set, on a failure.
bool copyRange(int from, int to, std::int64_t at, std::int64_t n, bool* inKernel, std::vector<char>* buffer)
{
    std::int64_t done = 0;
    while (*inKernel && done < n) {
        loff_t in = at + done;
        loff_t out = at + done;
        const ssize_t got = ::copy_file_range(from, &in, to, &out, std::size_t(n - done), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            *inKernel = false;
            break;
        }
        if (got < 0)
            return false;
        if (got == 0) {
            errno = EIO; // the file was cut meanwhile
            return false;
        }
        done += got;
    }
    while (done < n) {
        const std::int64_t take = std::min<std::int64_t>(kChunk, n - done);
        buffer->resize(std::size_t(kChunk));
        if (!descriptorio::readAt(from, buffer->data(), take, at + done)
            || !descriptorio::writeAt(to, buffer->data(), take, at + done))
            return false;
        done += take;
    }
    return true;
}

// Copies the first `size` bytes of `from` into the empty file `to`: as a
// clone where the file system offers one, else by ranges in the kernel, the
// holes of a sparse file left holes, and what is written sent on to the disk
// as it is written. With `digest`, the digest of the copy (as digestFile
// gives it) is made too: the bytes then go through this process, read once.
// False, errno set, on a failure.
bool copyFile(int from, int to, std::int64_t size, const Step& step, std::optional<std::uint64_t>* digest)
{
    // Copied, flushed and told in pieces short enough for the disk to take
    // each in a fraction of a second.
    constexpr std::int64_t kCopyPiece = std::int64_t(8) << 20;
    if (::ioctl(to, FICLONE, from) == 0) {
        struct stat st {};
        if (::fstat(to, &st) == 0 && st.st_size == size) {
            // The clone read nothing: its digest is read from it.
            if (digest) {
                *digest = digestFile(to, size, step);
                return digest->has_value();
            }
            if (!step(size)) {
                errno = ECANCELED;
                return false;
            }
            return true;
        }
        // The file changed size meanwhile: copied again, as it was read.
        if (::ftruncate(to, 0) != 0)
            return false;
    }
    if (digest) {
        *digest = digestFile(from, size, step, to);
        return digest->has_value();
    }
    bool inKernel = true;
    std::vector<char> buffer;
    const auto stepped = [&](std::int64_t n) {
        if (step(n))
            return true;
        errno = ECANCELED;
        return false;
    };
    FlushAsWritten flush(to);
    const auto copied = [&](std::int64_t piece, std::int64_t n) {
        return copyRange(from, to, piece, n, &inKernel, &buffer) && flush.written(piece, n) && stepped(n);
    };
    std::int64_t at = 0;
    while (at < size) {
        // The next piece holding data, where the file system tells holes.
        off_t data = ::lseek(from, off_t(at), SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            data = off_t(size); // only a hole up to the end
        else if (data < 0)
            data = off_t(at);
        off_t hole = data < off_t(size) ? ::lseek(from, data, SEEK_HOLE) : off_t(size);
        if (hole < 0)
            hole = off_t(size);
        const std::int64_t start = std::min<std::int64_t>(data, size);
        const std::int64_t end = std::min<std::int64_t>(std::max<std::int64_t>(hole, start), size);
        if (start > at && !stepped(start - at))
            return false;
        for (std::int64_t piece = start; piece < end;) {
            const std::int64_t n = std::min<std::int64_t>(kCopyPiece, end - piece);
            if (!copied(piece, n))
                return false;
            piece += n;
        }
        at = std::max(end, start);
        if (end == start && start < size) {
            // No data found where the system said some starts: copied as is.
            const std::int64_t n = std::min<std::int64_t>(kCopyPiece, size - start);
            if (!copied(start, n))
                return false;
            at = start + n;
        }
    }
    return flush.finish() && ::ftruncate(to, off_t(size)) == 0;
}

// The new file while it stands at the name, watched for another program's
// writes: a read lease on it where one can be taken (any open of it for
// writing then shows, and waits until the watch ends), and its size and
// modification time as the save left them.
class NewFileWatch {
public:
    explicit NewFileWatch(const QByteArray& name)
    {
        fd_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd_ >= 0 && ::fstat(fd_, &left_) == 0)
            leased_ = lease_.take(fd_) == ReadLease::Outcome::Held;
    }
    // The descriptor it watches through (-1 when the file could not be
    // opened).
    int descriptor() const { return fd_; }
    ~NewFileWatch()
    {
        lease_.release();
        if (fd_ >= 0)
            ::close(fd_);
    }
    NewFileWatch(const NewFileWatch&) = delete;
    NewFileWatch& operator=(const NewFileWatch&) = delete;

    // Whether another program opened it for writing, or wrote to it, since
    // the save left it; true when it cannot be told.
    bool writtenTo() const
    {
        struct stat now {};
        if (fd_ < 0 || ::fstat(fd_, &now) != 0)
            return true;
        return (leased_ && !lease_.intact()) || now.st_size != left_.st_size
               || now.st_mtim.tv_sec != left_.st_mtim.tv_sec || now.st_mtim.tv_nsec != left_.st_mtim.tv_nsec;
    }
private:
    int fd_ = -1;
    struct stat left_ {};
    ReadLease lease_;
    bool leased_ = false;
};

// What the names of the files kept beside a document say of them.
constexpr QByteArrayView kWrittenMeanwhile = "not saved, written to meanwhile";
constexpr QByteArrayView kInterruptedSave = "kept from an interrupted save";

// Gives the file named `from` a free name beside the file `target` that says
// what it is: "NAME (not saved, written to meanwhile).EXT" for the mark
// kWrittenMeanwhile, numbered when that name is taken. No file is ever
// replaced. The name given, or nothing when none could be.
std::optional<QByteArray> keepBeside(const QByteArray& from, const QByteArray& target,
                                     QByteArrayView what = kWrittenMeanwhile)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    QByteArray base = target.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf('.');
    QByteArray extension;
    if (dot > 0) {
        extension = base.mid(dot);
        base.truncate(dot);
    }
    for (int n = 1; n <= 100; ++n) {
        const QByteArray mark = n == 1 ? " (" + what.toByteArray() + ")"
                                       : " (" + what.toByteArray() + ", " + QByteArray::number(n) + ")";
        // Within the longest name a folder takes, the original's name cut
        // (on a character's first byte) when it must be.
        QByteArray stem = base;
        const qsizetype room = NAME_MAX - mark.size() - extension.size();
        if (room <= 0)
            return std::nullopt;
        if (stem.size() > room) {
            stem.truncate(room);
            while (!stem.isEmpty() && (std::uint8_t(stem.back()) & 0xC0) == 0x80)
                stem.chop(1);
            if (!stem.isEmpty() && std::uint8_t(stem.back()) >= 0xC0)
                stem.chop(1);
        }
        const QByteArray candidate = folder + stem + mark + extension;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, candidate.constData(), RENAME_NOREPLACE) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return std::nullopt;
        // A file system that cannot refuse to replace in a rename: a new
        // name, which never replaces, and the old one removed.
        if (::link(from.constData(), candidate.constData()) == 0) {
            ::unlink(from.constData());
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Whether the bytes of `left` from `from` to `to` are the document's: those
// it has at the same places, and zeros past its end (a hole a save left in
// its new version, which holds nothing).
bool sameAsDocument(int left, int document, std::int64_t documentSize, std::int64_t from, std::int64_t to)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    std::vector<char> one(std::size_t(std::min(std::max<std::int64_t>(to - from, 0), kBlock)));
    std::vector<char> two(one.size());
    for (std::int64_t at = from; at < to; at += kBlock) {
        const std::int64_t n = std::min(kBlock, to - at);
        if (!descriptorio::readAt(left, one.data(), n, at))
            return false;
        const std::int64_t inDocument = std::clamp<std::int64_t>(documentSize - at, 0, n);
        if (inDocument > 0
            && (!descriptorio::readAt(document, two.data(), inDocument, at)
                || std::memcmp(one.data(), two.data(), std::size_t(inDocument)) != 0))
            return false;
        if (std::any_of(one.begin() + inDocument, one.begin() + n, [](char c) { return c != 0; }))
            return false;
    }
    return true;
}

// The digest of `length` bytes at `offset` of a file, as digestOf gives it of
// them in memory; nothing when they cannot be read.
std::optional<std::uint64_t> digestRange(int fd, std::int64_t offset, std::int64_t length)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    std::vector<char> buffer(std::size_t(std::min(length, kBlock)));
    ContentDigest d;
    for (std::int64_t at = 0; at < length; at += kBlock) {
        const std::int64_t n = std::min(kBlock, length - at);
        if (!descriptorio::readAt(fd, buffer.data(), n, offset + at))
            return std::nullopt;
        d.add(buffer.data(), std::size_t(n));
    }
    return d.value();
}

// Whether the file `left`, which a save of the document `document` killed
// while it ran left at its temporary name, holds nothing the document does
// not, so that it can go. Told from its bytes alone, never from its times
// (which a copy, a restore or a save resets):
// - every byte is the document's, at the same place (the same file, or a
//   copy of it cut short);
// - or, with the record the save kept of it (save_records.h), every byte is
//   the document's or, within a place the save wrote, what the save put
//   there: the new version, unfinished or whole, beside the original it was
//   made from, or the original the new version displaced, beside it.
// Another program's write anywhere, or a document changed since, keeps it.
bool holdsNothingNew(int left, int document, const std::optional<saverecords::Record>& record)
{
    struct stat l {};
    struct stat d {};
    if (::fstat(left, &l) != 0 || ::fstat(document, &d) != 0)
        return false;
    const std::int64_t leftSize = std::int64_t(l.st_size);
    const std::int64_t documentSize = std::int64_t(d.st_size);
    if (leftSize > std::max(documentSize, record ? record->limit : 0))
        return false;
    std::int64_t at = 0;
    if (record) {
        for (const saverecords::Piece& p : record->pieces) {
            if (p.offset >= leftSize)
                break;
            if (!sameAsDocument(left, document, documentSize, at, p.offset))
                return false;
            const std::int64_t end = std::min(p.offset + p.length, leftSize);
            const bool written = end == p.offset + p.length && digestRange(left, p.offset, p.length) == p.digest;
            if (!written && !sameAsDocument(left, document, documentSize, p.offset, end))
                return false;
            at = end;
        }
    }
    return sameAsDocument(left, document, documentSize, at, leftSize);
}

// The records (save_records.h) of what one save writes beside its document,
// kept from just before it writes the new streams until it ends, when they
// go: a save killed in between leaves them to the next one, which tells by
// them what it left.
class LeftoverRecords {
public:
    LeftoverRecords() = default;
    ~LeftoverRecords()
    {
        for (const struct stat& st : kept_)
            records_.remove(st);
    }
    LeftoverRecords(const LeftoverRecords&) = delete;
    LeftoverRecords& operator=(const LeftoverRecords&) = delete;

    // The record of a file left at a temporary name, when there is one.
    std::optional<saverecords::Record> of(const struct stat& left) const { return records_.read(left); }
    void forget(const struct stat& left) const { records_.remove(left); }

    // Keeps, before `changes` are written over `temp` (the copy of the
    // original `original`, `size` bytes, which becomes `newSize` bytes), what
    // each file may hold where they differ: the new file what the save
    // writes there, the original what it holds there (and past the new
    // file's end, when it is the longer). Nothing is kept where a record
    // cannot be written: what a killed save leaves then goes only when its
    // bytes are the document's.
    void keep(int temp, const struct stat& original, const std::vector<cfb::CompoundFile::Change>& changes,
              std::int64_t size, std::int64_t newSize)
    {
        struct stat made {};
        if (::fstat(temp, &made) != 0)
            return;
        saverecords::Record written{std::max(size, newSize), {}};
        saverecords::Record displaced{size, {}};
        const std::int64_t common = std::min(size, newSize);
        for (const cfb::CompoundFile::Change& c : changes) {
            const std::int64_t at = std::int64_t(c.offset);
            written.pieces.push_back({at, c.bytes.size(), digestOf(c.bytes.constData(), std::size_t(c.bytes.size()))});
            const std::int64_t n = std::min<std::int64_t>(c.before.size(), common - at);
            if (n > 0)
                displaced.pieces.push_back({at, n, digestOf(c.before.constData(), std::size_t(n))});
        }
        if (newSize < size) {
            const std::optional<std::uint64_t> tail = digestRange(temp, newSize, size - newSize);
            if (!tail)
                return;
            displaced.pieces.push_back({newSize, size - newSize, *tail});
        }
        if (records_.write(made, written))
            kept_.push_back(made);
        if (records_.write(original, displaced))
            kept_.push_back(original);
    }

private:
    saverecords::SaveRecords records_;
    std::vector<struct stat> kept_;
};

CompoundFileSession::SaveCalls systemSaveCalls;

} // namespace

bool CompoundFileSession::SaveCalls::writeAt(int fd, std::int64_t offset, const QByteArray& bytes)
{
    return descriptorio::writeAt(fd, bytes.constData(), bytes.size(), offset);
}

QByteArray CompoundFileSession::SaveCalls::readBack(int fd, std::int64_t offset, qsizetype size)
{
    QByteArray out(size, '\0');
    if (!descriptorio::readAt(fd, out.data(), size, offset))
        return {};
    return out;
}

bool CompoundFileSession::SaveCalls::replace(const QByteArray& from, const QByteArray& to, bool* exchanged)
{
    *exchanged = false;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        *exchanged = true;
        return true;
    }
    // A file system that cannot exchange names (or a name that is gone):
    // the plain rename.
    return ::rename(from.constData(), to.constData()) == 0;
}

// What the open read, noted so that the save can check its copy against it.
struct CompoundFileSession::Noted {
    std::shared_ptr<NotingSource> source;
};

CompoundFileSession::CompoundFileSession() : calls_(&systemSaveCalls) {}

CompoundFileSession::~CompoundFileSession()
{
    close();
}

void CompoundFileSession::setSaveCalls(SaveCalls* calls)
{
    calls_ = calls ? calls : &systemSaveCalls;
}

bool CompoundFileSession::fail(Reason reason)
{
    reason_ = std::move(reason);
    return false;
}

void CompoundFileSession::close()
{
    if (fd_ >= 0)
        closeHeld(fd_); // also drops the flock
    fd_ = -1;
    path_.clear();
    file_.reset();
    noted_.reset();
}

Reason CompoundFileSession::refusal(const struct stat& st) const
{
    if (!S_ISREG(st.st_mode))
        return Reason(Code::NotRegularFile);
    // Read-only as the file manager shows it: the owner has no write
    // permission. Checked on the mode, so it holds for root too.
    if ((st.st_mode & S_IWUSR) == 0)
        return Reason(Code::ReadOnly);
    if (st.st_nlink > 1)
        return Reason(Code::HardLinks);
    const QByteArray native = nativepath::toBytes(path_);
    if (::geteuid() != 0 && ::access(native.constData(), W_OK) != 0)
        return Reason(Code::NoWritePermission);
    const QByteArray folder = folderBytes(native);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return Reason(Code::NoFolderPermission);
    return {};
}

bool CompoundFileSession::parse(std::shared_ptr<ByteSource> source)
{
    char start[8] = {};
    const std::int64_t wanted = std::min<std::int64_t>(source->size(), 8);
    const bool signature =
        source->readAt(0, start, wanted) == wanted && cfb::hasSignature(QByteArrayView(start, qsizetype(wanted)));
    if (!signature) {
        notCompound_ = true;
        return fail(Reason(Code::NotCompound));
    }
    QString why;
    file_ = cfb::CompoundFile::parse(std::move(source), &why);
    if (!file_)
        return fail(Reason(Code::DamagedCompound, {refusal::text(why)}));
    return true;
}

bool CompoundFileSession::openForReading(const QString& path)
{
    close();
    reason_ = {};
    notCompound_ = false;
    // The path as given (a link is followed by the open itself): resolving
    // it first would cost a call for each folder of it.
    struct stat st {};
    const int fd = openRegular(nativepath::toBytes(path), &st);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR || path.isEmpty();
        return fail(missing ? Reason(Code::NoSuchFile) : errnoReason(Code::CannotOpen));
    }
    auto source = std::make_shared<FileByteSource>();
    source->adopt(fd, std::int64_t(st.st_size));
    source->keepHead(kKeptHead);
    if (!parse(std::move(source))) {
        close();
        return false;
    }
    path_ = path;
    return true;
}

bool CompoundFileSession::openForWriting(const QString& path)
{
    close();
    reason_ = {};
    notCompound_ = false;
    // A symbolic link stands for its target: that is the file rewritten.
    const QString canonical = nativepath::canonical(path);
    if (canonical.isEmpty())
        return fail(Reason(Code::NoSuchFile));
    path_ = canonical;
    fd_ = openRegular(nativepath::toBytes(canonical), &opened_);
    if (fd_ < 0) {
        reason_ = errnoReason(Code::CannotOpen);
        close();
        return false;
    }
    Reason why = refusal(opened_);
    if (why.isEmpty() && lockedByAnotherProgram(fd_, canonical, true))
        why = Reason(Code::LockedByAnotherProgram);
    if (!why.isEmpty()) {
        close();
        return fail(why);
    }
    // Read piece by piece like any file, every piece noted.
    noted_ = std::make_unique<Noted>();
    noted_->source = std::make_shared<NotingSource>(sourceOver(fd_, std::int64_t(opened_.st_size), true));
    if (!parse(noted_->source)) {
        close();
        return false;
    }
    return true;
}

void CompoundFileSession::report(std::int64_t done, std::int64_t total)
{
    if (progress_)
        progress_(done, total);
}

bool CompoundFileSession::save(const QMap<int, QByteArray>& streams, const ContentCheck& check)
{
    leftoversKept_ = {};
    const bool saved = saveStreams(streams, check);
    // What an interrupted save left and this one kept is said once, with
    // the refusal or after the save.
    if (!saved)
        reason_ = refusal::joined(reason_, leftoversKept_);
    return saved;
}

// What one save carries from step to step.
struct CompoundFileSession::Save {
    Save(const QMap<int, QByteArray>& streams, const ContentCheck& check, const QString& path)
        : streams(streams), check(check), out(path)
    {
    }
    // Whether another process holds the original open for writing, where no
    // lease tells it.
    bool heldForWriting() { return writers && writers->heldForWriting(); }

    const QMap<int, QByteArray>& streams;
    const ContentCheck& check;
    QByteArray native;     // the document's name
    std::int64_t size = 0; // the original's, as it was opened
    // A read lease on the original for the whole save, where one is granted;
    // where none is, the looks at the processes that stand for it.
    ReadLease lease;
    bool leased = false;
    std::optional<readlease::WriterLook> writers;
    // The progress: `done` of `work`, told by `step` after each piece.
    std::int64_t work = 0;
    std::int64_t done = 0;
    Step step;
    // Set when another program asked to open the original for writing.
    bool wanted = false;
    // Without a lease: the digest of the copy, which the original must still
    // give at the looks before and after the exchange.
    std::optional<std::uint64_t> copied;
    // Why the new file did not stay, or stayed with a word to say, once the
    // exchange came.
    Reason refused;
    bool newAtTemporaryName = false; // the new file, written to meanwhile, kept under that name
    bool openedAtRemoval = false;    // an open for writing of the original came as it went
    bool heldElsewhere = false;      // without a lease: another process held the original open for writing
    // What this save writes, recorded for the next one while it runs, and
    // what earlier saves, killed, recorded of what they left.
    LeftoverRecords records;
    // The new file: the temporary file beside the original, and its putting
    // in place. Last, so that it goes first.
    ReplacingFile out;
};

bool CompoundFileSession::saveStreams(const QMap<int, QByteArray>& streams, const ContentCheck& check)
{
    replaced_ = false;
    if (!isWritable())
        return fail(Reason(Code::NotOpenForWriting));
    if (streams.isEmpty())
        return true;
    Save save(streams, check, path_);
    if (!holdOriginal(save))
        return false;
    countWork(save);
    if (!createTemporary(save) || !copyOriginal(save) || !writeStreams(save))
        return false;
    const bool committed = save.out.commit([&] { return lastLook(save); });
    return finishSave(save, committed);
}

bool CompoundFileSession::holdOriginal(Save& save)
{
    // A read lease on the original for the whole save, where the system
    // grants one: no other program can then open it for writing (one that
    // tries waits, and the save gives the file back to it at once), so it
    // cannot change under the save and is read only once, by the copy. One
    // that holds it open for writing already is not to be cut off.
    const ReadLease::Outcome leasing = calls_->takeLease(save.lease, fd_);
    if (leasing == ReadLease::Outcome::Busy)
        return fail(kOpenForWriting);
    save.leased = leasing == ReadLease::Outcome::Held;
    // Where none can be had, what it would have told is looked up among the
    // processes this one may see: here, and again just before the original
    // goes.
    if (!save.leased)
        save.writers.emplace(fd_, census_.get());
    if (save.heldForWriting())
        return fail(kOpenForWriting);

    // The file must still be the one read, and still be ours to change.
    save.native = nativepath::toBytes(path_);
    struct stat now {};
    if (::stat(save.native.constData(), &now) != 0)
        return fail(errnoReason(Code::FileGone));
    if (!unchanged(now, opened_))
        return fail(kChangedMeanwhile);
    if (Reason why = refusal(now); !why.isEmpty())
        return fail(why);
    if (lockedByAnotherProgram(fd_, path_, false))
        return fail(Reason(Code::LockedByAnotherProgram));
    save.size = std::int64_t(opened_.st_size);
    return true;
}

std::int64_t CompoundFileSession::walkOf(const Save& save, int i) const
{
    const cfb::DirectoryEntry& e = file_->entries()[i];
    return e.type == cfb::EntryType::Stream && !save.streams.contains(i)
               ? std::int64_t(std::min<std::uint64_t>(e.size, std::uint64_t(save.size)))
               : 0;
}

void CompoundFileSession::countWork(Save& save)
{
    // The layouts of the other streams are walked twice, in the copy and in
    // the new file: counted by their lengths (within the file's), so that
    // the progress, and the look at the lease with it, go on through them.
    std::int64_t walks = 0;
    for (int i = 1; i < file_->entries().size(); ++i)
        walks += 2 * walkOf(save, i);
    // The copy; without a lease also the digests of the original before and
    // after the exchange, to be compared with the copy's.
    save.work = (save.leased ? 1 : 3) * std::max<std::int64_t>(save.size, 1) + walks;
    save.step = [this, &save](std::int64_t n) {
        save.done += n;
        report(std::min(save.done, save.work), save.work);
        save.wanted = save.wanted || (save.leased && !save.lease.intact());
        return !save.wanted;
    };
    report(0, save.work);
}

bool CompoundFileSession::createTemporary(Save& save)
{
    // The routine that replaces every file keeps the original's owner, mode
    // and extended attributes (read from the descriptor held since the open)
    // and flushes the new file and the folder; the checks of this writer run
    // as its last step before the replacement.
    ReplacingFile& out = save.out;
    out.keepAttributesOf(fd_);
    // What a save killed while it ran left at its temporary name: it goes
    // when it holds nothing the document does not, else it is kept under a
    // name that says so.
    out.settleLeftoversWith([this, &save](int left, const QByteArray& name) {
        struct stat st {};
        if (::fstat(left, &st) != 0)
            return;
        if (holdsNothingNew(left, fd_, save.records.of(st))) {
            ::unlink(name.constData());
            save.records.forget(st);
            return;
        }
        const std::optional<QByteArray> kept = keepBeside(name, save.native, kInterruptedSave);
        if (!kept)
            return;
        save.records.forget(st);
        leftoversKept_ = refusal::joined(
            leftoversKept_, Reason(Code::InterruptedSaveKept, {refusal::text(nativepath::fromBytes(*kept))}));
    });
    out.renameWith([this, &save](const QByteArray& from, const QByteArray& to) { return exchange(save, from, to); });
    if (!out.open())
        return fail(Reason(Code::CannotCreateTemporary, {refusal::text(out.errorString())}));
    return true;
}

bool CompoundFileSession::copyOriginal(Save& save)
{
    // The copy (the original read once), checked against every piece the
    // open read of it; without a lease, with its digest for the looks at the
    // original before and after the exchange.
    const int temp = save.out.handle();
    if (!copyFile(fd_, temp, save.size, save.step, save.leased ? nullptr : &save.copied))
        return fail(save.wanted ? kOpenForWriting : errnoReason(Code::CannotWriteTemporary));
    for (const NotingSource::Read& r : noted_->source->reads()) {
        QByteArray piece(qsizetype(r.length), '\0');
        if (!descriptorio::readAt(temp, piece.data(), r.length, r.offset)
            || digestOf(piece.constData(), std::size_t(r.length)) != r.digest)
            return fail(kChangedMeanwhile);
    }
    return true;
}

bool CompoundFileSession::writeStreams(Save& save)
{
    // The new streams, over the copy.
    const int temp = save.out.handle();
    const QMap<int, QByteArray>& streams = save.streams;
    QString why;
    auto model = cfb::CompoundFile::parseForWriting(sourceOver(temp, save.size, false), &why);
    if (!model)
        return fail(kChangedMeanwhile);
    // How every other stream lies in the file, to be found the same after.
    std::unordered_map<int, std::uint64_t> layouts;
    for (int i = 1; i < model->entries().size(); ++i) {
        if (model->entries()[i].type != cfb::EntryType::Stream || streams.contains(i))
            continue;
        // Progress and a look at the lease between streams, so that a file
        // of long streams neither keeps the window unpainted nor a waiting
        // program waiting while they are walked.
        if (i < file_->entries().size() && !save.step(walkOf(save, i)))
            return fail(kOpenForWriting);
        // A stream that cannot be read whole (its chain broken or leaving
        // the file) could not be told unchanged afterwards: such a damaged
        // file is not rewritten.
        const auto pieces = model->streamPieces(i, &why);
        const bool inFile = pieces && std::all_of(pieces->begin(), pieces->end(), [&](const cfb::CompoundFile::Piece& p) {
            return p.offset <= model->size() && p.length <= model->size() - p.offset;
        });
        if (!inFile)
            return fail(Reason(Code::DamagedStream, {refusal::name(model->entries()[i].name),
                                                     pieces ? Reason(Code::StreamRunsPastEnd) : refusal::text(why)}));
        layouts[i] = digestOf(reinterpret_cast<const char*>(pieces->data()),
                              pieces->size() * sizeof(cfb::CompoundFile::Piece));
    }
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        if (!model->writeStream(it.key(), it.value(), &why))
            return fail(Reason(Code::CannotRewriteSet, {refusal::text(why)}));
    }
    const std::vector<cfb::CompoundFile::Change> changes = model->changes();
    // From here on, the temporary file is no copy of the original.
    save.records.keep(temp, opened_, changes, save.size, std::int64_t(model->size()));
    for (const cfb::CompoundFile::Change& c : changes) {
        if (!calls_->writeAt(temp, std::int64_t(c.offset), c.bytes))
            return fail(errnoReason(Code::CannotWriteTemporary));
    }
    if (model->size() != std::uint64_t(save.size) && ::ftruncate(temp, off_t(model->size())) != 0)
        return fail(errnoReason(Code::CannotWriteTemporary));
    for (const cfb::CompoundFile::Change& c : changes) {
        if (calls_->readBack(temp, std::int64_t(c.offset), c.bytes.size()) != c.bytes)
            return fail(Reason(Code::TemporaryReadsBackWrong));
    }
    // The model read the copy through a descriptor of its own, opened for
    // writing: while one stays open, no lease can be taken on the new file.
    model.reset();
    const auto walked = [&](int i) {
        return i < file_->entries().size() ? save.step(walkOf(save, i)) : save.step(0);
    };
    return verify(temp, streams, changes, layouts, save.check, walked);
}

QString CompoundFileSession::lastLook(Save& save)
{
    calls_->beforeLastLook();
    // Another program may have saved the file while this one was being
    // built: looked at once more before the replacement, which then checks
    // the original it displaces.
    struct stat last {};
    if (save.leased && (save.wanted || !save.lease.intact()))
        save.refused = kOpenForWriting;
    else if (::stat(save.native.constData(), &last) != 0)
        save.refused = errnoReason(Code::FileGone);
    else if (!unchanged(last, opened_))
        save.refused = kChangedMeanwhile;
    // Without a lease its bytes too: a write in the same tick of the clock
    // leaves its times as they were. Checked before the exchange as well as
    // after, so that the new file seldom shows at the name only to be taken
    // back.
    else if (!save.leased && digestFile(fd_, save.size, save.step) != save.copied)
        save.refused = kChangedMeanwhile;
    else if (save.heldForWriting())
        save.refused = kOpenForWriting;
    return refusal::englishText(save.refused);
}

bool CompoundFileSession::exchange(Save& save, const QByteArray& from, const QByteArray& to)
{
    NewFileWatch fresh(from);
    calls_->watchingNewFile(fresh.descriptor());
    bool exchanged = false;
    if (!calls_->replace(from, to, &exchanged))
        return false;
    if (!exchanged)
        return true;
    // `from` now names the original. Had another program written to it
    // since it was copied, asked to (breaking the lease), or put another
    // file at its name since the last look, it goes back.
    if (displacedUnchanged(save, from)) {
        ::unlink(from.constData());
        // A program whose open of the original was under way at the
        // exchange, and asked for writing only now, writes into a file
        // without a name: said, as nothing can keep it now.
        save.openedAtRemoval = save.leased && !save.lease.intact();
        return true;
    }
    return putBack(save, from, to, fresh.writtenTo());
}

bool CompoundFileSession::displacedUnchanged(Save& save, const QByteArray& from)
{
    // Its size and modification time are looked at first: a change they
    // show sends it back at once, so the new file stands at the name for as
    // short a time as possible; without a lease its bytes are read only when
    // they show none, and then its times once more.
    struct stat displaced {};
    struct stat held {};
    const bool same = ::lstat(from.constData(), &displaced) == 0 && displaced.st_dev == opened_.st_dev
                      && displaced.st_ino == opened_.st_ino && ::fstat(fd_, &held) == 0
                      && held.st_size == opened_.st_size && held.st_mtim.tv_sec == opened_.st_mtim.tv_sec
                      && held.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
    if (save.leased) {
        save.wanted = save.wanted || !save.lease.intact();
        return same && !save.wanted;
    }
    if (!same || digestFile(fd_, save.size, save.step) != save.copied)
        return false;
    struct stat after {};
    const bool keep = ::fstat(fd_, &after) == 0 && unchanged(after, held) && ::lstat(from.constData(), &displaced) == 0
                      && displaced.st_dev == opened_.st_dev && displaced.st_ino == opened_.st_ino;
    // A program that holds it open for writing would write into a file
    // without a name once it goes.
    save.heldElsewhere = keep && save.heldForWriting();
    return keep && !save.heldElsewhere;
}

bool CompoundFileSession::putBack(Save& save, const QByteArray& from, const QByteArray& to, bool newWrittenTo)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        // The new file stays in place; the other program's file is kept
        // under the temporary name rather than lost.
        save.refused = Reason(Code::ChangedWhileSaved, {refusal::text(nativepath::fromBytes(from))});
        return true;
    }
    // The original is back at its name: a program waiting to write it goes
    // on there.
    save.lease.release();
    save.refused = save.wanted || save.heldElsewhere ? kOpenForWriting : kChangedMeanwhile;
    // What another program wrote into the new file while it stood at the
    // name is kept beside the original, never removed with it.
    if (newWrittenTo) {
        const std::optional<QByteArray> kept = keepBeside(from, to);
        save.refused = refusal::joined(
            save.refused, Reason(Code::NewVersionKept, {refusal::text(nativepath::fromBytes(kept.value_or(from)))}));
        if (!kept) {
            save.newAtTemporaryName = true;
            return true; // the temporary name stays
        }
    }
    errno = EAGAIN;
    return false;
}

bool CompoundFileSession::finishSave(Save& save, bool committed)
{
    if (!committed)
        return fail(save.refused.isEmpty() ? Reason(Code::CannotReplace, {refusal::text(save.out.errorString())})
                                           : save.refused);
    // Released before the descriptor it is taken on is closed.
    save.lease.release();
    if (save.newAtTemporaryName) {
        // The original went back, the new file kept under its temporary name.
        const Reason keep = save.refused;
        close();
        return fail(keep);
    }
    replaced_ = true;
    report(save.work, save.work);
    // Letting the original go gives its room back to the file system, which
    // takes a while for a large file: told done once more after it.
    const auto letGo = [&] {
        close();
        report(save.work, save.work);
    };
    if (!save.refused.isEmpty()) {
        // Replaced, but another program's version could not be put back.
        const Reason keep = save.refused;
        letGo();
        return fail(keep);
    }
    if (save.openedAtRemoval) {
        letGo();
        return fail(Reason(Code::SavedButOpenedMeanwhile));
    }

    // Go on with the new file, as if it had just been opened.
    const QString keepPath = path_;
    if (!openForWriting(keepPath)) {
        Reason reason = reason_;
        close();
        reason_ = Reason(Code::SavedButNotReopened, {std::move(reason)});
    }
    report(save.work, save.work);
    return true;
}

bool CompoundFileSession::verify(int temp, const QMap<int, QByteArray>& streams,
                                 const std::vector<cfb::CompoundFile::Change>& changes,
                                 const std::unordered_map<int, std::uint64_t>& layouts, const ContentCheck& check,
                                 const std::function<bool(int index)>& walked)
{
    struct stat st {};
    if (::fstat(temp, &st) != 0)
        return fail(errnoReason(Code::CannotReadTemporary));
    QString why;
    const auto after = cfb::CompoundFile::parse(sourceOver(temp, std::int64_t(st.st_size), true), &why);
    if (!after)
        return fail(Reason(Code::NewFileUnreadable, {refusal::text(why)}));
    // The header may differ only in the allocation-table counts and lists.
    if (!changes.empty() && changes.front().offset == 0) {
        const QByteArray& before = changes.front().before;
        const QByteArray& now = changes.front().bytes;
        if (before.left(44) != now.left(44) || before.mid(48, 12) != now.mid(48, 12))
            return fail(Reason(Code::NewHeaderDiffers));
    }
    const auto& was = file_->entries();
    const auto& now = after->entries();
    if (was.size() != now.size())
        return fail(Reason(Code::NewDirectoryDiffers));
    // The blocks written, by their place in the file.
    std::unordered_map<std::uint64_t, const cfb::CompoundFile::Change*> written;
    for (const cfb::CompoundFile::Change& c : changes)
        written[c.offset / after->sectorSize()] = &c;
    for (int i = 0; i < was.size(); ++i) {
        // Start sector (116) and size (120) may change for the rewritten
        // streams and the root entry (the mini stream); nothing else may.
        const bool moves = i == 0 || streams.contains(i);
        const qsizetype compare = moves ? 116 : 128;
        if (was[i].raw.left(compare) != now[i].raw.left(compare))
            return fail(Reason(Code::NewDirectoryEntryDiffers, {refusal::text(QString::number(i))}));
        if (was[i].type != cfb::EntryType::Stream)
            continue;
        if (!walked(i))
            return fail(kOpenForWriting);
        if (streams.contains(i)) {
            const auto content = after->readStream(i);
            if (!content || *content != streams[i])
                return fail(Reason(Code::RewrittenSetUnreadable));
            if (Reason problem = check(i, *content); !problem.isEmpty())
                return fail(problem);
            continue;
        }
        // Any other stream lies where it lay, and the bytes of it that share
        // a written block are those it had.
        const auto pieces = after->streamPieces(i);
        const auto layout = layouts.find(i);
        const bool sameLayout =
            pieces && layout != layouts.end()
            && digestOf(reinterpret_cast<const char*>(pieces->data()),
                        pieces->size() * sizeof(cfb::CompoundFile::Piece))
                   == layout->second;
        if (!sameLayout)
            return fail(Reason(Code::StreamWouldChange, {refusal::name(was[i].name)}));
        for (const cfb::CompoundFile::Piece& p : *pieces) {
            const auto block = written.find(p.offset / after->sectorSize());
            if (block == written.end())
                continue;
            const qsizetype at = qsizetype(p.offset - block->second->offset);
            if (block->second->before.mid(at, qsizetype(p.length)) != block->second->bytes.mid(at, qsizetype(p.length)))
                return fail(Reason(Code::StreamWouldChange, {refusal::name(was[i].name)}));
        }
    }
    return true;
}
