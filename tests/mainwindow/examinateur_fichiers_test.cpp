/*
 * Tests the file examiner that the folder scan uses to decide which files get a row, what their
 * cells hold and how their names are coloured. DossierMixte builds a temporary folder of reader
 * fixtures, small written files, fake component entries and a FIFO. scanner then loads the
 * property columns, copies two selection flags into the examiner's settings and runs
 * parcourirDossier over the folder. marques reduces each result row to its name plus a mark for
 * the highlight or grey colour, so a whole selection compares as one string. colonne finds columns
 * by property, and it only works after a scanner call has filled colonnes.
 */
#include "fakes/fake_named_streams.h"
#include "fakes/fake_property_component.h"
#include "mainwindow/examinateur_fichiers.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

using parcours::OptionsParcours;

namespace {

// Two distinct colours, so marques can tell which one a row's name has; avecCouleurs puts them
// into the options of every case.
const QColor kSurlignage(0, 0, 255);
const QColor kGris(128, 128, 128);

// A folder of small files of every kind, with a FIFO among them.
struct DossierMixte {
    // Each test builds its own DossierMixte, so each gets its own folder, removed when the fixture
    // goes.
    QTemporaryDir dir;
    // Answers for files of the component kind, keyed by full path; only report.doc and
    // summary-empty.doc get an entry.
    FakePropertyComponent composant;
    // Streams keyed by path and stream name, empty unless a test fills them.
    FakeNamedStreams flux;

    DossierMixte()
    {
        // ASSERT_TRUE inside this lambda only returns from the lambda, so a failed copy is
        // recorded as a failure while the constructor goes on building the other files.
        auto copier = [&](const char* fixture, const char* nom) {
            ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QString("readers/") + fixture), dir.filePath(nom)));
        };
        // title.html has both a title and an author and is expected highlighted; meta-only.htm has
        // only an author and is expected plain; .hidden.html is expected only when hidden files
        // are included.
        testsupport::writeFile(dir.filePath("title.html"),
                               "<html><head><title>Hello</title><meta name=\"author\" content=\"Ann\"></head></html>");
        testsupport::writeFile(dir.filePath("meta-only.htm"), "<head><meta name=\"author\" content=\"Bob\"></head>");
        testsupport::writeFile(dir.filePath(".hidden.html"), "<head><title>Secret</title></head>");
        copier("pdf/info-all-fields.pdf", "info.pdf");
        copier("iptc/keywords.jpg", "photo.jpg");
        copier("iptc/no-iptc.jpg", "plain.jpg");
        copier("xmp/photoshop.psd", "picture.psd");
        // empty.eps and notes.txt are expected only under the all-files and extension-list
        // selections.
        testsupport::writeFile(dir.filePath("empty.eps"), "%!PS-Adobe-3.0\n");
        testsupport::writeFile(dir.filePath("notes.txt"), "plain\n");
        testsupport::writeFile(dir.filePath("report.doc"), "x");
        testsupport::writeFile(dir.filePath("summary-empty.doc"), "x");
        ::mkfifo(QFile::encodeName(dir.filePath("pipe.pdf")).constData(), 0600);

        // report.doc's title and author come from this fake entry, which both the highlight cases
        // and the cell test rely on.
        FakePropertyFile report;
        report.title = "Quarterly report";
        report.author = "Ann";
        composant.files[dir.filePath("report.doc")] = report;
        // summary-empty.doc has an entry with docSummarySet cleared; the cases below list it only
        // under all files, and never highlighted.
        FakePropertyFile vide;
        vide.docSummarySet = false;
        composant.files[dir.filePath("summary-empty.doc")] = vide;
    }

    // Each call builds fresh settings. The property lookup answers only the Macintosh comments
    // key, and only when commentaires is true; captions read "caption N". The columns are saved
    // before r is moved into the examiner.
    parcours::ResultatParcours scanner(const OptionsParcours& options, bool commentaires = false)
    {
        ExaminateurFichiers::Reglages r;
        r.proprietes = ChargerProprietes(
            [&](const QString& section, const QString& cle) -> std::optional<QString> {
                if (commentaires && section == "Proprietes" && cle == "CommentairesMacintosh")
                    return QStringLiteral("1");
                return std::nullopt;
            },
            [](int i) { return QString("caption %1").arg(i); }, OptionsProprietes{});
        // Only these two selection flags go to the examiner; the rest of the options reach the
        // scan through parcourirDossier.
        r.InclureTout = options.InclureTout;
        r.InclureExtensions = options.InclureExtensions;
        r.composant = &composant;
        r.flux = &flux;
        colonnes = r.proprietes.colonnes;
        ExaminateurFichiers examinateur(std::move(r));
        parcours::ContexteParcours contexte;
        contexte.dossier = dir.path();
        return parcours::parcourirDossier(contexte, options, examinateur);
    }

    // Returns -1 when the property has no column, which the tests' ASSERT_GT against 0 catches;
    // cell 0 holds the file name.
    int colonne(Propriete p) const
    {
        for (int i = 0; i < colonnes.size(); ++i)
            if (colonnes[i].propriete == p)
                return i;
        return -1;
    }

    QList<ColonneGrille> colonnes;
};

