// Writing a file so that a failure never leaves it half-written: the bytes go
// to a temporary file in the same folder, which is renamed over the name only
// once it is whole and on disk. Until then an earlier file of that name stays
// as it was. A symbolic link at the name is replaced by the new file itself;
// the file it points to is never written through.
#pragma once

#include <QString>
#include <QTemporaryFile>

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
    QTemporaryFile temp_;
    QString error_;
};
