#include "platform/file_loader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileloader {

LoadResult loadWholeFile(const QString& path, std::int64_t sizeCap)
{
    LoadResult result;
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.status = (errno == ENOENT || errno == ENOTDIR || errno == ENXIO)
                            ? LoadStatus::NotRegular
                            : LoadStatus::OpenFailed;
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.status = LoadStatus::NotRegular;
        return result;
    }
    result.size = st.st_size;
    if (st.st_size <= 0) {
        ::close(fd);
        result.status = LoadStatus::Empty;
        return result;
    }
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
