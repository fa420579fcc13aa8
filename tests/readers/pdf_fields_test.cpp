#include "readers/pdf_fields.h"

#include <gtest/gtest.h>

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
        {"/Title(A \\(final\\) copy)/Author(X)", nullptr, nullptr, nullptr, "A (final) copy", nullptr, nullptr, nullptr, nullptr},
        {"/Title(Caf\\351)>>", nullptr, nullptr, nullptr, "Café", nullptr, nullptr, nullptr, nullptr},
        {"/Title(a\\\\\\\\b)>>", nullptr, nullptr, nullptr, "a\\\\b", nullptr, nullptr, nullptr, nullptr},
        {"/Title(\\013x)>>", nullptr, nullptr, nullptr, " x", nullptr, nullptr, nullptr, nullptr},
        {"/Title(Caf\\351)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"/Title(Long \\\r\nvalue)>>", nullptr, nullptr, nullptr, "Long value", nullptr, nullptr, nullptr, nullptr},
        {"/Title(One\r\nline)>>", nullptr, nullptr, nullptr, "Oneline", nullptr, nullptr, nullptr, nullptr},
        {"/Keywords()>>", nullptr, nullptr, nullptr, nullptr, nullptr, "", nullptr, nullptr},
        {"/Subject<414>>>", nullptr, nullptr, nullptr, nullptr, "A", nullptr, nullptr, nullptr},
        {"/CreationDate(D:2003)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003", nullptr},
        {"/CreationDate(D:20030512143000Z)", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003/05/12 14:30:00", nullptr},
        {"/ModDate(D:20031231235959-08'00')", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "2003/12/31 23:59:59"},
        {"<</Producer(P)/Title(Report)>>", nullptr, nullptr, "P", "Report", nullptr, nullptr, nullptr, nullptr},
        // A hexadecimal date takes the parentheses of the next entry.
        {"/CreationDate<443A32303034>/Title(T)>>", nullptr, nullptr, nullptr, "T", nullptr, nullptr, "T", nullptr},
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
        {"/Title(a \\) b ( c)/Author(C)>>", "C", nullptr, nullptr, "a ) b ( c", nullptr, nullptr, nullptr, nullptr},
        // Tabs and line ends between entries.
        {"<<\t/Title (A)\t/Author(B)\r\n/Keywords(k)\t>>", "B", nullptr, nullptr, "A", nullptr, "k", nullptr, nullptr},
        // The first occurrence of a key wins.
        {"/Title(first)/Title(second)>>", nullptr, nullptr, nullptr, "first", nullptr, nullptr, nullptr, nullptr},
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
        {"D:200403", "2004/03/ ::"},
        {"D:2003", "2003"},
        {"20041", "2004/1/ ::"},
        {"abcd5", "abcd5"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(pdffields::formatPdfDate(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

} // namespace
