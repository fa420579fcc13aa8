/*
 * Tests the report-set helpers: how a folder is looked up in the set, how entries pass to and from
 * the two hidden lists, the sub-folder walk of ListeurSousDossiers with its count cap, and the
 * combined page written by EcrirePageEnsemble. The page tests share the PageEnsemble fixture. It
 * fills an ExecutionPageEnsemble with fixed options, titles and a date, and supplies a scanner
 * lambda that builds a grid from a folder's files and records each folder it is asked for. Each
 * test then changes entries, scanner, interrompu or entreSections, runs EcrirePageEnsemble once or
 * more, and reads the written page back to check markup, links and numbering, or checks which
 * older pages were removed.
 */
#include "reports/ensemble_tableaux.h"

#include "config/textes_interface.h"
#include "platform/folder_enumeration.h"
#include "reports/captures_page.h"
#include "corbeille_temporaire.h"
#include "reports/rapport_commun.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A tree of folders made on disk, relative paths ending in "/" are folders.
void construire(const QString& racine, const QStringList& dossiers)
{
    // mkpath also creates missing parents, so "b/x/deep" needs no separate "b" and "b/x" entries;
    // a failure names the folder that could not be made.
    for (const QString& d : dossiers)
        ASSERT_TRUE(QDir().mkpath(racine + QLatin1Char('/') + d)) << qPrintable(d);
}

// Drops the root and its separator, so "/tmp/r/a/z" under root "/tmp/r" gives "a/z"; every path is
// taken to start with the root.
QStringList relatifs(const QString& racine, const QStringList& chemins)
{
    QStringList r;
    for (const QString& c : chemins)
        r << c.mid(racine.size() + 1);
    return r;
}

} // namespace

