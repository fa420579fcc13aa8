/*
 * Loads files through POSIX descriptors, accepting only non-empty regular files, and reports the
 * outcome as a LoadStatus with the bytes. Both loaders go through openRegularFile, which checks
 * the opened descriptor rather than the path. loadLeadingBytes reads in pieces until a predicate
 * is satisfied or a cap is reached; loadWholeFile reads everything up to a size cap.
 */
#include "platform/file_loader.h"
#include "platform/descriptor_io.h"
#include "platform/native_path.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileloader {

int openRegularFile(const QString& path, LoadStatus& status, std::int64_t& size)
{
    const QByteArray native = nativepath::toBytes(path);
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Missing paths, and ENXIO, are reported as NotRegular, the same as non-regular files; any
        // other error is OpenFailed.
        status = (errno == ENOENT || errno == ENOTDIR || errno == ENXIO) ? LoadStatus::NotRegular
                                                                          : LoadStatus::OpenFailed;
        return -1;
    }
    struct stat st {};
    // The check runs on the opened descriptor, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        status = LoadStatus::NotRegular;
        return -1;
    }
    // The size is reported even when the file is empty.
    size = st.st_size;
    if (st.st_size <= 0) {
        ::close(fd);
        status = LoadStatus::Empty;
        return -1;
    }
    status = LoadStatus::Ok;
    return fd;
}

LoadResult loadLeadingBytes(const QString& path, const std::function<bool(QByteArrayView bytes)>& enough,
                            std::int64_t holdCap)
{
    LoadResult result;
    const int fd = openRegularFile(path, result.status, result.size);
    if (fd < 0)
        return result;
    constexpr qsizetype kPiece = 64 * 1024;
    result.status = LoadStatus::Ok;
    // Reads 64 KiB pieces up to holdCap; with 100 KiB the pieces are 64 and 36 KiB. A holdCap of 0
    // or less reads nothing and still returns Ok.
    while (result.bytes.size() < holdCap) {
        const qsizetype before = result.bytes.size();
        const qsizetype want = qsizetype(std::min<std::int64_t>(kPiece, holdCap - before));
        result.bytes.resize(before + want);
        bool failed = false;
        const qsizetype n = qsizetype(descriptorio::readUpTo(fd, result.bytes.data() + before, want, &failed));
        result.bytes.truncate(before + n);
        // A read error keeps the bytes read so far.
        if (failed)
            result.status = LoadStatus::ShortRead;
        // `enough` is asked only after a non-empty piece, and a short piece is taken as the end of
        // the file.
        if ((n > 0 && enough(result.bytes)) || n < want)
            break;
    }
    ::close(fd);
    return result;
}

LoadResult loadWholeFile(const QString& path, std::int64_t sizeCap)
{
    LoadResult result;
    const int fd = openRegularFile(path, result.status, result.size);
    if (fd < 0)
        return result;
    // An oversized file is rejected before anything is read.
    if (result.size > sizeCap) {
        ::close(fd);
        result.status = LoadStatus::TooLarge;
        return result;
    }
    result.bytes.resize(static_cast<qsizetype>(result.size));
    const std::int64_t got = descriptorio::readUpTo(fd, result.bytes.data(), result.size);
    ::close(fd);
    // A file that shrank after fstat gives ShortRead with the bytes obtained; growth beyond the
    // fstat size is not read.
    if (got < result.size) {
        result.bytes.truncate(static_cast<qsizetype>(got));
        result.status = LoadStatus::ShortRead;
    } else {
        result.status = LoadStatus::Ok;
    }
    return result;
}

} // namespace fileloader
