#include "platform/descriptor_io.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace descriptorio {

namespace {

// Moves all of `size` bytes of `data` by calls of `transfer(data, count,
// offset)`, which moves what it can and says how much as the system calls do:
// goes on after an interruption and after part of the bytes. False on a
// failure, or when a call moves nothing (a read at the file's end).
template <typename Byte, typename Transfer>
bool transferWhole(Byte* data, qint64 size, qint64 offset, Transfer transfer)
{
    while (size > 0) {
        const ssize_t n = transfer(data, std::size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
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

} // namespace descriptorio
