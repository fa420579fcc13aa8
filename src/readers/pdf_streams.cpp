#include "readers/pdf_streams.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pdfstreams {

namespace {

using pdfsyntax::Token;
using pdfsyntax::TokenKind;
using pdfsyntax::Tokenizer;
using pdfsyntax::Value;

constexpr qint64 kIntMax = 2147483647;

// A whole number from 0 to 2,147,483,647 written directly.
std::optional<qint64> countOf(const Value& v)
{
    if (v.kind != Value::Kind::Integer || v.number < 0 || v.number > kIntMax)
        return std::nullopt;
    return v.number;
}

// The integers of the array whose "[" the tokenizer has just read, up to
// its "]"; false when it holds anything else or ends first.
bool readIntegers(Tokenizer& t, std::vector<qint64>& out)
{
    while (true) {
        const Token tok = t.peek();
        if (tok.kind == TokenKind::ArrayClose) {
            t.next();
            return true;
        }
        if (tok.kind != TokenKind::Integer)
            return false;
        const Value v = pdfsyntax::readValue(t);
        if (v.kind != Value::Kind::Integer)
            return false; // a reference where a number should be
        out.push_back(v.number);
    }
}

// The filter a name names: FlateDecode, by its full name or its
// abbreviation (PDF Reference 4.8.6, table 4.44), is the one decoded here.
StreamDictionary::Filter filterNamed(const QByteArray& name)
{
    return name == "FlateDecode" || name == "Fl" ? StreamDictionary::Filter::Flate : StreamDictionary::Filter::Other;
}

// The entries of the decode parameters' dictionary whose "<<" is next
// (PDF Reference 3.3, table 3.7).
void readDecodeParameters(Tokenizer& t, StreamDictionary& d)
{
    pdfsyntax::readDictionary(t, [&d](const QByteArray& key, const Value& v) {
        qint64* slot = key == "Predictor"          ? &d.predictor
                       : key == "Columns"          ? &d.columns
                       : key == "Colors"           ? &d.colors
                       : key == "BitsPerComponent" ? &d.bitsPerComponent
                                                   : nullptr;
        if (slot)
            *slot = v.kind == Value::Kind::Integer ? v.number : -1;
        return true;
    });
    if (t.peek().kind == TokenKind::DictClose)
        t.next();
}

} // namespace

