// Reads and writes through an open file descriptor, going on after
// interrupted and partial transfers: of a whole buffer, or of what arrives.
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

// Reads what arrives, up to `size` bytes into `into`: at the descriptor's
// position, or at `offset` with the position left as it was. Goes on after
// interrupted and partial reads until all of them are there, the file ends or
// a read fails. The count read; *failed, when given, tells whether a read
// failed (errno then says why).
qint64 readUpTo(int fd, char* into, qint64 size, bool* failed = nullptr);
qint64 readUpToAt(int fd, char* into, qint64 size, qint64 offset, bool* failed = nullptr);

} // namespace descriptorio
