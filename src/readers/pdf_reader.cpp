#include "readers/pdf_reader.h"

#include "platform/file_loader.h"
#include "platform/windows1252.h"
#include "readers/pdf_fields.h"
#include "readers/pdf_tokens.h"
#include "readers/reader_file.h"

#include <QSet>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr qint64 kIntMax = 2147483647;
constexpr qint64 kIntMin = -kIntMax - 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// White space and delimiters of PDF Reference 3.1.1 and 3.1.2.
bool isPdfWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}
bool isPdfDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

// A text that reads as a 32-bit integer (up to `max` for a file offset, which
// may lie past 2 GiB): blanks around, an optional sign, decimal digits. Stops
// at the first character that rules it out, so a long text costs no more than
// its leading digits. `at` gives the text's bytes.
template <typename At>
std::optional<qint64> readIntegerOf(At at, qsizetype n, qint64 max = kIntMax)
{
    qsizetype i = 0;
    while (i < n && isBlankOrTab(at(i)))
        ++i;
    bool negative = false;
    if (i < n && (at(i) == '+' || at(i) == '-')) {
        negative = at(i) == '-';
        ++i;
    }
    const qsizetype digitsFrom = i;
    qint64 v = 0;
    while (i < n && isDigit(at(i))) {
        v = v * 10 + (at(i) - '0');
        if (v > max + 1)
            return std::nullopt;
        ++i;
    }
    if (i == digitsFrom)
        return std::nullopt;
    while (i < n && isBlankOrTab(at(i)))
        ++i;
    if (i != n)
        return std::nullopt;
    v = negative ? -v : v;
    if (v > max || v < kIntMin)
        return std::nullopt;
    return v;
}

// The same over the bytes [from, to) of the file.
std::optional<qint64> readInteger(ByteWindow& w, qsizetype from, qsizetype to)
{
    return readIntegerOf([&w, from](qsizetype i) { return w.at(from + i); }, to - from);
}

// A file offset: up to a hundredth of the largest 64-bit number (no file
// comes near), so the digits read so far never overflow.
std::optional<qint64> readOffset(ByteWindow& w, qsizetype from, qsizetype to)
{
    return readIntegerOf([&w, from](qsizetype i) { return w.at(from + i); }, to - from,
                         std::numeric_limits<qint64>::max() / 100);
}

// The first position at or after a query whose byte satisfies a test, or
// the data size when there is none. It remembers its last answer (no match
// in [from, found), a match at found), so a series of queries that move the
// same way costs time linear in the bytes they cover, not in their number.
template <bool (*Test)(char)>
class NextMatch {
public:
    explicit NextMatch(ByteWindow& w) : w_(w) {}

    qsizetype next(qsizetype q)
    {
        const qsizetype n = w_.size();
        if (q >= n)
            return n;
        if (q < 0)
            q = 0;
        if (from_ >= 0 && q >= from_ && q <= found_)
            return found_;
        qsizetype end = n;
        qsizetype fallback = n;
        if (from_ >= 0 && q < from_) {
            end = from_;
            fallback = found_;
        }
        const qsizetype i = w_.findIf(Test, q, end);
        from_ = q;
        found_ = i < end ? i : fallback;
        return found_;
    }

private:
    ByteWindow& w_;
    qsizetype from_ = -1;
    qsizetype found_ = -1;
};

bool isCapitalR(char c) { return c == 'R'; }
bool isBlank(char c) { return c == ' '; }
bool isNotBlank(char c) { return c != ' '; }

enum class Outcome { Go, Stop };
enum class Walk { SectionDone, Found, Stop };
enum class Wanted { InfoAndCatalog, Objects };

// An object looked up in the cross-reference table: its entry in the
// newest section that has one.
struct Lookup {
    qint64 number = 0;
    bool found = false;
    bool free = false;  // an "f" entry: the object does not exist
    qint64 offset = 0;
};

