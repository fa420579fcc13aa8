/*
 * Checks the HTML layout options: the report name example and the header, footer and help samples.
 * It also covers the lookup of a path among the substitution pairs, the check and INI storage of
 * the column order, the listing of pictures in a folder, path splitting, and preview sizing and
 * decoding. Last, it checks how header and footer texts are stored over two keys and read back.
 * Tests that touch the settings file write it into their own QTemporaryDir with the ecrire
 * functions and read it back with the matching readers. They count the keys of the HTML section
 * with ini::loadFile.
 */
#include "dossier_ferme.h"
#include "config/configuration_files.h"
#include "config/ini_access.h"
#include "config/table_proprietes.h"
#include "config/textes_interface.h"
#include "reports/mise_en_page_html.h"
#include "config/programme.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Resolves a name under the reports folder of the test fixtures, for pictures and files that
// lireApercu must decode or refuse.
QString fixture(const char* nom)
{
    return testsupport::fixturePath(QStringLiteral("reports/") + QLatin1String(nom));
}

} // namespace

TEST(MiseEnPageHTML, NameExampleIsTheNextReportsFileName)
{
    // The expected strings are the English interface texts, so that language is loaded before any
    // sample is built.
    TextesLangue().chargerAnglais();
    // Without a date the name is only the prefix and extension; with one it becomes "prefix date -
    // HH h MM", and QTime(9, 5) gives "09 h 05" with the hour padded to two digits.
    EXPECT_EQ(exempleNomRapport(QStringLiteral("Docs"), false, QStringLiteral("March 5, 2004"), QTime(9, 5)),
              QStringLiteral("Report name example: Docs.html"));
    EXPECT_EQ(exempleNomRapport(QStringLiteral("Docs"), true, QStringLiteral("March 5, 2004"), QTime(9, 5)),
              QStringLiteral("Report name example: Docs March 5, 2004 - 09 h 05.html"));
    // An empty prefix, date and midnight still give a name made of the extension alone.
    EXPECT_EQ(exempleNomRapport(QString(), false, QString(), QTime(0, 0)),
              QStringLiteral("Report name example: .html"));
}

// The footer sample names the program and its version; it links nowhere (a
// report is read away from the program and its guide).
TEST(MiseEnPageHTML, FooterSampleNamesTheProgramWithoutALink)
{
    TextesLangue().chargerAnglais();
    const QString pied = texteExemplePied();
    EXPECT_TRUE(pied.startsWith(QStringLiteral("<br><marquee style=\"color:#0000FF\"><i>Created at <b>%Time</b> by")));
    EXPECT_TRUE(pied.endsWith(QStringLiteral("<center><small>Page composed by Vardolin ") + VersionProgramme()
                              + QStringLiteral("</small></center>")))
        << pied.toStdString();
    EXPECT_FALSE(pied.contains(QStringLiteral("<a "))) << pied.toStdString();
    EXPECT_FALSE(pied.contains(QStringLiteral("href"))) << pied.toStdString();
    EXPECT_EQ(texteExempleEnTete(),
              QStringLiteral("<center><h2>Documents properties vardolin</h2><h3><i>%Date</i></h3></center>"));
    // The help text is CR LF separated; it must give exactly 16 lines, of which index 9 is a blank
    // line.
    const QStringList aide = texteAideHTML().split(QStringLiteral("\r\n"));
    ASSERT_EQ(aide.size(), 16);
    EXPECT_EQ(aide[1], QStringLiteral("<h1>Level 1 headings</h1>"));
    EXPECT_EQ(aide[9], QString());
    EXPECT_EQ(aide[15], QStringLiteral("%Version -> System version"));
}

