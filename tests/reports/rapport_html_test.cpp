/*
 * Checks the HTML and CSV report writers and the helpers they share. Each test builds a
 * DonneesRapport grid over real files with awkward names and writes a report into a temporary
 * folder. The HTML output is parsed with the libxml2 HTML parser and queried with XPath; the CSV
 * output is read back with a small ';' reader. These checks cover links, escaping, column order
 * and hidden columns, substitution links, header picture copies and old-report clean-up. Shorter
 * checks test link building, variable replacement, colours, number detection and CSV field
 * quoting, and that writing a report again keeps the file's mode and extended attributes.
 */
#include "reports/rapport_commun.h"
#include "reports/rapport_csv.h"
#include "reports/rapport_html.h"
#include "platform/native_path.h"
#include "reports/captures_page.h"
#include "corbeille_temporaire.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

// Holds a temporary folder with one file per awkward name and builds the grid that reports are
// written from.
struct DossierRapportTest {
    QTemporaryDir dir;
    // The names hold "&", quotes, angle brackets, a blank, "#" and "%", and one would close an
    // attribute and open a script tag if it were left unescaped.
    QStringList fichiers = {QStringLiteral("a&b.txt"), QStringLiteral("x\"y<z>.pdf"),
                            QStringLiteral("sp ace#1%.doc"), QStringLiteral("x\"><script>.doc")};

    DonneesRapport donnees() const
    {
        DonneesRapport d;
        // Row 0 is the caption row; each file then adds one row, with a Title that needs escaping,
        // a page number counted from 1 and a value that must never appear.
        d.grille.lignes.append({QStringLiteral("   File name"), QStringLiteral(" Title"), QStringLiteral("Pages"), QStringLiteral(" Hidden")});
        int pages = 1;
        for (const QString& f : fichiers)
            d.grille.lignes.append({f, QStringLiteral("a<b & \"c\""), QString::number(pages++), QStringLiteral("secret")});
        // The last column has width 0, which hides it; the test that checks the page finds no
        // trace of "secret".
        d.grille.largeurs = {1500, 1500, 800, 0};
        // The columns are written in the order Pages, File name, Title, with the hidden column
        // last.
        d.OrdreColonnes = {2, 0, 1, 3};
        d.ColonneTri = 0;
        d.dossierAffiche = dir.path();
        d.options.PrefixeTableau = QStringLiteral("Vardolin");
        d.titrePage = QStringLiteral("Documents vardolin");
        d.dateLongue = QStringLiteral("January 5, 2005");
        d.maintenant = QDateTime(QDate(2005, 1, 5), QTime(9, 5));
        return d;
    }

    DossierRapportTest()
    {
        for (const QString& f : fichiers)
            testsupport::writeFile(dir.filePath(f), "x");
    }
};

struct HtmlDoc {
    htmlDocPtr doc = nullptr;
    // Parses the page as UTF-8 with errors, warnings and network access turned off; doc stays null
    // if parsing fails, which the tests assert against.
    explicit HtmlDoc(const QByteArray& bytes)
    {
        doc = htmlReadMemory(bytes.constData(), int(bytes.size()), "report.html", "UTF-8",
                             HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    }
    ~HtmlDoc() { xmlFreeDoc(doc); }
    // Evaluates an XPath expression and returns the text content of each node found; for an
    // attribute node this is the attribute's value.
    QStringList values(const char* xpath) const
    {
        QStringList out;
        xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
        xmlXPathObjectPtr res = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), ctx);
        if (res && res->nodesetval) {
            for (int i = 0; i < res->nodesetval->nodeNr; ++i) {
                xmlChar* s = xmlNodeGetContent(res->nodesetval->nodeTab[i]);
                out << QString::fromUtf8(reinterpret_cast<const char*>(s));
                xmlFree(s);
            }
        }
        xmlXPathFreeObject(res);
        xmlXPathFreeContext(ctx);
        return out;
    }
};

