// File names are bytes. A name whose bytes are not UTF-8 is carried in a
// QString with every byte that does not belong to a valid UTF-8 sequence
// held as one lone low surrogate (U+DC80 to U+DCFF); such a path reaches the
// file through nativePath(), never through QFile, which would lose the byte.
// Texts shown or written out take shownPath(), where those bytes become U+FFFD.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <optional>

class QFile;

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

// The form a path takes in a settings or list file, which is UTF-8 text made
// of lines: the path itself when it is text without line breaks, else its
// file URL (as fileUrl gives it), whose percent-encoded bytes read back
// exactly. No stored path is ambiguous: every other stored path starts with
// "/" (a text starting with "file://" is stored as a URL too).
QString storedText(const QString& path);
// The path a stored text stands for: a "file://" URL gives its bytes back,
// any other text is the path itself.
QString fromStoredText(const QString& text);

// Facts asked of the file system by the path's bytes (links followed).
bool exists(const QString& path);
// Whether the name is taken, by anything: a link is not followed (one that
// leads nowhere takes its name too).
bool nameTaken(const QString& path);
bool isDirectory(const QString& path);
// Whether the path names a regular file (links followed).
bool isRegularFile(const QString& path);
// The size of a regular file; no value for anything else or a missing file.
std::optional<qint64> regularFileSize(const QString& path);
// The nearest folder at or above `path` that exists; empty when none does (a
// relative path, say).
QString existingFolderAbove(const QString& path);

// Removes the name (a link itself, never what it leads to); false when it
// could not be removed (or was not there).
bool removeFile(const QString& path);
// The absolute form of a path, cleaned as text ("." and ".." resolved, one
// "/" between names); a relative path is taken from the current folder.
QString absoluteClean(const QString& path);

// Opens `file` on the file the path's bytes name (QFile would re-encode
// them): read-only opens never block on a FIFO; a write open creates or
// truncates (NewOnly: only creates, failing when the name exists). False, with
// the file left closed, on failure.
bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

} // namespace nativepath