std::optional<StreamDictionary> readStreamObject(Tokenizer& t, const std::optional<pdfsyntax::ObjectRef>& expected)
{
    const Token n = t.next();
    const Token g = t.next();
    const Token obj = t.next();
    if (n.kind != TokenKind::Integer || g.kind != TokenKind::Integer || !t.isKeyword(obj, "obj"))
        return std::nullopt;
    if (expected) {
        const auto number = pdfsyntax::integerOf(t.bytes(n));
        const auto generation = pdfsyntax::integerOf(t.bytes(g));
        if (!number || *number != expected->number || !generation || *generation != expected->generation)
            return std::nullopt;
    }
    if (t.next().kind != TokenKind::DictOpen)
        return std::nullopt;
    StreamDictionary d;
    // The entries up to the matching ">>": most are read as values; the
    // arrays and the dictionary this reader needs are read here.
    while (true) {
        const Token key = t.next();
        if (key.kind == TokenKind::DictClose)
            break;
        if (key.kind != TokenKind::Name)
            return std::nullopt;
        const QByteArray name = t.copy(key.from + 1, key.to - key.from - 1);
        const Token next = t.peek();
        if (name == "W" || name == "Index") {
            if (next.kind != TokenKind::ArrayOpen)
                return std::nullopt;
            t.next();
            std::vector<qint64>& slot = name == "W" ? d.widths : d.index;
            slot.clear();
            if (!readIntegers(t, slot))
                return std::nullopt;
            d.indexGiven = d.indexGiven || name == "Index";
            continue;
        }
        if (name == "DecodeParms" && (next.kind == TokenKind::DictOpen || next.kind == TokenKind::ArrayOpen)) {
            // An array holds the parameters of each filter in turn, a
            // dictionary or null for none (PDF Reference 3.2.7, table 3.4):
            // the first are those of the first filter. The others are those
            // of later filters, which this reader does not decode (such a
            // stream is not read), or left over past the last filter, as
            // some writers leave them: they are stepped over.
            const bool array = next.kind == TokenKind::ArrayOpen;
            if (array)
                t.next();
            if (t.peek().kind == TokenKind::DictOpen) {
                readDecodeParameters(t, d);
            } else if (array && t.peek().kind == TokenKind::Keyword) {
                const Value first = pdfsyntax::readValue(t);
                if (first.bytes != "null")
                    d.predictor = -1; // no parameters of a filter
            }
            if (array) {
                while (t.peek().kind != TokenKind::ArrayClose) {
                    if (pdfsyntax::readValue(t).kind == Value::Kind::None)
                        return std::nullopt;
                }
                t.next();
            }
            continue;
        }
        if (name == "Filter" && next.kind == TokenKind::ArrayOpen) {
            t.next();
            int filters = 0;
            while (t.peek().kind == TokenKind::Name) {
                const Value v = pdfsyntax::readValue(t);
                d.filter = ++filters == 1 ? filterNamed(v.bytes) : StreamDictionary::Filter::Other;
            }
            if (t.next().kind != TokenKind::ArrayClose)
                return std::nullopt;
            continue;
        }
        const Value v = pdfsyntax::readValue(t);
        if (v.kind == Value::Kind::None)
            return std::nullopt;
        if (name == "Info" && next.kind == TokenKind::DictOpen && !d.info && !d.infoAt)
            d.infoAt = next.from; // written here, as some writers give it
        if (name == "Type" && v.kind == Value::Kind::Name) {
            d.type = v.bytes;
        } else if (name == "Filter") {
            // The null object stands for no filter, as for an entry left out
            // (PDF Reference 3.2.8).
            const bool none = v.kind == Value::Kind::Keyword && v.bytes == "null";
            d.filter = none ? StreamDictionary::Filter::None
                       : v.kind == Value::Kind::Name ? filterNamed(v.bytes)
                                                     : StreamDictionary::Filter::Other;
        } else if (name == "Info" || name == "Root") {
            std::optional<pdfsyntax::ObjectRef>& slot = name == "Info" ? d.info : d.root;
            if (v.kind == Value::Kind::Integer)
                d.damaged = true;
            else if (v.kind == Value::Kind::Reference && !slot && !(name == "Info" && d.infoAt) && v.number <= kIntMax
                     && v.generation <= kIntMax)
                slot = v.reference();
        } else if (name == "Prev") {
            if (v.kind == Value::Kind::Integer && !d.prev)
                d.prev = v.number;
        } else if (name == "Encrypt") {
            d.encrypt = true;
        } else if (name == "Size" || name == "N" || name == "First" || name == "Length") {
            std::optional<qint64>& slot = name == "Size" ? d.size : name == "N" ? d.count : name == "First" ? d.first : d.length;
            slot = countOf(v);
        }
    }
    // The keyword "stream", then CR LF or LF (PDF Reference 3.2.7); a lone
    // CR is taken too.
    const Token s = t.next();
    if (!t.isKeyword(s, "stream"))
        return d;
    qsizetype p = s.to;
    if (t.at(p) == '\r')
        ++p;
    if (t.at(p) == '\n')
        ++p;
    d.dataFrom = p;
    return d;
}

// ---- decoding ----

