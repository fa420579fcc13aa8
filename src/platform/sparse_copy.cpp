#include "platform/sparse_copy.h"

#include "platform/content_digest.h"
#include "platform/descriptor_io.h"
#include "platform/flush_as_written.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sparsecopy {

namespace {

constexpr std::int64_t kChunk = std::int64_t(32) << 20;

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

} // namespace

std::optional<std::uint64_t> digestFile(int fd, std::int64_t size, const Step& step, int copyTo)
{
    constexpr std::int64_t kBlock = std::int64_t(1) << 20;
    static const std::uint64_t zeroBlock = [] {
        const std::vector<char> zeros(std::size_t(kBlock), '\0');
        return contentdigest::of(zeros.data(), zeros.size());
    }();
    std::vector<char> buffer(std::size_t(std::min(size, kBlock)));
    contentdigest::Digest blocks;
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
            digest = contentdigest::of(buffer.data(), std::size_t(n));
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

} // namespace sparsecopy
