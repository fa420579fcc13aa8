/*
 * Tests the folder scan: parcourirDossier lists a folder, keeps entries by the kind switches, the
 * hidden-file switch and the extension lists, hands each kept regular file to an
 * ExaminateurFichier, and returns a ResultatParcours of rows, document names and counts. Each
 * row's rowData indexes lstDocuments. On a volume marked as keeping streams, a row cache in a
 * named stream can replace the examiner on a later scan, and ecrireCacheFin writes that cache only
 * after a complete scan from the files. The SuiviParcours callbacks let the caller stop between
 * files, follow progress, run the listing on another thread and handle its events while a large
 * cache is parsed.
 */
#include "readers/metadonnees_fichier.h"
#include "fakes/fake_named_streams.h"
#include "platform/native_path.h"
#include "scan/parcours_dossier.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using parcours::OptionsParcours;

namespace {

// Lists every file it is given; a name holding "meta" has metadata.
class ExaminateurTemoin final : public parcours::ExaminateurFichier {
public:
    // Records the long name and path before deciding, so a refused file still shows in vus and
    // chemins and a test can tell a declined file from one never offered.
    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& f) override
    {
        vus.append(f.nomLong);
        chemins.append(f.chemin);
        if (refuse.contains(f.nomLong))
            return std::nullopt;
        // The third cell holds a tab, the cache's cell separator;
        // SecondShowingComesFromTheCacheWithoutTheExaminer shows it comes back from the stream as
        // a space.
        return parcours::LigneFichier{{f.nomLong, f.extension, "cell\twith tab"}, f.nomLong.contains("meta")};
    }
    QStringList vus;
    QStringList chemins;
    QStringList refuse;
};

// First cell of each row, which ExaminateurTemoin sets to the long name, so the list gives the row
// order.
QStringList noms(const parcours::ResultatParcours& r)
{
    QStringList n;
    for (const auto& l : r.lignes)
        n << l.cellules.first();
    return n;
}

// Turns off every kind switch so a case enables only what it tests; InclureTout, InclureExtensions
// and InclureCaches keep their defaults.
OptionsParcours aucunGenre()
{
    OptionsParcours o;
    o.InclureOffice = o.InclureOO = o.InclurePDF = o.InclureHTML = o.InclureJPEG = o.InclureXMP = false;
    return o;
}

// A folder on a volume that keeps streams, with the row cache on.
struct DossierAvecCache {
    QTemporaryDir dir;
    FakeNamedStreams flux;
    OptionsParcours o;
    parcours::ContexteParcours contexte;

    // contexte.flux points at this object's own flux member, so a copy of the struct would still
    // point at the original's streams. estNTFS is needed: NoStreamIsTouchedWhereTheVolumeKeepsNone
    // shows that without it no stream is read or written. The stream name keeps its leading colon;
    // the fake keys the stream without it.
    explicit DossierAvecCache(const QString& nomFluxCache)
    {
        o.UtiliserCacheNTFS = true;
        o.NomFluxCache = nomFluxCache;
        contexte.dossier = dir.path();
        contexte.estNTFS = true;
        contexte.flux = &flux;
    }
};

} // namespace

