#include "platform/descriptor_io.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace descriptorio {

namespace {

// Moves up to `size` bytes of `data` by calls of `transfer(data, count,
// offset)`, which moves what it can and says how much as the system calls do:
// goes on after an interruption and after part of the bytes, and stops when
// a call moves nothing (a read at the file's end) or fails, which *failed
// then tells. The count moved.
template <typename Byte, typename Transfer>
qint64 transferUpTo(Byte* data, qint64 size, qint64 offset, bool* failed, Transfer transfer)
{
    qint64 moved = 0;
    bool failure = false;
    while (moved < size) {
        const ssize_t n = transfer(data + moved, std::size_t(size - moved), off_t(offset + moved));
        if (n < 0 && errno == EINTR)
            continue;
        failure = n < 0;
        if (n <= 0)
            break;
        moved += n;
    }
    if (failed != nullptr)
        *failed = failure;
    return moved;
}

// All of `size` bytes, or false.
template <typename Byte, typename Transfer>
bool transferWhole(Byte* data, qint64 size, qint64 offset, Transfer transfer)
{
    return transferUpTo(data, size, offset, nullptr, transfer) >= size;
}

} // namespace

bool writeAll(int fd, const char* data, qint64 size)
{
    return transferWhole(data, size, 0, [fd](const char* from, std::size_t n, off_t) { return ::write(fd, from, n); });
}

bool writeAt(int fd, const char* data, qint64 size, qint64 offset)
{
    return transferWhole(data, size, offset,
                         [fd](const char* from, std::size_t n, off_t at) { return ::pwrite(fd, from, n, at); });
}

bool readAt(int fd, char* into, qint64 size, qint64 offset)
{
    return transferWhole(into, size, offset,
                         [fd](char* to, std::size_t n, off_t at) { return ::pread(fd, to, n, at); });
}

qint64 readUpTo(int fd, char* into, qint64 size, bool* failed)
{
    return transferUpTo(into, size, 0, failed, [fd](char* to, std::size_t n, off_t) { return ::read(fd, to, n); });
}

qint64 readUpToAt(int fd, char* into, qint64 size, qint64 offset, bool* failed)
{
    return transferUpTo(into, size, offset, failed,
                        [fd](char* to, std::size_t n, off_t at) { return ::pread(fd, to, n, at); });
}

} // namespace descriptorio
