// The Macintosh comments of a file or folder: the stream "Comments" as the
// Macintosh file services keep it on NTFS (UTF-16LE text), else the
// freedesktop comment attribute "user.xdg.comment" (UTF-8).
#pragma once

#include "platform/named_streams.h"

#include <QString>
#include <optional>

namespace maccomments {

// At most this many bytes of the stream are read, so at most 127 characters reach a cell.
inline constexpr qsizetype kMaxCommentBytes = 255;

// Decodes the stored bytes: UTF-16 little-endian, exactly as stored (nothing
// looked for or removed at either end), cut to the first 255 bytes; every TAB
// becomes "-".
QString decodeCommentsStream(const QByteArray& bytes);

// Decodes the freedesktop comment (UTF-8), cut to 127 characters; every TAB becomes "-".
QString decodeFreedesktopComment(const QByteArray& bytes);

// The comments of `path`; empty when there are none or they cannot be read.
QString readMacintoshComments(const namedstreams::StreamStore& streams, const QString& path);

// The same, telling apart comments that could not be read at all (nothing)
// from stored bytes that decode to an empty text.
std::optional<QString> readStoredComments(const namedstreams::StreamStore& streams, const QString& path);

} // namespace maccomments