// One reading of one file. Positions are 0-based indexes into the data; the
// offsets a file gives (after "startxref", in "/Prev", in table entries) are
// byte offsets from its start (PDF Reference 3.4.3). The file is looked at
// through a window: the end scan, the trailers, the table sections and the
// objects are read where they lie, and nothing else.
class PdfScan {
public:
    PdfScan(ByteWindow& w, GroupePDF& pdf, qsizetype textCap, const std::function<void(const QString&)>& onTextCut)
        : w_(w), pdf_(pdf), textCap_(textCap), onTextCut_(onTextCut), nextR_(w), firstNonBlank_(w), firstBlank_(w),
          nonBlankAfterBlank_(w), nonBlankAfterNumber_(w)
    {
        // Forward scans and table walks together may cover the file a few
        // times over (sections that overlap, trailers without "%%EOF"); a
        // crafted chain of sections must not make this quadratic.
        budget_ = 8 * qint64(w.size()) + (qint64(1) << 20);
    }

    void run();

private:
    bool at(qint64 p, QByteArrayView keyword) const
    {
        return p >= 0 && p <= dataEnd() - keyword.size() && w_.matches(p, keyword);
    }
    bool endsAt(qsizetype f, QByteArrayView keyword) const { return at(f - keyword.size() + 1, keyword); }
    char byte(qint64 p) const { return w_.at(p); }
    // The end of the data: the file's size, or where its bytes stopped
    // once a read came short.
    qsizetype dataEnd() const { return w_.size(); }

    enum class Ref { None, Number, Error };
    Ref readReference(qsizetype v, qint64& number);
    std::optional<qint64> readStartOffset(qsizetype v) const;
    std::optional<qint64> readPrev(qsizetype v) const;

    Outcome endScan();
    Outcome forwardScan(qint64 from, bool full);
    Walk walkSection(qint64 x, Wanted wanted);
    bool lookUp(std::vector<Lookup>& objects);
    QByteArray objectText(qint64 offset) const;
    std::optional<pdfsyntax::Value> indirectValue(const Lookup& l);
    std::vector<std::optional<pdfsyntax::Value>> indirectValues(const std::vector<qint64>& numbers);
    void readPageCount();

    ByteWindow& w_;
    GroupePDF& pdf_;
    const qsizetype textCap_;
    const std::function<void(const QString&)>& onTextCut_;
    mutable bool cutSaid_ = false; // an object cut at the cap is said once a file

    qint64 startOffset_ = 0;
    qint64 sectionPos_ = 0;
    qint64 infoObj_ = 0;
    qint64 rootObj_ = 0;
    qint64 infoOff_ = 0;
    qint64 rootOff_ = 0;
    qint64 pending_ = 0;
    qint64 bound_ = 0; // lines of a table section start before this index
    bool tableSeen_ = false;
    qint64 currentObj_ = 0;
    qint64 pagesObj_ = 0;
    qint64 budget_ = 0;
    std::vector<Lookup>* lookups_ = nullptr; // what a walk for objects looks for

    NextMatch<isCapitalR> nextR_;
    NextMatch<isNotBlank> firstNonBlank_;
    NextMatch<isBlank> firstBlank_;
    NextMatch<isNotBlank> nonBlankAfterBlank_;
    NextMatch<isNotBlank> nonBlankAfterNumber_;
};