// The scan hands each file to the examiner with its upper-case extension and
// its reader as the readers' one rule gives them, also for names whose
// extension is not ASCII or whose bytes are not UTF-8.
TEST(ParcoursDossier, KindsByUpperCaseExtension)
{
    // The extension is the text after the last dot, upper-cased: "k.tar.pdf" gives PDF, "l." gives
    // nothing, and ".PDF" counts its whole tail. "m.pdfx" shows that a reader needs the exact
    // extension. A byte that is not UTF-8 shows in the extension as U+FFFD.
    const struct {
        QByteArray nom;
        QString extension;
        ReaderKind genre;
    } cases[] = {
        {"a.sxw", "SXW", ReaderKind::OpenOffice},   {"b.Sxg", "SXG", ReaderKind::OpenOffice},
        {"c.pdf", "PDF", ReaderKind::Pdf},          {"d.html", "HTML", ReaderKind::Html},
        {"e.htm", "HTM", ReaderKind::Html},         {"f.jpeg", "JPEG", ReaderKind::Iptc},
        {"g.TIF", "TIF", ReaderKind::Iptc},         {"h.indd", "INDD", ReaderKind::Xmp},
        {"i.pm7", "PM7", ReaderKind::Xmp},          {"j.doc", "DOC", ReaderKind::None},
        {"report", "", ReaderKind::None},           {"k.tar.pdf", "PDF", ReaderKind::Pdf},
        {"l.", "", ReaderKind::None},               {"m.pdfx", "PDFX", ReaderKind::None},
        {".PDF", "PDF", ReaderKind::Pdf},           {"n.\xc3\xa9t\xc3\xa9", "\u00c9T\u00c9", ReaderKind::None},
        {"stra\xc3\x9f" "e.\xc3\x9f", "\u00df", ReaderKind::None},
        // The filter and the reader see the same extension: a dotless i is
        // upper-cased to I in both.
        {"x.\xC4\xB1nDD", "INDD", ReaderKind::Xmp},
        {"caf\xe9.pdf", "PDF", ReaderKind::Pdf},    {"caf\xe9.p\xe9" "f", "P\ufffdF", ReaderKind::None},
    };
    // The tree takes raw byte paths, so names that are not valid UTF-8 can be created.
    testsupport::ByteTree arbre;
    for (const auto& c : cases)
        ASSERT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + c.nom, "x")) << c.nom.constData();

    struct Vu {
        QString extension;
        ReaderKind genre;
    };
    // Keyed by the byte form of nomCourt, so each entry can be matched against the raw bytes the
    // case wrote.
    class Releve final : public parcours::ExaminateurFichier {
    public:
        std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& f) override
        {
            vus.insert(nativepath::toBytes(f.nomCourt), {f.extension, f.genre});
            return parcours::LigneFichier{{f.nomLong}, false};
        }
        QHash<QByteArray, Vu> vus;
    } releve;
    parcours::ContexteParcours contexte;
    contexte.dossier = nativepath::fromBytes(arbre.root());
    OptionsParcours o;
    // Both switches are on, so every case, the hidden ".PDF" included, reaches the examiner
    // whatever its kind.
    o.InclureTout = true;
    o.InclureCaches = true;
    parcours::parcourirDossier(contexte, o, releve);
    // An equal count also proves that no two names collapsed to one byte key.
    ASSERT_EQ(releve.vus.size(), std::size(cases));
    for (const auto& c : cases) {
        ASSERT_TRUE(releve.vus.contains(c.nom)) << c.nom.constData();
        EXPECT_EQ(releve.vus[c.nom].extension, c.extension) << c.nom.constData();
        EXPECT_EQ(releve.vus[c.nom].genre, c.genre) << c.nom.constData();
    }
}

TEST(ParcoursDossier, FolderPathForm)
{
    // One trailing slash is dropped, except from the root itself.
    EXPECT_EQ(parcours::cheminDossier("/"), "/");
    EXPECT_EQ(parcours::cheminDossier("/home/a/"), "/home/a");
    EXPECT_EQ(parcours::cheminDossier("/home/a"), "/home/a");
}

TEST(ParcoursDossier, ExtensionListsAreSubstringSearches)
{
    OptionsParcours o;
    o.InclureExtensions = true;
    o.ExtensionsSelectedMaj = "DOC,PDF";
    EXPECT_TRUE(parcours::passeFiltreExtensions("DOC", o));
    EXPECT_TRUE(parcours::passeFiltreExtensions("OC", o)); // b.oc passes, as the lists were always read
    // An empty extension fails the selected list even though an empty string is part of any text.
    EXPECT_FALSE(parcours::passeFiltreExtensions("", o));
    EXPECT_FALSE(parcours::passeFiltreExtensions("XLS", o));
    // With no selected list, only the excluded list decides: BAK is found in it and rejected, DOC
    // is not.
    o.ExtensionsSelectedMaj.clear();
    o.ExtensionsExcludedMaj = "TMP,BAK";
    EXPECT_FALSE(parcours::passeFiltreExtensions("BAK", o));
    EXPECT_TRUE(parcours::passeFiltreExtensions("DOC", o));
    // With the switch off, neither list is consulted, so even an empty extension passes.
    o.InclureExtensions = false;
    EXPECT_TRUE(parcours::passeFiltreExtensions("", o));
}