// Each case gives the expected index into dossiers, or -1. The stored "/home/u/a/" still matches
// "/home/u/a" and "/home/u//a", so extra or trailing separators are ignored on both sides, while
// letter case and a mere prefix ("/srv") are not.
TEST(EnsembleTableaux, FoldersAreComparedExactlyLikeTheScanDoes)
{
    const QStringList dossiers{QStringLiteral("/srv/Docs"), QStringLiteral("/home/u/a/")};
    struct Cas {
        const char* dossier;
        qsizetype attendu;
    };
    const Cas cas[] = {
        {"/srv/Docs", 0},
        {"/srv/docs", -1},       // another letter case is another folder
        {"/srv/Docs/", 0},       // a trailing "/" names the same folder
        {"/home/u/a", 1},
        {"/home/u//a", 1},
        {"", -1},
        {"/srv", -1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(IndexDossierEnsemble(dossiers, QString::fromUtf8(c.dossier)), c.attendu) << c.dossier;
}

// The round trip must keep the active flag as the selection, an empty title and a title holding
// quotes, so that EntreesEnsemble rebuilds entries equal to those given.
TEST(EnsembleTableaux, ListsAndEntriesGoBothWays)
{
    ListeCachee tableaux, libelles;
    const QList<EntreeListeTableaux> entrees{{"/a", "A", true}, {"/b", "", false}, {"/c", "C \"q\"", true}};
    RemplirListesEnsemble(tableaux, libelles, entrees);
    EXPECT_EQ(tableaux.items(), QStringList({"/a", "/b", "/c"}));
    EXPECT_TRUE(tableaux.Selected(0));
    EXPECT_FALSE(tableaux.Selected(1));
    EXPECT_EQ(EntreesEnsemble(tableaux, libelles), entrees);
}

TEST(ListeurSousDossiers, SiblingGroupsInNameOrderWithoutDotFoldersOrLinks)
{
    QTemporaryDir tmp;
    const QString r = tmp.path();
    // ".cache" and ".hidden" must not appear, nor anything under them; "a/file.txt" is a file and
    // must not count as a folder.
    construire(r, {"b/y", "b/x/deep", "a/z", "a/.cache/inner", "C", ".hidden/k", "a/z2"});
    // A loop back to the top and a link to a sibling: neither is followed.
    ASSERT_TRUE(QFile::link(r, r + QStringLiteral("/a/loop")));
    ASSERT_TRUE(QFile::link(r + QStringLiteral("/b"), r + QStringLiteral("/link-to-b")));
    ASSERT_TRUE(testsupport::writeFile(r + QStringLiteral("/a/file.txt"), "x"));

    ListeurSousDossiers listeur;
    QStringList comptes;
    int cessions = 0;
    listeur.compte = [&](int n) { comptes << QString::number(n); };
    listeur.ceder = [&] { ++cessions; };
    const QStringList trouves = listeur.lister(r);
    // The direct sub-folders together, then the first one's sub-folders, and so on.
    EXPECT_EQ(relatifs(r, trouves),
              QStringList({"a", "b", "C", "a/z", "a/z2", "b/x", "b/y", "b/x/deep"}));
    // Eight folders: a, b, C, a/z, a/z2, b/x, b/y and b/x/deep; compte is called once per folder
    // found with the running count, so its last value is 8.
    EXPECT_EQ(listeur.TotalDirs, 8);
    EXPECT_EQ(comptes.size(), 8);
    EXPECT_EQ(comptes.last(), QStringLiteral("8"));
    EXPECT_EQ(cessions, 9); // once before each folder read: the top and the eight found
}

// An empty folder and a folder that does not exist both give an empty list rather than an error.
TEST(ListeurSousDossiers, AFolderWithoutSubFoldersGivesNothing)
{
    QTemporaryDir tmp;
    ListeurSousDossiers listeur;
    EXPECT_TRUE(listeur.lister(tmp.path()).isEmpty());
    EXPECT_EQ(listeur.TotalDirs, 0);
    EXPECT_TRUE(listeur.lister(tmp.filePath(QStringLiteral("missing"))).isEmpty());
}

namespace {

// An endless tree: every folder has 40 sub-folders.
class ArbreSansFin final : public folderenum::FolderSource {
public:
    // Counts calls to list; mutable because list is const.
    mutable int lectures = 0;
    folderenum::FolderListing list(const QString&) const override
    {
        ++lectures;
        folderenum::FolderListing l;
        l.ok = true;
        for (int i = 0; i < 40; ++i) {
            folderenum::FolderEntry e;
            // Zero-padded to two digits (d00 to d39), so name order and numeric order agree.
            e.name = QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
            e.nameBytes = e.name.toUtf8();
            e.isDirectory = true;
            l.entries << e;
        }
        return l;
    }
};

} // namespace

// Every read yields 40 folders, so the first 40 results are the top's children and index 40 is the
// first child of d00. Reaching 32767 folders needs 820 reads; the bound of 32767/40 + 2 = 821
// shows the walk stops once the cap is reached instead of reading on.
TEST(ListeurSousDossiers, StopsAtTheCountLimit)
{
    ArbreSansFin arbre;
    ListeurSousDossiers listeur(&arbre);
    const QStringList trouves = listeur.lister(QStringLiteral("/t"));
    EXPECT_EQ(ListeurSousDossiers::kMaxDossiers, 32767);
    EXPECT_EQ(listeur.TotalDirs, 32767);
    EXPECT_EQ(trouves.size(), 32767);
    EXPECT_EQ(trouves.first(), QStringLiteral("/t/d00"));
    EXPECT_EQ(trouves[40], QStringLiteral("/t/d00/d00"));
    EXPECT_LT(arbre.lectures, 32767 / 40 + 2);
}

// ---- The combined page ----

namespace {

// Shared by the page tests: racine holds the folders and the pages sub-folder, x describes the
// run, and scannes collects every folder the scanner was called for, in call order.
struct PageEnsemble : ::testing::Test {
    QTemporaryDir racine;
    QString pages;
    ExecutionPageEnsemble x;
    QStringList scannes;

    void SetUp() override
    {
        pages = racine.filePath(QStringLiteral("pages"));
        QDir().mkpath(pages);
        // The prefix names the page "Set.html"; EffacerAnciensTableaux lets a run remove older
        // pages with that prefix; DisplayDirectory off keeps the folder address out of section
        // headings.
        x.base.options.PrefixeTableau = QStringLiteral("Set");
        x.base.options.EffacerAnciensTableaux = true;
        x.base.options.DisplayDirectory = false;
        x.base.titrePage = QStringLiteral("Documents vardolin");
        x.base.maintenant = QDateTime(QDate(2006, 3, 4), QTime(10, 7));
        x.base.dateLongue = QStringLiteral("4 March 2006");
        x.ensemble.PathListeTableaux = pages;
        x.ensemble.IndexListes = true;
        x.ensemble.IndexType = true;
        x.ensemble.TotalDocuments = true;
        x.texteTotal = QStringLiteral("Total documents count");
        x.texteAucunFichier = QStringLiteral("No selected documents in this directory");
        // The grid after a scan: one row a file of the folder.
        x.scanner = [this](const QString& dossier) -> std::optional<SectionScannee> {
            scannes << dossier;
            SectionScannee s;
            s.grille.lignes << QStringList{"Name", "Title"};
            s.grille.largeurs = {1000, 0};
            for (const QString& f : QDir(dossier).entryList(QDir::Files, QDir::Name))
                s.grille.lignes << QStringList{f, QStringLiteral("T ") + f};
            s.OrdreColonnes = {0, 1};
            return s;
        };
    }

    // Makes the folder under racine with files f0.txt, f1.txt and so on, each holding "x"; with
    // zero files it stays empty.
    QString dossier(const QString& nom, int fichiers)
    {
        const QString d = racine.filePath(nom);
        QDir().mkpath(d);
        for (int i = 0; i < fichiers; ++i)
            testsupport::writeFile(d + QStringLiteral("/f%1.txt").arg(i), "x");
        return d;
    }

    QString page(const ResultatPageEnsemble& r) const
    {
        return QString::fromUtf8(testsupport::readFile(r.chemin));
    }
};

} // namespace

// Four entries: an active folder whose title needs escaping, a folder that does not exist, an
// inactive one and an active one. Only a and b are scanned, so there are two sections and 2 + 3 =
// 5 documents.
TEST_F(PageEnsemble, IndexAndSectionsAgreeOverMissingAndInactiveFolders)
{
    const QString a = dossier(QStringLiteral("A <one>"), 2);
    const QString b = dossier(QStringLiteral("B"), 3);
    const QString c = dossier(QStringLiteral("C inactive"), 1);
    x.entrees = {{a, QStringLiteral("First & <best>"), true},
                 {racine.filePath(QStringLiteral("gone")), QStringLiteral("Gone"), true},
                 {c, c, false},
                 {b, b, true}};
    const ResultatPageEnsemble r = EcrirePageEnsemble(x);
    ASSERT_TRUE(r.ecrit);
    EXPECT_FALSE(r.interrompu);
    EXPECT_EQ(r.chemin, pages + QStringLiteral("/Set.html"));
    EXPECT_EQ(scannes, QStringList({a, b}));
    EXPECT_EQ(r.NumeroTableau, 2);
    EXPECT_EQ(r.CompteurDocuments, 5);

    const QString t = page(r);
    // Index options and section anchors: the same numbers, in the same order.
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("<option value=\"#(\\d+)\">")), QStringList({"1", "2"}));
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("<a name=\"(\\d+)\"><h3")), QStringList({"1", "2"}));
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("\\[(\\d+/\\d+)\\]")), QStringList({"1/2", "2/2"}));
    EXPECT_TRUE(t.contains(QStringLiteral("<option value=\"#1\">First &amp; &lt;best&gt;</option>")));
    EXPECT_TRUE(t.contains(QStringLiteral("&nbsp;First &amp; &lt;best&gt;&nbsp;[1/2] : 2 document(s) </h3>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<hr>Total documents count = 5\r\n")));
    EXPECT_FALSE(t.contains(QStringLiteral("Gone")));
    EXPECT_FALSE(t.contains(QStringLiteral("C inactive")));
    // The drop-down works in current browsers.
    EXPECT_TRUE(t.contains(QStringLiteral("selection=document.forms[\"links\"].elements[\"choix\"];\r\n")));
    EXPECT_TRUE(t.startsWith(QStringLiteral("<html>\r\n<head>\r\n")));
    // Hidden columns are written too; file names link into their own folder, escaped.
    EXPECT_TRUE(t.contains(QStringLiteral("<td nowrap>T f0.txt</td>")));
    // The folder name "A <one>" goes into the link percent-encoded: space as %20, "<" as %3C, ">"
    // as %3E.
    EXPECT_TRUE(t.contains(QStringLiteral("A%20%3Cone%3E/f0.txt")));
    // The title differs from the folder: its address follows (when so configured).
    EXPECT_FALSE(t.contains(QStringLiteral("<address>")));
    // The last entry is active: no separator after the last section.
    EXPECT_FALSE(t.section(QStringLiteral("[2/2]"), 1).contains(QStringLiteral("<hr size=\"10\">")));
    EXPECT_TRUE(t.section(QStringLiteral("[2/2]"), 0).contains(QStringLiteral("<br><hr size=\"10\">")));
}