// Takes the options by value, so each case's own options stay as they are.
OptionsParcours avecCouleurs(OptionsParcours o)
{
    o.CouleurSurlignage = kSurlignage;
    o.CouleurCaches = kGris;
    return o;
}

// "name" for a plain row, "name*" for a highlighted one, "name~" for a grey one.
QStringList marques(const parcours::ResultatParcours& r)
{
    // For example, info.pdf coloured kSurlignage becomes "info.pdf*", and a row with neither
    // colour keeps its bare name.
    QStringList l;
    for (const auto& ligne : r.lignes) {
        QString m = ligne.cellules.first();
        if (ligne.couleurNom == kSurlignage)
            m += '*';
        else if (ligne.couleurNom == kGris)
            m += '~';
        l << m;
    }
    return l;
}

} // namespace

// Each case scans the same folder afresh with one selection. Both lists are joined before
// comparing, so the order of the rows must match as well as their names.
TEST(ExaminateurFichiers, RowsAndHighlightsForEachSelection)
{
    DossierMixte dossier;
    OptionsParcours defaut;
    OptionsParcours tout;
    tout.InclureTout = true;
    OptionsParcours caches;
    caches.InclureCaches = true;
    OptionsParcours pdfSeul;
    pdfSeul.InclureOffice = pdfSeul.InclureOO = pdfSeul.InclureHTML = pdfSeul.InclureJPEG = pdfSeul.InclureXMP = false;
    // Starts from pdfSeul and turns PDF off too, which leaves only the component kind; photo.jpg
    // then drops out although it has IPTC data.
    OptionsParcours jpegSansIptc = pdfSeul;
    jpegSansIptc.InclurePDF = false;
    jpegSansIptc.InclureOffice = true; // a JPEG is not of the component kind: skipped
    OptionsParcours extensions;
    extensions.InclureExtensions = true;
    extensions.ExtensionsSelectedMaj = "EPS,TXT";
    // Built in a lambda so the const object has Surligner off from the start; every name then
    // stays plain, even those highlighted under defaut.
    const OptionsParcours sansSurlignage = [] {
        OptionsParcours o;
        o.Surligner = false;
        return o;
    }();

    const struct {
        const char* nom;
        OptionsParcours options;
        QStringList attendus;
    } cases[] = {
        {"every kind", defaut,
         {"info.pdf*", "meta-only.htm", "photo.jpg*", "picture.psd*", "plain.jpg", "report.doc*", "title.html*"}},
        {"all files", tout,
         {"empty.eps", "info.pdf*", "meta-only.htm", "notes.txt", "photo.jpg*", "picture.psd*", "plain.jpg",
          "report.doc*", "summary-empty.doc", "title.html*"}},
        {"hidden files", caches,
         {".hidden.html~", "info.pdf*", "meta-only.htm", "photo.jpg*", "picture.psd*", "plain.jpg", "report.doc*",
          "title.html*"}},
        {"one kind", pdfSeul, {"info.pdf*"}},
        {"component kind only", jpegSansIptc, {"report.doc*"}},
        {"extension list", extensions, {"empty.eps", "notes.txt"}},
        {"no highlight", sansSurlignage,
         {"info.pdf", "meta-only.htm", "photo.jpg", "picture.psd", "plain.jpg", "report.doc", "title.html"}},
    };
    // The case's name is streamed after the check, so a failure says which selection broke.
    for (const auto& c : cases) {
        const auto r = dossier.scanner(avecCouleurs(c.options));
        EXPECT_EQ(marques(r).join(' ').toStdString(), c.attendus.join(' ').toStdString()) << c.nom;
    }
}

