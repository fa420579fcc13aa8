// The file structure around the information dictionary, as PDF readers
// read it: incremental updates and their trailers, free entries,
// generations, the tokens of a trailer, offsets past 4 GB, the page count,
// long values. Each small file is built here and read by the reader and,
// where it is installed, by pdfinfo, which must show the same values.
#include "readers/pdf_reader.h"
#include "test_support.h"

#include "../sparse_files.h"
#include "pdf_group_reading.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// How a section written as a cross-reference stream lays out its entries.
struct StreamForm {
    int predictor = 12;            // 1: no predictor; 10 to 15: the PNG ones
    bool compressed = true;        // FlateDecode, else the entries as they are
    QByteArray widths = "1 4 2";   // "/W"; a first width of 0 writes no types
    bool index = true;             // "/Index" with one subsection per run, else every
                                   // number from 0 ("/Size" entries, gaps free)
    QByteArray padding;            // decoded bytes written after the entries
    int keepCompressed = -1;       // when >= 0, only that many compressed bytes stay
    QByteArray filter;             // "/Filter" as written, when not the usual one
    QByteArray decodeParms;        // "/DecodeParms" as written, when not the usual one
    bool gapsInUse = false;        // without an index, gaps listed in use at offset 0
};

// The rows of `data`, `columns` bytes each, with a PNG predictor's tag
// before each (PDF Reference 3.3.3): predictor 15 takes each tag in turn.
QByteArray pngRows(const QByteArray& data, int columns, int predictor)
{
    QByteArray out;
    QByteArray previous(columns, '\0');
    for (qsizetype r = 0; r * columns < data.size(); ++r) {
        const QByteArray row = data.mid(r * columns, columns).leftJustified(columns, '\0');
        const int tag = predictor == 15 ? int(r % 5) : predictor - 10;
        out += char(tag);
        for (int i = 0; i < columns; ++i) {
            const int x = static_cast<unsigned char>(row[i]);
            const int a = i > 0 ? static_cast<unsigned char>(row[i - 1]) : 0;
            const int b = static_cast<unsigned char>(previous[i]);
            const int c = i > 0 ? static_cast<unsigned char>(previous[i - 1]) : 0;
            int guess = 0;
            if (tag == 1)
                guess = a;
            else if (tag == 2)
                guess = b;
            else if (tag == 3)
                guess = (a + b) / 2;
            else if (tag == 4) {
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                guess = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out += char((x - guess) & 0xFF);
        }
        previous = row;
    }
    return out;
}

// The rows of `data`, `columns` bytes each, each byte less the one before
// it in its row: the TIFF predictor 2 of 8-bit components of one colour.
QByteArray tiffRows(const QByteArray& data, int columns)
{
    QByteArray out = data;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i % columns != 0)
            out[i] = char((static_cast<unsigned char>(data[i]) - static_cast<unsigned char>(data[i - 1])) & 0xFF);
    }
    return out;
}

// Data compressed as a zlib stream (FlateDecode).
QByteArray flate(const QByteArray& data) { return qCompress(data, 9).mid(4); }

// A PDF file written section by section: each section holds the objects
// written or freed since the one before, in a table of one subsection per
// run of numbers or in a cross-reference stream, and a trailer whose
// dictionary is given as written, with "{prev}" standing for the offset of
// the section before. Objects may be packed into object streams.
class Sections {
public:
    explicit Sections(const QByteArray& version = "1.4") : bytes_("%PDF-" + version + "\n%\xE2\xE3\xCF\xD3\n") {}

    // Table entries point `by` bytes away from the headers of the objects
    // written from now on (-1: at the line end before each).
    void shiftEntries(int by) { shift_ = by; }
    // The next section's first object follows "%%EOF" with no line end.
    void glueNextObject()
    {
        if (bytes_.endsWith("%%EOF\n"))
            bytes_.chop(1);
    }
    // White space written before each section from now on, where
    // "startxref" and "/Prev" point.
    void leadSections(const QByteArray& lead) { lead_ = lead; }