// RFC 4180 reader with ";" as the separator.
QList<QStringList> lireCSV(const QString& texte)
{
    QList<QStringList> lignes;
    QStringList champs;
    QString champ;
    bool guillemets = false;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (guillemets) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < texte.size() && texte[i + 1] == QLatin1Char('"')) {
                    champ += c;
                    ++i;
                } else {
                    guillemets = false;
                }
            } else {
                champ += c;
            }
        } else if (c == QLatin1Char('"')) {
            guillemets = true;
        } else if (c == QLatin1Char(';')) {
            champs << champ;
            champ.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < texte.size() && texte[i + 1] == QLatin1Char('\n')) {
            champs << champ;
            lignes << champs;
            champs.clear();
            champ.clear();
            ++i;
        } else {
            champ += c;
        }
    }
    return lignes;
}

} // namespace

TEST(RapportHTML, PageLinksEveryFileAndEscapesEveryName)
{
    DossierRapportTest t;
    const ResultatRapport r = EcrireRapportHTML(t.donnees());
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(r.chemin, t.dir.filePath(QStringLiteral("Vardolin.html")));
    const QByteArray bytes = testsupport::readFile(r.chemin);
    // The page starts with the UTF-8 byte order mark followed by "<html>" and CR LF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html>\r\n"));
    // The script-like file name is present only in escaped form, and the hidden column's text is
    // not written at all.
    EXPECT_FALSE(bytes.contains("<script>"));
    EXPECT_FALSE(bytes.contains("secret"));

    HtmlDoc doc(bytes);
    ASSERT_NE(doc.doc, nullptr);
    EXPECT_EQ(doc.values("//table").size(), 1);
    // The report has one row per file plus the caption row.
    EXPECT_EQ(doc.values("//table//tr").size(), t.fichiers.size() + 1);
    // Visible columns in report order: Pages, File name, Title.
    EXPECT_EQ(doc.values("//table//tr[1]/td"),
              QStringList({QStringLiteral("Pages"), QStringLiteral("   File name"), QStringLiteral(" Title")}));
    const QStringList hrefs = doc.values("//a/@href");
    const QStringList texts = doc.values("//a");
    ASSERT_EQ(hrefs.size(), t.fichiers.size());
    for (int i = 0; i < hrefs.size(); ++i) {
        // Each link must parse in strict mode as a local file URL that leads back to the very file
        // of its row, while the link text is the name as shown.
        const QUrl url(hrefs[i], QUrl::StrictMode);
        ASSERT_TRUE(url.isLocalFile()) << hrefs[i].toStdString();
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << hrefs[i].toStdString();
        EXPECT_EQ(url.toLocalFile(), t.dir.filePath(t.fichiers[i]));
        EXPECT_EQ(texts[i], t.fichiers[i]);
    }
    // Row 2, column 3 is the first file's Title; once the parser has unescaped it, it must equal
    // the raw text.
    EXPECT_EQ(doc.values("//table//tr[2]/td[3]"), QStringList({QStringLiteral("a<b & \"c\"")}));
}

