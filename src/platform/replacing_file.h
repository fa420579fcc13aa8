// Writing a file so that a failure never leaves it half-written: the bytes go
// to a temporary file in the same folder, which is renamed over the name only
// once it is whole and on disk. Until then an earlier file of that name stays
// as it was. A symbolic link at the name is replaced by the new file itself;
// the file it points to is never written through.
#pragma once

#include <QByteArray>
#include <QString>
#include <QFile>

class QIODevice;

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    // Removes the temporary file when the new file was not committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file; false when the folder cannot be written.
    bool open();
    // Where the new content is written.
    QIODevice& device() { return temp_; }
    // Writes bytes of the new content; false, with the system's reason in
    // errorString(), when they could not all be written.
    bool write(QByteArrayView bytes);
    bool isOpen() const { return temp_.isOpen(); }
    // Puts the new file in place of the old one; false, with the old file
    // left whole and the temporary file removed, when that fails.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();

    QString path() const { return path_; }
    QString errorString() const { return error_; }

private:
    QString path_;
    QByteArray tempName_; // the temporary file's bytes while it exists
    QFile temp_;
    QString error_;
};

// Small files that must never be left half-written (settings, lists, condition
// sets) whose folder may refuse new files while the files themselves can be
// written (a read-only program folder holding writable settings files, a name
// too long for a temporary name beside it).
namespace wholefile {

// Writes the whole file, named by the path's bytes: through a temporary file
// renamed over it (fileops::replaceFile; an earlier file's permissions kept, a
// link at the name followed to its file); when the folder refuses the
// temporary file or its renaming, in place (rewriteInPlace). False, with the
// file as it was, when neither can be done.
bool write(const QString& path, const QByteArray& bytes);

// Rewrites an existing regular file in place: a longer text first takes its
// room past the old end, then the old bytes are overwritten, the file cut to
// the new length and flushed to disk. A failure at any step puts the old bytes
// back; only a crash in the middle of the overwrite can leave a mix. False for
// a missing, unwritable or special file, which stays as it was.
bool rewriteInPlace(const QString& path, const QByteArray& bytes);

} // namespace wholefile
