// File names are bytes. A name whose bytes are not UTF-8 is carried in a
// QString with every byte that does not belong to a valid UTF-8 sequence
// held as one lone low surrogate (U+DC80 to U+DCFF); such a path reaches the
// file through nativePath(), never through QFile, which would lose the byte.
// Texts shown or written out take shownPath(), where those bytes become U+FFFD.
#pragma once

#include <QByteArray>
#include <QString>

namespace nativepath {

// The name's bytes as a path text: UTF-8 decoded, other bytes escaped.
QString fromBytes(const QByteArray& bytes);

// The bytes of a path text: UTF-8, escaped bytes given back as they were.
QByteArray toBytes(const QString& path);

// The path text with its escaped bytes as U+FFFD, for display and documents.
QString shown(const QString& path);

// The absolute path with every link resolved, as a path text; empty when the
// file does not exist.
QString canonical(const QString& path);

// Whether the text holds escaped bytes.
bool hasEscapedBytes(const QString& path);

// The file URL of an absolute path: the real bytes of every name, escaped
// ones included, percent-encoded, so the URL names this very file.
QString fileUrl(const QString& path);

} // namespace nativepath