// Rows are keyed by cell 0, the file name, so each check can pick its file.
TEST(ExaminateurFichiers, CellsComeFromTheReaderOrTheComponent)
{
    DossierMixte dossier;
    const auto r = dossier.scanner(OptionsParcours{});
    QHash<QString, QStringList> lignes;
    for (const auto& l : r.lignes)
        lignes[l.cellules.first()] = l.cellules;
    const int titre = dossier.colonne(Propriete::Titre);
    const int auteur = dossier.colonne(Propriete::Auteur);
    ASSERT_GT(titre, 0);
    ASSERT_GT(auteur, 0);
    EXPECT_EQ(lignes["title.html"].value(titre), "Hello");
    EXPECT_EQ(lignes["info.pdf"].first(), "info.pdf");
    EXPECT_EQ(lignes["title.html"].value(auteur), "Ann");
    EXPECT_EQ(lignes["report.doc"].value(titre), "Quarterly report");
    EXPECT_EQ(lignes["meta-only.htm"].value(auteur), "Bob");
    // Only the component kind reached the component, one file at a time.
    int ouvertures = 0;
    // Counts only the fake's recorded calls whose text starts with OpenFile, whatever else it
    // records.
    for (const QString& appel : dossier.composant.calls)
        if (appel.startsWith("OpenFile"))
            ++ouvertures;
    EXPECT_EQ(ouvertures, 3); // report.doc, summary-empty.doc and notes.txt (which has no sets)
}

TEST(ExaminateurFichiers, MacintoshCommentsFromTheStream)
{
    DossierMixte dossier;
    const char16_t texte[] = u"Blue\tcover";
    // 20 bytes is the ten UTF-16 units of "Blue\tcover" without the terminator; the expected cell
    // shows the tab as a dash.
    dossier.flux.streams[{dossier.dir.filePath("report.doc"), "Comments"}] =
        QByteArray(reinterpret_cast<const char*>(texte), 20);
    // commentaires set to true makes the comment column exist, and every row but report.doc must
    // show it empty.
    const auto r = dossier.scanner(OptionsParcours{}, true);
    const int colonne = dossier.colonne(Propriete::CommentairesMacintosh);
    ASSERT_GT(colonne, 0);
    for (const auto& l : r.lignes) {
        if (l.cellules.first() == "report.doc")
            EXPECT_EQ(l.cellules.value(colonne), "Blue-cover");
        else
            EXPECT_EQ(l.cellules.value(colonne), "") << l.cellules.first().toStdString();
    }
}

// Writes a real user.Comments extended attribute of 16 bytes, the eight UTF-16 units of
// "Mac\tnote". This test fills no fake stream, so the comment must come from the file itself.
TEST(ExaminateurFichiers, MacintoshCommentsOfARealFile)
{
    DossierMixte dossier;
    const QString fichier = dossier.dir.filePath("report.doc");
    const char16_t texte[] = u"Mac\tnote";
    // setxattr fails where the file system refuses user attributes, and the test is skipped rather
    // than failed.
    if (::setxattr(QFile::encodeName(fichier).constData(), "user.Comments", texte, 16, 0) != 0)
        GTEST_SKIP() << "this volume keeps no user extended attributes";
    ExaminateurFichiers::Reglages r;
    r.proprietes = ChargerProprietes(
        [](const QString& section, const QString& cle) -> std::optional<QString> {
            if (section == "Proprietes" && cle == "CommentairesMacintosh")
                return QStringLiteral("1");
            return std::nullopt;
        },
        [](int) { return QString(); }, OptionsProprietes{});
    int colonne = -1;
    for (int i = 0; i < r.proprietes.colonnes.size(); ++i)
        if (r.proprietes.colonnes[i].propriete == Propriete::CommentairesMacintosh)
            colonne = i;
    ASSERT_GT(colonne, 0);
    r.composant = &dossier.composant;
    ExaminateurFichiers examinateur(std::move(r));
    parcours::ContexteParcours contexte;
    contexte.dossier = dossier.dir.path();
    const auto resultat = parcours::parcourirDossier(contexte, OptionsParcours{}, examinateur);
    // vu proves that report.doc was listed at all, so the loop did not pass by finding no row.
    bool vu = false;
    for (const auto& l : resultat.lignes) {
        if (l.cellules.first() == "report.doc") {
            EXPECT_EQ(l.cellules.value(colonne), "Mac-note");
            vu = true;
        }
    }
    EXPECT_TRUE(vu);
}