TEST(ParcoursDossier, SelectionSwitchesDecideWhatReachesTheExaminer)
{
    QTemporaryDir dir;
    for (const char* n : {"a.doc", "b.pdf", "c.sxw", "d.jpg", "e.ai", "f", "g.oc", "h.htm", ".hidden.pdf"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));
    // A folder and a FIFO, both ending in .pdf, must be neither examined nor counted.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600), 0);

    auto tout = aucunGenre();
    tout.InclureTout = true;
    auto pdfSeul = aucunGenre();
    pdfSeul.InclurePDF = true;
    auto pdfEtCaches = pdfSeul;
    pdfEtCaches.InclureCaches = true;
    auto toutEtCaches = tout;
    toutEtCaches.InclureCaches = true;
    auto bureau = aucunGenre();
    bureau.InclureOffice = true;
    auto extensions = aucunGenre();
    extensions.InclureExtensions = true;
    extensions.ExtensionsSelectedMaj = "DOC,PDF";
    auto exclues = aucunGenre();
    exclues.InclureExtensions = true;
    exclues.ExtensionsExcludedMaj = "PDF";
    // Default options turn every kind on: the last case lists the same files as "all files".
    const OptionsParcours defaut;

    const struct {
        const char* nom;
        OptionsParcours options;
        QStringList attendus;
    } cases[] = {
        {"all files", tout, {"a.doc", "b.pdf", "c.sxw", "d.jpg", "e.ai", "f", "g.oc", "h.htm"}},
        {"PDF only", pdfSeul, {"b.pdf"}},
        {"PDF with hidden files", pdfEtCaches, {".hidden.pdf", "b.pdf"}},
        {"all files with hidden files", toutEtCaches,
         {".hidden.pdf", "a.doc", "b.pdf", "c.sxw", "d.jpg", "e.ai", "f", "g.oc", "h.htm"}},
        {"component kind only", bureau, {"a.doc", "f", "g.oc"}},
        {"selected extensions", extensions, {"a.doc", "b.pdf", "g.oc"}},
        {"excluded extensions", exclues, {"a.doc", "c.sxw", "d.jpg", "e.ai", "g.oc", "h.htm"}},
        {"every kind", defaut, {"a.doc", "b.pdf", "c.sxw", "d.jpg", "e.ai", "f", "g.oc", "h.htm"}},
    };
    for (const auto& c : cases) {
        ExaminateurTemoin examinateur;
        parcours::ContexteParcours contexte;
        contexte.dossier = dir.path() + "/";
        const auto r = parcours::parcourirDossier(contexte, c.options, examinateur);
        EXPECT_TRUE(r.enumerationOk);
        EXPECT_EQ(examinateur.vus, c.attendus) << c.nom;
        EXPECT_EQ(noms(r), c.attendus) << c.nom;
        EXPECT_EQ(r.lstDocuments, c.attendus) << c.nom;
        // The regular files, hidden ones when they are listed.
        EXPECT_EQ(r.nbFichiers, c.options.InclureCaches ? 9 : 8) << c.nom;
        // rowData is each row's index into lstDocuments.
        for (int i = 0; i < r.lignes.size(); ++i)
            EXPECT_EQ(r.lignes[i].rowData, i);
    }
}

TEST(ParcoursDossier, PathsJoinTheFolderWithOneSlash)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("a.pdf"), "x"));
    ExaminateurTemoin examinateur;
    parcours::ContexteParcours contexte;
    // Two trailing slashes still give a path with exactly one slash between folder and name, equal
    // to dir.filePath.
    contexte.dossier = dir.path() + "//";
    parcours::parcourirDossier(contexte, OptionsParcours{}, examinateur);
    EXPECT_EQ(examinateur.chemins, QStringList{dir.filePath("a.pdf")});
}

