// Fast search of a byte string in file bytes.
#pragma once

#include <QByteArrayView>
#include <cstring>

// Position of the first occurrence of needle at or after `from`, or -1.
// (memchr for short needles, glibc's memmem otherwise: both vectorised and
// linear in the haystack.)
inline qsizetype findBytes(QByteArrayView data, QByteArrayView needle, qsizetype from = 0)
{
    if (from < 0)
        from = 0;
    if (from > data.size() || needle.size() > data.size() - from)
        return -1;
    if (needle.isEmpty())
        return from;
    if (needle.size() <= 2) {
        // Short needles: memchr to each candidate first byte is faster.
        const char* base = data.data();
        const char* end = base + data.size() - needle.size() + 1;
        for (const char* p = base + from; p < end;) {
            const void* hit = std::memchr(p, needle[0], size_t(end - p));
            if (!hit)
                return -1;
            const char* h = static_cast<const char*>(hit);
            if (needle.size() == 1 || h[1] == needle[1])
                return qsizetype(h - base);
            p = h + 1;
        }
        return -1;
    }
    const void* hit = ::memmem(data.data() + from, size_t(data.size() - from), needle.data(), size_t(needle.size()));
    return hit ? qsizetype(static_cast<const char*>(hit) - data.data()) : -1;
}
