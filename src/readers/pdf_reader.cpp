#include "readers/pdf_reader.h"

#include "platform/windows1252.h"
#include "readers/pdf_fields.h"
#include "readers/pdf_streams.h"
#include "readers/pdf_tokens.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace {

using pdfsyntax::ObjectRef;
using pdfsyntax::Tokenizer;
using pdfsyntax::Value;

constexpr qint64 kIntMax = 2147483647;
constexpr qint64 kObjectStreamBound = qint64(1) << 50;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A text that reads as an integer up to `max`: an optional sign, decimal
// digits, nothing else. Stops at the first character that rules it out, so
// a long text costs no more than its leading digits. `at` gives the text's
// bytes.
template <typename At>
std::optional<qint64> readIntegerOf(At at, qsizetype n, qint64 max)
{
    qsizetype i = 0;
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
    if (i == digitsFrom || i != n)
        return std::nullopt;
    v = negative ? -v : v;
    if (v > max || v < -kIntMax - 1)
        return std::nullopt;
    return v;
}

// The bytes [from, to) of the file as a 32-bit integer.
std::optional<qint64> readInteger(ByteWindow& w, qsizetype from, qsizetype to)
{
    return readIntegerOf([&w, from](qsizetype i) { return w.at(from + i); }, to - from, kIntMax);
}

// A file offset: up to a hundredth of the largest 64-bit number (no file
// comes near), so the digits read so far never overflow.
std::optional<qint64> readOffset(ByteWindow& w, qsizetype from, qsizetype to)
{
    return readIntegerOf([&w, from](qsizetype i) { return w.at(from + i); }, to - from,
                         std::numeric_limits<qint64>::max() / 100);
}

// An object looked up in the cross-reference table: the entry of its number
// in the newest section that has one decides (PDF Reference 3.4.5). A free
// entry, or one of another generation, says the object does not exist, whatever
// older sections held. An object kept in an object stream (PDF Reference
// 3.4.6) is found by that stream's number and its place in it.
struct Lookup {
    ObjectRef ref;
    bool decided = false; // the newest entry of the number was met
    bool found = false;   // ... and it is in use, of the same generation
    qint64 offset = 0;
    qint64 stream = -1;   // the object stream that holds it, -1 for none
    quint64 index = 0;    // its place in that stream
    // Decided by a free entry of the table being walked: the cross-reference
    // stream of a hybrid section ("/XRefStm") may still name the object.
    bool freeInTable = false;
};

// The keys of one trailer dictionary that the reading uses: a table's
// trailer, or a cross-reference stream's dictionary.
struct Trailer {
    std::optional<ObjectRef> info;
    // An information dictionary written in the trailer itself, as some
    // writers give it: where its "<<" lies in the file.
    std::optional<qint64> infoAt;
    std::optional<ObjectRef> root;
    std::optional<qint64> prev;
    std::optional<qint64> xrefStream; // a table's "/XRefStm" (PDF Reference 3.4.7)
};

// The last "startxref" of the file: where it is (-1 without one) and the
// number after it, its first token, an integer (nothing when it is not);
// and the last "trailer" keyword, when the search met it.
struct StartXref {
    qsizetype at = -1;
    std::optional<qint64> offset;
    qsizetype trailer = -1;
};

// How a walk through the table sections ended.
enum class Chain {
    Done,       // every section walked, or the caller had what it needed
    NotATable,  // the section "startxref" names is neither a table nor a stream
    Stop,       // a damaged table or trailer
};

// A cross-reference stream's reading of one section.
enum class StreamSection {
    NotAStream, // no cross-reference stream there
    Read,       // its dictionary, and the wanted entries it holds
    Cut,        // its entries stopped short: what was read stays, the walk ends
};

// One reading of one file. Offsets the file gives ("startxref", "/Prev",
// table entries) are byte offsets from its start (PDF Reference 3.4.3), used
// as 0-based indexes into the data, of any size. The file is looked at
// through a window: the end, the table sections, the trailers and the
// objects are read where they lie, and nothing else.
class PdfScan {
public:
    PdfScan(ByteWindow& w, GroupePDF& pdf, const ReaderContext& ctx)
        : w_(w), pdf_(pdf), textCap_(std::max<qsizetype>(1, ctx.plafondTexte)), onTextCut_(ctx.onTextCut)
    {
        // Table walks together may cover the file a few times over (sections
        // that overlap, chains read once per lookup); a crafted chain of
        // sections must not make this quadratic.
        budget_ = 8 * qint64(w.size()) + (qint64(1) << 20);
        // What the streams decode is bounded by what the file's bytes can
        // justify, at a 16th of a budget byte a decoded byte (chargeOf):
        // cross-reference entries, 8 MiB and 32 decoded bytes for each byte
        // of the file (real files decode a small part of that: their entries
        // take a few bytes for each object, which takes more than that in
        // the file); object streams, each decoded at most once and only as
        // far as the objects read, 32 MiB and 32 bytes for each byte of the
        // file, so that the objects of a few streams of the text cap's
        // length are read wherever they lie in them.
        decodeBudget_ = 2 * qint64(w.size()) + (qint64(1) << 19);
        objectStreamBudget_ = 2 * qint64(w.size()) + (qint64(1) << 21);
        // An object's dictionary may hold every information entry at the
        // text cap's length: its reading stops after that many bytes (and
        // never before a mebibyte, whatever the cap).
        constexpr qint64 kMost = std::numeric_limits<qint64>::max() / 9;
        objectLimit_ = qMax(qMin<qint64>(textCap_, kMost) * 9, qint64(1) << 20);
    }