// The value of "/Info" or "/Root": the text from v up to the first "R",
// blanks trimmed. With a blank inside, the text before it is the object
// number and the text after it (the generation) must be a number too;
// without one nothing is taken. Each test stops at the first byte that
// decides it, so values that run into one another cost linear time.
PdfScan::Ref PdfScan::readReference(qsizetype v, qint64& number)
{
    const qsizetype r = nextR_.next(v);
    const qsizetype a = firstNonBlank_.next(v);
    if (a >= r)
        return Ref::None;
    const qsizetype blank = firstBlank_.next(a);
    if (blank >= r)
        return Ref::None;
    const qsizetype b = nonBlankAfterBlank_.next(blank);
    if (b >= r)
        return Ref::None; // only trailing blanks: no blank inside
    const auto object = readInteger(w_, a, blank);
    if (!object)
        return Ref::Error;
    qsizetype i = b;
    if (byte(i) == '+' || byte(i) == '-')
        ++i;
    const qsizetype digitsFrom = i;
    qint64 generation = 0;
    while (i < r && isDigit(byte(i))) {
        generation = generation * 10 + (byte(i) - '0');
        if (generation > kIntMax + 1)
            return Ref::Error;
        ++i;
    }
    if (i == digitsFrom || nonBlankAfterNumber_.next(i) < r)
        return Ref::Error;
    number = *object;
    return Ref::Number;
}

// The number after "startxref": line ends skipped, then the rest of the line.
std::optional<qint64> PdfScan::readStartOffset(qsizetype v) const
{
    qsizetype i = v;
    while (i < dataEnd() && isLineEnd(byte(i)))
        ++i;
    qsizetype e = i;
    while (e < dataEnd() && !isLineEnd(byte(e))
           && (isDigit(byte(e)) || isBlankOrTab(byte(e)) || byte(e) == '+' || byte(e) == '-'))
        ++e;
    if (e < dataEnd() && !isLineEnd(byte(e)))
        return std::nullopt;
    return readOffset(w_, i, e);
}

// The offset after "/Prev": white space, digits, then the end of the token
// (white space, a delimiter or the end of the data), so that a "/Prev"
// followed by further keys on the same line is taken.
std::optional<qint64> PdfScan::readPrev(qsizetype v) const
{
    qsizetype i = v;
    while (i < dataEnd() && isPdfWhiteSpace(byte(i)))
        ++i;
    const qsizetype digitsFrom = i;
    qint64 value = 0;
    while (i < dataEnd() && isDigit(byte(i))) {
        value = value * 10 + (byte(i) - '0');
        if (value > kIntMax)
            return std::nullopt;
        ++i;
    }
    if (i == digitsFrom)
        return std::nullopt;
    if (i < dataEnd() && !isPdfWhiteSpace(byte(i)) && !isPdfDelimiter(byte(i)))
        return std::nullopt;
    return value;
}

// Backwards from the end of the data down to the last "trailer": the start
// offset, the object numbers of the information dictionary and the catalog,
// the encryption flag and a "/Prev". Nearer the start wins.
//
// Only three bytes can anchor a keyword: the "/" that starts "/Info",
// "/Root", "/Encrypt" and "/Prev", the "f" that ends "startxref" and the "r"
// that ends "trailer". The scan jumps from one anchor to the next; no two
// keywords overlap, so taking anchors from the end visits the keywords in
// the order of their last bytes.
Outcome PdfScan::endScan()
{
    // Anchors are taken one window's stretch at a time, from the end down,
    // so that the scan reads no further back than its last "trailer".
    const qsizetype stretch = w_.window();
    qsizetype low = dataEnd();
    auto previous = [&](char c, qsizetype below) -> qsizetype {
        return below <= low ? -1 : w_.findByteBefore(c, below, low);
    };
    // A keyword counts when its last byte is at index 8 or later.
    constexpr qsizetype kFirstEnd = 8;
    qsizetype slash = -1;
    qsizetype f = -1;
    qsizetype r = -1;
    while (true) {
        while (slash < 0 && f < 0 && r < 0) {
            if (low <= 0)
                return Outcome::Go;
            const qsizetype high = low;
            low = qMax<qsizetype>(0, low - stretch);
            slash = previous('/', high);
            f = previous('f', high);
            r = previous('r', high);
        }
        const qsizetype a = qMax(slash, qMax(f, r));
        if (a == slash) {
            slash = previous('/', a);
            if (at(a, "/Info") && a + 4 >= kFirstEnd) {
                qint64 v = 0;
                const Ref ref = readReference(a + 5, v);
                if (ref == Ref::Error)
                    return Outcome::Stop;
                if (ref == Ref::Number)
                    infoObj_ = v;
            } else if (at(a, "/Root") && a + 4 >= kFirstEnd) {
                qint64 v = 0;
                const Ref ref = readReference(a + 5, v);
                if (ref == Ref::Error)
                    return Outcome::Stop;
                if (ref == Ref::Number)
                    rootObj_ = v;
            } else if (at(a, "/Encrypt") && a + 7 >= kFirstEnd) {
                pdf_.ChiffrePDF = true;
            } else if (at(a, "/Prev") && a + 4 >= kFirstEnd) {
                if (const auto v = readPrev(a + 5))
                    pending_ = *v;
            }
        } else if (a == f) {
            f = previous('f', a);
            if (a >= kFirstEnd && endsAt(a, "startxref")) {
                const auto v = readStartOffset(a + 1);
                if (!v)
                    return Outcome::Stop;
                startOffset_ = *v;
                sectionPos_ = *v;
            }
        } else {
            r = previous('r', a);
            if (a >= kFirstEnd && endsAt(a, "trailer")) {
                bound_ = a - 7;
                return Outcome::Go;
            }
        }
    }
}

