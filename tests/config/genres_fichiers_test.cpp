#include "config/genres_fichiers.h"

#include <QSet>
#include <gtest/gtest.h>

#include <set>
#include <utility>

// The kinds are the table's: it holds them in their order, so every kind up
// to its last has one descriptor. Every extension reaches its kind in any
// case and belongs to no other; a kind with a reader has extensions and says
// how the scan, the grid and the export take it, and what it lends and which
// reader follows its own name kinds of the table.
TEST(GenresFichiers, EveryKindHasOneDescriptorAndEveryExtensionItsKind)
{
    QSet<QString> vues;
    const std::span<const DescripteurGenre> table = descripteursGenres();
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front().genre, ReaderKind::None);
    for (size_t i = 0; i < table.size(); ++i) {
        const DescripteurGenre& d = table[i];
        const int genre = static_cast<int>(d.genre);
        EXPECT_EQ(genre, static_cast<int>(i));
        EXPECT_EQ(&descripteurGenre(d.genre), &d);
        EXPECT_NE(d.selection, nullptr) << genre;
        EXPECT_NE(d.familleExport, nullptr) << genre;
        if (d.genre == ReaderKind::None) {
            EXPECT_TRUE(d.extensions.empty());
            EXPECT_EQ(d.lire, nullptr);
            EXPECT_EQ(d.blocExport, nullptr);
            EXPECT_TRUE(d.prets.empty());
            EXPECT_EQ(d.suivi, ReaderKind::None);
            continue;
        }
        EXPECT_FALSE(d.extensions.empty()) << genre;
        EXPECT_NE(d.lire, nullptr) << genre;
        EXPECT_NE(d.valeursCommunes, nullptr) << genre;
        EXPECT_NE(d.vider, nullptr) << genre;
        EXPECT_NE(d.blocExport, nullptr) << genre;
        for (const char* e : d.extensions) {
            const QString extension = QString::fromLatin1(e);
            EXPECT_FALSE(vues.contains(extension)) << e;
            vues.insert(extension);
            EXPECT_EQ(upperExtension(QStringLiteral("x.") + extension), extension) << e;
            EXPECT_EQ(descripteurDuNom(QStringLiteral("x.") + extension).genre, d.genre) << e;
            EXPECT_EQ(descripteurDuNom(QStringLiteral("x.") + extension.toLower()).genre, d.genre) << e;
            EXPECT_EQ(descripteurDuNom(QStringLiteral("/a.b/x.y.") + extension).genre, d.genre) << e;
        }
        // The reader that follows has one and is followed by none, so the
        // export never reads a file in a loop.
        if (d.suivi != ReaderKind::None) {
            const int suivi = static_cast<int>(d.suivi);
            ASSERT_LT(suivi, static_cast<int>(table.size())) << genre;
            EXPECT_NE(d.suivi, d.genre) << genre;
            EXPECT_NE(table[static_cast<size_t>(suivi)].lire, nullptr) << genre;
            EXPECT_EQ(table[static_cast<size_t>(suivi)].suivi, ReaderKind::None) << genre;
        }
        // A kind lends a value to a column once, and never the file's name
        // or a user-defined column.
        std::set<Propriete> colonnes;
        for (const PretColonne& p : d.prets) {
            EXPECT_NE(p.valeur, nullptr) << genre;
            EXPECT_NE(p.colonne, Propriete::NomFichier) << genre;
            EXPECT_NE(p.colonne, Propriete::Perso) << genre;
            EXPECT_TRUE(colonnes.insert(p.colonne).second) << genre << " " << static_cast<int>(p.colonne);
        }
    }
}