// The deflate data after the zlib header (RFC 1950), which is read here:
// the data's checksum at their end is not computed, as nothing here could
// be done with a wrong one that the data themselves do not show.
struct StreamData::Inflater {
    z_stream z{};
    bool open = false;
    bool headerRead = false;
    Inflater() { open = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
    ~Inflater()
    {
        if (open)
            inflateEnd(&z);
    }
};

StreamData::StreamData(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound, qint64* budget)
    : w_(w), bound_(bound), budget_(budget)
{
    end = qMin<qint64>(end, w.size());
    inStart_ = inPos_ = d.dataFrom;
    inEnd_ = end;
    if (d.dataFrom < 0 || d.dataFrom > end) {
        usable_ = false;
        return;
    }
    if (d.length && *d.length <= end - d.dataFrom)
        inEnd_ = d.dataFrom + *d.length;
    else if (d.filter == StreamDictionary::Filter::None && d.length)
        inEnd_ = end; // a length past the end: the data run to the end
    if (d.filter == StreamDictionary::Filter::Other) {
        usable_ = false;
        return;
    }
    if (d.filter == StreamDictionary::Filter::Flate) {
        inflater_ = std::make_unique<Inflater>();
        usable_ = inflater_->open;
    }
    // The predictors (PDF Reference 3.3.3, table 3.8): 1 none, 10 to 15 the
    // PNG ones, a tag byte before each row choosing the row's own, 2 the
    // TIFF one, read here for components of 8 bits.
    const bool png = d.predictor >= 10 && d.predictor <= 15;
    if (png || d.predictor == 2) {
        if (d.columns < 1 || d.columns > (1 << 20) || d.colors < 1 || d.colors > 32
            || (d.bitsPerComponent != 1 && d.bitsPerComponent != 2 && d.bitsPerComponent != 4
                && d.bitsPerComponent != 8 && d.bitsPerComponent != 16)
            || (!png && d.bitsPerComponent != 8)) {
            usable_ = false;
            return;
        }
        predictor_ = png ? Predictor::Png : Predictor::Tiff;
        const qint64 bits = d.colors * d.bitsPerComponent;
        pixelBytes_ = qsizetype(qMax<qint64>(1, bits / 8));
        rowBytes_ = (bits * d.columns + 7) / 8;
        // A row longer than all the caller may take is never given whole,
        // and no stream of the file's structure has one of more than a
        // mebibyte: its data are not decoded.
        if (rowBytes_ > bound_ || rowBytes_ > kLongestRow)
            usable_ = false;
    } else if (d.predictor != 1) {
        usable_ = false;
    }
}

StreamData::~StreamData() = default;

namespace {

// Whether every byte of `bytes` is 0, looked at eight at a time.
bool allZero(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    quint64 any = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return any == 0;
}

} // namespace

// Up to n bytes out of the filter (inflated, or as they lie); 0 at the end
// of the data or on damaged data.
qsizetype StreamData::filtered(char* out, qsizetype n)
{
    if (!usable_ || ended_ || n <= 0)
        return 0;
    if (!inflater_) {
        const QByteArrayView v = w_.from(inPos_, qMin<qint64>(n, inEnd_ - inPos_));
        if (v.isEmpty()) {
            ended_ = true;
            return 0;
        }
        std::copy(v.begin(), v.end(), out);
        inPos_ += v.size();
        return v.size();
    }
    z_stream& z = inflater_->z;
    if (!inflater_->headerRead) {
        // The method deflate with a window of at most 32 KiB, a header
        // whose check bits add up, and no preset dictionary.
        const bool two = inEnd_ - inPos_ >= 2;
        const int cmf = two ? static_cast<unsigned char>(w_.at(inPos_)) : 0;
        const int flg = two ? static_cast<unsigned char>(w_.at(inPos_ + 1)) : 0;
        if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) {
            ended_ = true;
            return 0;
        }
        inPos_ += 2;
        inflater_->headerRead = true;
    }
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = uInt(qMin<qsizetype>(n, 1 << 30));
    const uInt asked = z.avail_out;
    while (z.avail_out > 0) {
        // The compressed bytes at hand in the window, taken for this call
        // only: a view is not kept past the window's next read.
        const QByteArrayView v = w_.from(inPos_, qMin<qint64>(inEnd_ - inPos_, 1 << 30));
        z.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(v.data()));
        z.avail_in = uInt(v.size());
        const uInt before = z.avail_out;
        const int r = inflate(&z, Z_NO_FLUSH);
        inPos_ += v.size() - z.avail_in;
        z.avail_in = 0;
        z.next_in = nullptr;
        if (r == Z_STREAM_END || (r != Z_OK && r != Z_BUF_ERROR) || (v.isEmpty() && z.avail_out == before)) {
            ended_ = true;
            break;
        }
        if (r == Z_BUF_ERROR && z.avail_out == before)
            break; // no progress: the data ran out
    }
    const qsizetype got = asked - z.avail_out;
    if (got == 0)
        ended_ = true;
    return got;
}

