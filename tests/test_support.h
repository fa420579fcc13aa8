// Small helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>

namespace testsupport {

// Whether the tests run under CI (the environment's CI is "true"), where the
// set-up (scripts/setup.sh) has installed every outside tool a test compares with.
bool underCi();

// Path of a file under tests/fixtures/.
QString fixturePath(const QString& relative);

// Whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// Writes bytes to a file, creating its folder; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);

// The content of the file named by exactly these bytes (a name that need not
// be UTF-8); no value when there is no such file.
std::optional<QByteArray> readBytePath(const QByteArray& path);

// Writes a file named by exactly these bytes, its missing folders made; false
// on failure.
bool writeBytePath(const QByteArray& path, const QByteArray& bytes);

// The names in the folder named by these bytes, by their bytes, sorted
// ("." and ".." left out); empty when it cannot be read.
QList<QByteArray> namesIn(const QByteArray& folder);

// The names every path is tried on: a plain name, the same name with a stray
// Latin-1 byte at its end, with a real U+FFFD, a two-byte letter cut short,
// and a name holding a line feed. No two of them may ever be taken for each other.
const QList<QByteArray>& difficultNames();

// The folder whose own name is not UTF-8 ("Ann" + Latin-1 e-acute + "e").
inline const QByteArray kNonUtf8Folder = QByteArray("Ann\xe9" "e");

// Under the folder `root` (bytes), one file per difficult name with `suffix`
// appended, holding its own name's bytes (so a test can tell which file an
// action reached), and the folder kNonUtf8Folder holding the same files and a
// sub-folder "sub" with one file "in-sub" + suffix. `content`, when given,
// gives each file's bytes from its name instead. False when anything fails.
bool makeDifficultNamesTree(const QByteArray& root, const QByteArray& suffix = {},
                            const std::function<QByteArray(const QByteArray& name)>& content = {});

// Makes at `link` (bytes) a file that gives fewer bytes than its size says,
// as a file cut while it is read does: a symbolic link to a file of the
// kernel's that says it holds a page and gives a few bytes. False when the
// system offers none (no /sys) or the link cannot be made.
bool linkShortFile(const QByteArray& link);

// A temporary folder named and removed by its bytes, so that it can hold
// names that are not UTF-8 (QTemporaryDir cannot remove those).
class ByteTree {
public:
    ByteTree();
    ~ByteTree();
    ByteTree(const ByteTree&) = delete;
    ByteTree& operator=(const ByteTree&) = delete;
    // The folder's bytes, and the same as a path text (platform/native_path.h).
    QByteArray root() const { return root_; }
    QString path() const;
    // A path under the folder, from the bytes relative to it.
    QString path(const QByteArray& relative) const;

private:
    QByteArray root_;
};

// Removes a file or a folder with everything under it, by its bytes.
void removeBytePath(const QByteArray& path);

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

// The box text of a settings file that could not be written: the file named,
// that nothing of it changed, and the system's reason when one is given.
QString failedWriteMessage(const QString& file, const QString& reason = QString());
// The same for a settings file that was never there and could not be made.
QString failedMakeMessage(const QString& file, const QString& reason = QString());

} // namespace testsupport

// GoogleTest shows a text that differs as the text, in quotes, its line
// breaks, tabs, quotes and backslashes escaped, not as the bytes of an object.
void PrintTo(const QString& text, std::ostream* os);

// At the top of a test that compares with an outside tool (a browser, the office
// suite, pdfinfo): when `present` is false the test is skipped, except under CI,
// where a missing tool fails it.
#define VARDOLIN_NEEDS_TOOL(present, what)                                                   \
    do {                                                                                     \
        if (!(present)) {                                                                    \
            if (::testsupport::underCi())                                                    \
                FAIL() << what << " is missing under CI: scripts/setup.sh installs it";      \
            GTEST_SKIP() << what << " is not installed";                                     \
        }                                                                                    \
    } while (false)