TEST(ParcoursDossier, NameCellColours)
{
    QTemporaryDir dir;
    for (const char* n : {"plain.pdf", "meta.pdf", ".meta-hidden.pdf", ".plain-hidden.pdf"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));
    // Highlighting colours a metadata row's name only while Surligner is on; a hidden file is grey
    // in both passes.
    const QColor surligne(0, 0, 255);
    const QColor gris(128, 128, 128);
    for (bool surligner : {true, false}) {
        OptionsParcours o;
        o.InclureCaches = true;
        o.Surligner = surligner;
        o.CouleurSurlignage = surligne;
        o.CouleurCaches = gris;
        ExaminateurTemoin examinateur;
        parcours::ContexteParcours contexte;
        contexte.dossier = dir.path();
        const auto r = parcours::parcourirDossier(contexte, o, examinateur);
        ASSERT_EQ(r.lignes.size(), 4);
        QHash<QString, QColor> couleurs;
        for (const auto& l : r.lignes)
            couleurs[l.nomCourt] = l.couleurNom;
        EXPECT_EQ(couleurs["meta.pdf"], surligner ? surligne : QColor());
        EXPECT_EQ(couleurs["plain.pdf"], QColor());
        EXPECT_EQ(couleurs[".meta-hidden.pdf"], gris); // grey wins over the highlight
        EXPECT_EQ(couleurs[".plain-hidden.pdf"], gris);
    }
}

TEST(ParcoursDossier, AFileTheExaminerDeclinesGetsNoRowAndNoIndex)
{
    QTemporaryDir dir;
    for (const char* n : {"a.pdf", "b.pdf", "c.pdf"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));
    ExaminateurTemoin examinateur;
    examinateur.refuse = {"b.pdf"};
    parcours::ContexteParcours contexte;
    contexte.dossier = dir.path();
    const auto r = parcours::parcourirDossier(contexte, OptionsParcours{}, examinateur);
    EXPECT_EQ(r.lstDocuments, (QStringList{"a.pdf", "c.pdf"}));
    ASSERT_EQ(r.lignes.size(), 2);
    // The declined b.pdf leaves no gap: c.pdf takes index 1.
    EXPECT_EQ(r.lignes[1].rowData, 1);
}

TEST(ParcoursDossier, AMissingFolderListsNothing)
{
    QTemporaryDir dir;
    ExaminateurTemoin examinateur;
    parcours::ContexteParcours contexte;
    contexte.dossier = dir.filePath("gone");
    const auto r = parcours::parcourirDossier(contexte, OptionsParcours{}, examinateur);
    // A folder that cannot be listed gives enumerationOk false, no rows and a zero file count.
    EXPECT_FALSE(r.enumerationOk);
    EXPECT_TRUE(r.lignes.isEmpty());
    EXPECT_EQ(r.nbFichiers, 0);
}

TEST(ParcoursDossier, EscapeStopsBetweenFilesAndLeavesNoCache)
{
    QTemporaryDir dir;
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(QString("f%1.pdf").arg(i, 3, 10, QChar('0'))), "x"));
    FakeNamedStreams flux;
    // A record is the name, a backslash, each cell followed by a tab, then a carriage return.
    flux.streams[{dir.path(), "meta.TI"}] = "stale.pdf\\stale.pdf\t\r";
    OptionsParcours o;
    o.UtiliserCacheNTFS = true;
    o.NomFluxCache = ":meta.TI";
    parcours::ContexteParcours contexte;
    contexte.dossier = dir.path();
    contexte.estNTFS = true;
    // With forcerRelecture the stale stream is not read. The final check shows the scan leaves it
    // empty, and flux.writes stays 0.
    contexte.forcerRelecture = true; // Refresh after moving the highlight: the stream is not read
    contexte.flux = &flux;
    int cedes = 0;
    QList<int> progression;
    parcours::SuiviParcours suivi;
    // ceder is asked between files and answers true on its 121st call, so 120 rows are kept and
    // the result is marked interrupted.
    suivi.ceder = [&] { return ++cedes > 120; };
    suivi.progression = [&](int v) { progression.append(v); };
    ExaminateurTemoin examinateur;
    const auto r = parcours::parcourirDossier(contexte, o, examinateur, suivi);
    EXPECT_TRUE(r.interrompu);
    EXPECT_EQ(r.lignes.size(), 120);
    // Progress reports start at 2 and end at the last row kept.
    EXPECT_EQ(progression.first(), 2);
    EXPECT_EQ(progression.last(), 120);
    // An interrupted count gets the bracketed note after the plural.
    EXPECT_EQ(parcours::texteNbDocuments(120, true, "document", "documents", "not complete"),
              "120 documents [not complete]");
    // An interrupted scan writes no cache, so the emptied stream holds no partial list.
    const auto w = parcours::ecrireCacheFin(contexte, o, r, {});
    EXPECT_EQ(w.message, cachelignes::MessageCache::Aucun);
    EXPECT_EQ(flux.writes, 0);
    EXPECT_TRUE(flux.streams.value({dir.path(), "meta.TI"}).isEmpty());
}