// Up to n bytes out of the filter, taken from the budget; once it is spent
// the data end, and the bytes that passed it are not given.
qsizetype StreamData::filteredAndCharged(char* out, qsizetype n)
{
    const qsizetype got = filtered(out, n);
    if (!budget_)
        return got;
    produced_ += got;
    const qint64 cost = chargeOf(taken(), produced_);
    *budget_ -= cost - charged_;
    charged_ = cost;
    if (*budget_ < 0) {
        usable_ = false;
        return 0;
    }
    return got;
}

// More of the current row of a predicted stream, undone into row_: its
// PNG tag first, then the bytes the filter gives, up to 64 KiB at a time,
// so that the row takes memory as its data come, not as its size says. A
// row whose data are done starts the next. False at the end of the data or
// on damaged data.
bool StreamData::moreOfRow()
{
    if (row_.size() == rowBytes_) {
        previousZero_ = allZero(row_);
        previous_.swap(row_);
        row_.resize(0); // its memory kept for the next row
        rowPos_ = 0;
        tag_ = -1;
    }
    if (predictor_ == Predictor::Tiff) {
        tag_ = 1; // each byte less the byte of the same component before it
    } else if (tag_ < 0) {
        char tag = 0;
        if (filteredAndCharged(&tag, 1) == 0)
            return false;
        tag_ = static_cast<unsigned char>(tag);
        if (tag_ > 4) { // no such predictor: damaged data
            usable_ = false;
            return false;
        }
    }
    char piece[1 << 16];
    const qsizetype got = filteredAndCharged(piece, qsizetype(qMin<qint64>(sizeof piece, rowBytes_ - row_.size())));
    if (got == 0)
        return false;
    const qsizetype from = row_.size();
    row_.append(piece, got);
    // The bytes came in as written; each is undone in place, by the row's
    // own filter, a loop a filter.
    unsigned char* r = reinterpret_cast<unsigned char*>(row_.data());
    const unsigned char* up = reinterpret_cast<const unsigned char*>(previous_.constData());
    // The first row's row above is zeros; a row of zeros above is the same.
    const bool above = !previous_.isEmpty() && !previousZero_;
    const qsizetype bpp = pixelBytes_;
    const qsizetype end = from + got;
    // Bytes before the first pixel's end have no byte to their left (0).
    const qsizetype left = qMax(from, qMin(bpp, end));
    // Each byte less the byte to its left: with one byte a pixel, the byte
    // to the left is carried from one to the next, not read back.
    const auto sub = [&] {
        if (bpp == 1 && left < end) {
            unsigned char carried = r[left - 1];
            for (qsizetype i = left; i < end; ++i)
                r[i] = carried = static_cast<unsigned char>(r[i] + carried);
            return;
        }
        for (qsizetype i = left; i < end; ++i)
            r[i] = static_cast<unsigned char>(r[i] + r[i - bpp]);
    };
    switch (tag_) {
    case 1: // Sub
        sub();
        break;
    case 2: // Up
        if (above) {
            for (qsizetype i = from; i < end; ++i)
                r[i] = static_cast<unsigned char>(r[i] + up[i]);
        }
        break;
    case 3: // Average
        for (qsizetype i = from; i < left; ++i)
            r[i] = static_cast<unsigned char>(r[i] + (above ? up[i] : 0) / 2);
        for (qsizetype i = left; i < end; ++i)
            r[i] = static_cast<unsigned char>(r[i] + (r[i - bpp] + (above ? up[i] : 0)) / 2);
        break;
    case 4: // Paeth: with no row above, the byte to the left; with no byte to the left, the one above
        if (!above) {
            sub();
            break;
        }
        for (qsizetype i = from; i < left; ++i)
            r[i] = static_cast<unsigned char>(r[i] + up[i]);
        for (qsizetype i = left; i < end; ++i) {
            const int a = r[i - bpp];
            const int b = up[i];
            const int c = up[i - bpp];
            const int pa = std::abs(b - c);
            const int pb = std::abs(a - c);
            const int pc = std::abs(a + b - 2 * c);
            const int guess = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            r[i] = static_cast<unsigned char>(r[i] + guess);
        }
        break;
    default: // None
        break;
    }
    return true;
}

