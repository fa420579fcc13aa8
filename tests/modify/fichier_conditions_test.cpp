// The conditions file: what is written, what reads back, a file of the Windows
// program, short and damaged files, and a failed write.
#include "config/fichier_conditions.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds a set that exercises the hard cases of the record form: padding spaces that must be kept,
// an embedded quote and comma, CR LF inside a value, a value made only of quotes, and a blank
// name. Rows it does not assign are left as default-constructed.
JeuConditions exemple()
{
    JeuConditions jeu;
    jeu.lignes[0] = {1, {}, QStringLiteral(" Final "), QStringLiteral("1"), QString()};
    // Row 1's value holds quotes, a comma and a CR LF, and its comparison text holds a comma; each
    // must survive the quoting on write and come back unchanged on read.
    jeu.lignes[1] = {2, {}, QStringLiteral("say \"hi\", then\r\nleave"), QStringLiteral("2"), QStringLiteral("a,b")};
    // Row 4 is the first user-defined row, so it carries a name; its value consists only of two
    // quote characters.
    jeu.lignes[4] = {-1, QStringLiteral("Client"), QStringLiteral("\"\""), QStringLiteral("3"),
                     QStringLiteral("x\r\ny")};
    jeu.lignes[7] = {-1, QStringLiteral("  "), QString(), QStringLiteral("4"), QString()};
    return jeu;
}

// Compares two sets row by row. Summary rows (index below kLignesResume) are matched on their
// entry number and user rows on their name, so the field that a row's kind does not write is never
// compared.
void memesLignes(const JeuConditions& a, const JeuConditions& b)
{
    for (int i = 0; i < kLignesConditions; ++i) {
        SCOPED_TRACE(i);
        const auto& x = a.lignes[std::size_t(i)];
        const auto& y = b.lignes[std::size_t(i)];
        if (i < kLignesResume)
            EXPECT_EQ(x.numeroEntree, y.numeroEntree);
        else
            EXPECT_EQ(x.nom, y.nom);
        EXPECT_EQ(x.valeur, y.valeur);
        EXPECT_EQ(x.code, y.code);
        EXPECT_EQ(x.texteComparaison, y.texteComparaison);
    }
}

} // namespace

// Expected bytes for this set: row 0 is "1,"Final","1","""; rows 1–3 are summary rows left at
// entry number -1, written unquoted; rows 4–7 are user rows whose first field is the quoted name.
// Each of the eight records ends in CR LF.
TEST(FichierConditions, WritesEightRecordsInTheRecordForm)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath("Jeu.prp");
    JeuConditions jeu;
    jeu.lignes[0] = {1, {}, QStringLiteral("Final"), QStringLiteral("1"), QString()};
    ASSERT_TRUE(ecrireFichierConditions(chemin, jeu));
    EXPECT_EQ(testsupport::readFile(chemin),
              QByteArray("1,\"Final\",\"1\",\"\"\r\n"
                         "-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n"
                         "\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n"));
}

// A write followed by a read must give a complete result whose fields all equal the sample's,
// including the leading spaces and the embedded line breaks.
TEST(FichierConditions, QuotesLineBreaksAndBlanksReadBack)
{
    QTemporaryDir dir;
    const QString chemin = dir.filePath("Jeu.prp");
    ASSERT_TRUE(ecrireFichierConditions(chemin, exemple()));
    const auto lu = lireFichierConditions(chemin);
    ASSERT_TRUE(lu.has_value());
    EXPECT_TRUE(lu->complete());
    memesLignes(lu->jeu, exemple());
}

// The fixture comes from the Windows program, and its non-ASCII names and values must read back as
// the characters shown here.
TEST(FichierConditions, ReadsAFileOfTheWindowsProgram)
{
    const auto lu = lireFichierConditions(testsupport::fixturePath("modify/windows-1252.prp"));
    ASSERT_TRUE(lu.has_value());
    EXPECT_TRUE(lu->complete());
    EXPECT_EQ(lu->jeu.lignes[0].numeroEntree, 1);
    EXPECT_EQ(lu->jeu.lignes[0].valeur, QStringLiteral("Final"));
    EXPECT_EQ(lu->jeu.lignes[4].nom, QStringLiteral("Société"));
    EXPECT_EQ(lu->jeu.lignes[4].valeur, QStringLiteral("Café €"));
    EXPECT_EQ(lu->jeu.lignes[4].texteComparaison, QStringLiteral("Année"));
}

// Each case passes text straight to analyserConditions and checks how many records were accepted
// before the first bad one. For example, in "1,…\r\n40000,…" the first record is accepted and the
// second stops reading, because 40000 does not fit in 16 bits, so the count is 1. Empty text gives
// 0.
TEST(FichierConditions, ShortOrDamagedFilesStopAtTheFirstBadRecord)
{
    struct Cas {
        const char* texte;
        int lignesLues;
    };
    const Cas cas[] = {
        {"", 0},
        {"1,\"a\",\"\",\"\"\r\n2,\"b\",\"\",\"\"\r\n", 2},
        // A quoted entry number, a number out of 16 bits, a record too short.
        {"\"1\",\"a\",\"\",\"\"\r\n", 0},
        {"1,\"a\",\"\",\"\"\r\n40000,\"b\",\"\",\"\"\r\n", 1},
        {"1,\"a\",\"\"\r\n", 0},
        // Five records: the four summary rows and user row 0.
        {"1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n\"N\",\"v\",\"\",\"\"\r\n", 5},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        EXPECT_EQ(analyserConditions(QString::fromUtf8(c.texte)).lignesLues, c.lignesLues);
    }
}

// Two writes that cannot succeed, a file inside a folder that does not exist and a path that is
// itself a directory, must each make ecrireFichierConditions return false.
TEST(FichierConditions, AFailedWriteSaysSo)
{
    QTemporaryDir dir;
    EXPECT_FALSE(ecrireFichierConditions(dir.filePath("missing/Jeu.prp"), exemple()));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Dossier.prp"));
    EXPECT_FALSE(ecrireFichierConditions(dir.filePath("Dossier.prp"), exemple()));
}
