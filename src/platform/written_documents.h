// The documents the program writes into a folder of its own (the word-processor
// reports), noted in a small record file in that folder, so that clearing out
// old ones never touches a file the user put there or changed since.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace writtendocs {

// The record's name in the folder: hidden, so never taken for a document.
inline const QString kRecordName = QStringLiteral(".vardolin-written");

// Notes that the program has just written `path`, a file in `folder`: its
// name, size, modification time and file number as they are now. False when
// the file or the record cannot be read or written.
bool remember(const QString& folder, const QString& path);

// Moves to the desktop trash each document the record names that is older
// than `keepDays` days at `now` and unchanged since it was written (same size,
// modification time and file number); a hidden name, or one that is not a
// plain ".docx" name of the folder, is never taken from the record. A document
// that is gone or changed (the user saved over it, say) is dropped from the
// record and left alone. Gives the paths that could not be moved.
QStringList removeOld(const QString& folder, int keepDays, const QDateTime& now = QDateTime::currentDateTime());

} // namespace writtendocs
