// How a metadata reader opens the file it reads.
#pragma once

#include "platform/byte_source.h"
#include "readers/reader_context.h"

#include <QString>

// Opens the file at `path` for a reader: a regular file of any size, without
// blocking. False when the file yields no metadata (missing, not a regular
// file, a FIFO or a device, empty, unreadable).
bool openReaderFile(const QString& path, const ReaderContext& ctx, FileByteSource& file);

// Tells ctx.onShortRead once when fewer bytes came from the source than
// its size said ("Error reading file ...").
void tellShortRead(const ByteSource& source, const QString& path, const ReaderContext& ctx);
