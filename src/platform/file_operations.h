// File operations the window's file actions use: moving files to the desktop
// trash and renaming without ever replacing another file.
#pragma once

#include <QString>

namespace fileops {

// Moves a file to the user's trash (the freedesktop trash, its files/ and info/
// folders made first). False, with the file left where it was, when it cannot
// be moved; nothing is ever deleted permanently instead.
bool moveToTrash(const QString& path, QString* error = nullptr);

// Renames `from` to `to` in one step; fails when `to` exists (also for a
// change of letter case onto another existing file).
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

} // namespace fileops
