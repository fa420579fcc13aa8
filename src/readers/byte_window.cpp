#include "readers/byte_window.h"

#include "readers/byte_search.h"

#include <algorithm>
#include <cstring>

ByteWindow::ByteWindow(ByteSource& source, qsizetype window)
    : source_(source)
    , size_(qsizetype(source.size()))
    , window_(std::max(window, kFenetreMinimale))
    // Bytes in memory are looked at in place when one window covers them all.
    , inMemory_(source.inMemory().size() <= window_ ? source.inMemory() : QByteArrayView())
{
    if (!inMemory_.isEmpty()) {
        cur_ = inMemory_.data();
        curStart_ = 0;
        curEnd_ = inMemory_.size();
    }
}

ByteWindow::Slot* ByteWindow::holding(qsizetype p, qsizetype end)
{
    for (Slot& s : slots_) {
        if (s.length > 0 && p >= s.start && end <= s.start + s.length)
            return &s;
    }
    return nullptr;
}

ByteWindow::Slot& ByteWindow::fill(qsizetype start)
{
    Slot& s = slots_[0].used <= slots_[1].used ? slots_[0] : slots_[1];
    const qsizetype length = std::max<qsizetype>(0, std::min<qsizetype>(window_, size() - start));
    if (s.bytes.size() < length)
        s.bytes.resize(length);
    s.start = start;
    // A short read ends the data where the bytes stopped.
    s.length = length > 0 ? qsizetype(source_.readAt(start, s.bytes.data(), length)) : 0;
    size_ = qsizetype(source_.size());
    return s;
}

QByteArrayView ByteWindow::viewOf(Slot& s, qsizetype p, qsizetype end)
{
    s.used = ++clock_;
    cur_ = s.bytes.constData();
    curStart_ = s.start;
    curEnd_ = std::min(s.start + s.length, size());
    end = std::min(end, curEnd_);
    if (p < s.start || p >= end)
        return {};
    return QByteArrayView(s.bytes).sliced(p - s.start, end - p);
}

QByteArrayView ByteWindow::ahead(qsizetype p, qsizetype n, bool whole)
{
    if (p < 0 || n <= 0 || p >= size())
        return {};
    const qsizetype end = p + std::min({n, window_, size() - p});
    if (!inMemory_.isEmpty())
        return inMemory_.sliced(p, end - p);
    if (Slot* s = holding(p, whole ? end : p + 1))
        return viewOf(*s, p, end);
    return viewOf(fill(p), p, end);
}

QByteArrayView ByteWindow::before(qsizetype end, qsizetype n)
{
    // A read that comes short lowers the end of the data: the window is then
    // taken again before the new end.
    for (qsizetype known = -1; known != size();) {
        known = size();
        end = std::min(end, known);
        if (end <= 0 || n <= 0)
            return {};
        const qsizetype p = end - std::min({n, window_, end});
        if (!inMemory_.isEmpty())
            return inMemory_.sliced(p, end - p);
        if (Slot* s = holding(end - 1, end))
            return viewOf(*s, std::max(p, s->start), end);
        const QByteArrayView v = viewOf(fill(std::max<qsizetype>(0, end - window_)), p, end);
        if (!v.isEmpty())
            return v;
    }
    return {};
}

char ByteWindow::byteAround(qsizetype p)
{
    if (p < 0 || p >= size())
        return '\0';
    if (Slot* s = holding(p, p + 1))
        return viewOf(*s, p, p + 1)[0];
    // Single bytes are looked at both ways (a number read forwards, blanks
    // trimmed backwards): the window reaches a quarter of itself behind p.
    const QByteArrayView v = viewOf(fill(std::max<qsizetype>(0, p - window_ / 4)), p, p + 1);
    return v.isEmpty() ? '\0' : v[0];
}

qsizetype ByteWindow::find(QByteArrayView needle, qsizetype from, qsizetype end)
{
    if (end < 0 || end > size())
        end = size();
    if (from < 0)
        from = 0;
    const qsizetype m = needle.size();
    qsizetype p = from;
    while (m <= end - p) {
        // What the window at hand holds from p; a whole window from p when
        // that is too short for the needle.
        QByteArrayView v = this->from(p, end - p);
        if (v.size() < m)
            v = span(p, end - p);
        if (v.size() < m)
            return -1;
        const qsizetype hit = findBytes(v, needle);
        if (hit >= 0)
            return p + hit;
        if (v.size() >= end - p)
            return -1;
        // The next look repeats the last m - 1 bytes of this one.
        p += v.size() - (m > 0 ? m - 1 : 0);
    }
    return -1;
}

qsizetype ByteWindow::findByte(char c, qsizetype from, qsizetype end)
{
    return scanForward(from, end, [c](QByteArrayView v) -> qsizetype {
        const void* hit = std::memchr(v.data(), c, size_t(v.size()));
        return hit ? static_cast<const char*>(hit) - v.data() : -1;
    });
}

qsizetype ByteWindow::findByteBefore(char c, qsizetype below, qsizetype from)
{
    from = std::max<qsizetype>(from, 0);
    qsizetype end = std::min(below, size());
    if (!inMemory_.isEmpty()) {
        if (end <= from)
            return -1;
        const void* hit = ::memrchr(inMemory_.data() + from, c, size_t(end - from));
        return hit ? static_cast<const char*>(hit) - inMemory_.data() : -1;
    }
    while (end > from) {
        const QByteArrayView v = before(end, end - from);
        if (v.isEmpty())
            return -1;
        if (const void* hit = ::memrchr(v.data(), c, size_t(v.size())))
            return end - v.size() + (static_cast<const char*>(hit) - v.data());
        end -= v.size();
    }
    return -1;
}

QByteArray ByteWindow::copy(qsizetype p, qsizetype n)
{
    if (p < 0 || n <= 0 || p >= size())
        return {};
    n = std::min(n, size() - p);
    if (!inMemory_.isEmpty())
        return inMemory_.sliced(p, n).toByteArray();
    // Bytes that lie in a window already read come from there.
    if (const Slot* s = holding(p, p + n))
        return QByteArrayView(s->bytes).sliced(p - s->start, n).toByteArray();
    QByteArray out(n, Qt::Uninitialized);
    out.truncate(qsizetype(source_.readAt(p, out.data(), n)));
    size_ = qsizetype(source_.size());
    curEnd_ = std::min(curEnd_, size_);
    return out;
}