// Two files whose names show alike: "caf\xe9.html" (a Latin-1 byte, shown
// with U+FFFD) and one really named "caf\uFFFD.html". Each row links to its own
// file by the name it is stored under; the shown text stays the shown name.
TEST(RapportHTML, LinksReachEachFileByItsStoredBytes)
{
    QTemporaryDir dir;
    const QString montre = QStringLiteral("caf\uFFFD.html");
    const QByteArray dossierOctets = QFile::encodeName(dir.path()) + '/';
    struct Cas { QByteArray octets; QString stocke; QByteArray contenu; };
    // Each case gives a name's bytes on disk, the stored name given to the grid and the file's
    // content. The third case reuses the real U+FFFD file but with no stored name, so its link
    // must come from the shown name.
    const Cas cas[] = {
        {"caf\xe9.html", nativepath::fromBytes("caf\xe9.html"), "latin"},
        {"caf\xef\xbf\xbd.html", montre, "replacement"},
        {"caf\xef\xbf\xbd.html", QString(), "replacement"}, // no stored name: the shown one
        {"\xe9t\xe9 & #1 50%.txt", nativepath::fromBytes("\xe9t\xe9 & #1 50%.txt"), "summer"},
    };
    DonneesRapport d;
    d.grille.lignes.append({QStringLiteral("Name"), QStringLiteral("Title")});
    // The caption row gets an empty stored name too, so that grid.noms lines up row for row with
    // grid.lignes.
    d.grille.noms.append(QString());
    for (const Cas& c : cas) {
        ASSERT_TRUE(testsupport::writeBytePath(dossierOctets + c.octets, c.contenu));
        // The shown text is what nativepath::shown makes of the bytes, so the first two rows
        // display alike.
        d.grille.lignes.append({nativepath::shown(nativepath::fromBytes(c.octets)), QStringLiteral("t")});
        d.grille.noms.append(c.stocke);
    }
    d.grille.largeurs = {1000, 1000};
    d.dossierAffiche = dir.path();
    d.options.PrefixeTableau = QStringLiteral("Vardolin");
    const ResultatRapport r = EcrireRapportHTML(d);
    ASSERT_TRUE(r.ecrit);

    HtmlDoc doc(testsupport::readFile(r.chemin));
    ASSERT_NE(doc.doc, nullptr);
    const QStringList hrefs = doc.values("//a/@href");
    const QStringList texts = doc.values("//a");
    ASSERT_EQ(hrefs.size(), std::size(cas));
    for (qsizetype i = 0; i < hrefs.size(); ++i) {
        SCOPED_TRACE(hrefs[i].toStdString());
        // cheminDuLien turns a link back into the path bytes it designates; that path must be the
        // file's own bytes and hold its content.
        const QByteArray cible = testsupport::cheminDuLien(hrefs[i]);
        EXPECT_EQ(cible, dossierOctets + cas[i].octets);
        EXPECT_EQ(testsupport::readBytePath(cible), cas[i].contenu);
        EXPECT_EQ(texts[i], d.grille.lignes[i + 1][0]);
    }
    // The Latin-1 name is shown with U+FFFD, the same text as the second row.
    EXPECT_EQ(texts[0], montre);

    // Through a path substitution the name keeps its bytes too.
    d.lstPaths = {dir.path()};
    d.lstSubstitutions = {QStringLiteral("http://intranet/docs")};
    const ResultatRapport r2 = EcrireRapportHTML(d);
    ASSERT_TRUE(r2.ecrit);
    HtmlDoc doc2(testsupport::readFile(r2.chemin));
    const QStringList hrefs2 = doc2.values("//a/@href");
    ASSERT_EQ(hrefs2.size(), std::size(cas));
    // Through a substitution each byte of the stored name is percent-encoded as itself: the lone
    // byte E9 gives %E9, U+FFFD gives its three UTF-8 bytes, and blank, "&", "#" and "%" give %20,
    // %26, %23 and %25.
    EXPECT_EQ(hrefs2[0], QStringLiteral("http://intranet/docs/caf%E9.html"));
    EXPECT_EQ(hrefs2[1], QStringLiteral("http://intranet/docs/caf%EF%BF%BD.html"));
    EXPECT_EQ(hrefs2[3], QStringLiteral("http://intranet/docs/%E9t%E9%20%26%20%231%2050%25.txt"));
}

// The report of a folder whose name differs from a substitution's only in
// case, or runs on after it, links its files as themselves.
TEST(RapportHTML, ASubstitutionLinksItsOwnFolderAlone)
{
    // Each case gives a shown folder and how every link must start. Only x/data itself takes the
    // relative substitution; x/DATA, which differs in case, and x/database, which runs on, link as
    // file URLs.
    const struct {
        const char* dossier;
        const char* debut; // of every file's link
    } cas[] = {
        {"x/data", "../data/"},
        {"x/DATA", "file://"},
        {"x/database", "file://"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.dossier);
        DossierRapportTest t;
        DonneesRapport d = t.donnees();
        d.dossierAffiche = t.dir.filePath(QString::fromLatin1(c.dossier));
        ASSERT_TRUE(QDir().mkpath(d.dossierAffiche));
        d.lstPaths = {t.dir.filePath(QStringLiteral("x/data"))};
        d.lstSubstitutions = {QStringLiteral("../data")};
        const ResultatRapport r = EcrireRapportHTML(d);
        ASSERT_TRUE(r.ecrit);
        const QStringList hrefs = HtmlDoc(testsupport::readFile(r.chemin)).values("//a/@href");
        ASSERT_EQ(hrefs.size(), t.fichiers.size());
        for (const QString& href : hrefs)
            EXPECT_TRUE(href.startsWith(QLatin1String(c.debut))) << href.toStdString();
    }
}