// Without Refresh the scan read the folder because the stream was empty or
// unusable: stopping it with Escape, or finding no row, leaves the stream as it is.
TEST(ParcoursDossier, EscapeOrNoRowLeavesTheStreamUnchangedOutsideRefresh)
{
    // Two runs: 20 files stopped after 5 answers from ceder, and an empty folder that gives no
    // rows.
    for (const bool vide : {false, true}) {
        SCOPED_TRACE(vide ? "no row" : "escape");
        QTemporaryDir dir;
        if (!vide) {
            for (int i = 0; i < 20; ++i)
                ASSERT_TRUE(testsupport::writeFile(dir.filePath(QString("f%1.pdf").arg(i, 2, 10, QChar('0'))), "x"));
        }
        FakeNamedStreams flux;
        const QByteArray illisible = "no record separator here";
        // With no carriage return the stream holds no record, so it cannot be used and the folder
        // is read.
        flux.streams[{dir.path(), "meta.TI"}] = illisible;
        OptionsParcours o;
        o.UtiliserCacheNTFS = true;
        o.NomFluxCache = ":meta.TI";
        parcours::ContexteParcours contexte;
        contexte.dossier = dir.path();
        contexte.estNTFS = true;
        contexte.flux = &flux;
        int cedes = 0;
        parcours::SuiviParcours suivi;
        suivi.ceder = [&] { return ++cedes > 5; };
        ExaminateurTemoin examinateur;
        const auto r = parcours::parcourirDossier(contexte, o, examinateur, suivi);
        ASSERT_FALSE(r.cacheUtilise);
        EXPECT_EQ(r.interrompu, !vide);
        QList<cachelignes::LigneCache> lignes;
        for (const parcours::LigneParcours& l : r.lignes)
            lignes.append({l.nomCourt, l.cellules});
        // Even with rows handed in, nothing is written or emptied, and the unreadable bytes stay
        // exactly as they were.
        const auto w = parcours::ecrireCacheFin(contexte, o, r, lignes);
        EXPECT_EQ(w.message, cachelignes::MessageCache::Aucun);
        EXPECT_EQ(flux.writes, 0);
        EXPECT_EQ(flux.empties, 0);
        EXPECT_EQ(flux.streams.value({dir.path(), "meta.TI"}), illisible);
    }
}