    void object(int n, const QByteArray& body, int generation = 0)
    {
        pending_[n] = {bytes_.size() + shift_, generation, false};
        bytes_ += QByteArray::number(n) + ' ' + QByteArray::number(generation) + " obj\n" + body + "\nendobj\n";
        size_ = std::max(size_, n + 1);
    }
    void freeObject(int n, int nextGeneration = 1)
    {
        pending_[n] = {0, nextGeneration, true};
        size_ = std::max(size_, n + 1);
    }
    // An entry for object n that points where another object lies.
    void entryAt(int n, qsizetype offset, int generation = 0)
    {
        pending_[n] = {offset, generation, false};
        size_ = std::max(size_, n + 1);
    }
    // An object kept for the next object stream.
    void packed(int n, const QByteArray& body)
    {
        packed_.emplace_back(n, body);
        size_ = std::max(size_, n + 1);
    }
    // The objects packed since the last one, as object stream `n`, the
    // padding after them or, with `paddingFirst`, before them, after a first
    // object "null" (object n + 100) at offset 0.
    void objectStream(int n, const QByteArray& padding = {}, bool paddingFirst = false)
    {
        QByteArray header;
        QByteArray objects;
        if (paddingFirst) {
            packed_.insert(packed_.begin(), {n + 100, "null" + padding});
            size_ = std::max(size_, n + 101);
        }
        for (size_t k = 0; k < packed_.size(); ++k) {
            header += QByteArray::number(packed_[k].first) + ' ' + QByteArray::number(objects.size()) + ' ';
            objects += packed_[k].second + '\n';
            Entry e{0, 0, false};
            e.stream = n;
            e.index = int(k);
            pending_[packed_[k].first] = e;
        }
        const QByteArray data = flate(header + objects + (paddingFirst ? QByteArray() : padding));
        object(n, "<< /Type /ObjStm /N " + QByteArray::number(qsizetype(packed_.size())) + " /First "
                      + QByteArray::number(header.size()) + " /Filter /FlateDecode /Length "
                      + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream");
        packed_.clear();
    }

    // Ends a section with a table and the trailer dictionary `trailer` (the
    // text after the keyword "trailer", line end included). Objects kept in
    // object streams are listed in a cross-reference stream written before
    // the table, whose offset stands for "{xrefstm}"; with `freeInTable`
    // the table lists them too, as free entries.
    void section(const QByteArray& trailer, bool freeInTable = false)
    {
        if (previous_ < 0)
            pending_[0] = {0, 65535, true};
        std::map<int, Entry> compressed;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->second.stream >= 0) {
                compressed.insert(*it);
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        QByteArray t = trailer;
        if (!compressed.empty()) {
            std::map<int, Entry> table;
            std::swap(table, pending_);
            pending_ = compressed;
            const qsizetype stream = bytes_.size();
            writeStream(size_++, "", StreamForm{});
            t.replace("{xrefstm}", QByteArray::number(stream));
            pending_ = table;
            if (freeInTable) {
                for (const auto& [n, e] : compressed)
                    pending_[n] = Entry{0, 0, true};
            }
        }
        const qsizetype x = bytes_.size();
        bytes_ += lead_ + "xref\n";
        for (auto it = pending_.begin(); it != pending_.end();) {
            auto last = it;
            int count = 1;
            while (std::next(last) != pending_.end() && std::next(last)->first == last->first + 1) {
                ++last;
                ++count;
            }
            bytes_ += QByteArray::number(it->first) + ' ' + QByteArray::number(count) + '\n';
            for (int k = 0; k < count; ++k, ++it)
                bytes_ += QByteArray::number(it->second.offset).rightJustified(10, '0') + ' '
                          + QByteArray::number(it->second.generation).rightJustified(5, '0')
                          + (it->second.free ? " f \n" : " n \n");
        }
        pending_.clear();
        t.replace("{prev}", QByteArray::number(previous_));
        bytes_ += "trailer" + t + "startxref\n" + QByteArray::number(x) + "\n%%EOF\n";
        previous_ = x;
    }

    // Ends a section with a cross-reference stream, object `n`, whose
    // dictionary holds `keys` (with "{prev}" as above) besides its own.
    void streamSection(int n, const QByteArray& keys, const StreamForm& form = {})
    {
        if (previous_ < 0 && !form.widths.startsWith("0 "))
            pending_[0] = {0, 65535, true};
        size_ = std::max(size_, n + 1);
        const qsizetype x = bytes_.size();
        bytes_ += lead_;
        pending_[n] = {bytes_.size(), 0, false};
        QByteArray k = keys;
        k.replace("{prev}", QByteArray::number(previous_));
        writeStream(n, k, form);
        pending_.clear();
        bytes_ += "startxref\n" + QByteArray::number(x) + "\n%%EOF\n";
        previous_ = x;
    }

    const QByteArray& bytes() const { return bytes_; }
    int size() const { return size_; }

private:
    struct Entry {
        qsizetype offset;
        int generation;
        bool free;
        int stream = -1;
        int index = 0;
    };

    // The pending entries as a cross-reference stream, object `n`.
    void writeStream(int n, const QByteArray& keys, const StreamForm& form)
    {
        const QList<QByteArray> w = form.widths.split(' ');
        const int widths[3] = {w[0].toInt(), w[1].toInt(), w[2].toInt()};
        auto field = [](qint64 v, int width) {
            QByteArray b;
            for (int i = width - 1; i >= 0; --i)
                b += char((v >> (8 * i)) & 0xFF);
            return b;
        };
        std::map<int, Entry> entries = pending_;
        if (!form.index) {
            for (int i = 0; i < size_; ++i)
                entries.try_emplace(i, Entry{0, 0, !form.gapsInUse});
        }
        QByteArray data;
        QByteArray index;
        for (auto it = entries.begin(); it != entries.end();) {
            auto last = it;
            int count = 1;
            while (std::next(last) != entries.end() && std::next(last)->first == last->first + 1) {
                ++last;
                ++count;
            }
            index += QByteArray::number(it->first) + ' ' + QByteArray::number(count) + ' ';
            for (int c = 0; c < count; ++c, ++it) {
                const Entry& e = it->second;
                const int type = e.free ? 0 : e.stream >= 0 ? 2 : 1;
                data += field(type, widths[0]);
                data += field(type == 2 ? e.stream : e.offset, widths[1]);
                data += field(type == 2 ? e.index : e.generation, widths[2]);
            }
        }
        const int columns = widths[0] + widths[1] + widths[2];
        QByteArray parameters;
        if (form.predictor >= 10 || form.predictor == 2) {
            data = form.predictor == 2 ? tiffRows(data, columns) : pngRows(data, columns, form.predictor);
            parameters = " /DecodeParms << /Predictor " + QByteArray::number(form.predictor) + " /Columns "
                         + QByteArray::number(columns) + " >>";
        }
        if (!form.decodeParms.isEmpty())
            parameters = " /DecodeParms " + form.decodeParms;
        data += form.padding;
        if (form.compressed)
            data = flate(data);
        if (form.keepCompressed >= 0)
            data.truncate(form.keepCompressed);
        QByteArray dictionary = "<< /Type /XRef /Size " + QByteArray::number(size_) + " /W [" + form.widths + "]";
        if (form.index)
            dictionary += " /Index [" + index.trimmed() + "]";
        if (!form.filter.isEmpty())
            dictionary += " /Filter " + form.filter;
        else if (form.compressed)
            dictionary += " /Filter /FlateDecode";
        dictionary += parameters + " /Length " + QByteArray::number(data.size()) + ' ' + keys + " >>";
        bytes_ += QByteArray::number(n) + " 0 obj\n" + dictionary + "\nstream\n" + data + "\nendstream\nendobj\n";
    }

    QByteArray bytes_;
    std::map<int, Entry> pending_;
    std::vector<std::pair<int, QByteArray>> packed_;
    qsizetype previous_ = -1;
    int size_ = 1;
    int shift_ = 0;
    QByteArray lead_;
};

// A catalog (1), a page tree (3) of `pages` pages (objects 20 and up) whose
// "/Count" is `count`, and an information dictionary (2).
void documentObjects(Sections& s, const QByteArray& info, int pages = 2, const QByteArray& count = {})
{
    s.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(20 + i) + " 0 R ";
    s.object(3, "<< /Type /Pages /Kids [" + kids + "] /Count " + (count.isEmpty() ? QByteArray::number(pages) : count)
                    + " >>");
    for (int i = 0; i < pages; ++i)
        s.object(20 + i, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    if (!info.isEmpty())
        s.object(2, info);
}

// What a reading shows: title, author, page count; "-" for a slot the file
// does not give.
struct Shown {
    QString title;
    QString author;
    QString pages;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os)
{
    *os << "title " << s.title.toStdString() << ", author " << s.author.toStdString() << ", pages "
        << s.pages.toStdString();
}

const QString kUnset = QStringLiteral("-");

Shown readerShows(const QString& path)
{
    GroupePDF g;
    g.AuteurPDF = g.ValeursPDF.Title = g.ValeursPDF.Pages = kUnset;
    lirePDF(path, g, ReaderContext{});
    return {g.ValeursPDF.Title, g.AuteurPDF, g.ValeursPDF.Pages};
}

// pdfinfo's lines; nothing when it is not installed.
std::optional<Shown> pdfinfoShows(const QString& path)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        return std::nullopt;
    QProcess run;
    run.start(pdfinfo, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    EXPECT_TRUE(run.waitForFinished(-1));
    Shown s{kUnset, kUnset, kUnset};
    static const QRegularExpression line(QStringLiteral("^(Title|Author|Pages):\\s*(.*)$"));
    for (const QString& l : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n')) {
        const auto m = line.match(l);
        if (!m.hasMatch())
            continue;
        (m.captured(1) == u"Title" ? s.title : m.captured(1) == u"Author" ? s.author : s.pages) = m.captured(2);
    }
    return s;
}

// What pdfinfo makes of a file.
enum class Pdfinfo {
    Same,           // the same values
    OtherPageCount, // the same text values; it counts the pages its own way
    Refuses,        // it reports an error and shows nothing
    Stricter,       // it takes no object from an entry that points inside a header
    FreeHides,      // a hybrid table's free entry hides the stream's entry
    NoAuthorThere,  // it reads no reference in a dictionary written in a trailer
};

struct Case {
    const char* name;
    QByteArray bytes;
    Shown expected;
    Pdfinfo pdfinfo = Pdfinfo::Same;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Case newestTrailerNamingInfoDecides()
{
    Sections s;
    documentObjects(s, "<< /Title (Old info 2) /Author (Old) >>");
    s.object(7, "<< /Title (New info 7) /Author (New) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.object(4, "(a later object)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    s.object(5, "(another one)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 7 0 R /Prev {prev} >>\n");
    return {"newest trailer naming Info decides", s.bytes(), {"New info 7", "New", "2"}};
}

// An update whose table names only its own object and whose trailer
// points back with "/Prev" to the original section.
Case updateNamingTheOriginal()
{
    Sections s;
    documentObjects(s, "<< /Title (Original title) /Author (Original author) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.object(4, "(update)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    return {"update pointing back to the original", s.bytes(), {"Original title", "Original author", "2"}};
}

Case freedInformation(bool trailerStillNamesIt)
{
    Sections s;
    documentObjects(s, "<< /Title (Deleted title) /Author (Deleted author) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.freeObject(2);
    s.section(trailerStillNamesIt ? "\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n"
                                  : "\n<< /Size 30 /Root 1 0 R /Prev {prev} >>\n");
    return {trailerStillNamesIt ? "freed info still named" : "freed info no longer named", s.bytes(),
            {kUnset, kUnset, "2"}};
}

// One section whose trailer dictionary is written as given.
Case trailerWritten(const char* name, const QByteArray& trailer)
{
    Sections s;
    documentObjects(s, "<< /Title (Token title) /Author (Token author) >>", 3);
    s.section(trailer);
    return {name, s.bytes(), {"Token title", "Token author", "3"}};
}

Case generations(const char* name, const QByteArray& titleRef, const QByteArray& infoRef, const char* title)
{
    Sections s;
    documentObjects(s, "<< /Title " + titleRef + " /Author (Gen) >>");
    s.object(8, "(Object 8 generation 0)");
    s.object(9, "(Object 9 generation 1)", 1);
    s.section("\n<< /Size 30 /Root 1 0 R /Info " + infoRef + " >>\n");
    const bool infoFound = infoRef == "2 0 R";
    return {name, s.bytes(), {title, infoFound ? QStringLiteral("Gen") : kUnset, "2"}};
}

Case pageCount(const char* name, const QByteArray& count, int pages, const char* shown,
               Pdfinfo pdfinfo = Pdfinfo::Same)
{
    Sections s;
    documentObjects(s, "<< /Title (Count) >>", pages, count);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    return {name, s.bytes(), {"Count", kUnset, shown}, pdfinfo};
}

// The document of documentObjects, its objects packed into object stream 10.
void packedDocument(Sections& s, const QByteArray& info, const QByteArray& padding = {})
{
    s.packed(1, "<< /Type /Catalog /Pages 3 0 R >>");
    s.packed(3, "<< /Type /Pages /Kids [20 0 R 21 0 R] /Count 2 >>");
    s.packed(20, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    s.packed(21, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    s.packed(2, info);
    s.objectStream(10, padding);
}

const QByteArray kStreamInfo = "<< /Title (Stream title) /Author (Stream author) >>";
const Shown kStreamShown{"Stream title", "Stream author", "2"};

// One section, a cross-reference stream of the given form.
Case streamAlone(const char* name, const StreamForm& form)
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R", form);
    return {name, s.bytes(), kStreamShown};
}

StreamForm predictor(int p)
{
    StreamForm f;
    f.predictor = p;
    return f;
}

// A form-filling update written as a cross-reference stream over the
// original table; both trailers name the information dictionary.
Case streamOverTable(bool updatesInfo)
{
    Sections s;
    documentObjects(s, "<< /Title (Form title) /Author (Form author) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    if (updatesInfo)
        s.object(2, "<< /Title (Updated title) /Author (Form author) >>");
    s.object(4, "<< /FT /Tx /V (filled) >>");
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R /Prev {prev}");
    return {updatesInfo ? "stream update of the info over a table" : "stream update over a table", s.bytes(),
            {updatesInfo ? "Updated title" : "Form title", "Form author", "2"}};
}

Case tableOverStream()
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    s.object(4, "(update)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    return {"table over a stream", s.bytes(), kStreamShown};
}

// The catalog and the page tree in the table, the information dictionary in
// an object stream that only the "/XRefStm" stream lists.
Case hybrid()
{
    Sections s("1.5");
    documentObjects(s, "");
    s.packed(2, kStreamInfo);
    s.objectStream(10);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /XRefStm {xrefstm} >>\n");
    return {"hybrid table and stream", s.bytes(), kStreamShown};
}

// The same, its table marking the information dictionary free
// ("0000000000 00000 f"), as the reference's own hybrid example lays out
// the objects its stream names: the stream's entry holds. An update that
// frees the object in a table of its own hides it.
Case hybridWithFreeEntries(bool freedByAnUpdate)
{
    Sections s("1.5");
    documentObjects(s, "");
    s.packed(2, kStreamInfo);
    s.objectStream(10);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /XRefStm {xrefstm} >>\n", true);
    EXPECT_TRUE(s.bytes().contains("0000000000 00000 f \n"));
    if (!freedByAnUpdate)
        return {"hybrid table marking the stream's objects free", s.bytes(), kStreamShown, Pdfinfo::FreeHides};
    s.freeObject(2);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    return {"hybrid object freed by an update", s.bytes(), {kUnset, kUnset, "2"}};
}

// The information dictionary, its values, the catalog, the page tree and
// its count in three object streams, each object's next in the next
// stream: the reading takes its objects from the three in turns. Each
// stream holds a mebibyte of zeros after its objects or before them.
Case objectStreamsInTurns(bool paddingFirst)
{
    const QByteArray padding(1 << 20, '\0');
    Sections s("1.5");
    s.object(30, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    s.object(31, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    s.packed(2, "<< /Title 20 0 R /Author 21 0 R /Subject 22 0 R >>");
    s.packed(23, "(Subject in 10)");
    s.packed(3, "<< /Type /Pages /Kids [30 0 R 31 0 R] /Count 24 0 R >>");
    s.objectStream(10, padding, paddingFirst);
    s.packed(20, "(Title in 11)");
    s.packed(22, "25 0 R");
    s.packed(1, "<< /Type /Catalog /Pages 3 0 R >>");
    s.objectStream(11, padding, paddingFirst);
    s.packed(21, "(Author in 12)");
    s.packed(24, "2");
    s.objectStream(12, padding, paddingFirst);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    return {paddingFirst ? "objects in three streams in turns after their zeros"
                         : "objects in three streams in turns before their zeros",
            s.bytes(), {"Title in 11", "Author in 12", "2"}};
}

// The information dictionary written in the trailer itself, or in a
// cross-reference stream's dictionary, its author given by reference (an
// object of the file, as anywhere else); an update naming another decides.
Case infoInTrailer(const char* name, bool stream, bool updated)
{
    Sections s(stream ? "1.5" : "1.4");
    documentObjects(s, "<< /Title (Object title) /Author (Object author) >>");
    const QByteArray info = "/Info << /Title (Direct title) /Producer (Script 2.3.9) /Author 7 0 R >>";
    s.object(7, "(Direct author)");
    if (stream)
        s.streamSection(9, "/Root 1 0 R " + info);
    else
        s.section("\n<< /Size 30 /Root 1 0 R " + info + " >>\n");
    if (updated) {
        s.object(4, "(update)");
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
        return {name, s.bytes(), {"Object title", "Object author", "2"}};
    }
    return {name, s.bytes(), {"Direct title", "Direct author", "2"}, Pdfinfo::NoAuthorThere};
}

Case infoInObjectStream(const char* name, const QByteArray& padding = {}, const QByteArray& streamPadding = {})
{
    Sections s("1.5");
    packedDocument(s, kStreamInfo, padding);
    StreamForm f;
    f.padding = streamPadding;
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R", f);
    return {name, s.bytes(), kStreamShown};
}

// An update stream whose "/Index" lists objects 2, 7 and 25 in three
// subsections, over a stream section.
Case severalSubsections()
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    s.object(2, "<< /Title (Indexed title) /Author (Indexed author) >>");
    s.object(7, "(seven)");
    s.object(25, "(twenty-five)");
    s.streamSection(8, "/Root 1 0 R /Info 2 0 R /Prev {prev}");
    return {"index with several subsections", s.bytes(), {"Indexed title", "Indexed author", "2"}};
}

Case freedInStream()
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    s.freeObject(2);
    s.streamSection(8, "/Root 1 0 R /Info 2 0 R /Prev {prev}");
    return {"free stream entry hides an older one", s.bytes(), {kUnset, kUnset, "2"}};
}

// Entries that lead to another object than the one they are for.
Case headerMismatch(const char* name)
{
    const QByteArray which = name;
    Sections s;
    const qsizetype catalog = s.bytes().size();
    s.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
    s.object(3, "<< /Type /Pages /Kids [20 0 R 21 0 R 22 0 R] /Count 3 >>");
    for (int i = 0; i < 3; ++i)
        s.object(20 + i, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 612 792] >>");
    s.object(2, "<< /Title (Right title) >>");
    const qsizetype seven = s.bytes().size();
    s.object(7, "<< /Title (Wrong Seven) /Type /Pages /Kids [] /Count 42 >>");
    const qsizetype regenerated = s.bytes().size();
    s.object(8, "<< /Title (Wrong Generation) >>", 1);
    Shown shown{"Right title", kUnset, "3"};
    // pdfinfo rebuilds the table from the objects it finds when one is not
    // where its entry says: it then finds no catalog, or counts the pages
    // itself and loses the title (its page count is 3).
    Pdfinfo pdfinfo = Pdfinfo::Same;
    QByteArray trailer = "\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n";
    if (which.contains("line end before another")) {
        // The offset of object 7's header less one: the line end after
        // "endobj".
        s.entryAt(6, seven - 1);
        trailer.replace("/Info 2", "/Info 6");
        shown.title = kUnset;
    } else if (which.contains("byte into another")) {
        // Past the "7" of "7 0 obj": the number that begins a byte before is
        // 7, not 6.
        s.entryAt(6, seven + 1);
        trailer.replace("/Info 2", "/Info 6");
        shown.title = kUnset;
    } else if (which.contains("info at")) {
        s.entryAt(6, seven);
        trailer.replace("/Info 2", "/Info 6");
        shown.title = kUnset;
    } else if (which.contains("generation")) {
        s.entryAt(8, regenerated, 0);
        trailer.replace("/Info 2", "/Info 8");
        shown.title = kUnset;
    } else if (which.contains("catalog")) {
        // The catalog itself, under another number.
        s.entryAt(5, catalog);
        trailer.replace("/Root 1", "/Root 5");
        shown.pages = kUnset;
        pdfinfo = Pdfinfo::Refuses;
    } else {
        s.entryAt(3, seven);
        shown.pages = kUnset;
        pdfinfo = Pdfinfo::Refuses;
    }
    s.section(trailer);
    return {name, s.bytes(), shown, pdfinfo};
}

// Objects and sections where writers put them, away from where their
// offsets point: entries at the line end before each header (after the
// "endobj" of the object before), in a table, a cross-reference stream or
// for an object stream.
Case entriesAtLineEnds(const char* name)
{
    const QByteArray which = name;
    Sections s(which.contains("table") ? "1.4" : "1.5");
    s.shiftEntries(-1);
    if (which.contains("object stream"))
        packedDocument(s, kStreamInfo);
    else
        documentObjects(s, kStreamInfo);
    if (which.contains("table"))
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    else
        s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    return {name, s.bytes(), kStreamShown};
}

// An update appended right after "%%EOF", with no line end: its first
// object, the catalog, begins on the line of "%%EOF".
Case updateGluedToEof()
{
    Sections s;
    documentObjects(s, "<< /Title (Before the update) /Author (Old) >>", 3);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.glueNextObject();
    s.object(1, "<< /Type /Catalog /Pages 3 0 R >>");
    s.object(2, "<< /Title (Glued update) /Author (New) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    EXPECT_TRUE(s.bytes().contains("%%EOF1 0 obj"));
    return {"update glued to %%EOF", s.bytes(), {"Glued update", "New", "3"}};
}

// "startxref" and "/Prev" pointing at white space before the sections.
Case sectionsAfterWhiteSpace(const char* name, const QByteArray& lead, bool streams)
{
    Sections s(streams ? "1.5" : "1.4");
    s.leadSections(lead);
    documentObjects(s, "<< /Title (Spaced title) /Author (Spaced author) >>");
    if (streams)
        s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    else
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    s.object(4, "(update)");
    if (streams)
        s.streamSection(8, "/Root 1 0 R /Info 2 0 R /Prev {prev}");
    else
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R /Prev {prev} >>\n");
    return {name, s.bytes(), {"Spaced title", "Spaced author", "2"}};
}

// An entry one byte past the start of its header's number ("12 0 obj"
// pointed at its "2"): the object is read from the number's start. An
// entry of object 2 pointed there, or at the last digit of "112 0 obj",
// leads to object 12 or 112, not to 2.
Case entryInsideTheNumber(int ofAnotherObject)
{
    Sections s;
    documentObjects(s, "");
    const qsizetype at = s.bytes().size();
    s.object(12, "<< /Title (Two digits) /Author (Late entry) >>");
    const qsizetype at112 = s.bytes().size();
    s.object(112, "<< /Title (Three digits) >>");
    if (ofAnotherObject) {
        s.entryAt(2, ofAnotherObject == 12 ? at + 1 : at112 + 2);
        s.section("\n<< /Size 200 /Root 1 0 R /Info 2 0 R >>\n");
        return {ofAnotherObject == 12 ? "entry inside the number of object 12" : "entry inside the number of object 112",
                s.bytes(), {kUnset, kUnset, "2"}, Pdfinfo::Stricter};
    }
    s.entryAt(12, at + 1);
    s.section("\n<< /Size 200 /Root 1 0 R /Info 12 0 R >>\n");
    return {"entry one byte into the header's number", s.bytes(), {"Two digits", "Late entry", "2"}, Pdfinfo::Stricter};
}

// An entry of object 12 at the last digit of "112 0 obj": the digit before
// it begins no number (another digit comes before), so the "12" it ends is
// not object 12's header, and nothing is read.
Case entryAtTheLastDigitsOfALongerNumber()
{
    Sections s;
    documentObjects(s, "");
    const qsizetype at112 = s.bytes().size();
    s.object(112, "<< /Title (Three digits) >>");
    s.entryAt(12, at112 + 2);
    s.section("\n<< /Size 200 /Root 1 0 R /Info 12 0 R >>\n");
    return {"entry of object 12 at the last digit of object 112", s.bytes(), {kUnset, kUnset, "2"},
            Pdfinfo::Stricter};
}

// Objects numbered up to 299,999 in a file of a few kilobytes: the
// cross-reference stream lists every number (mostly free entries that
// compress to almost nothing), or only those in use.
Case sparseNumbers(bool everyNumber)
{
    Sections s("1.5");
    documentObjects(s, "");
    s.object(299998, kStreamInfo);
    StreamForm f;
    f.index = !everyNumber;
    s.streamSection(299999, "/Root 1 0 R /Info 299998 0 R", f);
    EXPECT_LT(s.bytes().size(), 8000);
    return {everyNumber ? "numbers up to 299999, every one listed" : "numbers up to 299999, sparse index",
            s.bytes(), kStreamShown};
}

// The same, every number listed in use (the gaps at offset 0): more entries
// in use than the reading keeps, so those past them are decoded again.
Case numbersInUsePastWhatIsKept()
{
    Sections s("1.5");
    documentObjects(s, "");
    s.object(299998, kStreamInfo);
    StreamForm f;
    f.index = false;
    f.gapsInUse = true;
    s.streamSection(299999, "/Root 1 0 R /Info 299998 0 R", f);
    EXPECT_LT(s.bytes().size(), 8000);
    return {"numbers up to 299999, every one in use", s.bytes(), kStreamShown};
}

// A row predictor whose rows would be 64 MiB long (/Columns 1048576,
// /Colors 32, /BitsPerComponent 16) over a few bytes of entries: no row is
// whole, and the file gives its version only, at no cost.
Case hugePredictorRows()
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R");
    QByteArray bytes = s.bytes();
    const QByteArray columns = "/Predictor 12 /Columns 7 >>";
    EXPECT_TRUE(bytes.contains(columns));
    bytes.replace(columns, "/Predictor 12 /Columns 1048576 /Colors 32 /BitsPerComponent 16 >>");
    return {"predictor rows of 64 MiB", bytes, {kUnset, kUnset, kUnset}, Pdfinfo::Refuses};
}

StreamForm filtered(const QByteArray& filter, bool compressed, int predictor = 12)
{
    StreamForm f;
    f.filter = filter;
    f.compressed = compressed;
    f.predictor = predictor;
    return f;
}

// "/Filter" and "/DecodeParms" as written, over entries with no predictor.
// Rows of the PNG Up predictor, the parameters given for two filters where
// there is one, as a writer gave them.
StreamForm rowParametersAndNull()
{
    StreamForm f;
    f.filter = "[/FlateDecode]";
    f.decodeParms = "[<</Predictor 12 /Columns 7>> null]";
    return f;
}

StreamForm parametersWritten(const QByteArray& filter, const QByteArray& parameters)
{
    StreamForm f;
    f.filter = filter;
    f.predictor = 1;
    f.decodeParms = parameters;
    return f;
}

Case damagedStream(const char* name, int keepCompressed)
{
    Sections s("1.5");
    documentObjects(s, kStreamInfo);
    StreamForm f;
    f.predictor = 1;
    f.keepCompressed = keepCompressed;
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R", f);
    QByteArray bytes = s.bytes();
    if (keepCompressed < 0) {
        // The zlib header kept, the deflate data after it overwritten.
        const qsizetype data = bytes.indexOf("stream\n", bytes.indexOf("/Type /XRef")) + 9;
        for (int i = 0; i < 12; ++i)
            bytes[data + i] = char(0xFF);
    }
    return {name, bytes, {kUnset, kUnset, kUnset}, Pdfinfo::Refuses};
}

std::vector<Case> streamCases()
{
    StreamForm noIndex;
    noIndex.index = false;
    StreamForm noTypes;
    noTypes.widths = "0 4 2";
    StreamForm uncompressed;
    uncompressed.compressed = false;
    uncompressed.predictor = 1;
    const QByteArray bomb(40 << 20, '\0');
    return {
        streamAlone("stream section alone", StreamForm{}),
        streamOverTable(false),
        streamOverTable(true),
        tableOverStream(),
        hybrid(),
        hybridWithFreeEntries(false),
        hybridWithFreeEntries(true),
        streamAlone("no predictor", predictor(1)),
        streamAlone("predictor 10", predictor(10)),
        streamAlone("predictor 11", predictor(11)),
        streamAlone("predictor 12", predictor(12)),
        streamAlone("predictor 13", predictor(13)),
        streamAlone("predictor 14", predictor(14)),
        streamAlone("predictor 15", predictor(15)),
        streamAlone("uncompressed stream", uncompressed),
        streamAlone("zero width type", noTypes),
        streamAlone("no index", noIndex),
        severalSubsections(),
        infoInObjectStream("info in an object stream"),
        freedInStream(),
        headerMismatch("info at another object"),
        headerMismatch("info of another generation"),
        headerMismatch("catalog at another object"),
        headerMismatch("page tree at another object"),
        infoInObjectStream("object stream inflating past the cap", bomb),
        infoInObjectStream("cross-reference stream inflating past its entries", {}, bomb),
        damagedStream("corrupt stream", -1),
        damagedStream("stream cut short", 8),
        entriesAtLineEnds("table entries at line ends"),
        entriesAtLineEnds("stream entries at line ends"),
        entriesAtLineEnds("object stream entry at a line end"),
        updateGluedToEof(),
        sectionsAfterWhiteSpace("startxref and Prev at a line end", "\n", false),
        sectionsAfterWhiteSpace("startxref and Prev at blanks and line ends", "  \r\n\t\n", false),
        sectionsAfterWhiteSpace("stream sections after white space", " \r\n", true),
        entryInsideTheNumber(0),
        entryInsideTheNumber(12),
        entryInsideTheNumber(112),
        entryAtTheLastDigitsOfALongerNumber(),
        headerMismatch("info at the line end before another object"),
        headerMismatch("info one byte into another object's header"),
        streamAlone("filter null", filtered("null", false, 1)),
        streamAlone("abbreviated filter", filtered("/Fl", true)),
        streamAlone("parameters null beside a filter array", parametersWritten("[/FlateDecode]", "[null]")),
        streamAlone("parameters null beside a filter name", parametersWritten("/FlateDecode", "[null]")),
        streamAlone("parameters of an empty dictionary", parametersWritten("[/FlateDecode]", "[<< >>]")),
        streamAlone("parameters past the filters", parametersWritten("[/FlateDecode]", "[<< >> null]")),
        streamAlone("row parameters and more past the filters", rowParametersAndNull()),
        streamAlone("TIFF predictor", predictor(2)),
        sparseNumbers(true),
        sparseNumbers(false),
        numbersInUsePastWhatIsKept(),
        hugePredictorRows(),
        objectStreamsInTurns(false),
        objectStreamsInTurns(true),
        infoInTrailer("info written in the trailer", false, false),
        infoInTrailer("info written in a stream section", true, false),
        infoInTrailer("info written in a trailer under an update naming an object", false, true),
    };
}

std::vector<Case> cases()
{
    std::vector<Case> all = streamCases();
    std::vector<Case> tables = {
        newestTrailerNamingInfoDecides(),
        updateNamingTheOriginal(),
        freedInformation(true),
        freedInformation(false),
        trailerWritten("trailer keys across lines", "\n<<\n/Size\n30\n/Root\n1 0 R\n/Info\n2\n0\nR\n>>\n"),
        trailerWritten("trailer keys after tabs", "\n<<\t/Size\t30\t/Root\t1\t0\tR\t/Info\t2\t0\tR\t>>\n"),
        trailerWritten("trailer holding comments", "\n<< /Size 30 % size\n/Root 1 0 R /Info % c\n 2 0 R >>\n"),
        trailerWritten("trailer strings holding the keyword",
                       "\n<< /Size 30 /ID [(trailer)(trailer)] /Root 1 0 R /Info 2 0 R >>\n"),
        trailerWritten("trailer on the keyword's line", "<</Size 30/Root 1 0 R/Info 2 0 R>>\n"),
        generations("reference of another generation", "8 1 R", "2 0 R", "-"),
        generations("reference of the entry's generation", "9 1 R", "2 0 R", "Object 9 generation 1"),
        generations("information of another generation", "8 0 R", "2 1 R", "-"),
        pageCount("count written as a real", "3.0", 3, "3"),
        pageCount("count with a fraction", "2.5", 2, "-", Pdfinfo::OtherPageCount),
        pageCount("negative count", "-5", 2, "-", Pdfinfo::Refuses),
        pageCount("count that is a string", "(2)", 2, "-", Pdfinfo::Refuses),
    };
    all.insert(all.end(), tables.begin(), tables.end());
    return all;
}

class PdfStructure : public ::testing::TestWithParam<Case> {
protected:
    QString write(const Case& c)
    {
        const QString path = dir_.filePath(QStringLiteral("structure.pdf"));
        EXPECT_TRUE(testsupport::writeFile(path, c.bytes));
        return path;
    }
    QTemporaryDir dir_;
};

TEST_P(PdfStructure, ReaderShowsWhatPdfReadersShow)
{
    const Case& c = GetParam();
    const QString path = write(c);
    EXPECT_EQ(readerShows(path), c.expected);
    if (c.pdfinfo == Pdfinfo::Refuses || c.pdfinfo == Pdfinfo::Stricter)
        return;
    if (c.pdfinfo == Pdfinfo::FreeHides) {
        if (const auto shown = pdfinfoShows(path)) {
            EXPECT_EQ(*shown, (Shown{kUnset, kUnset, c.expected.pages})) << "pdfinfo";
        }
        return;
    }
    if (const auto shown = pdfinfoShows(path)) {
        Shown expected = c.expected;
        Shown other = *shown;
        if (c.pdfinfo == Pdfinfo::OtherPageCount)
            expected.pages = other.pages = QString();
        if (c.pdfinfo == Pdfinfo::NoAuthorThere)
            expected.author = kUnset;
        EXPECT_EQ(other, expected) << "pdfinfo";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PdfStructure, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             std::string name = p.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The original section of an updated file lies past 3,000,000,000 bytes,
// its information dictionary too; the update names it with "/Prev" only,
// so that the information dictionary's number comes from the older
// trailer. The file is sparse: its first objects at the start, the rest at
// the end.
TEST(PdfStructure, APrevPastThreeGigabytesIsFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 size = qint64(3'200'000'000);
    const QByteArray head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    const qint64 catalog = head.size();
    const QByteArray objects = "1 0 obj\n<< /Type /Catalog /Pages 3 0 R >>\nendobj\n";
    const qint64 pages = catalog + objects.size();
    const QByteArray start = head + objects + "3 0 obj\n<< /Type /Pages /Kids [] /Count 4 >>\nendobj\n";
    // The tail's layout does not depend on where it starts but for the
    // offsets it holds, all of 10 digits past 3 GB: it is built twice.
    auto tail = [&](qint64 at) {
        const qint64 info = at + 1;
        QByteArray t = "\n2 0 obj\n<< /Title (Far title) /Author (Far author) >>\nendobj\n";
        const qint64 x1 = at + t.size();
        auto entry = [](qint64 off, const char* gen, const char* type) {
            return QByteArray::number(off).rightJustified(10, '0') + ' ' + gen + ' ' + type + " \n";
        };
        t += "xref\n0 4\n" + entry(0, "65535", "f") + entry(catalog, "00000", "n") + entry(info, "00000", "n")
             + entry(pages, "00000", "n") + "trailer\n<< /Size 5 /Root 1 0 R /Info 2 0 R >>\nstartxref\n"
             + QByteArray::number(x1) + "\n%%EOF\n";
        const qint64 object4 = at + t.size();
        t += "4 0 obj\n(update)\nendobj\n";
        const qint64 x2 = at + t.size();
        t += "xref\n4 1\n" + entry(object4, "00000", "n") + "trailer\n<< /Size 5 /Root 1 0 R /Prev "
             + QByteArray::number(x1) + " >>\nstartxref\n" + QByteArray::number(x2) + "\n%%EOF\n";
        return t;
    };
    const qint64 tailSize = tail(size).size();
    const QByteArray end = tail(size - tailSize);
    ASSERT_EQ(end.size(), tailSize);
    const QString path = dir.filePath(QStringLiteral("far.pdf"));
    if (!sparsefiles::write(path, start, size, end))
        GTEST_SKIP() << "this file system keeps no sparse files";
    // (pdfinfo reads such a file whole, minutes long: the same structure,
    // small, is in the table above.)
    EXPECT_EQ(readerShows(path), (Shown{"Far title", "Far author", "4"}));
}

// A title of 9 MiB, past the 8 MiB text cap, followed by the author: the
// title is cut at the cap, the author is read, and the cut is said with the
// field's name.
TEST(PdfStructure, ATitlePastTheTextCapKeepsTheAuthorAfterIt)
{
    QTemporaryDir dir;
    Sections s;
    documentObjects(s, "<< /Title (" + QByteArray(9 << 20, 'x') + ") /Author (After the long title) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    ASSERT_TRUE(testsupport::writeFile(path, s.bytes()));
    GroupePDF g;
    QStringList said;
    ReaderContext ctx;
    ctx.onTextCut = [&](const QString& field) { said << field; };
    lirePDF(path, g, ctx);
    EXPECT_EQ(g.ValeursPDF.Title.size(), kPlafondTexte);
    EXPECT_EQ(g.ValeursPDF.Title, QString(kPlafondTexte, u'x'));
    EXPECT_EQ(g.AuteurPDF, QStringLiteral("After the long title"));
    EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    EXPECT_EQ(said, QStringList{QStringLiteral("PDF /Title")});
    if (const auto shown = pdfinfoShows(path)) {
        EXPECT_EQ(shown->author, g.AuteurPDF) << "pdfinfo";
    }
}

// A string cut at the cap never ends in half an escape or half a
// character: the cut goes back to before it.
TEST(PdfStructure, ACutFallsBetweenCharacters)
{
    const struct {
        const char* name;
        QByteArray value;
        qsizetype cap;
        QString title;
    } cases[] = {
        {"octal escape across the cap", "(" + QByteArray(8, 'a') + "\\351b)", 10, QString(8, u'a')},
        {"octal escape before the cap", "(" + QByteArray(6, 'a') + "\\351b)", 10, QString(6, u'a') + u'\u00e9'},
        {"escaped backslash at the cap", "(" + QByteArray(9, 'a') + "\\\\b)", 10, QString(9, u'a')},
        {"surrogate pair across the cap", "<FEFF0041D83DDE00>", 12, QStringLiteral("A")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sections s;
        documentObjects(s, "<< /Title " + c.value + " /Author (Kept) >>");
        s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
        ReaderContext ctx;
        ctx.plafondTexte = c.cap;
        GroupePDF g;
        lirePDF(QByteArrayView(s.bytes()), g, ctx);
        EXPECT_EQ(g.ValeursPDF.Title, c.title);
        EXPECT_EQ(g.AuteurPDF, QStringLiteral("Kept"));
    }
}

} // namespace

namespace {

// Tables as some writers lay them out, and chains that loop: entries of
// 19 bytes (one line end), more entries than the header counts, entries
// before any header, sections that name each other.
TEST(PdfStructure, TablesOutOfTheUsualLayoutAreWalkedLineByLine)
{
    Sections s;
    documentObjects(s, "<< /Title (Walked) >>");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    const QByteArray regular = s.bytes();
    const qsizetype x = regular.lastIndexOf("\nxref\n") + 1;
    const QByteArray table = regular.mid(x, regular.indexOf("trailer", x) - x);
    auto withTable = [&](const QByteArray& t) {
        QByteArray b = regular;
        b.replace(x, table.size(), t);
        return b;
    };
    QByteArray oneLineEnd = table;
    oneLineEnd.replace(" \n", "\n");
    // "0 4" then the entries of 0 to 3 and on: the header counts fewer.
    QByteArray countsFewer = table;
    countsFewer.replace("xref\n0 4\n", "xref\n0 2\n");
    // No header at all: the entries count from object 0.
    QByteArray noHeader = table;
    noHeader.replace("xref\n0 4\n", "xref\n");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* title;
    } cases[] = {
        {"entries of 19 bytes", withTable(oneLineEnd), "Walked"},
        {"more entries than counted", withTable(countsFewer), "Walked"},
        {"entries before any header", withTable(noHeader), "Walked"},
    };
    ASSERT_TRUE(table.startsWith("xref\n0 4\n")) << table.constData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupePDF g;
        lirePDF(QByteArrayView(c.bytes), g, ReaderContext{});
        EXPECT_EQ(g.ValeursPDF.Title, QString::fromUtf8(c.title));
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    }
}

// A chain that loops ends; so does one whose "/Prev" leads out of the file,
// with what the sections walked gave.
TEST(PdfStructure, ChainsThatLoopOrLeaveTheFileEnd)
{
    // Two sections naming each other; the information dictionary in neither.
    Sections s;
    documentObjects(s, "");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 9 0 R /Prev 0000000000 >>\n");
    s.object(4, "(update)");
    s.section("\n<< /Size 30 /Root 1 0 R /Info 9 0 R /Prev {prev} >>\n");
    QByteArray loop = s.bytes();
    const qsizetype newest = loop.lastIndexOf("\nxref\n") + 1;
    const QByteArray padded = QByteArray::number(newest).rightJustified(10, '0');
    loop.replace(loop.indexOf("/Prev 0000000000"), 16, "/Prev " + padded);
    QByteArray pastTheEnd = s.bytes();
    pastTheEnd.replace(pastTheEnd.indexOf("/Prev 0000000000"), 16, "/Prev 9999999999");
    for (const QByteArray& bytes : {loop, pastTheEnd}) {
        GroupePDF g;
        g.ValeursPDF.Pages = QStringLiteral("1");
        lirePDF(QByteArrayView(bytes), g, ReaderContext{});
        EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
        EXPECT_TRUE(g.ValeursPDF.Title.isEmpty());
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("2"));
    }
}

} // namespace

namespace {

// Without a table at "startxref", the encryption flag comes from the
// cross-reference stream named there, or else from the last trailer.
TEST(PdfStructure, EncryptionFlagWithoutATable)
{
    const QByteArray stream = "%PDF-1.5\n1 0 obj\n<< /Type /XRef /Size 2 /W [1 2 1] %s >>\nstream\n\x01\x02\x03\x04"
                              "\nendstream\nendobj\nstartxref\n9\n%%EOF\n";
    const struct {
        const char* name;
        QByteArray bytes;
        bool encrypted;
    } cases[] = {
        {"stream with /Encrypt", QByteArray(stream).replace("%s", "/Encrypt 5 0 R"), true},
        {"stream without", QByteArray(stream).replace("%s", "/Info 3 0 R"), false},
        {"startxref to another object, trailer with /Encrypt",
         "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Encrypt 5 0 R >>\nstartxref\n9\n%%EOF\n", true},
        {"no startxref, trailer with /Encrypt", "%PDF-1.4\ntrailer\n<< /Root 1 0 R /Encrypt 5 0 R >>\n", true},
        {"no startxref, trailer without", "%PDF-1.4\ntrailer\n<< /Root 1 0 R >>\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GroupePDF g;
        g.ChiffrePDF = !c.encrypted;
        lirePDF(QByteArrayView(c.bytes), g, ReaderContext{});
        EXPECT_EQ(g.ChiffrePDF, c.encrypted);
        EXPECT_EQ(g.VersionPDF, c.bytes.mid(5, 3));
    }
}

} // namespace

namespace {

// Files rewritten by qpdf as every current writer that packs objects
// writes them: objects in object streams, sections as cross-reference
// streams, and the same linearized (a first-page section at the start whose
// "/Prev" leads to the main one). The reader shows what pdfinfo shows.
TEST(PdfStructure, FilesPackedByAWriterShowTheirFields)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    VARDOLIN_NEEDS_TOOL(!qpdf.isEmpty(), "qpdf");
    VARDOLIN_NEEDS_TOOL(!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty(), "pdfinfo");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Sections s;
    documentObjects(s, "<< /Title (Packed title) /Author <FEFF00C9006D0069006C0065> /Producer (A writer) >>", 3);
    s.section("\n<< /Size 30 /Root 1 0 R /Info 2 0 R >>\n");
    const QString original = dir.filePath(QStringLiteral("original.pdf"));
    ASSERT_TRUE(testsupport::writeFile(original, s.bytes()));
    const Shown expected{QStringLiteral("Packed title"), QStringLiteral("\u00c9mile"), QStringLiteral("3")};
    const struct {
        const char* name;
        QStringList options;
    } rewrites[] = {
        {"packed", {QStringLiteral("--object-streams=generate")}},
        {"packed and linearized", {QStringLiteral("--object-streams=generate"), QStringLiteral("--linearize")}},
        {"packed, uncompressed streams",
         {QStringLiteral("--object-streams=generate"), QStringLiteral("--compress-streams=n")}},
    };
    for (const auto& r : rewrites) {
        SCOPED_TRACE(r.name);
        const QString path = dir.filePath(QString::fromUtf8(r.name).replace(u' ', u'-') + QStringLiteral(".pdf"));
        QProcess run;
        run.start(qpdf, r.options + QStringList{original, path});
        ASSERT_TRUE(run.waitForFinished(-1));
        // 3: written, with warnings.
        ASSERT_TRUE(run.exitCode() == 0 || run.exitCode() == 3) << run.readAllStandardError().toStdString();
        const QByteArray bytes = testsupport::readFile(path);
        ASSERT_TRUE(bytes.contains("/ObjStm")) << "qpdf wrote no object stream";
        EXPECT_EQ(readerShows(path), expected);
        EXPECT_EQ(pdfinfoShows(path), expected) << "pdfinfo";
    }
}

// An encrypted file whose sections are cross-reference streams gives its
// version and encryption flag only: its strings and streams are encrypted.
TEST(PdfStructure, AnEncryptedStreamFileGivesItsVersionAndFlagOnly)
{
    Sections s("1.6");
    packedDocument(s, kStreamInfo);
    s.streamSection(9, "/Root 1 0 R /Info 2 0 R /Encrypt 40 0 R");
    GroupePDF g;
    g.ValeursPDF.Pages = QStringLiteral("1");
    lirePDF(QByteArrayView(s.bytes()), g, ReaderContext{});
    EXPECT_TRUE(g.ChiffrePDF);
    EXPECT_EQ(g.VersionPDF, QStringLiteral("1.6"));
    EXPECT_TRUE(g.ValeursPDF.Title.isEmpty());
    EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("1"));
}

// Every shape of the table read through windows of a few sizes gives what
// it gives over the bytes whole: a stream's data are read by pieces.
TEST(PdfStructure, StreamsReadThroughSmallWindowsGiveTheSameFields)
{
    for (const Case& c : cases()) {
        if (c.bytes.size() > (1 << 20))
            continue;
        SCOPED_TRACE(c.name);
        for (const qsizetype window : {qsizetype(64), qsizetype(100), qsizetype(4096)}) {
            ReaderContext ctx;
            ctx.tailleLecture = window;
            MemoryByteSource source(c.bytes);
            GroupePDF g;
            g.AuteurPDF = g.ValeursPDF.Title = g.ValeursPDF.Pages = kUnset;
            lirePDF(source, g, ctx);
            EXPECT_EQ((Shown{g.ValeursPDF.Title, g.AuteurPDF, g.ValeursPDF.Pages}), c.expected) << window;
        }
    }
}

} // namespace