TEST(RapportHTML, CaptionCellsAndCountLine)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // With the Webdings option and a descending sort, the caption of the sort column (column 0)
    // gets a Webdings mark before its bold name.
    d.PoliceWebdings = true;
    d.TriCroissant = false;
    d.OrdreColonnes = {0, 1, 2, 3};
    // A caption made only of blanks is written as an empty cell holding "&nbsp;".
    d.grille.lignes[0][1] = QStringLiteral("  ");
    const QByteArray bytes = testsupport::readFile(EcrireRapportHTML(d).chemin);
    EXPECT_TRUE(bytes.contains("<tr>\r\n<td bgcolor=\"#FFFF00\"  align=\"center\" nowrap><font FACE=\"Webdings\"><small>6</small></font>&nbsp;<b>   File name</b></td>\r\n"));
    EXPECT_TRUE(bytes.contains("<td>&nbsp;</td>\r\n<td bgcolor=\"#FFFF00\" align=\"center\" nowrap>Pages</td>"));
    // Number cells such as the page count are centred.
    EXPECT_TRUE(bytes.contains("<td align=\"center\" nowrap>3</td>"));
    // The count line gives the number of document rows, 4 here.
    EXPECT_TRUE(bytes.contains(" : 4 document(s)</h3>"));
}

// A cell is empty when only blanks are left after trimming blanks; a number
// may end in its decimal separator.
TEST(RapportHTML, EmptyAndNumberCellsFollowTheBlankAndLocaleRules)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // "12." ends in its decimal separator and still counts as a number, so it is centred. A tab is
    // not trimmed like a blank, so its cell is written as it is. A cell of blanks alone becomes
    // "&nbsp;".
    d.grille.lignes[1][2] = QStringLiteral("12.");
    d.grille.lignes[2][2] = QStringLiteral("\t");
    d.grille.lignes[3][2] = QStringLiteral("   ");
    const ResultatRapport r = EcrireRapportHTML(d);
    ASSERT_TRUE(r.ecrit);
    const QByteArray bytes = testsupport::readFile(r.chemin);
    // Pages is the first column in report order, so its cell comes right after "<tr>".
    EXPECT_TRUE(bytes.contains("<tr>\r\n<td align=\"center\" nowrap>12.</td>\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<tr>\r\n<td nowrap>\t</td>\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<tr>\r\n<td>&nbsp;</td>\r\n")) << bytes.constData();
}

TEST(RapportHTML, TitleFromTheReportSetAndAddressLine)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // The second report set names the shown folder with a trailing slash and still matches it; its
    // label becomes the title, with "&" escaped.
    d.lstTableaux = {QStringLiteral("/elsewhere"), t.dir.path() + QLatin1Char('/')};
    d.lstLibelles = {QStringLiteral("Other"), QStringLiteral("Contracts & co")};
    // Showing the folder adds a right-aligned address line holding a file URL.
    d.options.DisplayDirectory = true;
    const QByteArray bytes = testsupport::readFile(EcrireRapportHTML(d).chemin);
    EXPECT_TRUE(bytes.contains("<h3 align=\"center\">Contracts &amp; co : 4 document(s)</h3>"));
    EXPECT_TRUE(bytes.contains("<div align=\"right\"><address>file://"));
}

TEST(RapportHTML, BaseNameWithDateKeepsTheFilesThatShareThePrefix)
{
    testsupport::CorbeilleTemporaire corbeille;
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    d.options.AjouterDate = true;
    d.options.EffacerAnciensTableaux = true;
    // The "/" of this date becomes "-" in the base name, as the expected NomTableau shows.
    d.dateLongue = QStringLiteral("1/5/2005"); // a language text holding "/"
    // These files share the prefix or the extension but do not follow the naming rule, and a
    // folder carries a report-like name: none of them may be moved to the trash.
    testsupport::writeFile(t.dir.filePath("Vardolin old.html"), "keep");
    testsupport::writeFile(t.dir.filePath("Vardolin old.csv"), "keep");
    testsupport::writeFile(t.dir.filePath("Other.html"), "keep");
    QDir(t.dir.path()).mkdir(QStringLiteral("Vardolin dir.html"));
    const ResultatRapport r = EcrireRapportHTML(d);
    EXPECT_EQ(r.NomTableau, QStringLiteral("Vardolin 1-5-2005 - 09 h 05"));
    EXPECT_TRUE(QFile::exists(r.chemin));
    EXPECT_TRUE(QFile::exists(t.dir.filePath("Vardolin old.html")));
    EXPECT_TRUE(QFile::exists(t.dir.filePath("Vardolin old.csv")));
    EXPECT_TRUE(QFile::exists(t.dir.filePath("Other.html")));
    EXPECT_TRUE(QFileInfo(t.dir.filePath("Vardolin dir.html")).isDir());
    EXPECT_TRUE(corbeille.noms().isEmpty());
}