TEST(ParcoursDossier, SecondShowingComesFromTheCacheWithoutTheExaminer)
{
    DossierAvecCache d(":meta.AP.TI");
    auto& [dir, flux, o, contexte] = d;
    for (const char* n : {"b.pdf", "a.pdf"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));

    ExaminateurTemoin premier;
    const auto r1 = parcours::parcourirDossier(contexte, o, premier);
    ASSERT_FALSE(r1.cacheUtilise);
    // The window sorts before it writes: descending here.
    QList<cachelignes::LigneCache> grille;
    // Reverse order, as the window writes its grid after sorting descending; the name comes from
    // lstDocuments through rowData.
    for (auto it = r1.lignes.rbegin(); it != r1.lignes.rend(); ++it)
        grille.append({r1.lstDocuments[it->rowData], it->cellules});
    const auto w = parcours::ecrireCacheFin(contexte, o, r1, grille);
    EXPECT_EQ(w.message, cachelignes::MessageCache::Ecriture);

    ExaminateurTemoin second;
    // The second scan must take its rows from the stream in the written order and never call the
    // examiner.
    const auto r2 = parcours::parcourirDossier(contexte, o, second);
    EXPECT_TRUE(second.vus.isEmpty());
    EXPECT_TRUE(r2.cacheUtilise);
    EXPECT_EQ(r2.messageCache, cachelignes::MessageCache::Lecture);
    // tailleCache is the stream's size in bytes; the fake keys the stream without the colon of
    // NomFluxCache.
    EXPECT_EQ(r2.tailleCache, flux.streams.value({dir.path(), "meta.AP.TI"}).size());
    EXPECT_EQ(noms(r2), (QStringList{"b.pdf", "a.pdf"}));
    EXPECT_EQ(r2.lstDocuments, (QStringList{"b.pdf", "a.pdf"}));
    EXPECT_EQ(r2.lignes[0].cellules, (QStringList{"b.pdf", "PDF", "cell with tab"}));
    EXPECT_FALSE(r2.lignes[0].couleurNom.isValid()); // colours are not stored
    // A scan of cached rows writes nothing back.
    EXPECT_EQ(parcours::ecrireCacheFin(contexte, o, r2, grille).message, cachelignes::MessageCache::Aucun);

    // Off: the stream is emptied at the next scan, the files are read.
    o.UtiliserCacheNTFS = false;
    ExaminateurTemoin troisieme;
    const auto r3 = parcours::parcourirDossier(contexte, o, troisieme);
    EXPECT_FALSE(r3.cacheUtilise);
    EXPECT_EQ(troisieme.vus.size(), 2);
    EXPECT_TRUE(flux.streams.value({dir.path(), "meta.AP.TI"}).isEmpty());
}

// estNTFS is left false: even with the cache on and a stream store given, the scan and
// ecrireCacheFin neither read, write nor empty anything.
TEST(ParcoursDossier, NoStreamIsTouchedWhereTheVolumeKeepsNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("a.pdf"), "x"));
    FakeNamedStreams flux;
    OptionsParcours o;
    o.UtiliserCacheNTFS = true;
    o.NomFluxCache = ":meta.TI";
    parcours::ContexteParcours contexte;
    contexte.dossier = dir.path();
    contexte.flux = &flux;
    ExaminateurTemoin examinateur;
    const auto r = parcours::parcourirDossier(contexte, o, examinateur);
    parcours::ecrireCacheFin(contexte, o, r, {{"a.pdf", {"a.pdf"}}});
    EXPECT_EQ(flux.reads, 0);
    EXPECT_EQ(flux.writes, 0);
    EXPECT_EQ(flux.empties, 0);
}

TEST(ParcoursDossier, CountTexts)
{
    // The singular is used only for 1; 0 takes the plural.
    EXPECT_EQ(parcours::texteNbFichiers(1, "file", "files"), "1 file");
    EXPECT_EQ(parcours::texteNbFichiers(0, "file", "files"), "0 files");
    EXPECT_EQ(parcours::texteNbFichiers(12, "file", "files"), "12 files");
    EXPECT_EQ(parcours::texteNbDocuments(1, false, "document", "documents", "x"), "1 document");
    EXPECT_EQ(parcours::texteNbDocuments(0, false, "document", "documents", "x"), "0 documents");
    EXPECT_EQ(parcours::texteNbDocuments(7, true, "document", "documents", "not complete"),
              "7 documents [not complete]");
}

