// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// Path of a file under tests/fixtures/.
QString fixturePath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes to a file, creating its folder; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// The content of the file named by exactly these bytes (a name that need not
// be UTF-8); no value when there is no such file.
std::optional<QByteArray> readBytePath(const QByteArray& path);

// Writes a file named by exactly these bytes; false on failure.
bool writeBytePath(const QByteArray& path, const QByteArray& bytes);

// Every file under a folder (hidden ones too), relative to it, sorted.
QStringList filesUnder(const QString& root);

// A temporary program folder: VARDOLIN_HOME points at it while the object lives.
class ScopedProgramFolder {
public:
    ScopedProgramFolder();
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

} // namespace testsupport
