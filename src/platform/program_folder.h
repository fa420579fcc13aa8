// Where Vardolin keeps its settings files, its Language folder and its batch log.
#pragma once

#include <QString>
#include <QStringList>

// The program folder, in this order: the folder named by VARDOLIN_HOME (created when
// missing); the executable's folder when it holds ChoixConfiguration.ini or is writable
// (a portable install, the build tree); otherwise the per-user configuration folder,
// created on first use. Always absolute, without a trailing "/" (except the root).
QString programFolder();

// Why a program folder cannot be used: empty when it is a folder (made now,
// with the folders above it, when missing); otherwise the system's reason it
// could not be made ("Read-only file system").
QString programFolderFailure(const QString& folder);

// The per-user configuration folder, the program folder's last choice:
// under XDG_CONFIG_HOME, else under the home folder, which is HOME or, where
// HOME is not set (a job started by cron, env -i), the user's entry in the
// password database.
QString userConfigFolder();

// The per-user cache folder (where the program keeps what it can make
// again, and the records of its saves): under XDG_CACHE_HOME, else under
// the home folder found as userConfigFolder() finds it.
QString userCacheFolder();

// Folders searched for language files and the user's guide, first match wins:
// the program folder's Language/, then the Language/ beside the executable,
// then the installed data folder's Language/ (each once).
QStringList languageFolders();

// A folder and a name joined with exactly one "/" (the root stays "/").
QString joinPath(const QString& folder, const QString& name);

// Whether two paths name the same folder: compared exactly (Linux names are
// case-sensitive) after folding "//", "." and a trailing "/". An empty path
// names no folder.
bool sameFolder(const QString& a, const QString& b);

// The path of one of Vardolin's own files (a configuration, a condition set, a
// language file) in a folder: the name as given when a file of that exact name exists,
// else the first file whose name matches without regard to case (as it is on disk),
// else the name as given.
QString ownFilePath(const QString& folder, const QString& fileName);