// Up to n bytes of the stream, its predictor undone; 0 at the end.
qsizetype StreamData::predicted(char* out, qsizetype n)
{
    if (predictor_ == Predictor::None)
        return filteredAndCharged(out, n);
    if (!usable_)
        return 0;
    // A row is given once whole, as PDF readers undo predictors.
    if (rowPos_ == row_.size() || row_.size() < rowBytes_) {
        do {
            if (!moreOfRow())
                return 0;
        } while (row_.size() < rowBytes_);
    }
    const qsizetype got = qMin(n, row_.size() - rowPos_);
    std::copy(row_.constData() + rowPos_, row_.constData() + rowPos_ + got, out);
    rowPos_ += got;
    return got;
}

qsizetype StreamData::readUpTo(char* out, qsizetype n)
{
    n = qsizetype(qMin<qint64>(n, bound_ - given_));
    qsizetype done = 0;
    while (done < n) {
        const qsizetype got = predicted(out + done, n - done);
        if (got == 0)
            break;
        done += got;
        given_ += got;
    }
    return done;
}

qsizetype StreamData::readSome(QByteArray& out, qsizetype n)
{
    // Read straight into the room made at the end of `out`, then cut to
    // what came: no piece is copied twice.
    n = qsizetype(qMin<qint64>(n, bound_ - given_));
    if (n <= 0)
        return 0;
    const qsizetype from = out.size();
    out.resize(from + n);
    const qsizetype done = readUpTo(out.data() + from, n);
    out.resize(from + done);
    return done;
}

// ---- cross-reference streams and object streams ----

namespace detail {

std::optional<Layout> layoutOf(const StreamDictionary& d)
{
    // "/W" (PDF Reference 3.4.7, table 3.15): three widths, in bytes.
    if (!d.size || d.widths.size() != 3)
        return std::nullopt;
    Layout l;
    for (int i = 0; i < 3; ++i) {
        if (d.widths[i] < 0 || d.widths[i] > 8)
            return std::nullopt;
        l.widths[i] = d.widths[i];
        l.entryBytes += d.widths[i];
    }
    if (l.entryBytes == 0)
        return std::nullopt;
    // "/Index": pairs of first number and count, by default [0 /Size].
    std::vector<qint64> index = d.indexGiven ? d.index : std::vector<qint64>{0, *d.size};
    if (index.size() % 2 != 0)
        return std::nullopt;
    qint64 total = 0;
    for (size_t i = 0; i < index.size(); i += 2) {
        const qint64 first = index[i];
        const qint64 count = index[i + 1];
        if (first < 0 || count < 0 || first > kIntMax || count > kIntMax)
            return std::nullopt;
        total += count;
        if (total > *d.size)
            return std::nullopt; // more entries than the section's objects
        l.subsections.emplace_back(first, count);
    }
    l.total = total;
    return l;
}

} // namespace detail

QByteArray decodeObjectStream(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound, qint64* budget)
{
    QByteArray out;
    if (budget && *budget < 0)
        return out;
    StreamData data(w, d, end, bound, budget);
    while (data.readSome(out, 1 << 16) > 0) {
    }
    return out;
}

