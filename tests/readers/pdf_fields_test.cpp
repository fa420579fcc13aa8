#include "readers/pdf_fields.h"

#include <gtest/gtest.h>
#include <map>

namespace {

const QString kUnset = QStringLiteral("<unset>");

GroupePDF presetGroup()
{
    GroupePDF g;
    g.AuteurPDF = kUnset;
    g.ValeursPDF.CreationDate = kUnset;
    g.ValeursPDF.ModDate = kUnset;
    g.ValeursPDF.Creator = kUnset;
    g.ValeursPDF.Producer = kUnset;
    g.ValeursPDF.Title = kUnset;
    g.ValeursPDF.Subject = kUnset;
    g.ValeursPDF.Keywords = kUnset;
    return g;
}

QString orUnset(const char* v) { return v ? QString::fromUtf8(v) : kUnset; }

struct FieldCase {
    QByteArray text;
    const char* author;
    const char* creator;
    const char* producer;
    const char* title;
    const char* subject;
    const char* keywords;
    const char* creationDate;
    const char* modDate;
};

TEST(ExtraireChampsPDF, TakesEachFieldAsWritten)
{
    // nullptr: the slot keeps its preset value.
    // clang-format off
    const FieldCase cases[] = {
        {"/Author(Dept 7)/Creator(Writer)/Producer<FEFF004100420043>>>", "Dept 7", "Writer", "ABC", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/Title(A \\(final\\) copy)/Author(X)", "X", nullptr, nullptr, "A (final) copy", nullptr, nullptr, nullptr, nullptr},
        {"/Title(Caf\\351)>>", nullptr, nullptr, nullptr, "Café", nullptr, nullptr, nullptr, nullptr},
        {"/Title(a\\\\\\\\b)>>", nullptr, nullptr, nullptr, "a\\\\b", nullptr, nullptr, nullptr, nullptr},
        {"/Title(\\013x)>>", nullptr, nullptr, nullptr, " x", nullptr, nullptr, nullptr, nullptr},
        // A whole value counts even when the dictionary is left unclosed.
        {"/Title(Caf\\351)", nullptr, nullptr, nullptr, "Café", nullptr, nullptr, nullptr, nullptr},
        {"/Title(Long \\\r\nvalue)>>", nullptr, nullptr, nullptr, "Long value", nullptr, nullptr, nullptr, nullptr},
        {"/Title(One\r\nline)>>", nullptr, nullptr, nullptr, "Oneline", nullptr, nullptr, nullptr, nullptr},
        {"/Keywords()>>", nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr},
        {"/Subject<414>>>", nullptr, nullptr, nullptr, nullptr, "A", nullptr, nullptr, nullptr},
        {"/CreationDate(D:2003)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003/01/01 00:00:00", nullptr},
        {"/CreationDate(D:20030512143000Z)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003/05/12 14:30:00", nullptr},
        {"/ModDate(D:20031231235959-08'00')", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003/12/31 23:59:59"},
        {"<</Producer(P)/Title(Report)>>", nullptr, nullptr, "P", "Report", nullptr, nullptr, nullptr, nullptr},
        // A hexadecimal date is read as a date; the next entry keeps its own value.
        {"/CreationDate<443A32303034303331353130>/Title(T)>>", nullptr, nullptr, nullptr, "T", nullptr, nullptr, "2004/03/15 10:00:00", nullptr},
        {"<< /ModDate <FEFF0044003A0032003000300034> /Title(T) >>", nullptr, nullptr, nullptr, "T", nullptr, nullptr, nullptr, "2004/01/01 00:00:00"},
        // A literal string ending in a nested ")" keeps it.
        {"/Title(A (B))/Author(C)>>", "C", nullptr, nullptr, "A (B)", nullptr, nullptr, nullptr, nullptr},
        // Blanks between a value and the next key or the closing ">>".
        {"<< /Title (A) /Author (B) /Keywords (k1, k2) >>", "B", nullptr, nullptr, "A", nullptr, "k1, k2", nullptr, nullptr},
        {"<< /Subject <41 42> /Title <4344> >>", nullptr, nullptr, nullptr, "CD", "AB", nullptr, nullptr, nullptr},
        // Octal above \377: modulo 256, and the fields after it are read.
        {"/Author(\\777)/Title(after)>>", "ÿ", nullptr, nullptr, "after", nullptr, nullptr, nullptr, nullptr},
        // UTF-16BE: raw bytes with a surrogate pair; hex bytes 5C (a backslash) are no escape.
        {QByteArray("/Title(\xFE\xFF\x00" "A\xD8\x3D\xDE\x00)>>", 18), nullptr, nullptr, nullptr, "A\U0001F600", nullptr, nullptr, nullptr, nullptr},
        {"/Title<FEFF5C71005C006E>>>", nullptr, nullptr, nullptr, "山\\n", nullptr, nullptr, nullptr, nullptr},
        // UTF-16BE as raw bytes keeps the bytes 01, 02, 0A and 0D of its characters:
        // "Żółć", "上海市", "čas".
        {QByteArray("/Title(\xFE\xFF\x01\x7B\x00\xF3\x01\x42\x01\x07)/Author(X)>>", 30), "X", nullptr, nullptr, "Żółć", nullptr, nullptr, nullptr, nullptr},
        {QByteArray("/Subject(\xFE\xFF\x4E\x0A\x6D\x77\x5E\x02)>>", 20), nullptr, nullptr, nullptr, nullptr, "上海市", nullptr, nullptr, nullptr},
        {QByteArray("/Keywords (\xFE\xFF\x01\x0D\x00" "a\x00" "s) >>", 23), nullptr, nullptr, nullptr, nullptr, nullptr, "čas", nullptr, nullptr},
        // A literal string ends at its balancing ")", whatever follows a nested one.
        {"/Title (Results (2004) /final)>>", nullptr, nullptr, nullptr, "Results (2004) /final", nullptr, nullptr, nullptr, nullptr},
        {"/Title(Smith (ed.) /Jones)/Author(X)>>", "X", nullptr, nullptr, "Smith (ed.) /Jones", nullptr, nullptr, nullptr, nullptr},
        // An unescaped "(" must be balanced: this string runs to the end of the text.
        {"/Title(a \\) b ( c)/Author(C)>>", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        // Tabs and line ends between entries.
        {"<<\t/Title (A)\t/Author(B)\r\n/Keywords(k)\t>>", "B", nullptr, nullptr, "A", nullptr, "k", nullptr, nullptr},
        // The first occurrence of a key wins.
        {"/Title(first)/Title(second)>>", nullptr, nullptr, nullptr, "first", nullptr, nullptr, nullptr, nullptr},
        // Comments and padding after a value are not part of it.
        {"<< /Author (Kalervo Kujala)      %\r\n/Subject (S) >>", "Kalervo Kujala", nullptr, nullptr, nullptr, "S", nullptr, nullptr, nullptr},
        {"<< /Title (T) % a comment with (parentheses and /Author (X)\n/Keywords (k) >>", nullptr, nullptr, nullptr, "T", nullptr, "k", nullptr, nullptr},
        {"<</Title(T)%\r/Author(A)>>", "A", nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr},
        // ")/" and ">/" inside a string's text do not end it.
        {"/Title (see (p)/q and r>/s)/Author(A)>>", "A", nullptr, nullptr, "see (p)/q and r>/s", nullptr, nullptr, nullptr, nullptr},
        {"/Title (x \\)/y) /Author(A)>>", "A", nullptr, nullptr, "x )/y", nullptr, nullptr, nullptr, nullptr},
        {"/Subject (1>/2) >>", nullptr, nullptr, nullptr, nullptr, "1>/2", nullptr, nullptr, nullptr},
        // Indirect references: nothing to look them up with here, so unset,
        // never the text of the entries after them.
        {"<< /Title 23 0 R /Author 25 0 R /Producer (P) /CreationDate 27 0 R >>", nullptr, nullptr, "P", nullptr, nullptr, nullptr, nullptr, nullptr},
        // Values that are no strings leave their slots.
        {"<< /Title 12 /Author /Name /Subject [(a) (b)] /Keywords << /Title (inner) >> /Creator true /Producer (P) >>",
         nullptr, nullptr, "P", nullptr, nullptr, nullptr, nullptr, nullptr},
        // Keys are names: "#xx" escapes count, and a key inside a nested dictionary is not the entry's.
        {"<< /Ti#74le (T) /Meta << /Author (inner) >> /Author (outer) >>", "outer", nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr},
        // The object's header and "endobj" around the dictionary.
        {"\n2 0 obj\n<< /Title (T) >>\nendobj", nullptr, nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr},
        // A dictionary left unclosed ends at the next object's header.
        {"\n2 0 obj\n<< /Title (T)\nendobj\n3 0 obj\n<< /Author (other) >>", nullptr, nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr},
        // Numbers of any length, as values and as would-be references.
        {"<< /Title 000333333333333333333333333000 /Author 99999999999999999999999 0 R /Subject (S) >>", nullptr, nullptr, nullptr, nullptr, "S", nullptr, nullptr, nullptr},
        // A string cut by the end of the text gives nothing.
        {"<< /Author (A) /Title (cut", "A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"<< /Author (A) /Title <4142", "A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // clang-format on
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        GroupePDF g = presetGroup();
        ExtraireChampsPDF(c.text, g);
        EXPECT_EQ(g.AuteurPDF, orUnset(c.author));
        EXPECT_EQ(g.ValeursPDF.Creator, orUnset(c.creator));
        EXPECT_EQ(g.ValeursPDF.Producer, orUnset(c.producer));
        EXPECT_EQ(g.ValeursPDF.Title, orUnset(c.title));
        EXPECT_EQ(g.ValeursPDF.Subject, orUnset(c.subject));
        EXPECT_EQ(g.ValeursPDF.Keywords, orUnset(c.keywords));
        EXPECT_EQ(g.ValeursPDF.CreationDate, orUnset(c.creationDate));
        EXPECT_EQ(g.ValeursPDF.ModDate, orUnset(c.modDate));
        EXPECT_FALSE(g.ChiffrePDF);
        EXPECT_TRUE(g.VersionPDF.isEmpty());
    }
}

TEST(ExtraireChampsPDF, IndirectValuesAreTheObjectsTheyName)
{
    const std::map<qint64, QByteArray> objects = {
        {23, "23 0 obj (Title text) endobj"},
        {24, "24 0 obj <FEFF0041> endobj"},
        {25, "25 0 obj\n(D:20210529)\nendobj"},
        {26, "26 0 obj 12 endobj"},   // a number is no text
        {28, "99 0 obj (other) endobj"}, // the offset leads to another object
        {29, "29 0 obj 23 0 R endobj"},  // a reference is not followed twice
    };
    int calls = 0;
    const ValeursIndirectes lookup = [&](const std::vector<pdfsyntax::ObjectRef>& refs) {
        ++calls;
        std::vector<std::optional<pdfsyntax::Value>> out;
        for (const pdfsyntax::ObjectRef& r : refs) {
            const auto it = objects.find(r.number);
            out.push_back(it == objects.end() ? std::nullopt : pdfsyntax::readIndirectObject(it->second, r));
        }
        return out;
    };
    GroupePDF g = presetGroup();
    ExtraireChampsPDF("<< /Title 23 0 R /Producer 24 0 R /CreationDate 25 0 R /Author 26 0 R /Subject 27 0 R"
                      " /Keywords 28 0 R /ModDate 29 0 R /Creator (direct) >>",
                      g, lookup);
    EXPECT_EQ(calls, 1); // all references are looked up together
    EXPECT_EQ(g.ValeursPDF.Title, QStringLiteral("Title text"));
    EXPECT_EQ(g.ValeursPDF.Producer, QStringLiteral("A"));
    EXPECT_EQ(g.ValeursPDF.CreationDate, QStringLiteral("2021/05/29 00:00:00"));
    EXPECT_EQ(g.ValeursPDF.Creator, QStringLiteral("direct"));
    EXPECT_EQ(g.AuteurPDF, kUnset);
    EXPECT_EQ(g.ValeursPDF.Subject, kUnset);
    EXPECT_EQ(g.ValeursPDF.Keywords, kUnset);
    EXPECT_EQ(g.ValeursPDF.ModDate, kUnset);
}

TEST(HexVersTexte, DecodesPairs)
{
    const struct {
        const char* hex;
        QByteArray bytes;
    } cases[] = {
        {"", ""},
        {"41", "A"},
        {"414", "A"},
        {"6a6B", "jk"},
        {"4 1\n42", "AB"},
        {"41G242", "A"},
        {"00FF", QByteArray("\x00\xFF", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(HexVersTexte(c.hex), c.bytes);
    }
}

TEST(RestaurerParentheses, ChangesItsArgumentToo)
{
    QByteArray t("\x01x\x02 (y)");
    EXPECT_EQ(RestaurerParentheses(t), QByteArray("(x) (y)"));
    EXPECT_EQ(t, QByteArray("(x) (y)"));
}

TEST(DecoderChainePDF, DecodesEscapes)
{
    const struct {
        QByteArray in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\\nb", "ab"},
        {"\\101", "A"},
        {"x\\11", "x\t"},
        {"\\013", " "},
        {"\\031", "'"},
        {"\\222", "™"},
        {"\\200", "€"}, // Windows-1252, not Latin-1
        {"Caf\\351", "Café"},
        {"\\401", "\x01"},
        {"\\\\", "\\"},
        {"\\r\\t", "\\r\\t"},
        {"\\8ab", "\\8ab"},
        {"\\1e5x", "\x01x"}, // "1e5" reads as a number; its octal digits are "1"
        {"\\(x\\)", "(x)"},
        {"end\\", "end\\"},
        {"\\376\\377\\000A\\000\\n", "A"},
        {QByteArray("\xFE\xFF\x00" "A\x00", 5), "A"},
        {QByteArray("\xFE\xFF\xD8\x00\x00" "A", 6), "\xEF\xBF\xBD" "A"},
        {QByteArray("\xFE\xFF\xDC\x00", 4), "\xEF\xBF\xBD"},
        {QByteArray("\xFE\xFF", 2), ""},
        {QByteArray("\xFE\xFF\\(\\)", 6), "\xE2\xA0\xA9"}, // U+2829 from bytes 28 29
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(DecoderChainePDF(c.in), QString::fromUtf8(c.out));
    }
}

TEST(FormatPdfDate, CutsTheDateIntoPieces)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"D:20040315103005+01'00'", "2004/03/15 10:30:05"},
        {"20040315103005", "2004/03/15 10:30:05"},
        // Every part after the year may be left out.
        {"D:2021", "2021/01/01 00:00:00"},
        {"D:202105", "2021/05/01 00:00:00"},
        {"D:20210529", "2021/05/29 00:00:00"},
        {"D:2021052914", "2021/05/29 14:00:00"},
        {"D:202105291430", "2021/05/29 14:30:00"},
        {"D:20210529143015", "2021/05/29 14:30:15"},
        {"D:20210529Z", "2021/05/29 00:00:00"},
        {"D:2021052914-05'00'", "2021/05/29 14:00:00"},
        {"D:20210529143015Z00'00'", "2021/05/29 14:30:15"},
        // Digits past the seconds are left out.
        {"2022091918073500000", "2022/09/19 18:07:35"},
        {"D:202209191807351", "2022/09/19 18:07:35"},
        // "19" and the years since 1900, a writer's year-2000 fault.
        {"D:191011008000652", "2001/10/08 00:06:52"},
        {"D:19991231235959Z", "1999/12/31 23:59:59"},
        {"D:19200101000000Z", "1920/01/01 00:00:00"},
        {"D:192001010000001", "2100/10/10 00:00:01"},
        // Fourteen digits are the usual form, whatever the year.
        {"D:19101100800065", "1910/11/00 80:00:65"},
        // The last part given may be of one digit.
        {"20041", "2004/01/01 00:00:00"},
        {"D:20231", "2023/01/01 00:00:00"},
        {"D:19100", "1910/00/01 00:00:00"},
        {"D:1910112", "1910/11/02 00:00:00"},
        {"D:2021052", "2021/05/02 00:00:00"},
        {"D:2021052Z", "2021/05/02 00:00:00"},
        {"D:202105291Z", "2021/05/29 01:00:00"},
        {"D:2021052914301", "2021/05/29 14:30:01"},
        // Not dates: kept as they are, without "D:".
        {"D:0000", "0000"},
        {"D:00001231", "00001231"},
        {"D:2021-05-29", "2021-05-29"},
        {"D:202105-05'00'", "202105-05'00'"},
        {"D:20210529 14:30", "20210529 14:30"},
        {"D:+200", "+200"},
        {"D:", ""},
        {"abcd5", "abcd5"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(pdffields::formatPdfDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

} // namespace
