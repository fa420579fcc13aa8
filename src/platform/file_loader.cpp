#include "platform/file_loader.h"
#include "platform/native_path.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileloader {

namespace {

// Opens a regular, non-empty file for reading; -1 with `result.status` set
// otherwise. `st` receives the file's facts.
int openRegularFile(const QString& path, LoadResult& result, struct stat& st)
{
    const QByteArray native = nativepath::toBytes(path);
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.status = (errno == ENOENT || errno == ENOTDIR || errno == ENXIO)
                            ? LoadStatus::NotRegular
                            : LoadStatus::OpenFailed;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = LoadStatus::NotRegular;
        return -1;
    }
    result.size = st.st_size;
    if (st.st_size <= 0) {
        ::close(fd);
        result.status = LoadStatus::Empty;
        return -1;
    }
    return fd;
}

} // namespace

LoadResult loadLeadingBytes(const QString& path, const std::function<bool(QByteArrayView bytes)>& enough,
                            std::int64_t holdCap)
{
    LoadResult result;
    struct stat st {};
    const int fd = openRegularFile(path, result, st);
    if (fd < 0)
        return result;
    constexpr qsizetype kPiece = 64 * 1024;
    result.status = LoadStatus::Ok;
    while (result.bytes.size() < holdCap) {
        const qsizetype before = result.bytes.size();
        const qsizetype want = qsizetype(std::min<std::int64_t>(kPiece, holdCap - before));
        result.bytes.resize(before + want);
        const ssize_t n = ::read(fd, result.bytes.data() + before, static_cast<size_t>(want));
        if (n < 0 && errno == EINTR) {
            result.bytes.truncate(before);
            continue;
        }
        result.bytes.truncate(before + (n > 0 ? qsizetype(n) : 0));
        if (n < 0)
            result.status = LoadStatus::ShortRead;
        if (n <= 0 || enough(result.bytes))
            break;
    }
    ::close(fd);
    return result;
}

LoadResult loadWholeFile(const QString& path, std::int64_t sizeCap)
{
    LoadResult result;
    struct stat st {};
    const int fd = openRegularFile(path, result, st);
    if (fd < 0)
        return result;
    if (st.st_size > sizeCap) {
        ::close(fd);
        result.status = LoadStatus::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<qsizetype>(st.st_size));
    std::int64_t got = 0;
    while (got < st.st_size) {
        const ssize_t n = ::read(fd, result.bytes.data() + got, static_cast<size_t>(st.st_size - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got < st.st_size) {
        result.bytes.truncate(static_cast<qsizetype>(got));
        result.status = LoadStatus::ShortRead;
    } else {
        result.status = LoadStatus::Ok;
    }
    return result;
}

} // namespace fileloader