namespace {

// The offset from "/First" of object `number` in the header of an object
// stream (PDF Reference 3.4.6): "/N" pairs of an object number and its
// offset, in the first "/First" bytes (`header`).
std::optional<qint64> offsetInHeader(QByteArrayView header, const StreamDictionary& d, qint64 number,
                                     quint64 index)
{
    if (!d.count)
        return std::nullopt;
    Tokenizer t(header);
    std::optional<qint64> found;
    for (qint64 k = 0; k < *d.count; ++k) {
        const Value n = pdfsyntax::readValue(t);
        const Value offset = pdfsyntax::readValue(t);
        const auto objectNumber = countOf(n);
        const auto objectOffset = countOf(offset);
        if (!objectNumber || !objectOffset)
            return std::nullopt;
        // The entry gives the object's place among the pairs; a stream
        // whose pair there names another object is taken by its number.
        if (*objectNumber == number && (quint64(k) == index || !found))
            found = *objectOffset;
        if (quint64(k) >= index && found)
            break;
    }
    return found;
}

} // namespace

std::optional<qsizetype> objectInStream(QByteArrayView data, const StreamDictionary& d, qint64 number,
                                        quint64 index)
{
    if (!d.first || *d.first > data.size())
        return std::nullopt;
    const std::optional<qint64> found = offsetInHeader(data.first(*d.first), d, number, index);
    if (!found || *found > data.size() - *d.first)
        return std::nullopt;
    return *d.first + *found;
}

// ---- the objects of an object stream ----

ObjectStream::ObjectStream(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound, qint64 objectLimit,
                           qsizetype cap, qint64& kept, qint64& budget)
    : w_(w), d_(d), end_(end), bound_(bound), objectLimit_(objectLimit), cap_(cap), kept_(kept), budget_(budget)
{
}

ObjectStream::~ObjectStream() = default;

// The decoding from the stream's start, its header read whole; the first
// time, the objects' beginnings are taken from the header's pairs, up to the
// first that does not add up. False when the header cannot be read.
bool ObjectStream::start()
{
    if (!d_.count || !d_.first || *d_.first > qMin(bound_, objectLimit_) || budget_ < 0)
        return false;
    data_ = std::make_unique<StreamData>(w_, d_, end_, bound_, &budget_);
    window_.clear();
    ended_ = false;
    const qint64 first = *d_.first;
    QByteArray header(qsizetype(first), Qt::Uninitialized);
    const qsizetype got = data_->readUpTo(header.data(), header.size());
    decoded_ += got;
    if (got < header.size()) {
        ended_ = true;
        return false;
    }
    windowFrom_ = first;
    firstOpen_ = 0;
    if (headerRead_) {
        // Decoded again: the objects passed without keeping their text may
        // be kept this time.
        std::replace(states_.begin(), states_.end(), State::Passed, State::Open);
        return true;
    }
    header_ = header;
    headerRead_ = true;
    Tokenizer t(header_);
    for (qint64 k = 0; k < *d_.count; ++k) {
        const auto number = countOf(pdfsyntax::readValue(t));
        const auto offset = countOf(pdfsyntax::readValue(t));
        if (!number || !offset)
            break;
        starts_.push_back(first + *offset);
    }
    std::sort(starts_.begin(), starts_.end());
    starts_.erase(std::unique(starts_.begin(), starts_.end()), starts_.end());
    states_.assign(starts_.size(), State::Open);
    texts_.resize(starts_.size());
    return true;
}

// More of the decoded data into the window: as much as it holds, at least
// 64 KiB, so that an object met over many reads is looked at a number of
// times that grows with the log of its length. False at the end of the data.
bool ObjectStream::more()
{
    const qsizetype chunk = qMax<qsizetype>(1 << 16, window_.size());
    const qsizetype from = window_.size();
    window_.resize(from + chunk);
    const qsizetype got = data_->readUpTo(window_.data() + from, chunk);
    window_.resize(from + got);
    decoded_ += got;
    ended_ = got < chunk;
    return got > 0;
}

