#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nativepath {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// Whether the unit at i stands for one byte: a low surrogate of the escape
// range that is not the second half of a pair (a character above U+FFFF whose
// low surrogate falls in that range is text, as U+1F0A0 is).
bool isEscapeAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= kFirstEscape && c <= kLastEscape && !(i > 0 && text[i - 1].isHighSurrogate());
}

// Length of the valid UTF-8 sequence at p (0 when the byte there starts none).
int sequenceLength(const QByteArray& b, qsizetype p)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(b[i]); };
    const unsigned char c = at(p);
    const qsizetype left = b.size() - p;
    const auto cont = [&](qsizetype i) { return i < b.size() && (at(i) & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(p + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(p + 1) || !cont(p + 2))
            return 0;
        const unsigned char d = at(p + 1);
        if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) // overlong, or a surrogate
            return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(p + 1) || !cont(p + 2) || !cont(p + 3))
            return 0;
        const unsigned char d = at(p + 1);
        if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

} // namespace

QString fromBytes(const QByteArray& bytes)
{
    // Most names are valid UTF-8: decoded in one call. Only a leading
    // byte-order mark, which QString::fromUtf8 would drop, needs the walk below.
    bool valid = !bytes.startsWith("\xEF\xBB\xBF");
    for (qsizetype p = 0; valid && p < bytes.size();) {
        if (static_cast<unsigned char>(bytes[p]) < 0x80) {
            ++p;
            continue;
        }
        const int n = sequenceLength(bytes, p);
        valid = n > 0;
        p += n;
    }
    if (valid)
        return QString::fromUtf8(bytes);

    QString out;
    out.reserve(bytes.size());
    qsizetype p = 0;
    while (p < bytes.size()) {
        const int n = sequenceLength(bytes, p);
        if (n == 0) {
            out.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[p]))));
            ++p;
        } else {
            // Decoded here, not by QString::fromUtf8, which drops a byte-order
            // mark: a name may hold one, and it belongs to the name.
            const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[p + i]) & 0x3F; };
            const unsigned char lead = static_cast<unsigned char>(bytes[p]);
            char32_t code = lead;
            if (n == 2)
                code = (char32_t(lead & 0x1F) << 6) | at(1);
            else if (n == 3)
                code = (char32_t(lead & 0x0F) << 12) | (char32_t(at(1)) << 6) | at(2);
            else if (n == 4)
                code = (char32_t(lead & 0x07) << 18) | (char32_t(at(1)) << 12) | (char32_t(at(2)) << 6) | at(3);
            if (code < 0x10000) {
                out.append(QChar(char16_t(code)));
            } else {
                out.append(QChar(QChar::highSurrogate(code)));
                out.append(QChar(QChar::lowSurrogate(code)));
            }
            p += n;
        }
    }
    return out;
}

QByteArray toBytes(const QString& path)
{
    if (!hasEscapedBytes(path))
        return path.toUtf8();
    QByteArray out;
    out.reserve(path.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isEscapeAt(path, i))
            continue;
        out += QStringView(path).sliced(start, i - start).toUtf8();
        out.append(static_cast<char>(path[i].unicode() - 0xDC00));
        start = i + 1;
    }
    out += QStringView(path).sliced(start).toUtf8();
    return out;
}

QString shown(const QString& path)
{
    if (!hasEscapedBytes(path))
        return path;
    QString out = path;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isEscapeAt(path, i))
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    char* resolved = ::realpath(toBytes(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString out = fromBytes(QByteArray(resolved));
    std::free(resolved);
    return out;
}

bool hasEscapedBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isEscapeAt(path, i))
            return true;
    }
    return false;
}

QString fileUrl(const QString& path)
{
    if (!hasEscapedBytes(path))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    return QStringLiteral("file://") + QString::fromLatin1(toBytes(path).toPercentEncoding("/"));
}

QString storedText(const QString& path)
{
    // A text that starts like a stored URL is stored as one too, so that it
    // is never read back as another path; so is one holding a line break,
    // which a settings line cannot carry.
    if (!hasEscapedBytes(path) && !path.startsWith(QLatin1StringView("file://"))
        && !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r')))
        return path;
    return QStringLiteral("file://") + QString::fromLatin1(toBytes(path).toPercentEncoding("/"));
}

QString fromStoredText(const QString& text)
{
    const QLatin1StringView scheme("file://");
    if (!text.startsWith(scheme))
        return text;
    return fromBytes(QByteArray::fromPercentEncoding(QStringView(text).sliced(scheme.size()).toUtf8()));
}

namespace {

bool statPath(const QString& path, struct stat& st)
{
    return !path.isEmpty() && ::stat(toBytes(path).constData(), &st) == 0;
}

} // namespace

bool exists(const QString& path)
{
    struct stat st {};
    return statPath(path, st);
}

bool isDirectory(const QString& path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool nameTaken(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::lstat(toBytes(path).constData(), &st) == 0;
}

bool removeFile(const QString& path)
{
    return !path.isEmpty() && ::unlink(toBytes(path).constData()) == 0;
}

QString absoluteClean(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
}

bool isRegularFile(const QString& path)
{
    return regularFileSize(path).has_value();
}

std::optional<qint64> regularFileSize(const QString& path)
{
    struct stat st {};
    if (!statPath(path, st) || !S_ISREG(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

QString existingFolderAbove(const QString& path)
{
    QString folder = path;
    while (!folder.isEmpty()) {
        if (isDirectory(folder))
            return folder;
        const qsizetype slash = folder.lastIndexOf(u'/');
        if (slash < 0)
            return {};
        folder = slash == 0 ? (folder == u"/" ? QString() : QStringLiteral("/")) : folder.left(slash);
    }
    return {};
}

bool openFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return false;
    int flags = O_CLOEXEC | O_NOCTTY;
    if (mode & QIODevice::WriteOnly)
        flags |= ((mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT
                 | ((mode & QIODevice::Append) ? O_APPEND : O_TRUNC)
                 | ((mode & QIODevice::NewOnly) ? O_EXCL : 0);
    else
        flags |= O_RDONLY | O_NONBLOCK;
    const int fd = ::open(toBytes(path).constData(), flags, 0666);
    if (fd < 0)
        return false;
    if (!(mode & QIODevice::WriteOnly)) {
        // Non-blocking only for the open itself: reads then wait for data.
        const int now = ::fcntl(fd, F_GETFL);
        if (now >= 0)
            ::fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    }
    if (!file.open(fd, mode & ~QIODevice::NewOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace nativepath