TEST(RapportHTML, GlobCharactersInThePrefixAreTakenOut)
{
    testsupport::CorbeilleTemporaire corbeille;
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("Rx.html"), "x");
    testsupport::writeFile(dir.filePath("R*.html"), "x");
    testsupport::writeFile(dir.filePath("R.html"), "x");
    // The prefix is cleared of forbidden characters before matching, so only "R.html" is an
    // earlier report; the empty date form leaves only the undated name to match.
    EffacerAnciensRapports(dir.path(), QStringLiteral("R*"), QStringLiteral(".html"), {});
    EXPECT_TRUE(QFile::exists(dir.filePath("Rx.html")));
    EXPECT_TRUE(QFile::exists(dir.filePath("R*.html")));
    EXPECT_FALSE(QFile::exists(dir.filePath("R.html")));
    EXPECT_EQ(corbeille.noms(), QStringList({"R.html"}));
}

TEST(RapportHTML, ImageCopiedOntoItselfIsKept)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // The header picture already sits where its copy would go, so copying it onto itself must keep
    // its content while the page still points to it by its short name.
    const QString image = t.dir.filePath("Vardolin-header.png");
    testsupport::writeFile(image, "PNGDATA");
    d.options.ImagesSuivent = true;
    d.options.ImageEnTete = image;
    const QByteArray bytes = testsupport::readFile(EcrireRapportHTML(d).chemin);
    EXPECT_EQ(testsupport::readFile(image), QByteArray("PNGDATA"));
    EXPECT_TRUE(bytes.contains("<p align=\"center\"><img src=\"Vardolin-header.png\"></p>"));
}

// The copy beside the page takes the extension of the image's name, not a
// dot of a folder above it.
TEST(RapportHTML, ImageCopyKeepsTheExtensionOfTheImageName)
{
    struct Cas {
        const char* image; // below the test folder
        const char* copie;
    };
    // The copy takes the part of the file's own name after its last dot. "img.d/logo" has no dot
    // in its name, so the copy has no extension. ".logo" is copied as ".logo", and a trailing dot
    // is kept.
    const Cas cas[] = {
        {"images/logo.GIF", "Vardolin-header.GIF"},
        {"img.d/logo", "Vardolin-header"},
        {"images/.logo", "Vardolin-header.logo"},
        {"images/logo.", "Vardolin-header."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.image);
        DossierRapportTest t;
        DonneesRapport d = t.donnees();
        const QString image = t.dir.filePath(QString::fromLatin1(c.image));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(image).path()));
        testsupport::writeFile(image, "PNGDATA");
        d.options.ImagesSuivent = true;
        d.options.ImageEnTete = image;
        const QByteArray bytes = testsupport::readFile(EcrireRapportHTML(d).chemin);
        EXPECT_TRUE(bytes.contains("<img src=\"" + QByteArray(c.copie) + "\">")) << bytes.constData();
        EXPECT_EQ(testsupport::readFile(t.dir.filePath(QString::fromLatin1(c.copie))), QByteArray("PNGDATA"));
    }
}

TEST(RapportHTML, UnwritableFolderReportsFailure)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // The shown folder does not exist, so the page cannot be written and ecrit is false.
    d.dossierAffiche = t.dir.filePath("missing-folder");
    EXPECT_FALSE(EcrireRapportHTML(d).ecrit);
}

