// The whole-file read every metadata reader starts with.
#pragma once

#include "readers/reader_context.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The bytes of a regular file, read without blocking and under ctx.sizeCap.
// Nothing when the file yields no metadata (missing, not a regular file, a
// FIFO or a device, empty, too large, unreadable). After a short read
// ctx.onShortRead is told once and the bytes that arrived are returned.
std::optional<QByteArray> loadReaderFile(const QString& path, const ReaderContext& ctx);