// Where the text of the object that `view` begins with ends: after its
// value, once the bytes after the value show that it goes no further (a
// number might be the first of "n g R", a name or keyword might go on);
// More when the window ends before that is known. At the end of the data,
// or at `limit` bytes, the text is what there is (Whole).
ObjectStream::Extent ObjectStream::extentOf(QByteArrayView view, qint64 limit, qsizetype& end) const
{
    const bool cut = view.size() >= limit;
    if (cut)
        view = view.first(qsizetype(limit));
    Tokenizer t(view, 0, cap_);
    const Value v = pdfsyntax::readValue(t);
    if (ended_ || cut) {
        end = v.kind == Value::Kind::None ? view.size() : t.pos();
        return Extent::Whole;
    }
    if (v.kind == Value::Kind::None) {
        // A ">>" where the value should be: the object holds none. Anything
        // else (white space only, a string, array or dictionary the window
        // ends inside) needs more.
        Tokenizer first(view);
        if (first.next().kind != TokenKind::DictClose)
            return Extent::More;
        end = 0;
        return Extent::Value;
    }
    end = t.pos();
    if (end >= view.size())
        return Extent::More;
    if (v.kind == Value::Kind::Integer) {
        const Token g = t.next();
        if (g.kind == TokenKind::End || g.to >= view.size())
            return Extent::More;
        if (g.kind == TokenKind::Integer) {
            const Token r = t.next();
            if (r.kind == TokenKind::End || r.to >= view.size())
                return Extent::More;
        }
    }
    return Extent::Value;
}

// The objects whose beginnings the window holds, met whole: their texts are
// kept as far as the bound allows (the one asked for, at `target`, is given
// through `found` in any case); then the window lets go of the bytes before
// the first object not yet met whole.
void ObjectStream::settle(qint64 target, std::optional<QByteArray>& found)
{
    const qint64 windowEnd = windowFrom_ + window_.size();
    for (size_t j = firstOpen_; j < starts_.size() && starts_[j] < windowEnd; ++j) {
        if (states_[j] != State::Open)
            continue;
        const bool asked = starts_[j] == target;
        qsizetype end = 0;
        const QByteArrayView view = QByteArrayView(window_).sliced(starts_[j] - windowFrom_);
        const Extent extent = extentOf(view, asked ? objectLimit_ : kLongestMetText, end);
        if (extent == Extent::More)
            continue;
        const QByteArrayView text = view.first(end);
        // A text met on the way and cut at its limit is not the whole object.
        const bool whole = asked || !(extent == Extent::Whole && !ended_);
        if (whole && kept_ + text.size() <= kMostKeptText) {
            texts_[j] = text.toByteArray();
            states_[j] = State::Kept;
            kept_ += text.size();
        } else {
            states_[j] = State::Passed;
        }
        if (asked)
            found = text.toByteArray();
    }
    while (firstOpen_ < starts_.size() && states_[firstOpen_] != State::Open)
        ++firstOpen_;
    const qint64 from = firstOpen_ < starts_.size() ? qMin(starts_[firstOpen_], windowEnd) : windowEnd;
    window_.remove(0, qsizetype(from - windowFrom_));
    windowFrom_ = from;
}

std::optional<QByteArray> ObjectStream::object(qint64 number, quint64 index)
{
    if (!headerRead_) {
        if (broken_)
            return std::nullopt;
        if (!start()) {
            broken_ = true;
            return std::nullopt;
        }
    }
    const std::optional<qint64> offset = offsetInHeader(header_, d_, number, index);
    if (!offset)
        return std::nullopt;
    const qint64 at = *d_.first + *offset;
    const auto it = std::lower_bound(starts_.begin(), starts_.end(), at);
    if (it == starts_.end() || *it != at)
        return std::nullopt;
    const size_t j = size_t(it - starts_.begin());
    if (states_[j] == State::Kept)
        return texts_[j];
    // Passed without keeping its text: decoded again from the start.
    if (states_[j] == State::Passed && !start())
        return std::nullopt;
    std::optional<QByteArray> found;
    while (true) {
        settle(at, found);
        if (found)
            return found;
        if (ended_ || states_[j] != State::Open)
            return std::nullopt;
        more();
    }
}

} // namespace pdfstreams