    void run();

private:
    bool at(qint64 p, QByteArrayView keyword) const
    {
        return p >= 0 && p <= dataEnd() - keyword.size() && w_.matches(p, keyword);
    }
    char byte(qint64 p) const { return w_.at(p); }
    // The end of the data: the file's size, or where its bytes stopped
    // once a read came short.
    qsizetype dataEnd() const { return w_.size(); }

    StartXref lastKeywords(qsizetype below, bool trailerOnly);
    StartXref startXref();
    void encryptionWithoutTable(const StartXref& found);
    enum class Walk { Trailer, NoTrailer, Decided, Stop };
    Walk walkTable(qint64 x, std::vector<Lookup>* wanted, qint64& trailerAt);
    bool entry(qint64 a, qint64 e, Lookup& l);
    bool readTrailer(qint64 at, Trailer& t);
    std::optional<qint64> directDictionary(qint64 from, QByteArrayView key);
    StreamSection streamSection(qint64 x, std::vector<Lookup>* wanted, Trailer& t);
    struct SectionEntries;
    SectionEntries& keepEntries(qint64 x, const pdfstreams::StreamDictionary& d);
    static void decide(Lookup& l, const pdfstreams::XrefEntry& e);
    template <typename Visit>
    Chain walkChain(std::vector<Lookup>* wanted, Visit visit);
    static bool allDecided(const std::vector<Lookup>* wanted);
    static void settleFreeEntries(std::vector<Lookup>* wanted);
    bool lookUp(std::vector<Lookup>& objects);
    qint64 objectEnd(qint64 from) const { return from + qMin<qint64>(dataEnd() - from, objectLimit_); }
    std::optional<qint64> numberBefore(qint64 offset) const;
    std::array<qint64, 2> headerStarts(qint64 offset, std::optional<qint64> before) const;
    qint64 sectionAt(qint64 offset);
    void sayIfCut(const Tokenizer& t);
    template <typename Read>
    bool withObject(const Lookup& l, Read read);
    pdfstreams::ObjectStream* objectStream(qint64 number);
    bool keptSection(qint64 at) const;
    std::optional<Value> indirectValue(const Lookup& l);
    std::vector<std::optional<Value>> indirectValues(const std::vector<ObjectRef>& refs);
    void readPageCount(ObjectRef pages);

    ByteWindow& w_;
    GroupePDF& pdf_;
    const qsizetype textCap_;
    const std::function<void(const QString&)>& onTextCut_;
    bool cutSaid_ = false; // an object cut at its limit is said once a file

    qint64 start_ = 0;
    qint64 budget_ = 0;
    qint64 decodeBudget_ = 0;       // the cross-reference streams' decoding, apart from the walks
    qint64 objectStreamBudget_ = 0; // the object streams' decoding
    qint64 objectLimit_ = 0;
    bool sawStream_ = false; // a section was a cross-reference stream

    // The entries of each cross-reference stream read, by its offset: those
    // of objects that may be there (in use at an offset, or in an object
    // stream), at most kMostKept in all; the other entries read are free
    // ones, or say no object is there.
    // An entry kept in 24 bytes: its number and place are at most
    // 2,147,483,647 (the section's count), and a third field past 32 bits
    // names no generation or place in an object stream, as the largest
    // 32-bit one does not.
    struct KeptEntry {
        quint64 second = 0;
        quint32 number = 0;
        quint32 position = 0; // its place among the section's entries
        quint32 third = 0;
        quint8 type = 0;
        KeptEntry(const pdfstreams::XrefEntry& e, qint64 at)
            : second(e.second), number(quint32(e.number)), position(quint32(at)),
              third(quint32(qMin<quint64>(e.third, 0xFFFFFFFFu))), type(quint8(e.type))
        {
        }
        pdfstreams::XrefEntry entry() const { return {qint64(number), qint64(type), second, third}; }
    };
    struct SectionEntries {
        qint64 at = -1;
        std::vector<std::pair<qint64, qint64>> subsections;
        std::vector<KeptEntry> entries; // by number, then place
        qint64 read = 0;      // the entries read, from the first
        bool stopped = false; // the data ended short or the budget was spent
        bool full = false;    // the entries kept reached the most kept
    };
    // 1.5 MiB of entries: a file with more objects in use has the others
    // decoded again when they are looked up, a pass over its entries each.
    static constexpr qsizetype kMostKept = qsizetype(1) << 16;
    std::vector<SectionEntries> sections_;
    qsizetype keptCount_ = 0;

    // The object streams read, each decoded once as far as the objects
    // asked for (the reading asks for a few objects, of at most a few
    // streams), with the texts of the objects they hold kept in all within
    // a bound; a stream that is no object stream is kept as such (null).
    struct ReadStream {
        qint64 number = -1;
        std::unique_ptr<pdfstreams::ObjectStream> stream;
    };
    static constexpr size_t kMostStreams = 16;
    std::vector<ReadStream> streams_;
    qint64 keptText_ = 0; // the texts of objects the streams keep
};

