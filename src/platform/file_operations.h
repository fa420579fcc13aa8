// File operations by the path's bytes (platform/native_path.h): moving files
// to the desktop trash, renaming without ever replacing another file, and
// writing or copying a whole file without ever leaving it half-written.
#pragma once

#include <QByteArray>
#include <QString>

namespace fileops {

// Moves a file to the desktop trash (freedesktop.org): the home trash, or the
// trash of the file's own volume when it lies on another one; the trash's
// folders are made first. A name too long for its record in the trash is
// shortened there (its extension kept) while the record keeps the whole
// original path, so the file is restored under its own name. A bounded number
// of names is tried. False, with the file left where it was, when it cannot be
// moved; nothing is ever deleted permanently instead.
bool moveToTrash(const QString& path, QString* error = nullptr);

// The write of a file's record into the trash (descriptorio::writeAll, which
// leaves errno at the system's reason when it fails): the seam through which
// tests make the disk full. Installs another (nullptr puts the real write
// back) and returns the previous one.
using TrashRecordWrite = bool (*)(int fd, const char* data, qint64 size);
TrashRecordWrite setTrashRecordWrite(TrashRecordWrite write);

// Renames `from` to `to` in one step; fails when `to` exists (also for a
// change of letter case onto another existing file).
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

// Makes a folder and the folders above it that are missing, by the path's
// bytes; false, with the folder that could not be made and the system's
// reason in *error, when it is not there afterwards.
bool makeFolders(const QString& path, QString* error = nullptr);

// Writes `bytes` as the whole file named by the path's bytes, through
// ReplacingFile (platform/replacing_file.h): a failure never leaves a
// half-written file, a file replaced keeps its owner, permissions and
// extended attributes, a new one gets the permissions of any new file, a
// symbolic link at the name is written through to the file it leads to, and a
// read-only or hard-linked file is refused.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies a regular file to `to` the same way (both named by their bytes);
// a copy onto the file itself does nothing and succeeds.
bool copyFileReplacing(const QString& from, const QString& to, QString* error = nullptr);

} // namespace fileops
