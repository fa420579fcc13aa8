// The streams of a PDF file that the PDF reader decodes (PDF Reference 3.2.7,
// 3.4.6, 3.4.7): a stream object's dictionary, its data inflated by pieces
// from the file (FlateDecode, with or without the PNG predictors or the
// TIFF predictor 2 of bytes), the
// entries of a cross-reference stream and the objects of an object stream.
// The compressed bytes are read where they lie, through the reader's window;
// what is decoded is bounded by the caller, so a stream that inflates past
// its bound, or whose data are cut or damaged, ends with what was read.
#pragma once

#include "readers/byte_window.h"
#include "readers/pdf_tokens.h"

#include <QByteArray>
#include <memory>
#include <optional>
#include <vector>

namespace pdfstreams {

// The entries of a stream object's dictionary that the reader uses: those
// of a cross-reference stream, which is also its section's trailer, and
// those of an object stream.
struct StreamDictionary {
    QByteArray type; // "/Type" without "/": "XRef", "ObjStm"
    // Trailer entries (a cross-reference stream).
    std::optional<pdfsyntax::ObjectRef> info;
    std::optional<qint64> infoAt; // an information dictionary written here: where its "<<" lies
    std::optional<pdfsyntax::ObjectRef> root;
    std::optional<qint64> prev;
    bool encrypt = false;
    bool damaged = false; // "/Info" or "/Root" given as a number that is no reference
    std::optional<qint64> size;
    std::vector<qint64> widths;  // "/W"
    std::vector<qint64> index;   // "/Index": pairs of first object number and count
    bool indexGiven = false;
    // An object stream's count of objects and where the first one begins.
    std::optional<qint64> count; // "/N"
    std::optional<qint64> first; // "/First"
    // The data.
    std::optional<qint64> length; // "/Length", when written as a number
    enum class Filter { None, Flate, Other } filter = Filter::None;
    qint64 predictor = 1;
    qint64 columns = 1;
    qint64 colors = 1;
    qint64 bitsPerComponent = 8;
    qint64 dataFrom = -1; // the first byte of the data, after "stream" and its line end
};

// The dictionary of the stream object whose header "n g obj" the tokenizer
// is at, and where its data begin. With `expected`, the header must name
// that object. Nothing when the text is no stream object.
std::optional<StreamDictionary> readStreamObject(pdfsyntax::Tokenizer& t,
                                                 const std::optional<pdfsyntax::ObjectRef>& expected);

// The decoded data of a stream, read by pieces: the compressed bytes are
// taken from the window a piece at a time, never held whole.
class StreamData {
public:
    // The data of `d` in the window, up to `end` (the end of the file's
    // data); at most `bound` decoded bytes are given. With `budget`, the
    // decoding is taken from it as it goes (see chargeOf) and ends once it
    // is spent.
    StreamData(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound, qint64* budget = nullptr);
    ~StreamData();
    StreamData(const StreamData&) = delete;
    StreamData& operator=(const StreamData&) = delete;

    // Up to n decoded bytes appended to `out`; how many.
    qsizetype readSome(QByteArray& out, qsizetype n);
    // Up to n decoded bytes into `out`; fewer only when the data end, are
    // damaged, would pass the bound or the budget, or the filter or
    // predictor is one this reader does not decode.
    qsizetype readUpTo(char* out, qsizetype n);
    // Decoded bytes given so far.
    qint64 given() const { return given_; }
    // The stream's bytes in the file taken by the filter so far.
    qint64 taken() const { return inPos_ - inStart_; }

private:
    qsizetype filtered(char* out, qsizetype n);
    qsizetype filteredAndCharged(char* out, qsizetype n);
    qsizetype predicted(char* out, qsizetype n);
    bool moreOfRow();