// Forwards from a section's table to the next "%%EOF": its trailer's keys,
// later ones replacing earlier ones. With `full` off only "/Prev",
// "trailer" and "%%EOF" count. Keywords start with "/", "t" or "%"; the
// scan jumps between those bytes.
Outcome PdfScan::forwardScan(qint64 from, bool full)
{
    if (from < 0 || from > dataEnd())
        return Outcome::Stop;
    // Keywords are looked for at positions up to the end of the data less 8.
    const qint64 last = qint64(dataEnd()) - 8;
    const qint64 limit = qMin(last, from + budget_);
    if (from > limit) {
        if (from <= last)
            return Outcome::Stop; // out of budget
        return Outcome::Go;
    }
    // Anchors are taken one window's stretch at a time, so that the scan
    // reads no further than its "%%EOF".
    const qint64 stretch = w_.window();
    qint64 high = from;
    auto nextOf = [&](char c, qint64 p) -> qint64 {
        if (p >= high)
            return limit + 1;
        const qsizetype hit = w_.findByte(c, p, high);
        return hit >= 0 ? hit : limit + 1;
    };
    qint64 slash = limit + 1;
    qint64 t = limit + 1;
    qint64 percent = limit + 1;
    while (true) {
        while (slash > limit && t > limit && percent > limit) {
            if (high > limit)
                break;
            const qint64 low = high;
            high = qMin(limit + 1, high + stretch);
            slash = nextOf('/', low);
            t = nextOf('t', low);
            percent = nextOf('%', low);
        }
        const qint64 p = qMin(slash, qMin(t, percent));
        if (p > limit)
            break;
        if (p == slash) {
            slash = nextOf('/', p + 1);
            if (full && at(p, "/Info")) {
                qint64 v = 0;
                const Ref r = readReference(p + 5, v);
                if (r == Ref::Error)
                    return Outcome::Stop;
                if (r == Ref::Number)
                    infoObj_ = v;
            } else if (full && at(p, "/Root")) {
                qint64 v = 0;
                const Ref r = readReference(p + 5, v);
                if (r == Ref::Error)
                    return Outcome::Stop;
                if (r == Ref::Number)
                    rootObj_ = v;
            } else if (at(p, "/Prev")) {
                if (const auto v = readPrev(p + 5))
                    pending_ = *v;
            } else if (full && at(p, "/Encrypt")) {
                pdf_.ChiffrePDF = true;
            }
        } else if (p == t) {
            t = nextOf('t', p + 1);
            if (at(p, "trailer"))
                bound_ = p - 1;
        } else {
            percent = nextOf('%', p + 1);
            if (at(p, "%%EOF")) {
                budget_ -= p - from;
                return Outcome::Go;
            }
        }
    }
    budget_ -= limit + 1 - from;
    if (limit < last)
        return Outcome::Stop; // out of budget
    return Outcome::Go;
}

