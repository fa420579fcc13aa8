// Whole-file reads for the metadata readers: regular files only, opened
// without blocking (a FIFO or a device never hangs the caller), under a size cap.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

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

LoadResult loadWholeFile(const QString& path, std::int64_t sizeCap = kDefaultSizeCap);

} // namespace fileloader