// The cases run one after another on the same x, so each sets every field it relies on. IndexType
// off gives an ordered list instead of a drop-down; a single active entry, or IndexListes off,
// gives no drop-down; an empty title falls back to the folder path; a folder without files shows
// the red notice instead of a table; with no active entry there are no headings and the total is
// 0.
TEST_F(PageEnsemble, IndexFormsAndTheirAbsence)
{
    const QString a = dossier(QStringLiteral("A"), 1);
    const QString b = dossier(QStringLiteral("B"), 0);
    struct Cas {
        const char* nom;
        bool index;
        bool liste;
        QList<EntreeListeTableaux> entrees;
        const char* present;
        const char* absent;
    };
    const Cas cas[] = {
        {"ordered list", true, false, {{a, "", true}, {b, "Bee", true}}, "<li><a href=\"#2\">Bee</a></li>", "<select"},
        {"one section, no index", true, true, {{a, "", true}, {b, "Bee", false}}, "[1/1]", "<select"},
        {"index switched off", false, true, {{a, "", true}, {b, "Bee", true}}, "[2/2]", "<select"},
        {"empty title is the folder", true, true, {{a, "", true}, {b, "", true}}, "/B</option>", "<ol>"},
        {"empty folder section", true, true, {{b, "Bee", true}}, "<font color=\"#FF0000\"><center>No selected documents in this directory</center></font>", "<table"},
        {"none active", true, true, {{a, "", false}}, "<hr>Total documents count = 0", "<h3"},
    };
    for (const Cas& c : cas) {
        x.ensemble.IndexListes = c.index;
        x.ensemble.IndexType = c.liste;
        x.entrees = c.entrees;
        const ResultatPageEnsemble r = EcrirePageEnsemble(x);
        ASSERT_TRUE(r.ecrit) << c.nom;
        const QString t = page(r);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.present))) << c.nom;
        EXPECT_FALSE(t.contains(QString::fromUtf8(c.absent))) << c.nom;
    }
}

