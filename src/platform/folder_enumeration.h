// The entries of one folder, read with their names as bytes: what the folder
// scan, the folder list and the XML analysis walk.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace folderenum {

struct FolderEntry {
    QByteArray nameBytes;     // the name exactly as the file system holds it
    QString name;             // the name as shown: a byte outside valid UTF-8 is U+FFFD
    bool nameIsExact = true;  // false when the bytes are not valid UTF-8 (the text is lossy)
    QString pathName;         // the name for building paths and telling files apart:
                              // its bytes kept (platform/native_path.h)
    bool isDirectory = false; // a folder, or a symbolic link to one
    bool isSymlink = false;   // the entry itself is a symbolic link
    bool isRegularFile = false; // a regular file (or a link to one): the only kind the readers open
    bool isHidden = false;    // the name starts with "."
    bool isReadOnly = false;  // the owner has no write permission
    bool isCompressed = false; // the file system keeps it compressed
    bool isEncrypted = false;  // the file system keeps it encrypted
    std::int64_t size = 0;    // 0 for anything but regular files
    QDateTime created;        // birth time, else last-write time (UTC)
    QDateTime modified;       // last-write time (UTC)
    QDateTime accessed;       // last-access time as listed, before anything read the file (UTC)
};

struct FolderListing {
    bool ok = false; // false when the folder could not be opened
    QList<FolderEntry> entries; // without "." and ".."
};

// Orders entries by name without regard to case, then by the name's bytes.
bool entryLess(const FolderEntry& a, const FolderEntry& b);

// The path of `name` inside `folder`, with exactly one "/" between (the root stays "/").
QString joinPath(const QString& folder, const QString& name);

// Reads one folder's entries, sorted by entryLess. Symbolic links are stat-ed
// through for their kind, never walked by this call. The program's own working
// files (platform/working_files.h: what a killed save, export or report left
// at a temporary name) are left out of this listing and of every one below.
FolderListing listFolder(const QString& folder);

// The same listing kept to the folders (and links to folders) of `folder`:
// the other entries are skipped without asking the file system about each.
FolderListing listSubfolders(const QString& folder);

// Whether `folder` can be opened for listing (without listing it).
bool canList(const QString& folder);

// The folders whose absolute path, with U+FFFD shown for bytes that are not
// UTF-8, is `shown` (as a folder picker that works on texts gives a path
// back), each as a path that keeps its bytes: the folder of that very text
// when it exists, and every folder whose names only show so. Empty when none
// is found.
QStringList foldersShownAs(const QString& shown);

// Interface the scan uses, so tests can put a fake folder in its place.
class FolderSource {
public:
    virtual ~FolderSource() = default;
    virtual FolderListing list(const QString& folder) const = 0;
};

class SystemFolders final : public FolderSource {
public:
    FolderListing list(const QString& folder) const override { return listFolder(folder); }
};

FolderSource& systemFolders();

} // namespace folderenum