TEST(ParcoursDossier, ListingAndCacheStepRunOnTheThreadTheWindowGives)
{
    // The window runs the folder listing and the stream reads on another
    // thread: the rows, the counts and the order of the window's callbacks
    // are those of a scan that runs them in place.
    DossierAvecCache d(":meta.TI");
    auto& [dir, flux, o, contexte] = d;
    for (const char* n : {"c.pdf", "a.pdf", "b.html", ".hidden.pdf"})
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(n), "x"));

    struct Passage {
        QStringList appels;
        QStringList noms;
        QStringList lstDocuments;
        bool cacheUtilise = false;
        int nbFichiers = 0;
    };
    const auto parcourir = [&](bool ailleurs) {
        Passage p;
        parcours::SuiviParcours suivi;
        suivi.nombreFichiers = [&](int n) { p.appels << QString("count %1").arg(n); };
        suivi.etapeCacheFaite = [&](const parcours::ResultatParcours& r) {
            p.appels << QString("cache %1").arg(r.cacheUtilise);
        };
        // Never expected in appels here: a cache of a few records gives no pause.
        suivi.patienter = [&] { p.appels << "wait"; };
        if (ailleurs) {
            suivi.horsBoucle = [&](const std::function<void()>& travail) {
                const Qt::HANDLE ici = QThread::currentThreadId();
                // la starts equal to ici, so a horsBoucle that never ran the work fails EXPECT_NE.
                Qt::HANDLE la = ici;
                std::thread fil([&] {
                    la = QThread::currentThreadId();
                    travail();
                });
                fil.join();
                EXPECT_NE(la, ici);
                // "elsewhere" comes before "count", so the listing and the stream read both finish
                // inside horsBoucle, and nombreFichiers and etapeCacheFaite are called afterwards
                // on the caller's thread.
                p.appels << "elsewhere";
            };
        }
        ExaminateurTemoin examinateur;
        const auto r = parcours::parcourirDossier(contexte, o, examinateur, suivi);
        p.noms = noms(r);
        p.lstDocuments = r.lstDocuments;
        p.cacheUtilise = r.cacheUtilise;
        p.nbFichiers = r.nbFichiers;
        // As the window does, only a scan from the files writes the cache back.
        if (!r.cacheUtilise) {
            QList<cachelignes::LigneCache> grille;
            for (const auto& l : r.lignes)
                grille.append({r.lstDocuments[l.rowData], l.cellules});
            parcours::ecrireCacheFin(contexte, o, r, grille);
        }
        return p;
    };
    // First from the files (the stream is written), then from the stream.
    const Passage fichiersIci = parcourir(false);
    // Clearing the streams makes the second pass read the files again; it writes the cache, and
    // the last two passes read it.
    flux.streams.clear();
    const Passage fichiersAilleurs = parcourir(true);
    const Passage fluxAilleurs = parcourir(true);
    const Passage fluxIci = parcourir(false);

    EXPECT_EQ(fichiersIci.noms, (QStringList{"a.pdf", "b.html", "c.pdf"}));
    EXPECT_EQ(fichiersIci.appels, (QStringList{"count 3", "cache 0"}));
    EXPECT_EQ(fichiersAilleurs.appels, (QStringList{"elsewhere", "count 3", "cache 0"}));
    EXPECT_EQ(fluxAilleurs.appels, (QStringList{"elsewhere", "count 3", "cache 1"}));
    EXPECT_EQ(fluxIci.appels, (QStringList{"count 3", "cache 1"}));
    for (const Passage* p : {&fichiersAilleurs, &fluxAilleurs, &fluxIci}) {
        EXPECT_EQ(p->noms, fichiersIci.noms);
        EXPECT_EQ(p->lstDocuments, fichiersIci.lstDocuments);
        // 3, not 4: hidden files are not shown under the default options.
        EXPECT_EQ(p->nbFichiers, 3);
    }
    EXPECT_FALSE(fichiersAilleurs.cacheUtilise);
    EXPECT_TRUE(fluxAilleurs.cacheUtilise);
}

TEST(ParcoursDossier, ALargeCacheLetsTheWindowHandleItsEventsWhileItIsParsed)
{
    DossierAvecCache d(":meta.TI");
    auto& [dir, flux, o, contexte] = d;
    QByteArray texte;
    QStringList attendus;
    // 5000 records give pauses after records 2048 and 4096, so patienter is called twice.
    for (int i = 0; i < 5000; ++i) {
        const QByteArray nom = "f" + QByteArray::number(i) + ".pdf";
        texte += nom + '\\' + nom + "\tTitle " + QByteArray::number(i) + "\t\r";
        attendus << QString::fromLatin1(nom);
    }
    flux.streams[{dir.path(), "meta.TI"}] = texte;
    parcours::SuiviParcours suivi;
    int pauses = 0;
    suivi.patienter = [&] { ++pauses; };
    ExaminateurTemoin examinateur;
    const auto r = parcours::parcourirDossier(contexte, o, examinateur, suivi);
    ASSERT_TRUE(r.cacheUtilise);
    EXPECT_EQ(r.lstDocuments, attendus);
    EXPECT_EQ(r.lignes.last().cellules, (QStringList{"f4999.pdf", "Title 4999"}));
    EXPECT_EQ(pauses, 2); // every 2048 records
    EXPECT_TRUE(examinateur.vus.isEmpty());
}