// Backwards from `below`: the last "startxref" (where the search stops,
// unless `trailerOnly`) and the last "trailer" met on the way. Both
// keywords hold an "r" at their seventh byte: the search jumps between
// those bytes, in one pass.
StartXref PdfScan::lastKeywords(qsizetype below, bool trailerOnly)
{
    StartXref k;
    while (below > 0) {
        const qsizetype r = w_.findByteBefore('r', below);
        if (r < 0)
            break;
        if (k.trailer < 0 && at(r - 6, "trailer")) {
            k.trailer = r - 6;
            if (trailerOnly)
                break;
        } else if (!trailerOnly && at(r - 6, "startxref")) {
            k.at = r - 6;
            break;
        }
        below = r;
    }
    return k;
}

StartXref PdfScan::startXref()
{
    StartXref k = lastKeywords(dataEnd(), false);
    if (k.at < 0)
        return k;
    const qsizetype from = k.at + 9;
    Tokenizer t(w_, from, objectEnd(from), 64);
    const pdfsyntax::Token n = t.next();
    if (n.kind == pdfsyntax::TokenKind::Integer && t.at(n.from) != '-')
        k.offset = readOffset(w_, t.at(n.from) == '+' ? n.from + 1 : n.from, n.to);
    return k;
}

// Where an object's header is read when it is not at its table's offset.
// Writers put the header "n g obj" at the offset, or after white space or a
// comment there (an offset at the line end before the header, after the
// "endobj" of the object before it or a "%%EOF" with no line end): the
// tokens are read from the offset on, and the bytes before it never join
// them. An offset one byte past the start of the header's number is still
// read, as objects have always been: a number that begins at the byte
// before (a digit after white space or at the file's start) is read from
// there. Nothing when none begins there.
std::optional<qint64> PdfScan::numberBefore(qint64 offset) const
{
    if (offset <= 0 || !isDigit(byte(offset - 1)))
        return std::nullopt;
    if (offset > 1 && !pdfsyntax::isWhiteSpace(byte(offset - 2)))
        return std::nullopt;
    return offset - 1;
}

// Where the header of the object at `offset` is looked for, in turn (-1
// for no place): inside a number (a digit at the offset and at the byte
// before), from the number's start only when it is that byte, else
// nowhere; otherwise at the offset, then from a number that begins at the
// byte before. A header is never read from inside a number's digits, so
// that an offset into "12 0 obj" or "112 0 obj" is not taken for object 2.
std::array<qint64, 2> PdfScan::headerStarts(qint64 offset, std::optional<qint64> before) const
{
    if (offset > 0 && isDigit(byte(offset - 1)) && isDigit(byte(offset)))
        return {before.value_or(-1), -1};
    return {offset, before.value_or(-1)};
}

// Where the section that an offset ("startxref", "/Prev", "/XRefStm") names
// begins: the offset past the white space there, as PDF readers find the
// keyword "xref" or a cross-reference stream's header. The white space
// stepped over is taken from the walk's budget.
qint64 PdfScan::sectionAt(qint64 offset)
{
    if (offset < 0 || offset >= dataEnd())
        return offset;
    const qint64 past = w_.findIf([](char c) { return !pdfsyntax::isWhiteSpace(c); }, offset, dataEnd());
    budget_ -= past - offset;
    return past;
}

// The encryption flag of a file whose "startxref" names no table: the
// "/Encrypt" of the cross-reference stream it names (PDF Reference 3.4.7),
// or of the dictionary after the last "trailer" keyword.
void PdfScan::encryptionWithoutTable(const StartXref& found)
{
    const std::optional<qint64> start = found.offset;
    const auto encrypt = [this](const QByteArray& key, const Value&) {
        if (key == "Encrypt")
            pdf_.ChiffrePDF = true;
        return true;
    };
    if (start && *start >= 0 && *start < dataEnd()) {
        Tokenizer t(w_, *start, objectEnd(*start), 64);
        bool stream = false;
        const pdfsyntax::Token n = t.next();
        const pdfsyntax::Token g = t.next();
        const pdfsyntax::Token obj = t.next();
        if (n.kind == pdfsyntax::TokenKind::Integer && g.kind == pdfsyntax::TokenKind::Integer
            && t.isKeyword(obj, "obj")) {
            bool encrypted = false;
            pdfsyntax::readDictionary(t, [&](const QByteArray& key, const Value& v) {
                if (key == "Type")
                    stream = v.kind == Value::Kind::Name && v.bytes == "XRef";
                encrypted = encrypted || key == "Encrypt";
                return true;
            });
            if (stream) {
                pdf_.ChiffrePDF = encrypted;
                return;
            }
        }
    }
    // Without "startxref" the search for it went through the whole data.
    const qsizetype r = found.trailer >= 0 || found.at < 0 ? found.trailer : lastKeywords(found.at, true).trailer;
    if (r < 0)
        return;
    Tokenizer t(w_, r + 7, objectEnd(r + 7), 64);
    pdfsyntax::readDictionary(t, encrypt);
}

// The entry of `l` on the table line [a, e) (blanks trimmed): "offset
// generation type". False when it has no blank after a number.
bool PdfScan::entry(qint64 a, qint64 e, Lookup& l)
{
    const qsizetype blank = w_.findByte(' ', a, e);
    if (blank < 0)
        return false;
    const auto offset = readOffset(w_, a, blank);
    if (!offset)
        return false;
    // The generation, the second field; an entry without a readable one
    // is taken for any generation.
    qsizetype g = blank;
    while (g < e && byte(g) == ' ')
        ++g;
    const qsizetype gEnd = qMax<qsizetype>(g, w_.findIf([](char c) { return c == ' '; }, g, e));
    const auto generation = readInteger(w_, g, gEnd);
    l.decided = true;
    // The entry's type, its last field (PDF Reference 3.4.3).
    l.freeInTable = byte(e - 1) == 'f';
    l.found = !l.freeInTable && (!generation || *generation == l.ref.generation);
    l.offset = *offset;
    return true;
}

