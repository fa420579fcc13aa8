// Whole-file reads for the metadata readers: regular files only, opened
// without blocking (a FIFO or a device never hangs the caller), under a size cap.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

namespace fileloader {

// Files larger than this are not read (1 GiB).
inline constexpr std::int64_t kDefaultSizeCap = std::int64_t(1) << 30;

enum class LoadStatus {
    Ok,          // all bytes read
    ShortRead,   // fewer bytes arrived than the size said; `bytes` holds what came
    NotRegular,  // missing, a folder, a FIFO, a device, a socket
    Empty,       // size 0
    TooLarge,    // over the cap
    OpenFailed,  // permission or other open error
};

struct LoadResult {
    LoadStatus status = LoadStatus::OpenFailed;
    QByteArray bytes;
    std::int64_t size = 0; // size the file system reported
};

// Opens a regular, non-empty file for reading, without blocking: its
// descriptor (the caller closes it) and its size, or -1 with `status` set.
int openRegularFile(const QString& path, LoadStatus& status, std::int64_t& size);

LoadResult loadWholeFile(const QString& path, std::int64_t sizeCap = kDefaultSizeCap);

// The leading bytes of a regular file, read piece by piece as they come:
// after each piece `enough` sees every byte read so far and says whether the
// caller has what it needs. Reading also stops at the end of the file and
// once `holdCap` bytes are held (the file's own size is no reason to stop).
// Ok when reading stopped for one of these reasons; ShortRead after a read
// error, with the bytes that arrived.
LoadResult loadLeadingBytes(const QString& path, const std::function<bool(QByteArrayView bytes)>& enough,
                            std::int64_t holdCap = kDefaultSizeCap);

} // namespace fileloader