TEST_F(PageEnsemble, TitlesAreWrittenAsTheyStand)
{
    const QString a = dossier(QStringLiteral("A"), 1);
    x.base.options.DisplayDirectory = true;
    x.entrees = {{a, QStringLiteral("100%1 %2 <script>"), true}};
    const QString t = page(EcrirePageEnsemble(x));
    EXPECT_TRUE(t.contains(QStringLiteral("&nbsp;100%1 %2 &lt;script&gt;&nbsp;[1/1] : 1 document(s) </h3>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<div align=\"right\"><address>file://") + a + QStringLiteral("</address></div>")));
}

// A file named with a byte that is not UTF-8 and one really named with
// U+FFFD show alike; in the page each name links to its own file, also through
// a section whose hidden columns are written.
TEST_F(PageEnsemble, LinksReachEachFileByItsStoredBytes)
{
    const QString a = dossier(QStringLiteral("A"), 0);
    const QByteArray octetsDossier = QFile::encodeName(a) + '/';
    ASSERT_TRUE(testsupport::writeBytePath(octetsDossier + "caf\xe9.html", "latin"));
    ASSERT_TRUE(testsupport::writeBytePath(octetsDossier + "caf\xef\xbf\xbd.html", "replacement"));
    // The grid as the scan fills it: the shown name, and the stored one.
    x.scanner = [](const QString& d) -> std::optional<SectionScannee> {
        SectionScannee s;
        s.grille.lignes << QStringList{"Name", "Title"};
        s.grille.noms << QString();
        s.grille.largeurs = {1000, 0};
        for (const folderenum::FolderEntry& e : folderenum::listFolder(d).entries) {
            s.grille.lignes << QStringList{e.name, QStringLiteral("t")};
            s.grille.noms << e.pathName;
        }
        return s;
    };
    x.entrees = {{a, QStringLiteral("A"), true}};
    const QString t = page(EcrirePageEnsemble(x));
    const QStringList hrefs = testsupport::captures(t, QStringLiteral("<td[^>]*><a href=\"([^\"]*)\">"));
    const QStringList textes = testsupport::captures(t, QStringLiteral("<td[^>]*><a href=\"[^\"]*\">([^<]*)</a>"));
    ASSERT_EQ(hrefs.size(), 2);
    QList<QByteArray> contenus;
    // Both targets lie inside the folder and, once sorted, their contents are the two files, so
    // the two links reach different files even though both rows show the same text.
    for (const QString& h : hrefs) {
        const QByteArray cible = testsupport::cheminDuLien(h);
        EXPECT_TRUE(cible.startsWith(octetsDossier)) << h.toStdString();
        contenus << testsupport::readBytePath(cible).value_or("missing");
    }
    std::sort(contenus.begin(), contenus.end());
    EXPECT_EQ(contenus, QList<QByteArray>({"latin", "replacement"}));
    EXPECT_EQ(textes, QStringList({QStringLiteral("caf\uFFFD.html"), QStringLiteral("caf\uFFFD.html")}));
}

