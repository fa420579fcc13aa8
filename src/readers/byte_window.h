// What a reader sees of a byte source: views of at most one window's bytes
// at a time, and searches that walk the source window by window (a match
// that straddles two windows is found, since each step overlaps the last by
// the needle's length less one). A reader thus holds at most two windows of
// a file, whatever its size; bytes already in memory are looked at in place.
#pragma once

#include "platform/byte_source.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <cstring>

// Bytes of one window, the most a reader reads from a file at once. A
// reader keeps two windows (one where it scans, one where it looks ahead),
// so it holds at most 2 * kFenetreLecture bytes of a file.
inline constexpr qsizetype kFenetreLecture = 256 * 1024;

// The longest text a reader takes out of a file to work on whole (an
// OpenOffice.org meta block, an XMP packet, a web page's header, a PDF
// object's text); a longer one is cut there. A reader's work on a text takes
// a few times its length, so this bounds a reader's memory.
inline constexpr qsizetype kPlafondTexte = 8 * 1024 * 1024;

// The length of the first n bytes of UTF-8 text cut on a character boundary:
// n, less the start of a sequence the cut would split.
inline qsizetype utf8Boundary(QByteArrayView bytes, qsizetype n)
{
    n = std::min(n, bytes.size());
    if (n >= bytes.size())
        return n;
    // Back over continuation bytes (10xxxxxx) to the byte that starts the
    // character at the cut; at most three of them belong to one character.
    qsizetype k = n;
    while (k > 0 && n - k < 3 && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80)
        --k;
    return (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80 ? n : k;
}

// The smallest window (longer than any keyword a reader searches for).
inline constexpr qsizetype kFenetreMinimale = 64;

class ByteWindow {
public:
    explicit ByteWindow(ByteSource& source, qsizetype window = kFenetreLecture);
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    // The end of the data (lowered when a read comes short).
    qsizetype size() const { return size_; }
    qsizetype window() const { return window_; }

    // The bytes from p on, at most n of them: as many as the window at hand
    // holds from p (a whole window is read from p when none holds p); none
    // outside the data. Valid until the next call.
    QByteArrayView from(qsizetype p, qsizetype n)
    {
        // The window looked at last holds p: most calls end here.
        if (p >= curStart_ && p < curEnd_ && n > 0)
            return QByteArrayView(cur_ + (p - curStart_), std::min(n, curEnd_ - p));
        return ahead(p, n, false);
    }
    // The bytes before `end`, at most n of them, as many as the window at
    // hand holds (a whole window ending at `end` is read when none does).
    QByteArrayView before(qsizetype end, qsizetype n);
    // The n bytes from p whole (n at most one window; fewer only at the end
    // of the data).
    QByteArrayView span(qsizetype p, qsizetype n) { return ahead(p, n, true); }

    // The byte at p; 0 outside the data.
    char at(qsizetype p)
    {
        if (p >= curStart_ && p < curEnd_)
            return cur_[p - curStart_];
        return byteAround(p);
    }
    // Whether the bytes at p are `keyword`.
    bool matches(qsizetype p, QByteArrayView keyword)
    {
        if (p >= curStart_ && keyword.size() <= curEnd_ - p)
            return std::memcmp(cur_ + (p - curStart_), keyword.data(), size_t(keyword.size())) == 0;
        return p >= 0 && keyword.size() <= size() - p && span(p, keyword.size()) == keyword;
    }
    bool startsWith(QByteArrayView keyword) { return matches(0, keyword); }

    // First position s >= from of needle lying whole before `end`
    // (end < 0: the end of the data), or -1.
    qsizetype find(QByteArrayView needle, qsizetype from, qsizetype end = -1);
    // First position in [from, end) of byte c, or -1.
    qsizetype findByte(char c, qsizetype from, qsizetype end = -1);
    // Last position in [from, below) of byte c, or -1.
    qsizetype findByteBefore(char c, qsizetype below, qsizetype from = 0);
    // First position in [from, end) whose byte passes the test, or `end`
    // (end < 0: the end of the data) when none does.
    template <typename Test>
    qsizetype findIf(Test test, qsizetype from, qsizetype end = -1)
    {
        const qsizetype hit = scanForward(from, end, [&test](QByteArrayView v) -> qsizetype {
            for (qsizetype i = 0; i < v.size(); ++i) {
                if (test(v[i]))
                    return i;
            }
            return -1;
        });
        return hit >= 0 ? hit : (end < 0 || end > size() ? size() : end);
    }

    // Last position in [from, end) whose byte passes the test, or -1.
    template <typename Test>
    qsizetype findLastIf(Test test, qsizetype from, qsizetype end)
    {
        if (from < 0)
            from = 0;
        end = end < size() ? end : size();
        while (end > from) {
            const QByteArrayView v = before(end, end - from);
            if (v.isEmpty())
                return -1;
            for (qsizetype i = v.size(); i > 0; --i) {
                if (test(v[i - 1]))
                    return end - v.size() + i - 1;
            }
            end -= v.size();
        }
        return -1;
    }

    // A copy of n bytes from p (fewer at the end of the data), whatever n:
    // the caller bounds it.
    QByteArray copy(qsizetype p, qsizetype n);

private:
    struct Slot {
        QByteArray bytes;
        qsizetype start = 0;
        qsizetype length = 0;
        unsigned used = 0;
    };
    // The bytes from p on, at most n: as many as the window at hand holds
    // from p, or with `whole` all n when it holds fewer (a window is read
    // from p when needed).
    QByteArrayView ahead(qsizetype p, qsizetype n, bool whole);
    // First position in [from, end) where `search` (the index of what it
    // looks for in a view, or -1) finds something, window by window; or -1.
    template <typename Search>
    qsizetype scanForward(qsizetype from, qsizetype end, Search search)
    {
        if (end < 0 || end > size())
            end = size();
        qsizetype p = from < 0 ? 0 : from;
        while (p < end) {
            const QByteArrayView v = this->from(p, end - p);
            if (v.isEmpty())
                return -1;
            const qsizetype i = search(v);
            if (i >= 0)
                return p + i;
            p += v.size();
        }
        return -1;
    }
    // The window at hand that holds [p, end), or null.
    Slot* holding(qsizetype p, qsizetype end);
    // Reads the window that starts at `start` into the least recently used slot.
    Slot& fill(qsizetype start);
    QByteArrayView viewOf(Slot& s, qsizetype p, qsizetype end);
    char byteAround(qsizetype p);

    ByteSource& source_;
    qsizetype size_; // the source's size, taken again after each read
    const qsizetype window_;
    const QByteArrayView inMemory_;
    Slot slots_[2];
    unsigned clock_ = 0;
    // The view `at` looks in first.
    const char* cur_ = nullptr;
    qsizetype curStart_ = 0;
    qsizetype curEnd_ = 0;
};
