// The decoding of a PDF file's streams: a cross-reference stream's entries
// by its field widths and subsections, through the predictors, and the
// bounds that end a stream whose data are damaged, cut, or inflate too far.
#include "readers/pdf_streams.h"

#include <QStringList>
#include <memory>
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using pdfstreams::Entries;

QByteArray flate(const QByteArray& data) { return qCompress(data, 9).mid(4); }

// A stream object "5 0 obj" with the dictionary `keys` and the data as given.
QByteArray streamObject(const QByteArray& keys, const QByteArray& data)
{
    return "5 0 obj\n<< " + keys + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data
           + "\nendstream\nendobj\n";
}

struct Read {
    Entries how = Entries::Done;
    QStringList entries; // "number:type:second:third"
};

// The entries of the cross-reference stream in `bytes`, read through a
// window of 64 bytes.
Read entriesOf(const QByteArray& bytes, qint64 budget = 1 << 20)
{
    MemoryByteSource source(bytes);
    ByteWindow w(source, kFenetreMinimale);
    pdfsyntax::Tokenizer t(w, 0, bytes.size());
    const auto d = pdfstreams::readStreamObject(t, std::nullopt);
    EXPECT_TRUE(d.has_value());
    Read r;
    if (!d)
        return r;
    r.how = pdfstreams::forEachEntry(w, *d, bytes.size(), budget, [&r](const pdfstreams::XrefEntry& e) {
        r.entries << QStringLiteral("%1:%2:%3:%4").arg(e.number).arg(e.type).arg(e.second).arg(e.third);
        return true;
    });
    return r;
}

