#include "platform/native_path.h"

#include <QUrl>

#include <climits>
#include <cstdlib>

namespace nativepath {

namespace {

constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

bool isEscape(QChar c)
{
    return c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape;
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
    QString out;
    out.reserve(bytes.size());
    qsizetype p = 0;
    while (p < bytes.size()) {
        const int n = sequenceLength(bytes, p);
        if (n == 0) {
            out.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[p]))));
            ++p;
        } else {
            out.append(QString::fromUtf8(bytes.constData() + p, n));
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
        if (!isEscape(path[i]))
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
    for (QChar& c : out) {
        if (isEscape(c))
            c = QChar(QChar::ReplacementCharacter);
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
    for (const QChar c : path) {
        if (isEscape(c))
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

} // namespace nativepath