// The lines of the table section at x, from just after "xref": subsection
// headers "first count" set the current object number, every other line is
// the entry of the current object, up to the line that begins with
// "trailer". Entries of the objects in `wanted` not yet decided are taken
// on the way; a subsection of entries of 20 bytes each, as tables are
// written, is stepped over at once. A line is looked at where it lies,
// never copied, however long it is.
PdfScan::Walk PdfScan::walkTable(qint64 x, std::vector<Lookup>* wanted, qint64& trailerAt)
{
    qint64 pos = x + 4;
    qint64 current = 0;
    const qint64 end = dataEnd();
    const auto lineEnd = [](char c) { return isLineEnd(c); };
    const auto notLineEnd = [](char c) { return !isLineEnd(c); };
    const auto notSpace = [](char c) { return c != ' '; };
    auto undecided = [&]() {
        if (!wanted)
            return true;
        for (const Lookup& l : *wanted) {
            if (!l.decided)
                return true;
        }
        return false;
    };
    // Objects that free entries decided: the walk goes on to the trailer,
    // whose "/XRefStm" may name them still; when it cannot get there they
    // stay decided.
    auto freeEntries = [&]() {
        return std::any_of(wanted->begin(), wanted->end(), [](const Lookup& l) { return l.freeInTable; });
    };
    auto orDecided = [&](Walk w) { return wanted && !undecided() ? Walk::Decided : w; };
    // A regular entry: 10 digits, a blank, 5 digits, a blank, "n" or "f",
    // and two bytes of blank and line end.
    auto regularEntry = [&](qint64 p) {
        if (p < 0 || p + 20 > end)
            return false;
        for (int i = 0; i < 18; ++i) {
            const char c = byte(p + i);
            if (i == 10 || i == 16 ? c != ' ' : (i == 17 ? c != 'n' && c != 'f' : !isDigit(c)))
                return false;
        }
        const char c18 = byte(p + 18);
        const char c19 = byte(p + 19);
        return (c18 == ' ' || c18 == '\r') && (c19 == '\r' || c19 == '\n') && !(c18 == '\r' && c19 == '\r');
    };
    while (true) {
        if (wanted && !undecided() && !freeEntries())
            return Walk::Decided;
        const qint64 lineFrom = pos;
        pos = pos < end ? w_.findIf(notLineEnd, pos, end) : pos;
        const qint64 lineTo = pos < end ? w_.findIf(lineEnd, pos, end) : pos;
        budget_ -= lineTo - lineFrom + 1;
        if (budget_ < 0)
            return orDecided(Walk::Stop);
        if (pos >= end)
            return orDecided(Walk::NoTrailer);
        // The line without its blanks around: [a, e).
        const qint64 a = w_.findIf(notSpace, pos, lineTo);
        const qint64 e = a < lineTo ? w_.findLastIf(notSpace, a, lineTo) + 1 : a;
        pos = lineTo;
        if (at(a, "trailer")) {
            trailerAt = a;
            return Walk::Trailer;
        }
        if (e > a && isDigit(byte(e - 1))) {
            const qsizetype blank = w_.findByte(' ', a, e);
            if (blank < 0)
                return orDecided(Walk::Stop);
            const auto first = readInteger(w_, a, blank);
            const auto count = readInteger(w_, blank + 1, e);
            if (!first || !count)
                return orDecided(Walk::Stop);
            current = *first;
            // The entries that follow, when they are regular, are read where
            // they lie: the first and the last are checked.
            const qint64 entries = w_.findIf(notLineEnd, lineTo, end);
            if (*count > 0 && *first >= 0 && entries - lineTo <= 2 && regularEntry(entries)
                && regularEntry(entries + 20 * (*count - 1))) {
                if (wanted) {
                    for (Lookup& l : *wanted) {
                        const qint64 k = l.ref.number - *first;
                        if (l.decided || l.ref.number == 0 || k < 0 || k >= *count)
                            continue;
                        const qint64 p = entries + 20 * k;
                        const qint64 pe = w_.findLastIf(notSpace, p, p + 18) + 1;
                        if (!entry(p, pe, l))
                            return orDecided(Walk::Stop);
                    }
                }
                pos = entries + 20 * *count;
                current += *count;
                budget_ -= 40;
            }
            continue;
        }
        // Object 0 heads the free list; its entry holds no offset.
        if (wanted && current != 0) {
            for (Lookup& l : *wanted) {
                if (!l.decided && l.ref.number == current && !entry(a, e, l))
                    return orDecided(Walk::Stop);
            }
        }
        ++current;
    }
}