TEST(PdfStreams, EntriesFollowTheWidthsAndSubsections)
{
    const QByteArray two("\x01\x00\x10\x00" "\x02\x00\x05\x03", 8);
    const QByteArray pngUp = QByteArray("\x02\x01\x00\x10\x00" "\x02\x01\x00\xF5\x03", 10); // rows 1 0 16 0, 2 0 5 3
    const struct {
        const char* name;
        QByteArray keys;
        QByteArray data;
        Entries how;
        QStringList entries;
    } cases[] = {
        {"plain", "/Type /XRef /Size 2 /W [1 2 1]", two, Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"flate", "/Type /XRef /Size 2 /W [1 2 1] /Filter /FlateDecode", flate(two), Entries::Done,
         {"0:1:16:0", "1:2:5:3"}},
        {"flate in an array, up predictor",
         "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 4 >>]",
         flate(pngUp), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"null parameters beside a filter array", "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode] /DecodeParms [null]",
         flate(two), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"null parameters beside a filter name", "/Type /XRef /Size 2 /W [1 2 1] /Filter /FlateDecode /DecodeParms [null]",
         flate(two), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        // Parameters past the number of filters are stepped over.
        {"parameters past the one filter", "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode] /DecodeParms [null null]",
         flate(two), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"empty parameters and more past the one filter",
         "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode] /DecodeParms [<< >> null]", flate(two), Entries::Done,
         {"0:1:16:0", "1:2:5:3"}},
        {"row parameters and more past the one filter",
         "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 4 >> null << >>]",
         flate(pngUp), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"parameters past the one filter named", "/Type /XRef /Size 2 /W [1 2 1] /Filter /FlateDecode /DecodeParms [null null]",
         flate(two), Entries::Done, {"0:1:16:0", "1:2:5:3"}},
        {"two filters", "/Type /XRef /Size 2 /W [1 2 1] /Filter [/FlateDecode /ASCIIHexDecode] /DecodeParms [null null]",
         flate(two), Entries::Stopped, {}},
        {"no type field", "/Type /XRef /Size 9 /W [0 2 1] /Index [7 2]", QByteArray("\x00\x10\x00\x00\x20\x01", 6),
         Entries::Done, {"7:1:16:0", "8:1:32:1"}},
        {"several subsections", "/Type /XRef /Size 9 /W [1 2 1] /Index [3 1 7 1]", two, Entries::Done,
         {"3:1:16:0", "7:2:5:3"}},
        {"no third field", "/Type /XRef /Size 1 /W [1 2 0]", QByteArray("\x01\x00\x10", 3), Entries::Done,
         {"0:1:16:0"}},
        {"data cut short", "/Type /XRef /Size 2 /W [1 2 1]", two.left(6), Entries::Stopped, {"0:1:16:0"}},
        {"flate data cut short", "/Type /XRef /Size 2 /W [1 2 1] /Filter /FlateDecode", flate(two).left(5),
         Entries::Stopped, {}},
        {"corrupt flate data", "/Type /XRef /Size 2 /W [1 2 1] /Filter /FlateDecode",
         QByteArray("\x78\xDA\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10), Entries::Stopped, {}},
        {"unknown row predictor", "/Type /XRef /Size 2 /W [1 2 1] /DecodeParms << /Predictor 12 /Columns 4 >>",
         QByteArray("\x07\x01\x00\x10\x00", 5), Entries::Stopped, {}},
        {"another filter", "/Type /XRef /Size 2 /W [1 2 1] /Filter /LZWDecode", two, Entries::Stopped, {}},
        {"a width past 8 bytes", "/Type /XRef /Size 2 /W [1 9 1]", two, Entries::Stopped, {}},
        {"two widths", "/Type /XRef /Size 2 /W [1 3]", two, Entries::Stopped, {}},
        {"widths of nothing", "/Type /XRef /Size 2 /W [0 0 0]", two, Entries::Stopped, {}},
        {"index past the size", "/Type /XRef /Size 2 /W [1 2 1] /Index [0 3]", two, Entries::Stopped, {}},
        {"index of an odd count", "/Type /XRef /Size 2 /W [1 2 1] /Index [0 1 1]", two, Entries::Stopped, {}},
        {"negative index", "/Type /XRef /Size 2 /W [1 2 1] /Index [-1 2]", two, Entries::Stopped, {}},
        {"no size", "/Type /XRef /W [1 2 1]", two, Entries::Stopped, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = entriesOf(streamObject(c.keys, c.data));
        EXPECT_EQ(r.how, c.how);
        EXPECT_EQ(r.entries, c.entries);
    }
}

// Every PNG predictor of a row, and the optimum one (15) that picks each
// row's own: the rows come back as written.
TEST(PdfStreams, EveryRowPredictorIsUndone)
{
    const QByteArray rows[] = {QByteArray("\x01\x00\x10\x00", 4), QByteArray("\x01\x7F\xFF\x02", 4),
                               QByteArray("\x02\x00\x05\x03", 4)};
    for (int tag = 0; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        QByteArray encoded;
        QByteArray previous(4, '\0');
        for (const QByteArray& row : rows) {
            encoded += char(tag);
            for (int i = 0; i < 4; ++i) {
                const int a = i > 0 ? static_cast<unsigned char>(row[i - 1]) : 0;
                const int b = static_cast<unsigned char>(previous[i]);
                const int c = i > 0 ? static_cast<unsigned char>(previous[i - 1]) : 0;
                const int p = a + b - c;
                const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a
                                  : std::abs(p - b) <= std::abs(p - c)                                 ? b
                                                                                                        : c;
                const int guess = tag == 1 ? a : tag == 2 ? b : tag == 3 ? (a + b) / 2 : tag == 4 ? paeth : 0;
                encoded += char((static_cast<unsigned char>(row[i]) - guess) & 0xFF);
            }
            previous = row;
        }
        const Read r = entriesOf(streamObject(
            "/Type /XRef /Size 3 /W [1 2 1] /Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 4 >>",
            flate(encoded)));
        EXPECT_EQ(r.how, Entries::Done);
        EXPECT_EQ(r.entries, (QStringList{"0:1:16:0", "1:1:32767:2", "2:2:5:3"}));
    }
}

// Data that inflate far past what is asked give no more than the bound,
// and the budget ends a stream of more entries than it allows.
TEST(PdfStreams, InflationStopsAtTheBound)
{
    const QByteArray bomb = flate(QByteArray(32 << 20, '\0'));
    const QByteArray bytes = streamObject("/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode", bomb);
    MemoryByteSource source(bytes);
    ByteWindow w(source, kFenetreMinimale);
    pdfsyntax::Tokenizer t(w, 0, bytes.size());
    const auto d = pdfstreams::readStreamObject(t, pdfsyntax::ObjectRef{5, 0});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(pdfstreams::decodeObjectStream(w, *d, bytes.size(), 1000).size(), 1000);

    // The budget is taken for the stream's bytes read from the file and a
    // 16th of what they inflate to: 4,000 is spent within 4000 * 16 / 4
    // entries of the bomb, whatever few bytes of the file they come from.
    const Read r = entriesOf(streamObject("/Type /XRef /Size 2000000000 /W [1 2 1] /Filter /FlateDecode", bomb),
                             4000);
    EXPECT_EQ(r.how, Entries::Stopped);
    EXPECT_GT(r.entries.size(), 1000);
    EXPECT_LT(r.entries.size(), 4000 * 16 / 4);
    // Entries as they lie cost their bytes and a 16th more: 941 entries of
    // 4 bytes cost 3,764 + 235, the 942nd passes 4,000. The piece of the
    // 64-byte window that passes it (16 entries at most) is not given.
    const Read plain = entriesOf(
        streamObject("/Type /XRef /Size 2000000000 /W [1 2 1]", QByteArray(8000, '\0')), 4000);
    EXPECT_EQ(plain.how, Entries::Stopped);
    EXPECT_LE(plain.entries.size(), 941);
    EXPECT_GT(plain.entries.size(), 941 - 16);
}

// The rows of `data` (`columns` bytes each) as a row predictor writes
// them: PNG tag `tag` (0 to 4) before each row, or the TIFF predictor 2
// (tag -1).
QByteArray predictedRows(const QByteArray& data, qsizetype columns, int tag)
{
    QByteArray out;
    QByteArray previous(columns, '\0');
    for (qsizetype r = 0; r * columns < data.size(); ++r) {
        const QByteArray row = data.mid(r * columns, columns);
        if (tag >= 0)
            out += char(tag);
        for (qsizetype i = 0; i < columns; ++i) {
            const int a = i > 0 ? static_cast<unsigned char>(row[i - 1]) : 0;
            const int b = tag >= 0 ? static_cast<unsigned char>(previous[i]) : 0;
            const int c = i > 0 && tag >= 0 ? static_cast<unsigned char>(previous[i - 1]) : 0;
            const int p = a + b - c;
            const int paeth = std::abs(p - a) <= std::abs(p - b) && std::abs(p - a) <= std::abs(p - c) ? a
                              : std::abs(p - b) <= std::abs(p - c)                                 ? b
                                                                                                    : c;
            const int guess = tag == 1 || tag < 0 ? a : tag == 2 ? b : tag == 3 ? (a + b) / 2 : tag == 4 ? paeth : 0;
            out += char((static_cast<unsigned char>(row[i]) - guess) & 0xFF);
        }
        previous = row;
    }
    return out;
}

// The decoded data of the stream object in `bytes`, at most `bound`.
QByteArray decoded(const QByteArray& bytes, qint64 bound)
{
    MemoryByteSource source(bytes);
    ByteWindow w(source, kFenetreMinimale);
    pdfsyntax::Tokenizer t(w, 0, bytes.size());
    const auto d = pdfstreams::readStreamObject(t, std::nullopt);
    EXPECT_TRUE(d.has_value());
    return d ? pdfstreams::decodeObjectStream(w, *d, bytes.size(), bound) : QByteArray();
}

// Rows longer than the pieces the filter is read by (64 KiB) come back
// whole, through each PNG predictor and the TIFF one; a row the data leave
// unfinished is not given.
TEST(PdfStreams, LongRowsAreUndoneAcrossPieces)
{
    const qsizetype columns = 70000;
    QByteArray data;
    for (qsizetype i = 0; i < 3 * columns; ++i)
        data += char((i * 7 + i / columns) % 251);
    for (int tag = -1; tag <= 4; ++tag) {
        SCOPED_TRACE(tag);
        const QByteArray keys = "/Type /ObjStm /Filter /FlateDecode /DecodeParms << /Predictor "
                                + QByteArray(tag < 0 ? "2" : "12") + " /Columns " + QByteArray::number(columns)
                                + " >>";
        const QByteArray rows = predictedRows(data, columns, tag);
        EXPECT_EQ(decoded(streamObject(keys, flate(rows)), 1 << 20), data);
        const QByteArray cut = rows.left(rows.size() - 10);
        EXPECT_EQ(decoded(streamObject(keys, flate(cut)), 1 << 20), data.left(2 * columns));
    }
}

// A row's size from the dictionary (64 MiB: 1,048,576 columns of 32
// colours of 16 bits) takes memory only as its data come: a few bytes of
// data hold a few bytes. A row longer than the bound is not decoded at all.
TEST(PdfStreams, ARowTakesMemoryAsItsDataCome)
{
    const QByteArray keys = "/Type /ObjStm /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 1048576 "
                            "/Colors 32 /BitsPerComponent 16 >>";
    const QByteArray bytes = streamObject(keys, flate(QByteArray("\x00\x01\x02\x03\x04\x05", 6)));
    MemoryByteSource source(bytes);
    ByteWindow w(source, kFenetreMinimale);
    pdfsyntax::Tokenizer t(w, 0, bytes.size());
    const auto d = pdfstreams::readStreamObject(t, std::nullopt);
    ASSERT_TRUE(d.has_value());
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    const auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return qint64(m.uordblks + m.hblkhd);
    };
    const qint64 before = held();
#endif
    pdfstreams::StreamData data(w, *d, bytes.size(), qint64(1) << 30);
    QByteArray out;
    EXPECT_EQ(data.readSome(out, 1 << 16), 0);
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(held() - before, qint64(1) << 20);
#endif
    EXPECT_EQ(decoded(bytes, 1000), QByteArray());
}

// A row is taken from the budget as the filter makes it, before any of it
// is given; a row longer than a mebibyte is not decoded, however fully its
// data fill it.
TEST(PdfStreams, RowsAreChargedForWhatTheyHold)
{
    const auto stream = [](qint64 columns, int colors) {
        const QByteArray keys = "/Type /ObjStm /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns "
                                + QByteArray::number(columns) + " /Colors " + QByteArray::number(colors) + " >>";
        return streamObject(keys, flate(QByteArray(1, '\0') + QByteArray(columns * colors, 'x')));
    };
    const auto read = [](const QByteArray& bytes, qint64& budget) {
        MemoryByteSource source(bytes);
        ByteWindow w(source, kFenetreMinimale);
        pdfsyntax::Tokenizer t(w, 0, bytes.size());
        const auto d = pdfstreams::readStreamObject(t, std::nullopt);
        EXPECT_TRUE(d.has_value());
        QByteArray out;
        if (d) {
            pdfstreams::StreamData data(w, *d, bytes.size(), qint64(1) << 30, &budget);
            data.readSome(out, 16);
        }
        return out;
    };
    const QByteArray half = stream(512 * 1024, 1);
    qint64 budget = 10000; // 512 KiB of row cost 32 KiB and the stream's bytes
    EXPECT_EQ(read(half, budget), QByteArray());
    EXPECT_LT(budget, 0);
    budget = 1 << 20;
    EXPECT_EQ(read(half, budget), QByteArray(16, 'x'));
    EXPECT_LT(budget, (1 << 20) - 512 * 1024 / 16);
    EXPECT_EQ(read(stream(1 << 20, 1), budget = 1 << 20), QByteArray(16, 'x'));
    EXPECT_EQ(read(stream(1 << 20, 2), budget = 1 << 30), QByteArray());
    EXPECT_EQ(budget, 1 << 30); // not a byte decoded
}

TEST(PdfStreams, AnObjectIsFoundByItsPairInTheHeader)
{
    const QByteArray data = "4 0 9 7 11 14 (four) (nine) (eleven)";
    pdfstreams::StreamDictionary d;
    d.count = 3;
    d.first = 14;
    const struct {
        const char* name;
        qint64 number;
        quint64 index;
        std::optional<qsizetype> at;
    } cases[] = {
        {"first", 4, 0, 14},
        {"second", 9, 1, 21},
        {"third", 11, 2, 28},
        {"listed at another place", 11, 0, 28},
        {"not listed", 5, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pdfstreams::objectInStream(data, d, c.number, c.index), c.at);
    }
    // A header that names more pairs than it holds, or an offset past the data.
    d.count = 4;
    EXPECT_EQ(pdfstreams::objectInStream(data, d, 7, 3), std::nullopt);
    EXPECT_EQ(pdfstreams::objectInStream("4 99 (four)", pdfstreams::StreamDictionary{.count = 1, .first = 5}, 4, 0),
              std::nullopt);
}

// An object stream object "5 0 obj" holding `objects` (number and text, in
// that order) with `before` zero bytes between the header and the first
// object and `after` zero bytes after the last, deflated.
QByteArray objectStreamOf(const std::vector<std::pair<int, QByteArray>>& objects, qsizetype before, qsizetype after)
{
    QByteArray header;
    QByteArray body(before, '\0');
    for (const auto& [n, text] : objects) {
        header += QByteArray::number(n) + ' ' + QByteArray::number(body.size()) + ' ';
        body += text + '\n';
    }
    body += QByteArray(after, '\0');
    return streamObject("/Type /ObjStm /N " + QByteArray::number(qsizetype(objects.size())) + " /First "
                            + QByteArray::number(header.size()) + " /Filter /FlateDecode",
                        flate(header + body));
}

// Reads objects of the object stream in `bytes` in the order asked.
struct StreamReading {
    explicit StreamReading(const QByteArray& stream, qint64 budget = qint64(1) << 30)
        : bytes(stream), source(bytes), w(source, kFenetreMinimale), budget(budget)
    {
        pdfsyntax::Tokenizer t(w, 0, bytes.size());
        d = *pdfstreams::readStreamObject(t, std::nullopt);
        objects = std::make_unique<pdfstreams::ObjectStream>(w, d, bytes.size(), 64 << 20, 1 << 20, 1 << 20, kept,
                                                             this->budget);
    }
    QByteArray bytes;
    MemoryByteSource source;
    ByteWindow w;
    pdfstreams::StreamDictionary d;
    qint64 kept = 0;
    qint64 budget;
    std::unique_ptr<pdfstreams::ObjectStream> objects;
};

// Objects asked for in any order are read from one decoding, only as far as
// the farthest: the zeros after them are never decoded, and the objects
// met on the way, those before the first asked for included, are kept.
TEST(ObjectStream, IsDecodedOnceAndOnlyAsFarAsTheObjectsAskedFor)
{
    const qsizetype padding = 8 << 20;
    for (const qsizetype before : {qsizetype(0), padding}) {
        SCOPED_TRACE(before);
        StreamReading r(objectStreamOf({{20, "(twenty)"}, {21, "<< /Type /Pages /Count 21 0 R >>"}, {22, "22 0 R"},
                                        {23, "[1 2 3]"}, {24, "7"}},
                                       before, before ? 0 : padding));
        EXPECT_EQ(r.objects->object(23, 3), QByteArray("[1 2 3]"));
        const qint64 once = r.objects->decoded();
        EXPECT_LT(once, before + (qint64(1) << 20));
        EXPECT_EQ(r.objects->object(20, 0), QByteArray("(twenty)"));
        EXPECT_EQ(r.objects->object(22, 2), QByteArray("22 0 R"));
        EXPECT_EQ(r.objects->object(21, 1), QByteArray("<< /Type /Pages /Count 21 0 R >>"));
        EXPECT_EQ(r.objects->object(23, 3), QByteArray("[1 2 3]"));
        EXPECT_EQ(r.objects->decoded(), once);
        // The last object ends with the data: a number read whole.
        EXPECT_EQ(r.objects->object(24, 4), QByteArray("7"));
        EXPECT_EQ(r.objects->object(25, 0), std::nullopt);
    }
}

// An object whose text the window ends inside is read whole: a reference
// whose "0 R" comes in the next piece, a string longer than a piece, a
// dictionary holding one.
TEST(ObjectStream, AnObjectAcrossPiecesOfTheDecodingIsReadWhole)
{
    const QByteArray longString = '(' + QByteArray(200000, 'x') + ')';
    const QByteArray dictionary = "<< /Title " + longString + " /Author (a) >>";
    for (qsizetype shift = 0; shift < 12; ++shift) {
        SCOPED_TRACE(shift);
        // Object 6 ends a few bytes either side of the first piece's end.
        StreamReading r(objectStreamOf({{5, QByteArray(65536 - 8 - shift, ' ') + "1"}, {6, "12 0 R"}, {7, longString},
                                        {8, dictionary}, {9, "/Name"}, {10, "true"}},
                                       0, 0));
        EXPECT_EQ(r.objects->object(5, 0).value_or("").trimmed(), QByteArray("1"));
        EXPECT_EQ(r.objects->object(6, 1), QByteArray("12 0 R"));
        EXPECT_EQ(r.objects->object(10, 5), QByteArray("true"));
        EXPECT_EQ(r.objects->object(7, 2), longString);
        EXPECT_EQ(r.objects->object(8, 3), dictionary);
        EXPECT_EQ(r.objects->object(9, 4), QByteArray("/Name"));
    }
}

// Past the bound of the texts kept, an object met on the way is not kept:
// asked for, it has the stream decoded again, and is read.
TEST(ObjectStream, AnObjectNotKeptIsReadByDecodingAgain)
{
    const QByteArray big = '(' + QByteArray(pdfstreams::ObjectStream::kLongestMetText / 2, 'y') + ')';
    std::vector<std::pair<int, QByteArray>> objects;
    for (int n = 0; n < 12; ++n)
        objects.emplace_back(30 + n, big);
    objects.emplace_back(50, "(last)");
    StreamReading r(objectStreamOf(objects, 0, 0));
    EXPECT_EQ(r.objects->object(50, 12), QByteArray("(last)"));
    EXPECT_LE(r.kept, pdfstreams::ObjectStream::kMostKeptText);
    const qint64 once = r.objects->decoded();
    EXPECT_EQ(r.objects->object(41, 11), big);
    EXPECT_GT(r.objects->decoded(), once);
    EXPECT_EQ(r.objects->object(30, 0), big);
}

// The decoding is taken from the budget: once it is spent, the objects not
// yet read are not read.
TEST(ObjectStream, ObjectsPastTheBudgetAreNotRead)
{
    StreamReading r(objectStreamOf({{20, "(near)"}, {21, "(far)"}}, 0, 0), 1000);
    EXPECT_EQ(r.objects->object(20, 0), QByteArray("(near)"));
    StreamReading far(objectStreamOf({{20, "(near)"}, {21, "(far)"}}, 4 << 20, 0), 1000);
    EXPECT_EQ(far.objects->object(21, 1), std::nullopt);
    EXPECT_LT(far.budget, 0);
}

} // namespace
