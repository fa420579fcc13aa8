// Fast search of a byte string in file bytes.
#pragma once

#include <QByteArrayView>
#include <cstring>

// Position of the first occurrence of needle at or after `from`, or -1.
// (glibc's memmem: vectorised, linear in the haystack.)
inline qsizetype findBytes(QByteArrayView data, QByteArrayView needle, qsizetype from = 0)
{
    if (from < 0)
        from = 0;
    if (from > data.size() || needle.size() > data.size() - from)
        return -1;
    if (needle.isEmpty())
        return from;
    const void* hit = ::memmem(data.data() + from, size_t(data.size() - from), needle.data(), size_t(needle.size()));
    return hit ? qsizetype(static_cast<const char*>(hit) - data.data()) : -1;
}
