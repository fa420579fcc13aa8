/*
 * Keeps a text record with one line per written .docx: the file's modification time, size, inode
 * and percent-encoded name as they were at writing. remember() replaces a name's line with the
 * file's present facts, and removeOld() trashes only entries older than the limit whose facts
 * still match. The record is always rewritten whole through fileops::replaceFile. It is read only
 * when it is a regular file of at most 1 MiB, and a record that exists but cannot be read makes
 * both calls do nothing.
 */
#include "platform/written_documents.h"

#include "platform/file_operations.h"
#include "platform/native_path.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>

namespace writtendocs {

namespace {

// A record larger than this is not ours: it is not read, and nothing is removed.
constexpr qint64 kMaxRecordSize = 1 << 20;

// One document: a line "seconds nanoseconds size file-number name", the
// name's bytes percent-encoded.
struct Entry {
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    qint64 size = 0;
    quint64 inode = 0;
    QByteArray name;
};

QByteArray folderBytes(const QString& folder)
{
    QByteArray bytes = nativepath::toBytes(folder);
    // Trailing slashes go so that appending '/' and a name makes no doubled slash inside the path;
    // a lone "/" is kept rather than emptied.
    while (bytes.size() > 1 && bytes.endsWith('/'))
        bytes.chop(1);
    return bytes;
}

QString recordPath(const QString& folder)
{
    return nativepath::fromBytes(folderBytes(folder) + '/' + nativepath::toBytes(kRecordName));
}

// A name the record may hold: a visible .docx file right in the folder.
bool acceptableName(const QByteArray& name)
{
    return !name.isEmpty() && !name.startsWith('.') && !name.contains('/') && !name.contains('\0')
           && name.endsWith(".docx");
}

// The entries of the record; no value when it exists but cannot be read.
std::optional<QList<Entry>> readRecord(const QString& folder)
{
    const QString path = recordPath(folder);
    // A missing record reads as an empty list, not as a failure, so the first remember() creates
    // it.
    if (!nativepath::exists(path))
        return QList<Entry>{};
    const std::optional<qint64> size = nativepath::regularFileSize(path);
    QFile file;
    if (!size || *size > kMaxRecordSize || !nativepath::openFile(file, path, QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit is asked for, so a file that grew after its size was checked is
    // caught by the size test below.
    const QByteArray bytes = file.read(kMaxRecordSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxRecordSize)
        return std::nullopt;
    QList<Entry> entries;
    for (const QByteArray& line : bytes.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        // Lines without exactly five space-separated fields are skipped, such as the empty piece
        // after the final newline; an encoded name holds no spaces.
        if (parts.size() != 5)
            continue;
        Entry e;
        bool ok[4] = {};
        e.seconds = parts[0].toLongLong(&ok[0]);
        e.nanoseconds = parts[1].toLongLong(&ok[1]);
        e.size = parts[2].toLongLong(&ok[2]);
        e.inode = parts[3].toULongLong(&ok[3]);
        e.name = QByteArray::fromPercentEncoding(parts[4]);
        // A line whose numbers do not parse or whose decoded name is not acceptable is dropped,
        // and so vanishes from the record at its next write.
        if (ok[0] && ok[1] && ok[2] && ok[3] && acceptableName(e.name))
            entries << e;
    }
    return entries;
}

bool writeRecord(const QString& folder, const QList<Entry>& entries)
{
    QByteArray bytes;
    for (const Entry& e : entries)
        bytes += QByteArray::number(e.seconds) + ' ' + QByteArray::number(e.nanoseconds) + ' '
                 + QByteArray::number(e.size) + ' ' + QByteArray::number(e.inode) + ' '
                 + e.name.toPercentEncoding() + '\n';
    return fileops::replaceFile(recordPath(folder), bytes);
}

// The facts of a regular file as the record keeps them; no value for anything else.
std::optional<Entry> factsOf(const QByteArray& path, const QByteArray& name)
{
    struct stat st {};
    // lstat does not follow a symbolic link, and a link is not a regular file, so a link is never
    // recorded or trashed.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Entry{qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec), qint64(st.st_size), quint64(st.st_ino), name};
}

bool sameFacts(const Entry& a, const Entry& b)
{
    return a.seconds == b.seconds && a.nanoseconds == b.nanoseconds && a.size == b.size && a.inode == b.inode;
}

} // namespace

bool remember(const QString& folder, const QString& path)
{
    const QByteArray bytes = nativepath::toBytes(path);
    // Only the last name is kept, and its facts are then read from `folder`, not from the path's
    // own folder.
    const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
    if (!acceptableName(name))
        return false;
    const std::optional<Entry> facts = factsOf(folderBytes(folder) + '/' + name, name);
    std::optional<QList<Entry>> entries = readRecord(folder);
    if (!facts || !entries)
        return false;
    // Any earlier line for the same name goes, so each name has a single entry holding the latest
    // facts.
    entries->removeIf([&](const Entry& e) { return e.name == name; });
    entries->append(*facts);
    return writeRecord(folder, *entries);
}

QStringList removeOld(const QString& folder, int keepDays, const QDateTime& now)
{
    QStringList failed;
    const std::optional<QList<Entry>> entries = readRecord(folder);
    if (keepDays <= 0 || !entries || entries->isEmpty())
        return failed;
    // Example: keepDays 30 gives a limit of now minus 2,592,000 seconds; an entry whose recorded
    // modification second is at or after that is kept.
    const qint64 limit = now.toSecsSinceEpoch() - qint64(keepDays) * 24 * 3600;
    const QByteArray base = folderBytes(folder) + '/';
    QList<Entry> kept;
    for (const Entry& e : *entries) {
        const std::optional<Entry> facts = factsOf(base + e.name, e.name);
        // Gone, or no longer as written: the user's now.
        if (!facts || !sameFacts(*facts, e))
            continue;
        if (e.seconds >= limit) {
            kept << e;
            continue;
        }
        const QString path = nativepath::fromBytes(base + e.name);
        // A file that cannot be trashed stays in the record, so a later run tries it again.
        if (!fileops::moveToTrash(path)) {
            failed << path;
            kept << e;
        }
    }
    // The record is rewritten only when an entry was dropped; otherwise the record file is left
    // untouched.
    if (kept.size() != entries->size())
        writeRecord(folder, kept);
    return failed;
}

} // namespace writtendocs