// A substitution holds its own folder and what is below it: names are
// compared exactly, and a name that runs on is another folder.
TEST(RapportCommun, ASubstitutionHoldsItsFolderExactly)
{
    // Paths are paired by position with subs; "/srv/" carries a trailing slash and "/" catches any
    // path that no other pair holds.
    const QStringList paths = {QStringLiteral("/x/data"), QStringLiteral("/x/DATA"), QStringLiteral("/srv/"),
                               QStringLiteral("/")};
    const QStringList subs = {QStringLiteral("../data"), QStringLiteral("../upper"), QStringLiteral("http://srv/"),
                              QStringLiteral("http://root/")};
    const struct {
        const char* chemin;
        const char* lien;
    } cas[] = {
        {"/x/data/a.txt", "../data/a.txt"},
        {"/x/data", "../data"},
        {"/x/data/sub/b.txt", "../data/sub/b.txt"},
        {"/x/DATA/upper.txt", "../upper/upper.txt"},
        {"/x/Data/mixed.txt", "http://root/x/Data/mixed.txt"},
        {"/x/database/c.txt", "http://root/x/database/c.txt"},
        {"/x/data.old", "http://root/x/data.old"},
        {"/srv/w.txt", "http://srv/w.txt"},
        {"/srvx/w.txt", "http://root/srvx/w.txt"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(LienHypertexte(QString::fromUtf8(c.chemin), paths, subs), QString::fromUtf8(c.lien)) << c.chemin;
    // Without the pair of the upper-case folder, its files link as themselves.
    EXPECT_EQ(LienHypertexte(QStringLiteral("/x/DATA/upper.txt"), {QStringLiteral("/x/data")}, {QStringLiteral("../data")}),
              QStringLiteral("file:///x/DATA/upper.txt"));
}

TEST(RapportCommun, LinksAndVariables)
{
    const QStringList paths = {QStringLiteral("/home/docs"), QStringLiteral("/home/docs/long")};
    const QStringList subs = {QStringLiteral("http://intranet/docs"), QStringLiteral("never")};
    // A blank in the file name becomes %20 under a substitution, and "#" becomes %23 in a file
    // URL.
    EXPECT_EQ(LienHypertexte(QStringLiteral("/home/docs/a b.pdf"), paths, subs), QStringLiteral("http://intranet/docs/a%20b.pdf"));
    EXPECT_EQ(LienHypertexte(QStringLiteral("/srv/x#1.pdf"), paths, subs), QStringLiteral("file:///srv/x%231.pdf"));
    // A path holding bytes that are not UTF-8 links by those bytes.
    EXPECT_EQ(LienHypertexte(nativepath::fromBytes("/home/docs/caf\xe9/\xff.pdf"), paths, subs),
              QStringLiteral("http://intranet/docs/caf%E9/%FF.pdf"));
    EXPECT_EQ(LienHypertexte(nativepath::fromBytes("/srv/caf\xe9.pdf"), paths, subs), QStringLiteral("file:///srv/caf%E9.pdf"));
    // A real "é" is encoded as its UTF-8 bytes C3 A9, unlike the single byte E9 of the line above.
    EXPECT_EQ(LienHypertexte(QStringLiteral("/srv/caf\u00e9.pdf"), paths, subs), QStringLiteral("file:///srv/caf%C3%A9.pdf"));
    VariablesRapport v;
    v.DateTableau = QStringLiteral("January 5, 2005");
    v.NomUtilisateur = QStringLiteral("ann");
    // %Date and %user are replaced, while "%DATE" written in capitals stays as typed.
    EXPECT_EQ(RemplacerVariables(QStringLiteral("Made on %Date by %user, %DATE"), v),
              QStringLiteral("Made on January 5, 2005 by ann, %DATE"));
    EXPECT_EQ(DossierRapport(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(joinPath(QStringLiteral("/"), QStringLiteral("a.html")), QStringLiteral("/a.html"));
    // The integer is read with red in its low byte: 65535 gives red and green at FF and blue at
    // 00, written out as "FFFF00".
    EXPECT_EQ(CouleurHTML(65535), QStringLiteral("FFFF00"));
    EXPECT_EQ(CouleurHTML(255), QStringLiteral("FF0000"));
}

TEST(RapportCommun, Numbers)
{
    // Blanks around the number, "." or "," as decimal separator, an exponent, a blank as thousands
    // separator and a trailing separator are all accepted.
    for (const char* n : {"12", " 12 ", "-3.5", "1,5", "1e10", "1 234", "12.", "-4,", "1,234."})
        EXPECT_TRUE(EstNombre(QString::fromLatin1(n))) << n;
    // Empty or blank text, letters, two decimal points and a leading exponent are refused.
    for (const char* n : {"", "  ", "a<b", "12a", "1.2.3", "e5"})
        EXPECT_FALSE(EstNombre(QString::fromLatin1(n))) << n;
}

TEST(RapportCSV, ReadsBackAsTheVisibleGrid)
{
    DossierRapportTest t;
    DonneesRapport d = t.donnees();
    // This title holds CR LF, ";" and quotes, and the next row's title is empty, so quoting and
    // empty fields are both read back.
    d.grille.lignes[1][1] = QStringLiteral("line one\r\nline two; with \"quotes\"");
    d.grille.lignes[2][1] = QString();
    const ResultatRapport r = EcrireRapportCSV(d, QStringLiteral("Vardolin"));
    ASSERT_TRUE(r.ecrit);
    QByteArray bytes = testsupport::readFile(r.chemin);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // The three bytes of the byte order mark are skipped before reading.
    const QList<QStringList> lues = lireCSV(QString::fromUtf8(bytes.mid(3)));
    ASSERT_EQ(lues.size(), d.grille.nbLignes());
    for (int r2 = 0; r2 < d.grille.nbLignes(); ++r2) {
        QStringList attendu;
        // Each row is expected to hold the visible columns only, in OrdreColonnes order.
        for (int c : d.OrdreColonnes)
            if (d.grille.colonneVisible(c))
                attendu << d.grille.texte(r2, c);
        EXPECT_EQ(lues[r2], attendu) << r2;
    }
}

TEST(RapportCSV, FieldRule)
{
    // A field is quoted when it holds ";", a quote (which is doubled) or a line feed; a comma or a
    // leading blank leaves it unquoted.
    EXPECT_EQ(ChampCSV(QStringLiteral("red; blue")), QStringLiteral("\"red; blue\""));
    EXPECT_EQ(ChampCSV(QStringLiteral("15\" screen")), QStringLiteral("\"15\"\" screen\""));
    EXPECT_EQ(ChampCSV(QStringLiteral("red, blue")), QStringLiteral("red, blue"));
    EXPECT_EQ(ChampCSV(QStringLiteral(" lead")), QStringLiteral(" lead"));
    EXPECT_EQ(ChampCSV(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));
}

// A report written again over the one of the same name keeps that file's
// permissions and extended attributes.
TEST(RapportCSV, AReportWrittenAgainKeepsItsModeAndAttributes)
{
    // Both writers go through the same check.
    const std::pair<const char*, std::function<ResultatRapport(const DonneesRapport&)>> ecrivains[] = {
        {"CSV", [](const DonneesRapport& d) { return EcrireRapportCSV(d, QStringLiteral("Vardolin")); }},
        {"HTML", [](const DonneesRapport& d) { return EcrireRapportHTML(d); }},
    };
    for (const auto& [quoi, ecrire] : ecrivains) {
        SCOPED_TRACE(quoi);
        DossierRapportTest t;
        const DonneesRapport d = t.donnees();
        const ResultatRapport premier = ecrire(d);
        ASSERT_TRUE(premier.ecrit);
        const QByteArray natif = nativepath::toBytes(premier.chemin);
        ASSERT_EQ(::chmod(natif.constData(), 0604), 0);
        // Setting a user attribute can fail on some file systems, so the attribute is checked only
        // when it was set.
        const bool attributs = ::setxattr(natif.constData(), "user.note", "kept", 4, 0) == 0;
        const ResultatRapport second = ecrire(d);
        ASSERT_TRUE(second.ecrit);
        ASSERT_EQ(second.chemin, premier.chemin);
        struct stat st {};
        ASSERT_EQ(::stat(natif.constData(), &st), 0);
        // Only the permission bits are compared; they must still be 0604 after the second write.
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        if (attributs) {
            char valeur[8] = {};
            EXPECT_EQ(::getxattr(natif.constData(), "user.note", valeur, sizeof valeur), 4);
            EXPECT_STREQ(valeur, "kept");
        }
    }
}
