#include "platform/byte_source.h"

#include "platform/descriptor_io.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t MemoryByteSource::readAt(std::int64_t offset, char* into, std::int64_t n)
{
    if (offset < 0 || n <= 0 || offset >= bytes_.size())
        return 0;
    const std::int64_t count = std::min<std::int64_t>(n, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, size_t(count));
    return count;
}

FileByteSource::~FileByteSource() { close(); }

void FileByteSource::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    short_ = false;
    headRead_ = false;
    head_.clear();
}

void FileByteSource::adopt(int fd, std::int64_t size)
{
    close();
    fd_ = fd;
    size_ = std::max<std::int64_t>(0, size);
}

fileloader::LoadStatus FileByteSource::open(const QString& path)
{
    close();
    fileloader::LoadStatus status = fileloader::LoadStatus::OpenFailed;
    std::int64_t size = 0;
    const int fd = fileloader::openRegularFile(path, status, size);
    if (fd < 0)
        return status;
    adopt(fd, size);
    // A file cut shorter since its size was taken is known as such before a
    // reader looks at its end: its last byte must be there, else the data
    // end where the file now ends.
    char last = 0;
    readAt(size_ - 1, &last, 1);
    return short_ ? fileloader::LoadStatus::ShortRead : fileloader::LoadStatus::Ok;
}

std::int64_t FileByteSource::readAt(std::int64_t offset, char* into, std::int64_t n)
{
    if (fd_ < 0 || offset < 0 || n <= 0 || offset >= size_)
        return 0;
    if (headWanted_ > 0 && !headRead_) {
        headRead_ = true;
        head_.resize(qsizetype(std::min<std::int64_t>(size_, headWanted_)));
        head_.truncate(qsizetype(readFromFile(0, head_.data(), head_.size())));
    }
    // Bytes that lie in the kept head come from there.
    if (offset < head_.size() && n <= head_.size() - offset) {
        std::memcpy(into, head_.constData() + offset, size_t(n));
        return n;
    }
    return readFromFile(offset, into, n);
}

std::int64_t FileByteSource::readFromFile(std::int64_t offset, char* into, std::int64_t n)
{
    if (offset >= size_)
        return 0;
    const std::int64_t want = std::min<std::int64_t>(n, size_ - offset);
    const std::int64_t got = descriptorio::readUpToAt(fd_, into, want, offset);
    if (got < want) {
        // The data end where the bytes stopped, or where the file now ends
        // when it was cut shorter before `offset`; a later read past there
        // returns nothing.
        short_ = true;
        size_ = offset + got;
        struct stat st {};
        if (got == 0 && ::fstat(fd_, &st) == 0 && st.st_size < size_)
            size_ = std::max<std::int64_t>(0, st.st_size);
    }
    return got;
}