// The keys of the trailer dictionary after the keyword at `at`, read by
// its tokens. "/Encrypt" sets the flag. False when "/Info" or "/Root" holds
// a number that is no reference (a damaged trailer). An information
// dictionary written in the trailer itself is found where it lies.
bool PdfScan::readTrailer(qint64 at, Trailer& t)
{
    const qint64 from = at + 7;
    Tokenizer tokens(w_, from, objectEnd(from), 256);
    bool damaged = false;
    bool infoWritten = false; // "/Info" holds a dictionary or an array, found below
    pdfsyntax::readDictionary(tokens, [&](const QByteArray& key, const Value& v) {
        if (key == "Info" || key == "Root") {
            std::optional<ObjectRef>& slot = key == "Info" ? t.info : t.root;
            if (v.kind == Value::Kind::Integer) {
                damaged = true;
                return false;
            }
            const bool first = !slot && !(key == "Info" && infoWritten);
            if (key == "Info" && v.kind == Value::Kind::Other && first)
                infoWritten = true;
            else if (v.kind == Value::Kind::Reference && first && v.number <= kIntMax && v.generation <= kIntMax)
                slot = v.reference();
        } else if (key == "Prev" || key == "XRefStm") {
            std::optional<qint64>& slot = key == "Prev" ? t.prev : t.xrefStream;
            if (v.kind == Value::Kind::Integer && !slot)
                slot = v.number;
        } else if (key == "Encrypt") {
            pdf_.ChiffrePDF = true;
        }
        return true;
    });
    if (infoWritten && !damaged)
        t.infoAt = directDictionary(from, "Info");
    return !damaged;
}

// Where the dictionary that the first `key` of the dictionary at `from`
// holds begins ("<<"), when it holds one written there.
std::optional<qint64> PdfScan::directDictionary(qint64 from, QByteArrayView key)
{
    Tokenizer t(w_, from, objectEnd(from), 256);
    if (t.next().kind != pdfsyntax::TokenKind::DictOpen)
        return std::nullopt;
    while (true) {
        const pdfsyntax::Token k = t.next();
        if (k.kind != pdfsyntax::TokenKind::Name)
            return std::nullopt;
        const pdfsyntax::Token value = t.peek();
        if (t.copy(k.from + 1, k.to - k.from - 1) == key)
            return value.kind == pdfsyntax::TokenKind::DictOpen ? std::optional<qint64>(value.from) : std::nullopt;
        if (pdfsyntax::readValue(t).kind == Value::Kind::None)
            return std::nullopt;
    }
}

// The cross-reference stream at x (PDF Reference 3.4.7), when there is one:
// its dictionary is the section's trailer, and with `wanted` its entries
// decide the objects not yet decided. "/Encrypt" sets the flag.
StreamSection PdfScan::streamSection(qint64 x, std::vector<Lookup>* wanted, Trailer& t)
{
    if (x < 0 || x >= dataEnd())
        return StreamSection::NotAStream;
    Tokenizer tokens(w_, x, objectEnd(x), 256);
    const std::optional<pdfstreams::StreamDictionary> d = pdfstreams::readStreamObject(tokens, std::nullopt);
    if (!d || d->type != "XRef" || d->damaged)
        return StreamSection::NotAStream;
    sawStream_ = true;
    if (d->encrypt)
        pdf_.ChiffrePDF = true;
    t.info = d->info;
    t.infoAt = d->infoAt;
    t.root = d->root;
    t.prev = d->prev;
    if (!wanted)
        return StreamSection::Read;
    qsizetype undecided = 0;
    for (const Lookup& l : *wanted)
        undecided += l.decided ? 0 : 1;
    if (undecided == 0)
        return StreamSection::Read;
    // The section's entries are decoded once a file; what was kept of them
    // answers the lookups after.
    SectionEntries* kept = nullptr;
    for (SectionEntries& s : sections_) {
        if (s.at == x)
            kept = &s;
    }
    if (!kept)
        kept = &keepEntries(x, *d);
    for (Lookup& l : *wanted) {
        if (l.decided || l.ref.number == 0)
            continue;
        // The first entry of the number decides: where it is among the
        // entries, and whether it was read.
        qint64 position = -1;
        qint64 before = 0;
        for (const auto& [first, count] : kept->subsections) {
            if (l.ref.number >= first && l.ref.number - first < count) {
                position = before + (l.ref.number - first);
                break;
            }
            before += count;
        }
        if (position < 0 || position >= kept->read)
            continue;
        const auto it = std::lower_bound(kept->entries.begin(), kept->entries.end(), l.ref.number,
                                         [](const KeptEntry& k, qint64 n) { return qint64(k.number) < n; });
        --undecided;
        if (it != kept->entries.end() && qint64(it->number) == l.ref.number && qint64(it->position) == position)
            decide(l, it->entry());
        else
            decide(l, pdfstreams::XrefEntry{l.ref.number, 0, 0, 0}); // a free entry, or no object
    }
    if (undecided == 0)
        return StreamSection::Read;
    if (kept->full) {
        // More entries in use than are kept: the others are decoded again.
        const pdfstreams::Entries read = pdfstreams::forEachEntry(
            w_, *d, dataEnd(), decodeBudget_, [&](const pdfstreams::XrefEntry& e) {
                for (Lookup& l : *wanted) {
                    if (l.decided || l.ref.number != e.number || e.number == 0)
                        continue;
                    decide(l, e);
                    --undecided;
                }
                return undecided > 0;
            });
        return read == pdfstreams::Entries::Done ? StreamSection::Read : StreamSection::Cut;
    }
    return kept->stopped ? StreamSection::Cut : StreamSection::Read;
}

