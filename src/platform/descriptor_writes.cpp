/*
 * Writes a whole buffer through a file descriptor, repeating write or pwrite until every byte is
 * written. An interrupted call is retried, and any other failure returns false.
 */
#include "platform/descriptor_writes.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

namespace descriptorwrites {

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A call that writes zero bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool writeAt(int fd, const char* data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, std::size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        // With pwrite the offset advances along with the data, so the next piece lands right after
        // the last.
        offset += n;
    }
    return true;
}

} // namespace descriptorwrites
