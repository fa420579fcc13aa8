// Reads and writes of a whole buffer through an open file descriptor, going
// on after interrupted and partial transfers.
#pragma once

#include <QtGlobal>

namespace descriptorio {

// Writes all of `size` bytes at the descriptor's position; false on any failure.
bool writeAll(int fd, const char* data, qint64 size);

// Writes all of `size` bytes at `offset`, the position left as it was; false
// on any failure.
bool writeAt(int fd, const char* data, qint64 size, qint64 offset);

// Reads all of `size` bytes at `offset` into `into`, the position left as it
// was; false on any failure or when the file ends before them.
bool readAt(int fd, char* into, qint64 size, qint64 offset);

} // namespace descriptorio