// The entries of the cross-reference stream `d` at x, read whole: those
// of objects that may be there are kept, as far as the most kept allows.
PdfScan::SectionEntries& PdfScan::keepEntries(qint64 x, const pdfstreams::StreamDictionary& d)
{
    SectionEntries& s = sections_.emplace_back();
    s.at = x;
    if (const auto layout = pdfstreams::detail::layoutOf(d)) {
        s.subsections = layout->subsections;
        s.entries.reserve(size_t(qMin<qint64>(layout->total, kMostKept - keptCount_)));
    }
    const pdfstreams::Entries read = pdfstreams::forEachEntry(
        w_, d, dataEnd(), decodeBudget_, [&](const pdfstreams::XrefEntry& e) {
            // A free entry, a type that stands for the null object, a
            // stream number out of range: no object is there, as for a
            // number that is not kept.
            const bool there = e.type == 1 || (e.type == 2 && e.second <= quint64(kIntMax));
            if (there) {
                if (keptCount_ >= kMostKept) {
                    s.full = true;
                    return false;
                }
                s.entries.push_back(KeptEntry{e, s.read});
                ++keptCount_;
            }
            ++s.read;
            return true;
        });
    s.stopped = read == pdfstreams::Entries::Stopped;
    // By number, and for each number in the order written (as they are
    // written when the subsections follow each other).
    const auto byNumber = [](const KeptEntry& a, const KeptEntry& b) { return a.number < b.number; };
    if (!std::is_sorted(s.entries.begin(), s.entries.end(), byNumber))
        std::stable_sort(s.entries.begin(), s.entries.end(), byNumber);
    return s;
}

// The lookup `l` decided by its entry `e` in a cross-reference stream.
void PdfScan::decide(Lookup& l, const pdfstreams::XrefEntry& e)
{
    l.decided = true;
    // Type 1 in use at an offset, type 2 in an object stream
    // (generation 0); type 0 free, and any other type the null
    // object: neither is there.
    if (e.type == 1) {
        l.found = e.third == quint64(l.ref.generation);
        l.offset = qint64(qMin<quint64>(e.second, quint64(std::numeric_limits<qint64>::max())));
    } else if (e.type == 2) {
        l.found = l.ref.generation == 0 && e.second <= quint64(kIntMax);
        l.stream = qint64(qMin<quint64>(e.second, quint64(kIntMax)));
        l.index = e.third;
    }
}

// The table sections, newest first: from the one "startxref" names along
// each trailer's "/Prev". `visit(trailer)` is called for each section; it
// returns false when it has what it needs. With `wanted`, the entries of
// those objects are taken on the way, and the walk ends once all are
// decided. A "/Prev" that leads to something else than a table (or out of
// the data) ends the walk; one that leads back to a section already walked too (a cycle is
// found, in constant memory, after walking it at most twice more).
template <typename Visit>
Chain PdfScan::walkChain(std::vector<Lookup>* wanted, Visit visit)
{
    qint64 x = start_;
    qint64 tortoise = x;
    qint64 power = 1;
    qint64 steps = 0;
    bool newest = true;
    while (true) {
        Trailer t;
        const qint64 section = sectionAt(x);
        // Entries already kept are read whatever the budget left.
        if (budget_ < 0 && !keptSection(section))
            return Chain::Stop;
        if (at(section, "xref")) {
            qint64 trailerAt = -1;
            const Walk walk = walkTable(section, wanted, trailerAt);
            if (walk == Walk::Stop)
                return Chain::Stop;
            if (walk != Walk::Trailer)
                return Chain::Done;
            if (!readTrailer(trailerAt, t))
                return allDecided(wanted) ? Chain::Done : Chain::Stop;
            // A hybrid file's table names a cross-reference stream whose
            // entries come after the table's and before the older sections'
            // (PDF Reference 3.4.7). The table may mark the objects the
            // stream names free, as the reference's own example does: its
            // free entries leave them to the stream.
            if (wanted && t.xrefStream) {
                for (Lookup& l : *wanted) {
                    if (l.freeInTable)
                        l.decided = false;
                }
                Trailer ignored;
                const StreamSection read = streamSection(sectionAt(*t.xrefStream), wanted, ignored);
                settleFreeEntries(wanted);
                if (read == StreamSection::Cut)
                    return Chain::Done;
            }
            settleFreeEntries(wanted);
            if (allDecided(wanted))
                return Chain::Done;
        } else {
            const StreamSection stream = streamSection(section, wanted, t);
            if (stream == StreamSection::NotAStream)
                return newest ? Chain::NotATable : Chain::Done;
            if (stream == StreamSection::Cut)
                return Chain::Done;
        }
        if (!visit(t) || !t.prev)
            return Chain::Done;
        x = *t.prev;
        newest = false;
        ++steps;
        if (x == tortoise)
            return Chain::Done;
        if (steps == power) {
            tortoise = x;
            power *= 2;
            steps = 0;
        }
    }
}

bool PdfScan::keptSection(qint64 at) const
{
    return std::any_of(sections_.begin(), sections_.end(), [at](const SectionEntries& s) { return s.at == at; });
}

bool PdfScan::allDecided(const std::vector<Lookup>* wanted)
{
    return wanted && std::all_of(wanted->begin(), wanted->end(), [](const Lookup& l) { return l.decided; });
}

