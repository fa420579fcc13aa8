// Writes of a whole buffer to an open file descriptor, going on after
// interrupted and partial writes.
#pragma once

#include <QtGlobal>

namespace descriptorwrites {

// Writes all of `size` bytes at the descriptor's position; false on any failure.
bool writeAll(int fd, const char* data, qint64 size);

// Writes all of `size` bytes at `offset`, the position left as it was; false
// on any failure.
bool writeAt(int fd, const char* data, qint64 size, qint64 offset);

} // namespace descriptorwrites
