#include "config/genres_fichiers.h"

#include <QSet>
#include <gtest/gtest.h>

#include <set>

// Every extension of the table reaches its kind in any case, no extension
// belongs to two kinds, and every kind has one descriptor; a kind with a
// reader has extensions and says how the scan and the export take it.
TEST(GenresFichiers, EveryKindHasOneDescriptorAndEveryExtensionItsKind)
{
    QSet<QString> vues;
    std::set<ReaderKind> genres;
    for (const DescripteurGenre& d : descripteursGenres()) {
        EXPECT_TRUE(genres.insert(d.genre).second) << static_cast<int>(d.genre);
        EXPECT_EQ(&descripteurGenre(d.genre), &d);
        EXPECT_NE(d.selection, nullptr) << static_cast<int>(d.genre);
        EXPECT_NE(d.familleExport, nullptr) << static_cast<int>(d.genre);
        if (d.genre == ReaderKind::None) {
            EXPECT_TRUE(d.extensions.empty());
            EXPECT_EQ(d.lire, nullptr);
            continue;
        }
        EXPECT_FALSE(d.extensions.empty()) << static_cast<int>(d.genre);
        EXPECT_NE(d.lire, nullptr) << static_cast<int>(d.genre);
        EXPECT_NE(d.valeursCommunes, nullptr) << static_cast<int>(d.genre);
        EXPECT_NE(d.vider, nullptr) << static_cast<int>(d.genre);
        for (const char* e : d.extensions) {
            const QString extension = QString::fromLatin1(e);
            EXPECT_FALSE(vues.contains(extension)) << e;
            vues.insert(extension);
            EXPECT_EQ(upperExtension(QStringLiteral("x.") + extension), extension) << e;
            EXPECT_EQ(readerForFileName(QStringLiteral("x.") + extension), d.genre) << e;
            EXPECT_EQ(readerForFileName(QStringLiteral("x.") + extension.toLower()), d.genre) << e;
            EXPECT_EQ(readerForFileName(QStringLiteral("/a.b/x.y.") + extension), d.genre) << e;
        }
    }
    for (ReaderKind k : {ReaderKind::None, ReaderKind::OpenOffice, ReaderKind::Pdf, ReaderKind::Html,
                         ReaderKind::Iptc, ReaderKind::Xmp})
        EXPECT_EQ(genres.count(k), 1u) << static_cast<int>(k);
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
        EXPECT_EQ(readerForFileName(QString::fromUtf8(name)), kind) << name;
        EXPECT_EQ(descripteurDuNom(QString::fromUtf8(name)).genre, kind) << name;
    }
}
