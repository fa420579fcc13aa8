// The C library's converters, the tests' second opinion on the decoders
// that do not go through Qt's.
#pragma once

#include <QByteArray>
#include <QString>

#include <iconv.h>

#include <optional>

namespace systemiconv {

// Whether the C library converts from the encoding of this name.
inline bool has(const char* encoding)
{
    const iconv_t cd = iconv_open("UTF-16LE", encoding);
    if (cd == iconv_t(-1))
        return false;
    iconv_close(cd);
    return true;
}

// The text of the bytes; nothing when they are not all valid.
inline std::optional<QString> decode(const char* encoding, QByteArray bytes)
{
    const iconv_t cd = iconv_open("UTF-16LE", encoding);
    if (cd == iconv_t(-1))
        return std::nullopt;
    QByteArray out(4 * bytes.size() + 16, Qt::Uninitialized);
    char* in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0)
        return std::nullopt;
    const qsizetype written = out.size() - qsizetype(outLeft);
    return QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
}

} // namespace systemiconv