// The objects that a table's free entries decided and no hybrid stream
// named stay free.
void PdfScan::settleFreeEntries(std::vector<Lookup>* wanted)
{
    if (!wanted)
        return;
    for (Lookup& l : *wanted) {
        if (l.freeInTable && !l.decided)
            l.decided = true;
        l.freeInTable = false;
    }
}

// The objects' entries, through the chain of table sections. False when
// the walk had to stop (a damaged table); what it found up to there stays.
bool PdfScan::lookUp(std::vector<Lookup>& objects)
{
    if (objects.empty())
        return false;
    return walkChain(&objects, [](const Trailer&) { return true; }) == Chain::Done;
}

void PdfScan::sayIfCut(const Tokenizer& t)
{
    if (t.reachedCut() && !cutSaid_ && onTextCut_) {
        cutSaid_ = true;
        onTextCut_(QStringLiteral("PDF object"));
    }
}

// The object stream `number` (PDF Reference 3.4.6), read as far as the
// objects asked for (as far as the budget allows: the stream is never held
// whole, so its length needs no other bound); null when it cannot be found
// or read. The stream must itself lie at an offset (a
// stream kept in a stream is no object stream), and an encrypted file's
// streams are not decoded.
pdfstreams::ObjectStream* PdfScan::objectStream(qint64 number)
{
    if (pdf_.ChiffrePDF)
        return nullptr;
    for (const ReadStream& s : streams_) {
        if (s.number == number)
            return s.stream.get();
    }
    std::vector<Lookup> stream{Lookup{ObjectRef{number, 0}}};
    lookUp(stream);
    const Lookup& l = stream.front();
    std::optional<pdfstreams::StreamDictionary> dictionary;
    if (l.found && l.stream < 0 && l.offset >= 0 && l.offset < dataEnd()) {
        const std::optional<qint64> before = numberBefore(l.offset);
        const qint64 from = before.value_or(l.offset);
        Tokenizer t(w_, from, objectEnd(from), 256);
        for (const qint64 at : headerStarts(l.offset, before)) {
            t.seek(at);
            if (at >= 0 && (dictionary = pdfstreams::readStreamObject(t, l.ref)))
                break;
        }
    }
    // The oldest makes room: its objects, if asked for again, are read
    // again. Its decoding is taken from the budget, as a cross-reference
    // stream's.
    if (streams_.size() >= kMostStreams)
        streams_.erase(streams_.begin());
    ReadStream& s = streams_.emplace_back();
    s.number = number;
    if (dictionary && dictionary->type == "ObjStm")
        s.stream = std::make_unique<pdfstreams::ObjectStream>(w_, *dictionary, dataEnd(), kObjectStreamBound,
                                                              objectLimit_, textCap_, keptText_, objectStreamBudget_);
    return s.stream.get();
}

// Calls `read(tokens)` with the tokens of the object `l` found, just after
// its header "n g obj" (which must name the object: an offset that leads to
// another object, or to another generation of it, gives nothing), or at its
// place in its object stream. False when the object cannot be read.
template <typename Read>
bool PdfScan::withObject(const Lookup& l, Read read)
{
    if (!l.found)
        return false;
    if (l.stream >= 0) {
        if (l.stream == l.ref.number)
            return false; // a stream that names itself
        pdfstreams::ObjectStream* stream = objectStream(l.stream);
        if (!stream)
            return false;
        const std::optional<QByteArray> text = stream->object(l.ref.number, l.index);
        if (!text)
            return false;
        Tokenizer t(QByteArrayView(*text), 0, textCap_);
        read(t);
        return true;
    }
    if (l.offset < 0 || l.offset >= dataEnd())
        return false;
    const std::optional<qint64> before = numberBefore(l.offset);
    const qint64 from = before.value_or(l.offset);
    Tokenizer t(w_, from, objectEnd(from), textCap_);
    const auto header = [&](qint64 at) {
        t.restore(at, false);
        const pdfsyntax::Token n = t.next();
        const pdfsyntax::Token g = t.next();
        const pdfsyntax::Token obj = t.next();
        if (n.kind != pdfsyntax::TokenKind::Integer || g.kind != pdfsyntax::TokenKind::Integer
            || !t.isKeyword(obj, "obj"))
            return false;
        const auto number = pdfsyntax::integerOf(t.bytes(n));
        const auto generation = pdfsyntax::integerOf(t.bytes(g));
        return number && *number == l.ref.number && generation && *generation == l.ref.generation;
    };
    const auto starts = headerStarts(l.offset, before);
    if (!(starts[0] >= 0 && header(starts[0])) && !(starts[1] >= 0 && header(starts[1])))
        return false;
    read(t);
    sayIfCut(t);
    return true;
}

// The value an object holds; nothing when the object is missing or free,
// or its offset leads elsewhere.
std::optional<Value> PdfScan::indirectValue(const Lookup& l)
{
    std::optional<Value> value;
    withObject(l, [&value](Tokenizer& t) {
        Value v = pdfsyntax::readValue(t);
        if (v.kind != Value::Kind::None)
            value = std::move(v);
    });
    return value;
}

std::vector<std::optional<Value>> PdfScan::indirectValues(const std::vector<ObjectRef>& refs)
{
    std::vector<Lookup> objects;
    for (const ObjectRef& r : refs)
        objects.push_back(Lookup{r});
    lookUp(objects);
    std::vector<std::optional<Value>> values;
    for (const Lookup& l : objects)
        values.push_back(indirectValue(l));
    return values;
}