// Two names differing in case are two folders: only the very same path is
// defined already.
TEST(MiseEnPageHTML, DuplicatePathsAreTheSamePathExactly)
{
    // The second pair has an empty substitution, yet its path still counts as defined, as the case
    // for "/home/x" with row 0 skipped shows.
    const QList<Substitution> paires = {{QStringLiteral("/srv/docs"), QStringLiteral("http://a")},
                                        {QStringLiteral("/home/x"), QString()}};
    struct Cas {
        const char* chemin;
        int sauf;
        int attendu;
    };
    // Each case gives a path, the row to leave out (-1 for none) and the index expected, -1
    // meaning not found. For example, "/srv/docs" with row 0 left out finds nothing, because row 0
    // is its only match. "/srv" is only the start of row 0's path, so it does not match either.
    const Cas cas[] = {
        {"/srv/docs", -1, 0},
        {"/SRV/DOCS", -1, -1},
        {"/srv/Docs", -1, -1},
        {"/srv/docs ", -1, -1}, // a trailing blank makes another path
        {"/srv/docs", 0, -1},   // the row itself does not count
        {"/home/x", 0, 1},
        {"/Home/X", 0, -1},
        {"/srv", -1, -1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(indexCheminDefini(paires, QString::fromUtf8(c.chemin), c.sauf), c.attendu) << c.chemin;
}

TEST(MiseEnPageHTML, ColumnOrderFallsBackToTheGridOrderWhenItDoesNotFit)
{
    struct Cas {
        QList<int> ordre;
        int n;
        QList<int> attendu;
    };
    // An order is kept only if it has exactly n entries, each within 0..n-1; repeats are allowed.
    // Anything else gives the grid order 0..n-1. For example, {0, 1, 3} with n = 3 holds 3, which
    // is out of range, and so gives {0, 1, 2}.
    const Cas cas[] = {
        {{2, 0, 1}, 3, {2, 0, 1}},
        {{}, 3, {0, 1, 2}},
        {{0, 1}, 3, {0, 1, 2}},         // stale: fewer columns
        {{0, 0, 1}, 3, {0, 0, 1}},      // a column twice and one left out, as stored
        {{0, 1, 3}, 3, {0, 1, 2}},      // out of range
        {{0, -1, 1}, 3, {0, 1, 2}},
        {{}, 0, {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ordreColonnesValide(c.ordre, c.n), c.attendu);
}

TEST(MiseEnPageHTML, ColumnOrderIsStoredAndReadBack)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Vardolin.ini"));
    // A longer order stored before: its extra keys stay, NbColumns decides.
    ASSERT_TRUE(ecrireOrdreColonnes({0, 1, 2, 3, 4}, ini));
    // Keys and values are both counted from 1, so {1, 2, 0} stores key 1 = 2, key 2 = 3 and key 3
    // = 1. Key 5 = 5 is left over from the five-column write, since 4 + 1 = 5.
    ASSERT_TRUE(ecrireOrdreColonnes({1, 2, 0}, ini));
    EXPECT_EQ(LireINI(QStringLiteral("Columns"), QStringLiteral("NbColumns"), ini), QStringLiteral("3"));
    EXPECT_EQ(LireINI(QStringLiteral("Columns"), QStringLiteral("1"), ini), QStringLiteral("2"));
    EXPECT_EQ(LireINI(QStringLiteral("Columns"), QStringLiteral("3"), ini), QStringLiteral("1"));
    EXPECT_EQ(LireINI(QStringLiteral("Columns"), QStringLiteral("5"), ini), QStringLiteral("5"));
    bool valide = false;
    // The reader takes the expected column count and reports through valide whether the stored
    // order fitted it.
    EXPECT_EQ(LireOrdreColonnes(LectureFichierINI(ini), 3, &valide), QList<int>({1, 2, 0}));
    EXPECT_TRUE(valide);
}

TEST(MiseEnPageHTML, ColumnOrderWriteFailureLeavesTheFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Vardolin.ini"));
    // An earlier write gives the file bytes to compare against once the refused write has
    // happened.
    ASSERT_TRUE(ecrireOrdreColonnes({0, 1}, ini));
    const QByteArray avant = testsupport::readFile(ini);
    {
        // Neither the folder nor the file itself can be written (a folder alone
        // that refuses new files still has its files rewritten in place).
        DossierFerme ferme(dir.path());
        // If the folder or the file cannot be made read-only, as happens when running as the
        // superuser, the case cannot be tested and is skipped.
        if (!ferme.fermerFichier(ini) || !ferme.ferme())
            GTEST_SKIP() << "this file system cannot refuse writes to the superuser";
        EXPECT_FALSE(ecrireOrdreColonnes({1, 0}, ini));
    }
    // The failed write must leave the earlier content byte for byte.
    EXPECT_EQ(testsupport::readFile(ini), avant);
}

TEST(MiseEnPageHTML, ColumnOrderWriteToAMissingFolderFails)
{
    QTemporaryDir dir;
    // Writing must not create a missing parent folder on the way.
    EXPECT_FALSE(ecrireOrdreColonnes({0}, dir.filePath(QStringLiteral("gone/Vardolin.ini"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gone"))));
}

TEST(MiseEnPageHTML, ImageFilesAreRegularFilesMatchedWithoutRegardToCase)
{
    QTemporaryDir dir;
    // Upper, lower and mixed case extensions sit beside names that only contain or end near an
    // image extension: "gif" with no dot and "e.jpg.txt" are not pictures, and the expected list
    // shows that .png is not taken.
    for (const char* nom : {"b.gif", "CAM.JPG", "a.Jpeg", "c.png", "d.txt", "gif", "e.jpg.txt"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(QLatin1String(nom)), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    // Only the second link, which points to a regular file, is expected in the list; the link to a
    // folder is left out like the folder itself.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("folder.jpg")), dir.filePath(QStringLiteral("link.gif"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("b.gif")), dir.filePath(QStringLiteral("tolink.gif"))));
    // A named pipe carries a .jpg name but is not a regular file, so it must be left out.
    ASSERT_EQ(mkfifo(dir.filePath(QStringLiteral("pipe.jpg")).toLocal8Bit().constData(), 0600), 0);
    // The expected list is sorted without regard to case: a, b, CAM, tolink.
    EXPECT_EQ(fichiersImages(dir.path()),
              QStringList({QStringLiteral("a.Jpeg"), QStringLiteral("b.gif"), QStringLiteral("CAM.JPG"),
                           QStringLiteral("tolink.gif")}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(fichiersImages(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(MiseEnPageHTML, PathsSplitAtTheirLastSlash)
{
    struct Cas {
        const char* chemin;
        bool separe;
        const char* dossier;
        const char* nom;
    };
    // The split is at the last slash: a path directly under the root keeps "/" as its folder, a
    // trailing slash gives an empty name, and a path with no slash at all gives no result.
    const Cas cas[] = {
        {"/pics/logo.gif", true, "/pics", "logo.gif"},
        {"/logo.gif", true, "/", "logo.gif"},
        {"/a/b/", true, "/a/b", ""},
        {"logo.gif", false, "", ""},
        {"", false, "", ""},
    };
    for (const Cas& c : cas) {
        const std::optional<CheminSepare> s = separerChemin(QString::fromUtf8(c.chemin));
        ASSERT_EQ(s.has_value(), c.separe) << c.chemin;
        if (s) {
            EXPECT_EQ(s->dossier, QString::fromUtf8(c.dossier));
            EXPECT_EQ(s->nom, QString::fromUtf8(c.nom));
        }
    }
}

TEST(MiseEnPageHTML, PreviewSizeKeepsTheAspectAndFillsTheSquare)
{
    struct Cas {
        QSize naturelle;
        QSize attendue;
    };
    // The longer side is brought down to the limit and the other side scaled in proportion, while
    // smaller pictures keep their size. For example, 4980 x 2490 is halved to 2490 x 1245, and
    // 2491 x 1 keeps a height of 1. A zero side gives an empty QSize.
    const Cas cas[] = {
        {{4980, 2490}, {2490, 1245}},
        {{2490, 4980}, {1245, 2490}},
        {{1000, 1000}, {1000, 1000}},
        {{2490, 2490}, {2490, 2490}},
        {{5000, 5000}, {2490, 2490}},
        {{2491, 1}, {2490, 1}},
        {{0, 10}, {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(tailleApercu(c.naturelle, 2490), c.attendue) << c.naturelle.width() << "x" << c.naturelle.height();
}

TEST(MiseEnPageHTML, PreviewDecodesScaledAndRefusesHugePictures)
{
    // wide.jpg is expected with its longer side at 166 and half that height; logo.gif at 40 x 20
    // is under the limit and keeps its own size.
    const QImage large = lireApercu(fixture("wide.jpg"), 166);
    EXPECT_EQ(large.size(), QSize(166, 83));
    const QImage petite = lireApercu(fixture("logo.gif"), 166);
    EXPECT_EQ(petite.size(), QSize(40, 20));
    // 6000 x 6000 would take 144 MB decoded: no preview instead.
    EXPECT_TRUE(lireApercu(fixture("huge.gif"), 166).isNull());
    // A file that is not a picture and a file that does not exist both give a null image.
    EXPECT_TRUE(lireApercu(fixture("make_images.sh"), 166).isNull());
    EXPECT_TRUE(lireApercu(fixture("missing.gif"), 166).isNull());
}

TEST(MiseEnPageHTML, LongHeaderWithLineBreaksAndBlanksAtTheSplitReadsBackWhole)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Vardolin.ini"));
    // Each CR LF is stored as ten characters; put blanks on both sides of the
    // 254th stored character.
    QString texte = QString(100, u'a') + QStringLiteral("\r\n") + QString(40, u'b') + QStringLiteral("\r\n");
    // With 100 'a', 40 'b' and two CR LF of ten stored characters each, the stored text so far is
    // 160 characters. Adding 93 'c' brings it to 253, so the two blanks become stored characters
    // 254 and 255.
    const qsizetype stocke = 100 + 10 + 40 + 10; // stored length so far: 160
    texte += QString(253 - stocke, u'c') + QStringLiteral("  ");
    // The text so far holds 239 characters, so 61 'd' bring it to 300.
    texte += QString(300 - texte.size(), u'd');
    ASSERT_EQ(texte.size(), 300);
    // clesTexteLong splits the stored text over the two named keys; the asserts check that the cut
    // falls between the two blanks, one ending the first key and one starting the second.
    const QList<ini::Assignment> cles = clesTexteLong(QStringLiteral("HTML"), QStringLiteral("TexteEnTete"),
                                                      QStringLiteral("TexteEnTete2"), texte);
    ASSERT_TRUE(cles[0].value.endsWith(u' '));
    ASSERT_TRUE(cles[1].value.startsWith(u' '));

    OptionsHTML o;
    o.TexteEnTete = texte;
    // The footer adds a blank at each end, so leading and trailing blanks must also survive the
    // write.
    o.TextePied = QStringLiteral(" ") + texte + QStringLiteral(" ");
    ASSERT_TRUE(ecrireOptionsHTML(o, ini));
    const OptionsHTML lu = lireOptionsHTML(ini, dir.path());
    EXPECT_EQ(lu.TexteEnTete, texte);
    EXPECT_EQ(lu.TextePied, o.TextePied);
    // No line of the file holds a line break of the text: the section keeps 19 keys.
    EXPECT_EQ(ini::loadFile(ini).keys(QStringLiteral("HTML")).size(), 19);
}

TEST(MiseEnPageHTML, HeaderAndFooterReadBackAsTyped)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Vardolin.ini"));
    // The cases cover an empty text, entities typed by the user, real CR LF, "&#13;&#10;" typed as
    // text, the "&#0;" mark typed at the start, lone CR and LF, tabs and quotes at the edges, and
    // texts long enough to need both keys.
    const QString long254 = QString(250, u'x');
    const QString textes[] = {
        QString(),
        QStringLiteral("plain <b>text</b> &amp; &nbsp;"),
        QStringLiteral("line one\r\nline two\r\n"),
        QStringLiteral("typed as text: &#13;&#10;"),
        QStringLiteral("&#13;&#10;"),
        QStringLiteral("&#13;&#10;\r\n&#13;&#10;"),
        QStringLiteral("&#0;starts with the mark"),
        QStringLiteral("&#0;"),
        QStringLiteral("&#38; &#13; &#10; &#38;#13;"),
        QStringLiteral("lone\nline feed and lone\rreturn"),
        QStringLiteral(" \t\"quoted\" with blanks around\t "),
        long254 + QStringLiteral("&#13;&#10;") + long254,
        long254 + QStringLiteral("\r\n&&#13;&#10;\r\n") + QString(300, u'y') + QStringLiteral(" "),
    };
    for (const QString& texte : textes) {
        OptionsHTML o;
        o.TexteEnTete = texte;
        // A trailing "&" is added to the footer so that an ampersand at the very end is also read
        // back unchanged.
        o.TextePied = texte + QStringLiteral("&");
        ASSERT_TRUE(ecrireOptionsHTML(o, ini));
        const OptionsHTML lu = lireOptionsHTML(ini, dir.path());
        EXPECT_EQ(lu.TexteEnTete, o.TexteEnTete) << texte.toStdString();
        EXPECT_EQ(lu.TextePied, o.TextePied) << texte.toStdString();
        // Each text stays in its two keys.
        EXPECT_EQ(ini::loadFile(ini).keys(QStringLiteral("HTML")).size(), 19) << texte.toStdString();
    }
}

// What earlier versions wrote still loads as it did; texts that form gives
// back whole are still written in it.
TEST(MiseEnPageHTML, HeaderAndFooterOfEarlierVersionsLoad)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Vardolin.ini"));
    struct Cas {
        QByteArray premiere;
        QByteArray seconde;
        QString texte;
    };
    // In the older form "&#13;&#10;" stands for CR LF and every other entity stays as typed. A
    // quoted value loses its quotes and keeps the blanks inside them. The first key of the last
    // case holds 249 'a' plus "&#13;", and the second key completes the break.
    const Cas cas[] = {
        {"<b>one</b>&#13;&#10;two", "", QStringLiteral("<b>one</b>\r\ntwo")},
        {"&amp; &#38; &nbsp;", "", QStringLiteral("&amp; &#38; &nbsp;")},
        {"\" padded \"", "", QStringLiteral(" padded ")},
        // A line break cut between the two keys.
        {QByteArray(249, 'a') + "&#13;", "&#10;end", QString(249, u'a') + QStringLiteral("\r\nend")},
    };
    for (const Cas& c : cas) {
        // Header and footer are written by hand in the older layout, with the same two values in
        // each pair of keys.
        ASSERT_TRUE(testsupport::writeFile(ini, "[HTML]\r\nTexteEnTete=" + c.premiere + "\r\nTexteEnTete2=" + c.seconde
                                                    + "\r\nTextePied=" + c.premiere + "\r\nTextePied2=" + c.seconde + "\r\n"));
        const OptionsHTML lu = lireOptionsHTML(ini, dir.path());
        EXPECT_EQ(lu.TexteEnTete, c.texte) << c.premiere.constData();
        EXPECT_EQ(lu.TextePied, c.texte) << c.premiere.constData();
    }
    // A text that holds no typed "&#13;&#10;" is still stored in the older form: CR LF becomes
    // "&#13;&#10;" and "&" stays as it is.
    EXPECT_EQ(formeStockee(QStringLiteral("<b>one</b>\r\ntwo")), QStringLiteral("<b>one</b>&#13;&#10;two"));
    EXPECT_EQ(formeStockee(QStringLiteral("&amp; &nbsp;")), QStringLiteral("&amp; &nbsp;"));
    // When the text already holds a typed "&#13;&#10;", the stored form starts with "&#0;". Each
    // "&" of a typed entity becomes "&#38;", and only the real CR LF becomes "&#13;&#10;".
    EXPECT_EQ(formeStockee(QStringLiteral("a &#13;&#10;\r\nb")), QStringLiteral("&#0;a &#38;#13;&#38;#10;&#13;&#10;b"));
}
