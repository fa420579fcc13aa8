// The copy of a document that a property save is made from, and the digest
// (content_digest.h) by which it later tells the original still holds what
// was copied.
//
// A copy is made as a clone where the file system offers one, else by
// ranges inside the kernel, else through a buffer; the holes of a sparse
// file stay holes (at the file system's own block size), and what is written
// is sent on to the disk as it goes (flush_as_written.h) and flushed whole at
// the end. It holds exactly the first `size` bytes of the original, whatever
// the original holds past them (another program's change, which the save's
// looks at the original see). The digest of a file's first `size` bytes is
// that of its 1 MiB blocks' digests in turn, a block lying in a hole taken as
// the zeros it reads as: the same for a file and for its copy, however the
// copy was made. The work is told in bytes after each piece, through a step
// that may stop it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace sparsecopy {

// Told the bytes done after each piece of a long read or copy; false stops
// it (errno ECANCELED).
using Step = std::function<bool(std::int64_t)>;

// The digest of the first `size` bytes of the file open at `fd`. Nothing when
// they cannot be read, or when the file holds more. With `copyTo`, the data
// of every block read is also written at its place there (the holes left
// holes), so that a file is copied and its digest made in one read: the
// digest is then the copy's. The copy has `size` bytes, and is on the disk.
std::optional<std::uint64_t> digestFile(int fd, std::int64_t size, const Step& step, int copyTo = -1);

// Copies the first `size` bytes of `from` into the empty file `to`: as a
// clone where the file system offers one, else by ranges in the kernel, the
// holes of a sparse file left holes, and what is written sent on to the disk
// as it is written. With `digest`, the digest of the copy (as digestFile
// gives it) is made too: the bytes then go through this process, read once.
// False, errno set, on a failure.
bool copyFile(int from, int to, std::int64_t size, const Step& step, std::optional<std::uint64_t>* digest);

} // namespace sparsecopy