TEST(GenresFichiers, ReaderByUpperCaseExtension)
{
    const std::pair<const char*, ReaderKind> cases[] = {
        {"a.sxw", ReaderKind::OpenOffice}, {"a.SXC", ReaderKind::OpenOffice},
        {"a.Sxd", ReaderKind::OpenOffice}, {"a.sxi", ReaderKind::OpenOffice},
        {"a.sxm", ReaderKind::OpenOffice}, {"a.sxg", ReaderKind::OpenOffice},
        {"a.tar.sxw", ReaderKind::OpenOffice},
        {"a.pdf", ReaderKind::Pdf},        {"a.PDF", ReaderKind::Pdf},
        {"page.htm", ReaderKind::Html},    {"page.Html", ReaderKind::Html},
        {"page.html", ReaderKind::Html},
        {"p.jpg", ReaderKind::Iptc},       {"p.JPEG", ReaderKind::Iptc},
        {"p.tif", ReaderKind::Iptc},       {"p.Tiff", ReaderKind::Iptc},
        {"x.ai", ReaderKind::Xmp},         {"x.eps", ReaderKind::Xmp},
        {"x.fm", ReaderKind::Xmp},         {"x.indd", ReaderKind::Xmp},
        {"x.pm7", ReaderKind::Xmp},        {"x.psd", ReaderKind::Xmp},
        {"noextension", ReaderKind::None}, {"a.doc", ReaderKind::None},
        {"a.pdf.bak", ReaderKind::None},   {"a.", ReaderKind::None},
        {"a.pdfx", ReaderKind::None},      {"a. pdf", ReaderKind::None},
        // The dot of a folder is not the file's.
        {"/data/v1.pdf/readme", ReaderKind::None},
        {"/data/v1/scan.JPG", ReaderKind::Iptc},
        // Upper-cased as every extension is, so the extension lists and the
        // reader agree: a dotless i becomes I.
        {"x.\xC4\xB1nDD", ReaderKind::Xmp},
        {".PDF", ReaderKind::Pdf},         {"x.\xC3\x89T\xC3\x89", ReaderKind::None},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(descripteurDuNom(QString::fromUtf8(name)).genre, kind) << name;
    }
}

// Each kind's export block is written from its own group of the record, in
// a record where every group holds something; only the OpenOffice.org
// document gives the file's summary.
TEST(GenresFichiers, EachKindWritesTheBlockOfItsOwnGroup)
{
    MetadonneesFichier m;
    m.OpenOffice.XmlOpenOffice = QStringLiteral("<title>Doc</title>\r\n");
    m.OpenOffice.XmlOpenOfficeDates = QStringLiteral("<creation>2004-01-02T03:04:05</creation>\r\n");
    m.Pdf.VersionPDF = QStringLiteral("1.4");
    m.Pdf.ValeursPDF.Title = QStringLiteral("Report");
    m.Html.XmlHTML = QStringLiteral("<title>Page</title>");
    m.Iptc.XmlIPTC = QStringLiteral("<city>Paris</city>");
    m.Xmp.PaquetXMP = QStringLiteral("<a>1</a>");

    struct Case {
        ReaderKind genre;
        bool vides;
        QStringList lignes;
        QString resume;
    };
    const Case cases[] = {
        {ReaderKind::OpenOffice, false,
         {"<datetime>", "<creation>2004-01-02T03:04:05</creation>\r\n", "</datetime>"},
         "<title>Doc</title>\r\n"},
        {ReaderKind::Pdf, false,
         {"<pdf><version>1.4</version>", "<encrypted>false</encrypted>", "<title>Report</title>", "</pdf>"},
         {}},
        {ReaderKind::Html, false, {"<html><title>Page</title></html>"}, {}},
        {ReaderKind::Iptc, false, {"<iptc><city>Paris</city></iptc>"}, {}},
        {ReaderKind::Xmp, false, {"<xmp><a>1</a></xmp>"}, {}},
    };
    for (const Case& c : cases) {
        QString resume;
        EXPECT_EQ(descripteurGenre(c.genre).blocExport(m, c.vides, resume), c.lignes) << static_cast<int>(c.genre);
        EXPECT_EQ(resume, c.resume) << static_cast<int>(c.genre);
    }

    // An empty group writes no line, or its empty form with the option.
    const MetadonneesFichier vide;
    const std::pair<ReaderKind, QStringList> vides[] = {
        {ReaderKind::OpenOffice, {"<datetime/>"}},
        {ReaderKind::Pdf, {"<pdf><version>?</version></pdf>"}},
        {ReaderKind::Html, {"<html/>"}},
        {ReaderKind::Iptc, {}},
        {ReaderKind::Xmp, {}},
    };
    for (const auto& [genre, lignes] : vides) {
        QString resume;
        EXPECT_EQ(descripteurGenre(genre).blocExport(vide, false, resume), QStringList()) << static_cast<int>(genre);
        EXPECT_EQ(descripteurGenre(genre).blocExport(vide, true, resume), lignes) << static_cast<int>(genre);
        EXPECT_TRUE(resume.isEmpty()) << static_cast<int>(genre);
    }
}