// The lines of one table section from x + 4 (just after "xref") up to the
// section bound: subsection headers "first count" set the current object
// number, every other line is the entry of the current object. A line is
// looked at where it lies, never copied, however long it is.
Walk PdfScan::walkSection(qint64 x, Wanted wanted)
{
    if (x < 0)
        return Walk::Stop;
    qint64 pos = x + 4;
    const qint64 bound = qMin<qint64>(bound_, dataEnd());
    const auto lineEnd = [](char c) { return isLineEnd(c); };
    const auto notLineEnd = [](char c) { return !isLineEnd(c); };
    const auto notSpace = [](char c) { return c != ' '; };
    while (true) {
        const qint64 lineFrom = pos;
        pos = pos < bound ? w_.findIf(notLineEnd, pos, bound) : pos;
        const qint64 end = pos < bound ? w_.findIf(lineEnd, pos, bound) : pos;
        budget_ -= end - lineFrom + 1;
        if (budget_ < 0)
            return Walk::Stop;
        if (pos >= bound)
            return Walk::SectionDone;
        // The line without its blanks around: [a, e).
        const qint64 a = w_.findIf(notSpace, pos, end);
        const qint64 e = a < end ? w_.findLastIf(notSpace, a, end) + 1 : a;
        pos = end;

        if (e > a && isDigit(byte(e - 1))) {
            const qsizetype blank = w_.findByte(' ', a, e);
            if (blank < 0)
                return Walk::Stop;
            const auto first = readInteger(w_, a, blank);
            if (!first || !readInteger(w_, blank + 1, e))
                return Walk::Stop;
            currentObj_ = *first;
            continue;
        }

        auto entryOffset = [&]() -> std::optional<qint64> {
            const qsizetype blank = w_.findByte(' ', a, e);
            if (blank < 0)
                return std::nullopt;
            return readOffset(w_, a, blank);
        };
        // Object 0 heads the free list; its entry holds no offset.
        if (wanted == Wanted::InfoAndCatalog) {
            if (infoOff_ == 0 && currentObj_ != 0 && currentObj_ == infoObj_) {
                const auto off = entryOffset();
                if (!off)
                    return Walk::Stop;
                infoOff_ = *off;
            }
            if (rootOff_ == 0 && currentObj_ != 0 && currentObj_ == rootObj_) {
                const auto off = entryOffset();
                if (!off)
                    return Walk::Stop;
                rootOff_ = *off;
            }
            ++currentObj_;
            if (infoOff_ != 0 && rootOff_ != 0)
                return Walk::Found;
        } else {
            bool all = true;
            for (Lookup& l : *lookups_) {
                if (l.found || currentObj_ == 0 || currentObj_ != l.number) {
                    all = all && l.found;
                    continue;
                }
                const auto off = entryOffset();
                if (!off)
                    return Walk::Stop;
                l.found = true;
                l.offset = *off;
                // The entry's type, its last field (PDF Reference 3.4.3).
                l.free = byte(e - 1) == 'f';
            }
            ++currentObj_;
            if (all)
                return Walk::Found;
        }
    }
}

// An object's text, from the byte before its offset up to "endobj" or the
// end of the data, and at most the text cap long (a longer object is cut
// there as if the data ended); empty when the offset lies outside the data.
QByteArray PdfScan::objectText(qint64 offset) const
{
    if (offset < 1 || offset > dataEnd())
        return {};
    const qsizetype from = offset - 1;
    const qsizetype limit = from + qMin<qint64>(dataEnd() - from, textCap_);
    // "endobj" counts when it starts before the cut.
    qsizetype end = w_.find(QByteArrayView("endobj"), from, qMin<qint64>(dataEnd(), qint64(limit) + 5));
    if (end < 0) {
        end = limit;
        if (dataEnd() - from > textCap_ && !cutSaid_ && onTextCut_) {
            cutSaid_ = true;
            onTextCut_(QStringLiteral("PDF object"));
        }
    }
    return w_.copy(from, end - from);
}