TEST_F(PageEnsemble, FoldersTheGridDidNotShowAreLeftOut)
{
    const QString a = dossier(QStringLiteral("A"), 1);
    const QString b = dossier(QStringLiteral("B"), 1);
    // The fixture's scanner is copied before x.scanner is replaced, so the wrapper can hand over
    // to it without calling itself.
    const auto scan = x.scanner;
    x.scanner = [&, scan](const QString& d) -> std::optional<SectionScannee> {
        if (d == a)
            return std::nullopt;
        return scan(d);
    };
    x.entrees = {{a, "", true}, {b, "", true}};
    const ResultatPageEnsemble r = EcrirePageEnsemble(x);
    const QString t = page(r);
    // A folder the scanner returns nothing for is dropped from the numbering too: only one
    // section, numbered 1/1.
    EXPECT_EQ(r.NumeroTableau, 1);
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("\\[(\\d+/\\d+)\\]")), QStringList({"1/1"}));
}

TEST_F(PageEnsemble, AStoppedRunWritesNothingAndRemovesNothing)
{
    const QString a = dossier(QStringLiteral("A"), 1);
    const QString b = dossier(QStringLiteral("B"), 1);
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set old.html"), "old"));
    bool arret = false;
    const auto scan = x.scanner;
    // The stop is raised during the first scan and is seen before the second folder, so only a is
    // scanned.
    x.scanner = [&, scan](const QString& d) {
        arret = true; // Escape during the first scan
        return scan(d);
    };
    x.interrompu = [&] { return arret; };
    x.entrees = {{a, "", true}, {b, "", true}};
    const ResultatPageEnsemble r = EcrirePageEnsemble(x);
    EXPECT_TRUE(r.interrompu);
    EXPECT_FALSE(r.ecrit);
    EXPECT_EQ(scannes, QStringList({a}));
    // No new page is written, and the older page stays even though EffacerAnciensTableaux is on.
    EXPECT_FALSE(QFile::exists(pages + QStringLiteral("/Set.html")));
    EXPECT_TRUE(QFile::exists(pages + QStringLiteral("/Set old.html")));
}