// A page count's value as text: a whole number from 0 on ("3.0" is 3), in
// decimal up to 2,147,483,647 and as written beyond; nothing for a negative
// number, a fraction or anything else.
std::optional<QString> pageCountText(const Value& v)
{
    if (v.kind != Value::Kind::Integer && v.kind != Value::Kind::Real)
        return std::nullopt;
    QByteArray whole = v.bytes;
    if (v.kind == Value::Kind::Real) {
        const qsizetype point = whole.indexOf('.');
        for (qsizetype i = point + 1; i < whole.size(); ++i) {
            if (whole[i] != '0')
                return std::nullopt;
        }
        whole.truncate(point);
    }
    const bool negative = whole.startsWith('-');
    if (whole.startsWith('+') || negative)
        whole.remove(0, 1);
    qsizetype zeros = 0;
    while (zeros + 1 < whole.size() && whole[zeros] == '0')
        ++zeros;
    whole.remove(0, zeros);
    if (whole.isEmpty() || whole == "0")
        return QStringLiteral("0");
    if (negative)
        return std::nullopt;
    if (const auto n = pdfsyntax::integerOf(whole))
        return QString::number(*n);
    return windows1252::decode(v.kind == Value::Kind::Integer ? v.bytes : whole);
}

// The "/Count" of the page-tree root: a number, or a reference to the
// number.
void PdfScan::readPageCount(ObjectRef pages)
{
    std::vector<Lookup> tree{Lookup{pages}};
    if (!lookUp(tree))
        return;
    std::optional<Value> count;
    withObject(tree[0], [&count](Tokenizer& t) {
        pdfsyntax::readDictionary(t, [&](const QByteArray& key, const Value& v) {
            if (key != "Count")
                return true;
            count = v;
            return false;
        });
    });
    if (count && count->kind == Value::Kind::Reference)
        count = indirectValues({count->reference()}).front();
    if (!count)
        return;
    if (const auto text = pageCountText(*count))
        pdf_.ValeursPDF.Pages = *text;
}

void PdfScan::run()
{
    if (dataEnd() < 4 || !w_.startsWith(QByteArrayView("%PDF")))
        return;
    pdf_.VersionPDF = windows1252::decode(w_.copy(qMin<qsizetype>(5, dataEnd()), qBound(qsizetype(0), dataEnd() - 5, qsizetype(3))));
    pdf_.ChiffrePDF = false;

    const StartXref found = startXref();
    const std::optional<qint64> start = found.offset;
    if (found.at >= 0 && !start)
        return; // a damaged "startxref"
    if (!start || *start > dataEnd()) {
        encryptionWithoutTable(found);
        return;
    }
    start_ = *start;

    // The information dictionary and the catalog are those the newest
    // trailer that names them names; the information dictionary may be
    // written in the trailer itself.
    std::optional<ObjectRef> info;
    std::optional<qint64> infoAt;
    std::optional<ObjectRef> root;
    const Chain names = walkChain(nullptr, [&](const Trailer& t) {
        if (!info && !infoAt) {
            info = t.info;
            infoAt = t.infoAt;
        }
        if (!root)
            root = t.root;
        return (!info && !infoAt) || !root;
    });
    if (names == Chain::NotATable) {
        // A damaged offset: version and encryption flag only.
        encryptionWithoutTable(found);
        return;
    }
    // An encrypted file with cross-reference streams: its objects would be
    // read out of streams that are encrypted too; version and flag only.
    if (sawStream_ && pdf_.ChiffrePDF)
        return;
    if (names == Chain::Stop || (!info && !infoAt && !root))
        return;

    std::vector<Lookup> objects;
    if (info)
        objects.push_back(Lookup{*info});
    if (root)
        objects.push_back(Lookup{*root});
    if (!objects.empty() && !lookUp(objects))
        return;
    const Lookup* infoEntry = info && objects.front().found ? &objects.front() : nullptr;
    const Lookup* rootEntry = root && objects.back().found ? &objects.back() : nullptr;

    const auto fieldsOf = [this](Tokenizer& t) {
        ExtraireChampsPDF(
            t, pdf_, [this](const std::vector<ObjectRef>& refs) { return indirectValues(refs); },
            [this](const QByteArray& key) {
                if (onTextCut_)
                    onTextCut_(QStringLiteral("PDF /") + QString::fromLatin1(key));
            });
    };
    if (infoAt) {
        Tokenizer t(w_, *infoAt, objectEnd(*infoAt), textCap_);
        fieldsOf(t);
        sayIfCut(t);
    } else if (const Lookup* fields = infoEntry ? infoEntry : rootEntry) {
        // Without an information dictionary, the catalog's text stands in.
        withObject(*fields, fieldsOf);
    }

    if (!rootEntry)
        return;
    // The catalog's "/Pages" names the page-tree root (PDF Reference 3.6.1).
    std::optional<ObjectRef> pages;
    withObject(*rootEntry, [&pages](Tokenizer& t) {
        pdfsyntax::readDictionary(t, [&](const QByteArray& key, const Value& v) {
            if (key != "Pages")
                return true;
            if (v.kind == Value::Kind::Reference && v.number <= kIntMax && v.number != 0)
                pages = v.reference();
            return false;
        });
    });
    if (pages)
        readPageCount(*pages);
}

} // namespace

void LireMetaPDF(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    ByteWindow window(source, ctx.tailleLecture);
    PdfScan(window, m.Pdf, ctx).run();
}