    struct Inflater;
    ByteWindow& w_;
    qint64 inStart_ = 0;
    qint64 inPos_ = 0;
    qint64 inEnd_ = 0;
    bool usable_ = true;
    bool ended_ = false;
    std::unique_ptr<Inflater> inflater_;
    // The predictors: rows of `rowBytes_` bytes, each after a tag byte with
    // the PNG ones. A row is undone as its bytes come, and held only as far
    // as they came: its size, from the dictionary, costs nothing until the
    // data fill it. It is given once whole.
    enum class Predictor { None, Png, Tiff } predictor_ = Predictor::None;
    qint64 rowBytes_ = 0;
    qsizetype pixelBytes_ = 1;
    int tag_ = -1;        // the current row's PNG tag; -1 before it is read
    QByteArray row_;      // the current row's bytes undone so far
    QByteArray previous_; // the row before it, whole; empty before the first
    bool previousZero_ = false; // ... and all zeros, as no row above is
    qsizetype rowPos_ = 0; // bytes of row_ given
    qint64 given_ = 0;
    qint64 bound_ = 0;
    qint64* budget_ = nullptr;
    qint64 produced_ = 0; // bytes out of the filter, rows not yet given included
    qint64 charged_ = 0;
};

// What decoding costs from a reading's budget: the stream's bytes read from
// the file, and a 16th of the bytes the filter makes of them, whether they
// are given or held in a row not yet whole. A stream that compresses a
// thousandfold costs about 60 times its size in the file; the entries of a
// section that lists many free object numbers, as some writers lay out
// sparse numbers, cost about their decoded size over 16.
constexpr qint64 kDecodedPerBudgetByte = 16;
inline qint64 chargeOf(qint64 taken, qint64 produced) { return taken + produced / kDecodedPerBudgetByte; }

// The longest predictor row decoded: the streams read here hold entries of
// at most 24 bytes or objects' text, and a row is held whole (with the row
// above it) before it is given; a longer row is taken for damaged data.
constexpr qint64 kLongestRow = qint64(1) << 20;

// One entry of a cross-reference stream (PDF Reference 3.4.7, table 3.16).
struct XrefEntry {
    qint64 number = 0;
    qint64 type = 1;   // 0 free, 1 in use at an offset, 2 in an object stream
    quint64 second = 0; // the offset, the object stream's number, the next free object
    quint64 third = 0;  // the generation, the index in the object stream
};

// How the entries of a cross-reference stream were read.
enum class Entries {
    Done,     // every entry, or the caller had what it needed
    Stopped,  // a "/W" or "/Index" that does not add up, damaged or cut data,
              // the bound or the budget passed: the entries before stay
};

// Gives the entries of the cross-reference stream `d`, in the order
// written, to `entry` (which returns false once it has what it needs). The
// decoded bytes are at most "/Size" entries, decoded by blocks of entries.
// The reading is taken from `budget` for what it decodes (chargeOf); it
// stops once the budget is spent.
template <typename Entry>
Entries forEachEntry(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64& budget, Entry entry);

// The bytes of the object stream `d` decoded, at most `bound` of them
// (fewer when its data end, are damaged or pass the bound, or `budget`,
// when given, is spent: the decoding is taken from it as for entries).
QByteArray decodeObjectStream(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound,
                              qint64* budget = nullptr);

// Where object `number` begins in the decoded object stream `data` of the
// dictionary `d`: the offset of its pair in the stream's header, after
// "/First". Nothing when the header does not name it or does not add up.
std::optional<qsizetype> objectInStream(QByteArrayView data, const StreamDictionary& d, qint64 number,
                                        quint64 index);

// The objects of one object stream (PDF Reference 3.4.6), decoded once and
// only as far as the objects asked for lie: its header of object numbers and
// offsets is kept, and the text of each object met on the way (its value,
// from its offset to the value's end), as far as the texts kept stay within
// a bound; the bytes between the objects are not kept. An object asked for
// that lies behind what was decoded, its text not kept, has the stream
// decoded again from its start.
class ObjectStream {
public:
    // The stream `d` in the window, its data up to `end`; at most `bound`
    // decoded bytes are read. An object's text, and the header, are at most
    // `objectLimit` long, strings read with the tokenizer's `cap`; the texts of
    // objects met on the way are kept while `kept` (shared by the streams
    // of a reading) stays under kMostKeptText. The decoding is taken from
    // `budget` (see chargeOf).
    ObjectStream(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64 bound, qint64 objectLimit,
                 qsizetype cap, qint64& kept, qint64& budget);
    ~ObjectStream();
    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    // The text of object `number`, the entry placing it `index`-th among the
    // header's pairs (see objectInStream); nothing when the header does not
    // name it, or its data end, are damaged or pass the bound or the budget
    // before it.
    std::optional<QByteArray> object(qint64 number, quint64 index);
    // The decoded bytes read so far, restarts included.
    qint64 decoded() const { return decoded_; }