TEST_F(PageEnsemble, OlderPagesGoOnlyAfterTheNewOneIsComplete)
{
    // corbeille records the names of the files the run removed, so the test can check that only
    // the dated older page went.
    testsupport::CorbeilleTemporaire corbeille;
    const QString a = dossier(QStringLiteral("A"), 1);
    x.entrees = {{a, "", true}};
    x.base.formeDate = formeDateLongue(TextesInterface());
    // Only this name has the prefix followed by a date in the long form set through formeDate, so
    // it is the one removed. "Set 1 January.html" does not fit that form and "Other.html" lacks
    // the prefix, so both stay.
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set January 1, 2006 - 08 h 00.html"), "old"));
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set 1 January.html"), "keep"));
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Other.html"), "keep"));
    // A page of the same name as the new one is replaced, not removed.
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set.html"), "previous"));
    ResultatPageEnsemble r = EcrirePageEnsemble(x);
    ASSERT_TRUE(r.ecrit);
    EXPECT_TRUE(page(r).contains(QStringLiteral("[1/1]")));
    EXPECT_FALSE(QFile::exists(pages + QStringLiteral("/Set January 1, 2006 - 08 h 00.html")));
    EXPECT_TRUE(QFile::exists(pages + QStringLiteral("/Set 1 January.html")));
    EXPECT_TRUE(QFile::exists(pages + QStringLiteral("/Other.html")));
    EXPECT_EQ(corbeille.noms(), QStringList({"Set January 1, 2006 - 08 h 00.html"}));

    // The page cannot be written: the older pages stay.
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set January 2, 2006 - 08 h 00.html"), "old"));
    // A folder path under a regular file cannot be created, so the page fails to write, and the
    // older dated page must then be kept.
    x.ensemble.PathListeTableaux = pages + QStringLiteral("/Other.html/inside");
    r = EcrirePageEnsemble(x);
    EXPECT_FALSE(r.ecrit);
    EXPECT_TRUE(QFile::exists(pages + QStringLiteral("/Set January 2, 2006 - 08 h 00.html")));
}

// Between sections the window may handle its events; a stop asked there ends
// the run before the next folder is scanned.
TEST_F(PageEnsemble, EventsGoThroughBeforeEachEntryAndAStopThereEndsTheRun)
{
    QStringList dossiers;
    for (int i = 0; i < 5; ++i) {
        dossiers << dossier(QStringLiteral("E%1").arg(i), 0);
        x.entrees.append({dossiers.last(), "", i != 1});
    }
    int appels = 0;
    bool arret = false;
    x.entreSections = [&] {
        ++appels;
        arret = appels == 4; // Escape handled before the fourth entry
    };
    x.interrompu = [&] { return arret; };
    const ResultatPageEnsemble r = EcrirePageEnsemble(x);
    EXPECT_TRUE(r.interrompu);
    EXPECT_FALSE(r.ecrit);
    EXPECT_EQ(appels, 4);
    EXPECT_EQ(scannes, QStringList({dossiers[0], dossiers[2]}));
    EXPECT_TRUE(QDir(pages).isEmpty());

    // Left alone, it goes through every entry, the inactive one included.
    appels = 0;
    arret = false;
    x.entreSections = [&] { ++appels; };
    scannes.clear();
    EXPECT_TRUE(EcrirePageEnsemble(x).ecrit);
    EXPECT_EQ(appels, 5);
    EXPECT_EQ(scannes.size(), 4);
}