// The objects' entries, through the same chain of table sections that gave
// the information dictionary: from the section that "startxref" names,
// newest first, each section once. False when the walk had to stop (a
// damaged table); what it found up to there stays.
bool PdfScan::lookUp(std::vector<Lookup>& objects)
{
    if (!tableSeen_ || objects.empty())
        return false;
    pending_ = 0;
    currentObj_ = 0;
    if (forwardScan(startOffset_, false) == Outcome::Stop)
        return false;
    lookups_ = &objects;
    QSet<qint64> walked;
    qint64 x = startOffset_;
    bool done = false;
    while (true) {
        walked.insert(x);
        const Walk w = walkSection(x, Wanted::Objects);
        if (w == Walk::Stop)
            break;
        if (w == Walk::Found || pending_ == 0 || walked.contains(pending_)) {
            done = true;
            break;
        }
        x = pending_;
        pending_ = 0;
        bound_ = dataEnd();
        if (forwardScan(x, false) == Outcome::Stop)
            break;
    }
    lookups_ = nullptr;
    return done;
}

// The value an object holds, read from its header on; nothing when the
// object is missing or free, or its offset leads elsewhere.
std::optional<pdfsyntax::Value> PdfScan::indirectValue(const Lookup& l)
{
    if (!l.found || l.free || l.offset < 1 || l.offset >= dataEnd())
        return std::nullopt;
    // The object begins at its offset (objectText keeps the byte before it).
    const QByteArray text = objectText(l.offset + 1);
    return pdfsyntax::readIndirectObject(text, l.number);
}

std::vector<std::optional<pdfsyntax::Value>> PdfScan::indirectValues(const std::vector<qint64>& numbers)
{
    std::vector<Lookup> objects;
    for (const qint64 n : numbers)
        objects.push_back(Lookup{n});
    lookUp(objects);
    std::vector<std::optional<pdfsyntax::Value>> values;
    for (const Lookup& l : objects)
        values.push_back(indirectValue(l));
    return values;
}

// The "/Count" of the page-tree root: a number, or a reference to the
// number. A whole number up to 2,147,483,647 is stored as its decimal text,
// any other number as written; no number leaves the slot as it was.
void PdfScan::readPageCount()
{
    std::vector<Lookup> pages{Lookup{pagesObj_}};
    if (!lookUp(pages) || !pages[0].found || pages[0].free)
        return;
    const qint64 off = pages[0].offset;
    if (off < 1 || off > dataEnd())
        return;
    std::optional<pdfsyntax::Value> count;
    pdfsyntax::readDictionary(objectText(off), [&](const QByteArray& key, const pdfsyntax::Value& v) {
        if (key != "Count")
            return true;
        count = v;
        return false;
    });
    if (count && count->kind == pdfsyntax::Value::Kind::Reference)
        count = indirectValues({count->number}).front();
    if (!count || (count->kind != pdfsyntax::Value::Kind::Integer && count->kind != pdfsyntax::Value::Kind::Real))
        return;
    const auto whole = pdfsyntax::integerOf(count->bytes);
    pdf_.ValeursPDF.Pages = whole ? QString::number(*whole) : windows1252::decode(count->bytes);
}