    // What the texts of objects met on the way may hold in all, in a reading.
    static constexpr qint64 kMostKeptText = qint64(4) << 20;
    // The longest text of an object met on the way that is kept.
    static constexpr qint64 kLongestMetText = qint64(1) << 20;

private:
    bool start();
    bool more();
    void settle(qint64 target, std::optional<QByteArray>& found);
    enum class Extent { More, Value, Whole };
    Extent extentOf(QByteArrayView view, qint64 limit, qsizetype& end) const;

    ByteWindow& w_;
    StreamDictionary d_;
    qint64 end_ = 0;
    qint64 bound_ = 0;
    qint64 objectLimit_ = 0;
    qsizetype cap_ = 0;
    qint64& kept_;
    qint64& budget_;
    QByteArray header_;   // the first "/First" bytes
    bool headerRead_ = false;
    bool broken_ = false; // the header could not be read
    // The objects' beginnings in the decoded data, in order, each once;
    // what is known of each: its text kept, not yet met whole, or passed
    // without keeping it.
    enum class State : char { Open, Kept, Passed };
    std::vector<qint64> starts_;
    std::vector<State> states_;
    std::vector<QByteArray> texts_;
    size_t firstOpen_ = 0; // the objects before it were all met
    std::unique_ptr<StreamData> data_;
    QByteArray window_;   // the decoded bytes from windowFrom_ on, not yet passed
    qint64 windowFrom_ = 0;
    bool ended_ = false;
    qint64 decoded_ = 0;
};

// ---- template ----

namespace detail {
// The field widths and subsections of `d`, checked: three widths from 0 to
// 8, not all 0; subsections of counts from 0 on within "/Size". Nothing when
// they do not add up.
struct Layout {
    qint64 widths[3] = {0, 0, 0};
    qint64 entryBytes = 0;
    std::vector<std::pair<qint64, qint64>> subsections;
    qint64 total = 0; // the entries of all subsections
};
std::optional<Layout> layoutOf(const StreamDictionary& d);
// A field of `width` bytes, big-endian (high-order byte first).
inline quint64 field(const char* bytes, qint64 width)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    switch (width) { // the widths writers use, each its own code
    case 0:
        return 0;
    case 1:
        return b[0];
    case 2:
        return quint64(b[0]) << 8 | b[1];
    case 3:
        return quint64(b[0]) << 16 | quint64(b[1]) << 8 | b[2];
    case 4:
        return quint64(b[0]) << 24 | quint64(b[1]) << 16 | quint64(b[2]) << 8 | b[3];
    default:
        break;
    }
    quint64 v = 0;
    for (qint64 i = 0; i < width; ++i)
        v = (v << 8) | b[i];
    return v;
}
} // namespace detail

template <typename Entry>
Entries forEachEntry(ByteWindow& w, const StreamDictionary& d, qint64 end, qint64& budget, Entry entry)
{
    const std::optional<detail::Layout> layout = detail::layoutOf(d);
    if (!layout || budget < 0)
        return Entries::Stopped;
    StreamData data(w, d, end, *d.size * layout->entryBytes, &budget);
    // Entries are decoded a block at a time, not one by one.
    constexpr qint64 kBlock = 4096;
    std::vector<char> block(size_t(kBlock * layout->entryBytes));
    qint64 inBlock = 0; // entries of the block not yet given
    qint64 given = 0;
    const char* at = block.data();
    for (const auto& [firstNumber, count] : layout->subsections) {
        for (qint64 k = 0; k < count; ++k) {
            if (inBlock == 0) {
                // No more than the entries left to give.
                const qint64 want = qMin(kBlock, layout->total - given) * layout->entryBytes;
                inBlock = data.readUpTo(block.data(), qsizetype(want)) / layout->entryBytes;
                at = block.data();
                if (inBlock == 0)
                    return Entries::Stopped;
            }
            XrefEntry e;
            e.number = firstNumber + k;
            // A type field of no width: every entry is of type 1.
            e.type = layout->widths[0] == 0 ? 1 : qint64(qMin<quint64>(detail::field(at, layout->widths[0]), 255));
            at += layout->widths[0];
            e.second = detail::field(at, layout->widths[1]);
            at += layout->widths[1];
            e.third = detail::field(at, layout->widths[2]);
            at += layout->widths[2];
            --inBlock;
            ++given;
            if (!entry(e))
                return Entries::Done;
        }
    }
    return Entries::Done;
}

} // namespace pdfstreams