// The shared tree of difficult names: each file is handed to the examiner with
// the path its own bytes make and listed under the name it is shown by, never
// cut short into another file's name; the folder whose name is not UTF-8 is
// scanned like any other.
TEST(ParcoursDossier, EachDifficultNameIsExaminedAndListedByItsOwnBytes)
{
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    // The same checks run on the root and on the subfolder whose name is not UTF-8.
    for (const QByteArray& dossier : {arbre.root(), arbre.root() + '/' + testsupport::kNonUtf8Folder}) {
        ExaminateurTemoin temoin;
        parcours::ContexteParcours contexte;
        contexte.dossier = nativepath::fromBytes(dossier);
        const parcours::ResultatParcours r = parcours::parcourirDossier(contexte, OptionsParcours{}, temoin);
        EXPECT_EQ(r.nbFichiers, testsupport::difficultNames().size());
        ASSERT_EQ(r.lignes.size(), testsupport::difficultNames().size());
        QSet<QByteArray> atteints;
        for (const parcours::LigneParcours& ligne : r.lignes) {
            const QByteArray nom = nativepath::toBytes(ligne.nomCourt);
            EXPECT_EQ(r.lstDocuments.value(ligne.rowData), ligne.nomCourt);
            EXPECT_EQ(ligne.cellules.first(), nativepath::shown(ligne.nomCourt));
            // Each file holds its own name's bytes, so reading the path built from nomCourt proves
            // the row points at that file and not at a name cut short.
            EXPECT_EQ(testsupport::readBytePath(dossier + '/' + nom), nom);
            atteints.insert(nom);
        }
        EXPECT_EQ(atteints, QSet<QByteArray>(testsupport::difficultNames().begin(), testsupport::difficultNames().end()));
        // Each path handed to the examiner reads back as the part after the folder and its slash.
        for (const QString& chemin : temoin.chemins)
            EXPECT_EQ(testsupport::readBytePath(nativepath::toBytes(chemin)), nativepath::toBytes(chemin).mid(dossier.size() + 1));
    }
}

// What a killed save or export left at its temporary name is the program's
// own working file: the grid lists it neither as a file nor, with the hidden
// files shown, as a greyed row, nor through a link to it, and the examiner
// never reads it. The file count counts what is listed.
TEST(ParcoursDossier, AnInterruptedSavesFileIsNoRow)
{
    testsupport::ByteTree arbre;
    for (const QByteArray& nom : {QByteArray("caf\xe9.doc"), QByteArray(".caf\xe9.doc.vardolin-swap-Qw12Er"),
                                  QByteArray(".out.xml.vardolin-tmp-Ab12Cd"), QByteArray(".cache.doc")})
        ASSERT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + nom, "x")) << nom.constData();
    // A symbolic link with an ordinary name points at the swap file; it is excluded like its
    // target.
    ASSERT_EQ(::symlink(".caf\xe9.doc.vardolin-swap-Qw12Er", (arbre.root() + "/zz.doc").constData()), 0);
    ExaminateurTemoin temoin;
    parcours::ContexteParcours contexte;
    contexte.dossier = nativepath::fromBytes(arbre.root());
    OptionsParcours o;
    o.InclureTout = true;
    o.InclureCaches = true;
    const parcours::ResultatParcours r = parcours::parcourirDossier(contexte, o, temoin);
    // Of the four files and the link, only the hidden .cache.doc and the plain document are
    // counted and listed, in byte order.
    EXPECT_EQ(r.nbFichiers, 2);
    EXPECT_EQ(r.lstDocuments, (QStringList{".cache.doc", nativepath::fromBytes("caf\xe9.doc")}));
    EXPECT_EQ(temoin.vus.size(), 2);
}