void PdfScan::run()
{
    if (dataEnd() < 4 || !w_.startsWith(QByteArrayView("%PDF")))
        return;
    pdf_.VersionPDF = windows1252::decode(w_.copy(qMin<qsizetype>(5, dataEnd()), qBound(qsizetype(0), dataEnd() - 5, qsizetype(3))));
    pdf_.ChiffrePDF = false;

    if (endScan() == Outcome::Stop)
        return;

    // A linearized file (PDF Reference appendix F) names its objects in the
    // first-page trailer, near the start; its last trailer has only /Size.
    if (infoObj_ == 0 && startOffset_ > 0) {
        const qsizetype limit = qMin<qint64>(dataEnd(), startOffset_ + 10);
        const qsizetype lin = w_.find(QByteArrayView("/Linearized"), qMin<qsizetype>(4, limit), limit);
        if (lin >= 0 && lin + 1 <= startOffset_) {
            if (forwardScan(sectionPos_, true) == Outcome::Stop)
                return;
        }
    }

    if (infoObj_ != 0 || rootObj_ != 0) {
        QSet<qint64> walked;
        qint64 x = sectionPos_;
        bool newest = true;
        while (true) {
            if (!at(x, "xref")) {
                // No table at "startxref" (a cross-reference stream, a damaged
                // offset): version and encryption flag only. An older section
                // that is not a table ends the walk with what the newer ones gave.
                if (newest)
                    return;
                break;
            }
            tableSeen_ = true;
            walked.insert(x);
            const Walk w = walkSection(x, Wanted::InfoAndCatalog);
            if (w == Walk::Stop)
                return;
            if (w == Walk::Found || (infoOff_ != 0 && rootOff_ != 0) || pending_ == 0)
                break;
            x = pending_;
            pending_ = 0;
            if (walked.contains(x))
                break; // a /Prev back to a section already walked
            bound_ = dataEnd();
            if (forwardScan(x, true) == Outcome::Stop)
                return;
            newest = false;
        }
    }

    const qint64 infoStart = infoOff_ != 0 ? infoOff_ : rootOff_;
    if (infoStart != 0) {
        if (infoStart < 1 || infoStart > dataEnd())
            return;
        ExtraireChampsPDF(objectText(infoStart), pdf_,
                          [this](const std::vector<qint64>& numbers) { return indirectValues(numbers); });
    }

    if (rootOff_ == 0)
        return;
    if (rootOff_ < 1 || rootOff_ > dataEnd())
        return;
    // The catalog's "/Pages" names the page-tree root (PDF Reference 3.6.1).
    pdfsyntax::readDictionary(objectText(rootOff_), [this](const QByteArray& key, const pdfsyntax::Value& v) {
        if (key != "Pages")
            return true;
        if (v.kind == pdfsyntax::Value::Kind::Reference && v.number <= kIntMax)
            pagesObj_ = v.number;
        return false;
    });
    if (pagesObj_ == 0 || !tableSeen_)
        return;
    readPageCount();
}

} // namespace

void LireMetaPDF(ByteSource& source, GroupePDF& pdf, const ReaderContext& ctx)
{
    ByteWindow window(source, ctx.fenetre);
    PdfScan(window, pdf, ctx.plafondTexte, ctx.onTextCut).run();
}

void LireMetaPDF(QByteArrayView bytes, GroupePDF& pdf, const ReaderContext& ctx)
{
    MemoryByteSource source(bytes);
    LireMetaPDF(source, pdf, inPlace(ctx, bytes));
}

void LireMetaPDF(const QString& path, GroupePDF& pdf, const ReaderContext& ctx)
{
    FileByteSource file;
    if (openReaderFile(path, ctx, file))
        LireMetaPDF(file, path, pdf, ctx);
}

void LireMetaPDF(ByteSource& source, const QString& path, GroupePDF& pdf, const ReaderContext& ctx)
{
    // The header is checked before anything is said about the read.
    char header[4] = {};
    if (source.readAt(0, header, 4) != 4 || QByteArrayView(header, 4) != QByteArrayView("%PDF"))
        return;
    LireMetaPDF(source, pdf, ctx);
    tellShortRead(source, path, ctx);
}
