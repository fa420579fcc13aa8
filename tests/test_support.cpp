/*
 * Helpers the tests share for fixtures, files and folders. Most of them take paths as raw bytes,
 * so a name that is not UTF-8 reaches the system unchanged. makeDifficultNamesTree builds its
 * files with writeBytePath over difficultNames, and removeBytePath undoes such a tree, as
 * ByteTree's destructor does for its mkdtemp folder. ScopedProgramFolder swaps VARDOLIN_HOME for
 * as long as it lives, and PrintTo lets GoogleTest show a QString in its failure messages.
 */
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/native_path.h"

namespace testsupport {

bool underCi()
{
    // The comparison ignores case, so "TRUE" or "True" count as well; an unset variable gives an
    // empty text and so false.
    return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString fixturePath(const QString& relative)
{
    return QStringLiteral(VARDOLIN_FIXTURES) + QLatin1Char('/') + relative;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList filesUnder(const QString& root)
{
    QStringList names;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    // The folder is made first; if that fails, the open below fails and the call returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

std::optional<QByteArray> readBytePath(const QByteArray& path)
{
    // The bytes go to fopen as they are, never converted through QString, so a name that is not
    // UTF-8 opens the file it names.
    std::FILE* f = std::fopen(path.constData(), "rb");
    if (!f)
        return std::nullopt;
    QByteArray content;
    char buffer[4096];
    // Reads in 4096-byte pieces until fread gives zero, at the end of the file or on an error.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        content.append(buffer, qsizetype(n));
    std::fclose(f);
    return content;
}

QList<QByteArray> namesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool writeBytePath(const QByteArray& path, const QByteArray& bytes)
{
    // Makes each leading folder in turn: for "/t/a/b/f" the slashes at 2, 4 and 6 give "/t",
    // "/t/a" and "/t/a/b". The search starts at 1, so the leading slash of an absolute path never
    // gives an empty name. mkdir errors, such as a folder already there, are ignored; fopen fails
    // if a folder is really missing.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0777);
    std::FILE* f = std::fopen(path.constData(), "wb");
    if (!f)
        return false;
    const bool whole = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), f) == std::size_t(bytes.size());
    // The file is closed even after a short write, and a close that fails counts as a failure.
    return std::fclose(f) == 0 && whole;
}

const QList<QByteArray>& difficultNames()
{
    static const QList<QByteArray> names{
        QByteArray("caf"),
        QByteArray("caf\xe9"),
        QByteArray("caf\xef\xbf\xbd"),
        QByteArray("ann\xc3"),
        QByteArray("line\nfeed"),
    };
    return names;
}

bool makeDifficultNamesTree(const QByteArray& root, const QByteArray& suffix,
                            const std::function<QByteArray(const QByteArray& name)>& content)
{
    const auto fill = [&](const QByteArray& folder) {
        // A folder that already exists is accepted, so root may be the test's own folder.
        if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        for (const QByteArray& name : difficultNames()) {
            const QByteArray file = name + suffix;
            // Without content, each file holds its own name with the suffix, so its size equals
            // that name's byte count.
            if (!writeBytePath(folder + '/' + file, content ? content(file) : file))
                return false;
        }
        return true;
    };
    const QByteArray inner = root + '/' + kNonUtf8Folder;
    // "sub" must be new: unlike the two filled folders, making it fails when it already exists.
    if (!fill(root) || !fill(inner) || ::mkdir((inner + "/sub").constData(), 0755) != 0)
        return false;
    const QByteArray last = "in-sub" + suffix;
    return writeBytePath(inner + "/sub/" + last, content ? content(last) : last);
}

ByteTree::ByteTree()
{
    // mkdtemp replaces the XXXXXX in place; on failure root_ stays empty and the destructor
    // removes nothing.
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/vardolin-bytes-XXXXXX";
    if (::mkdtemp(pattern.data()))
        root_ = pattern;
}

ByteTree::~ByteTree()
{
    if (!root_.isEmpty())
        removeBytePath(root_);
}

QString ByteTree::path() const
{
    return nativepath::fromBytes(root_);
}

QString ByteTree::path(const QByteArray& relative) const
{
    return nativepath::fromBytes(root_ + '/' + relative);
}

void removeBytePath(const QByteArray& path)
{
    struct stat st {};
    // lstat rather than stat, so a symbolic link is unlinked itself and its target is never walked
    // into.
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* dir = ::opendir(path.constData())) {
            // The names are gathered and the folder is closed before any of them is removed, so
            // nothing is removed while readdir is still reading this folder.
            QList<QByteArray> names;
            while (const dirent* d = ::readdir(dir)) {
                const QByteArray name(d->d_name);
                if (name != "." && name != "..")
                    names << name;
            }
            ::closedir(dir);
            for (const QByteArray& name : names)
                removeBytePath(path + '/' + name);
        }
        ::rmdir(path.constData());
        return;
    }
    ::unlink(path.constData());
}

ScopedProgramFolder::ScopedProgramFolder()
    : previous_(qgetenv("VARDOLIN_HOME"))
{
    qputenv("VARDOLIN_HOME", dir_.path().toLocal8Bit());
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    qputenv("VARDOLIN_HOME", previous_);
}

bool linkShortFile(const QByteArray& link)
{
    for (const char* target : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        struct stat st {};
        // Each candidate must exist and be a regular file by its stat; without /sys both are
        // skipped.
        if (::stat(target, &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QFile f(QString::fromLatin1(target));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const qint64 given = f.readAll().size();
        // Linked only when the read gave some bytes but fewer than the size stat reports; the
        // first candidate that does so is used.
        if (given > 0 && given < st.st_size)
            return ::symlink(target, link.constData()) == 0;
    }
    return false;
}

namespace {
QString boxText(const QString& heading, const QString& file, const QString& reason)
{
    // The lines are joined with CRLF; an empty reason adds no third line.
    QString text = heading + QStringLiteral("\r\n") + file;
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return text;
}
} // namespace

QString failedWriteMessage(const QString& file, const QString& reason)
{
    return boxText(QStringLiteral("The settings could not be saved; the file is unchanged:"), file, reason);
}

QString failedMakeMessage(const QString& file, const QString& reason)
{
    return boxText(QStringLiteral("The settings file could not be made:"), file, reason);
}

} // namespace testsupport

void PrintTo(const QString& text, std::ostream* os)
{
    std::string shown = "\"";
    // Works on the UTF-8 bytes, so characters outside ASCII pass through unchanged and only the
    // five listed ones are escaped.
    for (const char c : text.toStdString()) {
        switch (c) {
        case '\r': shown += "\\r"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '"': shown += "\\\""; break;
        case '\\': shown += "\\\\"; break;
        default: shown += c;
        }
    }
    *os << shown << '"';
}
