#include "config/ini_access.h"
#include "config/options_configuration.h"
#include "config/table_cles.h"
#include "fakes/fake_named_streams.h"
#include "fakes/scripted_interaction.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"
#include "platform/widgets/vb_units.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <thread>

namespace {

// Two folders on two pretend volumes: everything under `racineB` is volume B.
class VolumesTemoins final : public volumes::VolumeSource {
public:
    QString racineA, racineB;
    QList<volumes::Volume> mountedVolumes() const override
    {
        return {{racineA, "A", "ext4", "/dev/a"}, {racineB, "B", "NTFS", "/dev/b"}};
    }
    volumes::Volume volumeOf(const QString& path) const override
    {
        if (path.startsWith(racineB))
            return {racineB, "B", "NTFS", "/dev/b"};
        if (path.startsWith(racineA))
            return {racineA, "A", "ext4", "/dev/a"};
        return {};
    }
    bool keepsExtendedAttributes(const QString&) const override { return true; }
};

class ExaminateurTemoin final : public parcours::ExaminateurFichier {
public:
    std::function<void()> pendant = [] {};
    QStringList vus;
    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& f) override
    {
        vus.append(f.nomLong);
        pendant();
        return parcours::LigneFichier{{f.nomLong, "Title of " + f.nomLong}, f.nomLong.startsWith('m')};
    }
};

// The main window as the program builds it, its volumes, named streams and
// readers replaced by stand-ins, the configuration's options its own, its
// configuration file in a temporary folder and the questions to the user
// answered from a script.
struct Banc {
    QTemporaryDir racine;
    QString dossierA, dossierA2, dossierB;
    VolumesTemoins volumesTemoins;
    FakeNamedStreams flux;
    ExaminateurTemoin examinateur;
    ScriptedInteraction boites;
    ScopedInteraction installee{boites};

    frmVardolinDocsOffice fenetre{nullptr, frmVardolinDocsOffice::Sources{&volumesTemoins,
                                                                          [this](ParcoursFenetre::Branchements& b) {
                                                                              brancher(b);
                                                                          }}};
    DriveList* Lecteurs = fenetre.Lecteurs;
    FolderList* Chemins = fenetre.Chemins;
    QCheckBox* chkMAJAutomatique = fenetre.chkMAJAutomatique;
    QCheckBox* chkColonnesVides = fenetre.chkColonnesVides;
    QPushButton* cmdDemarrer = fenetre.cmdDemarrer;
    QPushButton* cmdParcourir = fenetre.cmdParcourir;
    QPushButton* cmdHTML = fenetre.cmdHTML;
    QPushButton* cmdAjouterEnsemble = fenetre.cmdAjouterEnsemble;
    QPushButton* cmdSupprimerEnsemble = fenetre.cmdSupprimerEnsemble;
    QPushButton* cmdXML = fenetre.cmdXML;
    QLabel* lblFSName = fenetre.lblFSName;
    QLabel* lblNbFichiers = fenetre.lblNbFichiers;
    QLabel* lblNbDocuments = fenetre.lblNbDocuments;
    QLabel* lblCache = fenetre.lblCache;
    QLabel* lblDossier = fenetre.lblDossier;
    QProgressBar* ProgressBar1 = fenetre.ProgressBar1;
    FlexGrid* gridFiles = fenetre.gridFiles;
    QAction* mnuFullGrid = fenetre.mnuFullGrid;
    QAction* mnuActionsActualiser = fenetre.mnuActionsActualiser;
    QAction* mnuActionsHTML = fenetre.mnuActionsHTML;
    QAction* mnuListeProprietes = fenetre.mnuListeProprietes;
    ParcoursFenetre* parcours = fenetre.parcours;
    OptionsConfiguration& options = fenetre.configuration.options;

    Banc()
    {
        QDir d(racine.path());
        d.mkpath("a/docs");
        d.mkpath("a/other");
        d.mkpath("b/photos");
        dossierA = racine.filePath("a/docs");
        dossierA2 = racine.filePath("a/other");
        dossierB = racine.filePath("b/photos");
        volumesTemoins.racineA = racine.filePath("a");
        volumesTemoins.racineB = racine.filePath("b");
        Lecteurs->refreshDrives();
        for (const char* n : {"zeta.pdf", "alpha.doc", "meta.html"})
            testsupport::writeFile(dossierA + "/" + n, "x");
        testsupport::writeFile(dossierA2 + "/other.pdf", "x");
        testsupport::writeFile(dossierB + "/img.jpg", "x");
        options.UtiliserCacheNTFS = true;
        fenetre.proprietes.definition.NomFluxCache = ":meta.TI";
        fenetre.configuration.fichiers.FichierINI = racine.filePath("vardolin.ini");
        gridFiles->setCols(2);
    }

    // The scan's sources, as stand-ins.
    void brancher(ParcoursFenetre::Branchements& b)
    {
        b.examinateur = &examinateur;
        b.flux = &flux;
    }

    // The folder the scan last remembered in the configuration file.
    QString repertoire() const
    {
        return LireINI(reglages::configuration::Repertoire, fenetre.configuration.fichiers.FichierINI);
    }

    int bips() const { return int(boites.callsOf(ScriptedInteraction::Kind::Beep).size()); }

    // Automatic update on without a scan, then the folder opened (one scan).
    void ouvrir(const QString& dossier)
    {
        parcours->MAJAutomatique = true;
        {
            const QSignalBlocker bloque(chkMAJAutomatique);
            chkMAJAutomatique->setChecked(true);
        }
        parcours->ouvrirDossier(dossier);
    }

    QStringList colonne0() const
    {
        QStringList noms;
        for (int r = 1; r < gridFiles->Rows(); ++r)
            noms << gridFiles->TextMatrix(r, 0);
        return noms;
    }
};

} // namespace

TEST(ParcoursFenetre, AFolderChangeFillsTheGridWithCountsColoursAndButtons)
{
    Banc banc;
    banc.options.UtiliserCacheNTFS = false;
    banc.options.CouleurSurlignage = vbunits::fromQColor(QColor(0, 0, 255));
    banc.ouvrir(banc.dossierA);
    EXPECT_EQ(banc.colonne0(), (QStringList{"alpha.doc", "meta.html", "zeta.pdf"}));
    EXPECT_EQ(banc.gridFiles->TextMatrix(3, 1), "Title of zeta.pdf");
    EXPECT_EQ(banc.gridFiles->CellForeColor(2, 0), QColor(0, 0, 255));
    EXPECT_FALSE(banc.gridFiles->CellForeColor(1, 0).isValid());
    EXPECT_EQ(banc.lblNbFichiers->text(), "3 files");
    EXPECT_EQ(banc.lblNbDocuments->text(), "3 documents");
    EXPECT_EQ(banc.lblDossier->text(), banc.dossierA);
    EXPECT_EQ(banc.repertoire(), banc.dossierA);
    EXPECT_EQ(banc.parcours->CheminDossier, banc.dossierA);
    EXPECT_EQ(banc.parcours->lstDocuments, (QStringList{"alpha.doc", "meta.html", "zeta.pdf"}));
    EXPECT_EQ(banc.parcours->cheminFichierLigne(3), banc.dossierA + "/zeta.pdf");
    // Sorted again by the grid's sort: the arrow on its column.
    EXPECT_EQ(banc.gridFiles->CellPicture(0), HeaderPicture::Down);
    EXPECT_TRUE(banc.cmdHTML->isEnabled());
    EXPECT_TRUE(banc.mnuActionsHTML->isEnabled());
    EXPECT_EQ(banc.gridFiles->HighLight(), HighLightMode::Never);
    EXPECT_TRUE(banc.gridFiles->Redraw());
    EXPECT_TRUE(banc.chkColonnesVides->isChecked());
    EXPECT_FALSE(banc.lblCache->isVisible());
    EXPECT_EQ(banc.lblFSName->text(), "ext4");

    // An empty folder: no rows, report buttons off; the sort column's header
    // keeps its arrow beside its bold caption, the sort the next listing takes.
    QDir(banc.dossierA).mkdir("empty");
    banc.parcours->ouvrirDossier(banc.dossierA + "/empty");
    EXPECT_EQ(banc.gridFiles->Rows(), 1);
    EXPECT_EQ(banc.lblNbDocuments->text(), "0 documents");
    EXPECT_FALSE(banc.cmdHTML->isEnabled());
    EXPECT_EQ(banc.gridFiles->CellPicture(0), HeaderPicture::Down);
    EXPECT_TRUE(banc.gridFiles->HeaderBold(0));
    EXPECT_EQ(banc.gridFiles->CellPicture(1), HeaderPicture::None);
    EXPECT_FALSE(banc.gridFiles->HeaderBold(1));
    EXPECT_EQ(banc.repertoire(), banc.dossierA + "/empty");
    EXPECT_TRUE(banc.boites.calls.isEmpty());
}

// The rows are sorted again at the end of each scan as the grid's sort
// state says, with the arrow on the sort column's header alone.
TEST(ParcoursFenetre, TheListingIsSortedAgainByTheGridsSort)
{
    const struct {
        const char* nom;
        int colonne;
        bool croissant;
        int type;
        QStringList ordre;
        QList<HeaderPicture> fleches;
    } cases[] = {
        {"names ascending", 0, true, flexsort::TextAscending, {"alpha.doc", "meta.html", "zeta.pdf"},
         {HeaderPicture::Up, HeaderPicture::None}},
        {"names descending", 0, false, flexsort::TextDescending, {"zeta.pdf", "meta.html", "alpha.doc"},
         {HeaderPicture::Down, HeaderPicture::None}},
        {"titles descending", 1, false, flexsort::TextDescending, {"zeta.pdf", "meta.html", "alpha.doc"},
         {HeaderPicture::None, HeaderPicture::Down}},
        {"no such column", 5, false, flexsort::TextDescending, {"alpha.doc", "meta.html", "zeta.pdf"},
         {HeaderPicture::None, HeaderPicture::None}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nom);
        Banc banc;
        banc.options.UtiliserCacheNTFS = false;
        banc.fenetre.etatColonnes.ColonneTri = c.colonne;
        banc.fenetre.etatColonnes.TriCroissant = c.croissant;
        banc.fenetre.etatColonnes.TypeTri = c.type;
        banc.ouvrir(banc.dossierA);
        EXPECT_EQ(banc.colonne0(), c.ordre);
        EXPECT_EQ((QList<HeaderPicture>{banc.gridFiles->CellPicture(0), banc.gridFiles->CellPicture(1)}), c.fleches);
        // Each row still names its own file.
        for (int r = 1; r < banc.gridFiles->Rows(); ++r)
            EXPECT_EQ(banc.parcours->cheminFichierLigne(r), banc.dossierA + "/" + banc.gridFiles->TextMatrix(r, 0));
    }
}

// The folder scanned is remembered in the configuration file; when that
// cannot be written the user is told once, with the reason, after the scan
// (not from inside it), and the listing goes on.
TEST(ParcoursFenetre, AFolderThatCannotBeRememberedIsSaidOnceAndStillListed)
{
    Banc banc;
    banc.options.UtiliserCacheNTFS = false;
    struct Cas {
        const char* fichier;
        QString raison;
        const char* entete; // something stands at its name; none was ever made
    };
    // A folder where the configuration file should be; a file where its
    // folder should be.
    ASSERT_TRUE(testsupport::writeFile(banc.racine.filePath("plain"), "x"));
    const Cas cas[] = {
        {"a", QStringLiteral("A folder has this name"), "The settings could not be saved; the file is unchanged:"},
        {"plain/Vardolin.ini",
         QStringLiteral("Cannot create a file in the folder %1: %2")
             .arg(banc.racine.filePath("plain"), QString::fromLocal8Bit(std::strerror(ENOTDIR))),
         "The settings file could not be made:"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.fichier);
        banc.boites.calls.clear();
        const QString fichier = banc.racine.filePath(c.fichier);
        banc.fenetre.configuration.fichiers.FichierINI = fichier;
        banc.ouvrir(banc.dossierA);
        EXPECT_EQ(banc.colonne0(), (QStringList{"alpha.doc", "meta.html", "zeta.pdf"}));
        EXPECT_TRUE(banc.boites.messages().isEmpty()) << "said from inside the scan";
        QCoreApplication::processEvents();
        ASSERT_EQ(banc.boites.messages().size(), 1);
        EXPECT_EQ(banc.boites.messages()[0],
                  QLatin1String(c.entete) + "\r\n" + fichier + "\r\n" + c.raison);
        EXPECT_EQ(banc.boites.calls[0].icon, Interaction::Icon::Warning);
        banc.parcours->ouvrirDossier(banc.dossierA2);
        QCoreApplication::processEvents();
        EXPECT_EQ(banc.boites.messages().size(), 1);
        EXPECT_EQ(banc.colonne0(), QStringList{"other.pdf"});
    }
    EXPECT_TRUE(QFileInfo(banc.racine.filePath("a")).isDir());
}

TEST(ParcoursFenetre, NoScanWhileAutomaticUpdateIsOffAndCtrlHoldsIt)
{
    Banc banc;
    // The window's box starts checked, as designed: cleared first.
    banc.chkMAJAutomatique->setChecked(false);
    banc.Chemins->setPath(banc.dossierA);
    EXPECT_TRUE(banc.examinateur.vus.isEmpty());
    banc.chkMAJAutomatique->setChecked(true); // the box's handler scans
    EXPECT_EQ(banc.examinateur.vus.size(), 3);
    EXPECT_TRUE(banc.parcours->MAJAutomatique);

    banc.parcours->Chemins_KeyDown(Qt::Key_Control);
    EXPECT_FALSE(banc.chkMAJAutomatique->isChecked());
    EXPECT_FALSE(banc.parcours->MAJAutomatique);
    EXPECT_EQ(banc.gridFiles->Rows(), 1);
    EXPECT_EQ(banc.lblNbDocuments->text(), "3 documents"); // labels keep their counts
    banc.parcours->Chemins_KeyDown(Qt::Key_Control);      // key repeat: nothing more
    banc.Chemins->setPath(banc.dossierA2);
    EXPECT_EQ(banc.examinateur.vus.size(), 3);
    banc.parcours->Chemins_KeyUp(Qt::Key_Control);
    EXPECT_TRUE(banc.chkMAJAutomatique->isChecked());
    EXPECT_EQ(banc.colonne0(), QStringList{"other.pdf"});
    // Other keys do nothing.
    banc.parcours->Chemins_KeyDown(Qt::Key_A);
    EXPECT_TRUE(banc.chkMAJAutomatique->isChecked());
}

// Holding Ctrl in the shown window's folder list turns the list a light grey
// that shows beside its own white, as drawn; letting go gives it back.
using FenetreCtrl = FenetreDemarreeTest;
TEST_F(FenetreCtrl, HoldingCtrlTurnsTheFolderListLightGrey)
{
    const QString listee = dossier.file(QStringLiteral("listed"));
    ASSERT_TRUE(testsupport::writeFile(listee + QStringLiteral("/a.txt"), "a"));
    demarrerFenetre(f, listee);
    FolderList* liste = f->Chemins;
    // The colour of the list's empty area, as drawn.
    const auto fond = [liste] {
        const QImage image = liste->viewport()->grab().toImage();
        return image.pixelColor(image.width() - 4, image.height() - 4);
    };
    const QColor blanc = fond();
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualItemRect(liste->currentItem()).center());
    QTest::keyPress(liste, Qt::Key_Control);
    EXPECT_FALSE(f->chkMAJAutomatique->isChecked());
    const QColor gris = fond();
    EXPECT_EQ(gris.red(), gris.green());
    EXPECT_EQ(gris.green(), gris.blue());
    EXPECT_GE(blanc.lightness() - gris.lightness(), 20) << gris.name().toStdString();
    EXPECT_GE(gris.lightness(), 192) << gris.name().toStdString();
    QTest::keyRelease(liste, Qt::Key_Control);
    EXPECT_TRUE(f->chkMAJAutomatique->isChecked());
    EXPECT_EQ(fond(), blanc);
}

TEST(ParcoursFenetre, SecondShowingComesFromTheCacheAndRefreshRewritesIt)
{
    Banc banc;
    banc.ouvrir(banc.dossierA);
    ASSERT_EQ(banc.examinateur.vus.size(), 3);
    const QByteArray ecrit = banc.flux.streams.value({banc.dossierA, "meta.TI"});
    ASSERT_FALSE(ecrit.isEmpty());
    EXPECT_EQ(banc.lblCache->text(), QString("writing cache %1 bytes").arg(ecrit.size()));
    EXPECT_FALSE(banc.lblCache->isHidden());

    banc.parcours->ouvrirDossier(banc.dossierA2);
    banc.examinateur.vus.clear();
    banc.parcours->ouvrirDossier(banc.dossierA);
    EXPECT_TRUE(banc.examinateur.vus.isEmpty());
    EXPECT_EQ(banc.lblCache->text(), QString("reading cache %1 bytes").arg(ecrit.size()));
    EXPECT_TRUE(banc.cmdDemarrer->font().bold());
    EXPECT_TRUE(banc.parcours->CacheUtilise);
    EXPECT_EQ(banc.colonne0(), (QStringList{"alpha.doc", "meta.html", "zeta.pdf"}));
    EXPECT_FALSE(banc.gridFiles->CellForeColor(2, 0).isValid()); // colours are not stored

    // Refresh: emptied, read again, written again.
    testsupport::writeFile(banc.dossierA + "/new.pdf", "x");
    const int ecrituresAvant = banc.flux.writes;
    banc.cmdDemarrer->click();
    EXPECT_EQ(banc.examinateur.vus.size(), 4);
    EXPECT_EQ(banc.flux.writes, ecrituresAvant + 1);
    EXPECT_FALSE(banc.cmdDemarrer->font().bold());
    EXPECT_TRUE(banc.lblCache->text().startsWith("writing cache"));
    EXPECT_FALSE(banc.parcours->ForcerRelecture);

    // The cache switched off: the next scan empties the stream and writes nothing.
    banc.options.UtiliserCacheNTFS = false;
    banc.parcours->ouvrirDossier(banc.dossierA2);
    banc.parcours->ouvrirDossier(banc.dossierA);
    EXPECT_TRUE(banc.flux.streams.value({banc.dossierA, "meta.TI"}).isEmpty());
}

TEST(ParcoursFenetre, RefreshWithTheBoxClearedListsFromTheFiles)
{
    Banc banc;
    banc.ouvrir(banc.dossierA); // writes the cache
    banc.chkMAJAutomatique->setChecked(false);
    banc.examinateur.vus.clear();
    banc.parcours->cmdDemarrer_Click();
    EXPECT_TRUE(banc.chkMAJAutomatique->isChecked());
    EXPECT_FALSE(banc.examinateur.vus.isEmpty());
    EXPECT_FALSE(banc.parcours->CacheUtilise);
    EXPECT_FALSE(banc.cmdDemarrer->font().bold());
}

TEST(ParcoursFenetre, RefreshOpensTheHighlightedFolderFromItsFiles)
{
    Banc banc;
    banc.ouvrir(banc.dossierA2); // cached
    banc.parcours->ouvrirDossier(banc.volumesTemoins.racineA);
    ASSERT_TRUE(banc.Chemins->highlight(banc.dossierA2));
    banc.examinateur.vus.clear();
    banc.parcours->cmdDemarrer_Click();
    EXPECT_EQ(banc.Chemins->path(), banc.dossierA2);
    EXPECT_EQ(banc.examinateur.vus, QStringList{"other.pdf"}); // not from the stream
}

TEST(ParcoursFenetre, TheScanIsNeverNestedAndDisablesWhatWouldStartAnother)
{
    Banc banc;
    banc.cmdXML->setEnabled(true);
    banc.mnuListeProprietes->setEnabled(false); // disabled for another reason: stays so
    QList<bool> pendantScan;
    int imbriques = 0;
    banc.examinateur.pendant = [&] {
        pendantScan = {banc.Lecteurs->isEnabled(), banc.Chemins->isEnabled(), banc.cmdDemarrer->isEnabled(),
                       banc.cmdParcourir->isEnabled(), banc.cmdXML->isEnabled(),
                       banc.mnuActionsActualiser->isEnabled(), banc.mnuFullGrid->isEnabled(),
                       banc.mnuListeProprietes->isEnabled()};
        // Asking for another scan now starts none.
        const int avant = banc.examinateur.vus.size();
        banc.parcours->Chemins_Change();
        banc.parcours->cmdDemarrer_Click();
        imbriques += banc.examinateur.vus.size() - avant;
    };
    banc.ouvrir(banc.dossierA);
    EXPECT_EQ(imbriques, 0);
    EXPECT_EQ(pendantScan, QList<bool>(8, false));
    EXPECT_TRUE(banc.Lecteurs->isEnabled());
    EXPECT_TRUE(banc.Chemins->isEnabled());
    EXPECT_TRUE(banc.cmdDemarrer->isEnabled());
    EXPECT_TRUE(banc.cmdParcourir->isEnabled());
    EXPECT_TRUE(banc.cmdXML->isEnabled());
    EXPECT_TRUE(banc.mnuActionsActualiser->isEnabled());
    EXPECT_FALSE(banc.mnuListeProprietes->isEnabled());
    EXPECT_FALSE(banc.parcours->enCours());
}

TEST(ParcoursFenetre, EscapeStopsTheScanAndAClosingWaitsForIt)
{
    Banc banc;
    for (int i = 0; i < 500; ++i)
        testsupport::writeFile(banc.dossierA2 + QString("/f%1.pdf").arg(i, 3, 10, QChar('0')), "x");
    int fermetures = 0;
    bool fermeturePendant = false;
    banc.examinateur.pendant = [&] {
        if (banc.examinateur.vus.size() == 120) {
            fermeturePendant = banc.parcours->differerFermeture([&] { ++fermetures; });
            EXPECT_EQ(fermetures, 0);
        }
    };
    banc.ouvrir(banc.dossierA2);
    EXPECT_TRUE(fermeturePendant);
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(banc.gridFiles->Rows() - 1, 120);
    EXPECT_EQ(banc.lblNbDocuments->text(), "120 documents [not complete]");
    EXPECT_TRUE(banc.cmdHTML->isEnabled());
    EXPECT_EQ(banc.gridFiles->CellPicture(0), HeaderPicture::Down);
    EXPECT_TRUE(banc.flux.streams.value({banc.dossierA2, "meta.TI"}).isEmpty());
    EXPECT_EQ(banc.flux.writes, 0);
    // With no scan running, a close goes ahead at once.
    EXPECT_FALSE(banc.parcours->differerFermeture([] {}));
}

TEST(ParcoursFenetre, AFailedCacheWriteBeepsAndLeavesNoRows)
{
    Banc banc;
    banc.flux.failWrites = true;
    banc.flux.streams[{banc.dossierA, "meta.TI"}] = "old.pdf\\old.pdf\t\r";
    banc.parcours->ForcerRelecture = true;
    banc.fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banc.fenetre));
    banc.ouvrir(banc.dossierA);
    EXPECT_EQ(banc.bips(), 1);
    EXPECT_EQ(banc.lblCache->text(), "error writing cache - directory is probably read only");
    // The message shows whole, above the counts.
    const QRect place = banc.lblCache->contentsRect();
    const QRect voulue = banc.lblCache->fontMetrics().boundingRect(
        place, int(banc.lblCache->alignment()) | Qt::TextWordWrap, banc.lblCache->text());
    EXPECT_TRUE(banc.lblCache->isVisible());
    EXPECT_TRUE(place.contains(voulue)) << voulue.width() << "x" << voulue.height() << " in " << place.width() << "x"
                                        << place.height();
    EXPECT_LE(banc.lblCache->geometry().bottom(), banc.lblNbDocuments->geometry().top());
    EXPECT_GE(banc.lblCache->geometry().top(), 0);
    EXPECT_TRUE(banc.flux.streams.value({banc.dossierA, "meta.TI"}).isEmpty());
    EXPECT_EQ(banc.gridFiles->Rows() - 1, 3); // the listing itself is complete
}

// The cache message shows on one line between the selection label and the
// counts, covering neither; with the grid filling the window (Full Grid,
// chosen on the menu bar) the grid covers the message, never the other way.
TEST(ParcoursFenetre, TheCacheMessageCoversNeitherTheSelectionNorTheGrid)
{
    for (const bool grilleSeule : {false, true}) {
        SCOPED_TRACE(grilleSeule ? "full grid" : "grid and buttons");
        Banc banc;
        banc.flux.failWrites = true;
        banc.parcours->ForcerRelecture = true;
        banc.fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&banc.fenetre));
        if (grilleSeule) {
            QMenuBar* barre = banc.fenetre.menuBar();
            QTest::mouseClick(barre, Qt::LeftButton, {}, barre->actionGeometry(banc.mnuFullGrid).center());
            ASSERT_EQ(banc.gridFiles->y(), 0);
        }
        banc.ouvrir(banc.dossierA);
        ASSERT_EQ(banc.lblCache->text(), "error writing cache - directory is probably read only");
        ASSERT_TRUE(banc.lblCache->isVisible());
        // With VARDOLIN_SCREENSHOT_DIR set, the window as it is now, for a look.
        if (const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR"); !dossier.isEmpty())
            banc.fenetre.grab().save(dossier + (grilleSeule ? "/cache-message-full-grid.png" : "/cache-message.png"));
        QWidget* zone = banc.lblCache->parentWidget();
        const QPoint milieu = banc.lblCache->geometry().center();
        QWidget* dessus = zone->childAt(milieu);
        if (grilleSeule) {
            EXPECT_TRUE(dessus == banc.gridFiles || banc.gridFiles->isAncestorOf(dessus));
        } else {
            EXPECT_EQ(dessus, banc.lblCache);
            EXPECT_FALSE(banc.lblCache->geometry().intersects(banc.fenetre.lblSelect->geometry()));
            EXPECT_FALSE(banc.lblCache->geometry().intersects(banc.lblNbDocuments->geometry()));
            EXPECT_FALSE(banc.lblCache->geometry().intersects(banc.cmdXML->geometry()));
            // One line holds the whole message.
            EXPECT_LE(banc.lblCache->fontMetrics().horizontalAdvance(banc.lblCache->text()),
                      banc.lblCache->contentsRect().width());
        }
    }
}

TEST(ParcoursFenetre, ReportSetMembershipComparesFoldersExactly)
{
    const struct {
        const char* nom;
        std::function<QString(const QString&)> entree;
        bool membre;
    } cases[] = {
        {"same path", [](const QString& d) { return d; }, true},
        {"trailing slash", [](const QString& d) { return d + "/"; }, true},
        {"other case", [](const QString& d) { return d.toUpper(); }, false},
        {"parent", [](const QString& d) { return d.section('/', 0, -2); }, false},
    };
    for (const auto& c : cases) {
        Banc banc;
        banc.options.UtiliserCacheNTFS = false;
        banc.fenetre.lstTableaux.AddItem("/elsewhere");
        banc.fenetre.lstTableaux.AddItem(c.entree(banc.dossierA));
        banc.ouvrir(banc.dossierA);
        EXPECT_EQ(banc.cmdAjouterEnsemble->isEnabled(), !c.membre) << c.nom;
        EXPECT_EQ(banc.cmdSupprimerEnsemble->isEnabled(), c.membre) << c.nom;
    }
}

TEST(ParcoursFenetre, VolumeFactsFollowTheFolderToAnotherVolume)
{
    Banc banc;
    banc.options.UtiliserCacheNTFS = false;
    banc.ouvrir(banc.dossierA);
    EXPECT_EQ(banc.lblFSName->text(), "ext4");
    // The folder list alone moves to a folder of volume B (no drive change).
    banc.Chemins->setPath(banc.dossierB);
    EXPECT_EQ(banc.lblFSName->text(), "NTFS");
    EXPECT_EQ(banc.parcours->infosVolume().NomVolume, "B");
    EXPECT_EQ(banc.parcours->infosVolume().racine, banc.volumesTemoins.racineB);
}

TEST(ParcoursFenetre, BrowseMovesBothListsAndScansOnlyTheChosenFolder)
{
    Banc banc;
    banc.options.UtiliserCacheNTFS = false;
    banc.ouvrir(banc.dossierA);
    banc.examinateur.vus.clear();
    banc.boites.folders.push_back(banc.dossierB);
    banc.parcours->cmdParcourir_Click();
    // The picker starts on the folder shown.
    ASSERT_EQ(banc.boites.callsOf(ScriptedInteraction::Kind::Folder).size(), 1);
    EXPECT_EQ(banc.boites.callsOf(ScriptedInteraction::Kind::Folder)[0].text, banc.dossierA);
    EXPECT_EQ(banc.Lecteurs->drive(), banc.volumesTemoins.racineB);
    EXPECT_EQ(banc.Chemins->path(), banc.dossierB);
    EXPECT_EQ(banc.examinateur.vus, QStringList{"img.jpg"});
    // Cancelled: nothing happens.
    banc.boites.folders.push_back(std::nullopt);
    banc.examinateur.vus.clear();
    banc.parcours->cmdParcourir_Click();
    EXPECT_EQ(banc.Chemins->path(), banc.dossierB);
    EXPECT_TRUE(banc.examinateur.vus.isEmpty());
}

TEST(ParcoursFenetre, ADriveChangeShowsTheDrivesLastFolder)
{
    Banc banc;
    banc.options.UtiliserCacheNTFS = false;
    banc.ouvrir(banc.dossierA2);
    banc.parcours->ouvrirDossier(banc.dossierB);
    banc.examinateur.vus.clear();
    banc.Lecteurs->setCurrentIndex(0); // back to drive A: its remembered folder
    EXPECT_EQ(banc.Chemins->path(), banc.dossierA2);
    EXPECT_EQ(banc.examinateur.vus, QStringList{"other.pdf"});
    EXPECT_EQ(banc.lblFSName->text(), "ext4");
}

TEST(ParcoursFenetre, EventsAreHandledThroughoutALongScanAndEscapeStopsItPromptly)
{
    Banc banc;
    for (int i = 0; i < 3000; ++i)
        testsupport::writeFile(banc.dossierA2 + QString("/f%1.pdf").arg(i, 4, 10, QChar('0')), "x");
    // Escape as the window handles it: a stop request. It notes how many
    // files had been read when the key came through, and whether the scan
    // was still going.
    class Echap final : public QObject {
    public:
        Echap(Banc& banc, qsizetype& vus, bool& enCours) : banc_(banc), vus_(vus), enCours_(enCours) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                vus_ = banc_.examinateur.vus.size();
                enCours_ = banc_.parcours->enCours();
                banc_.fenetre.etatPrincipal.Interrompre = true;
            }
            return false;
        }

    private:
        Banc& banc_;
        qsizetype& vus_;
        bool& enCours_;
    };
    qsizetype vusALaTouche = -1;
    bool enCoursALaTouche = false;
    Echap echap(banc, vusALaTouche, enCoursALaTouche);
    banc.fenetre.show();
    banc.gridFiles->installEventFilter(&echap);

    // What was queued before the scan is handled before the first file is read.
    bool avantTraite = false;
    QTimer::singleShot(0, &banc.fenetre, [&] { avantTraite = true; });
    bool traiteAuPremier = false;
    qsizetype touche = 0;
    banc.examinateur.pendant = [&] {
        if (banc.examinateur.vus.size() == 1)
            traiteAuPremier = avantTraite;
        // Files that take a while: the scan lasts well over the time between
        // two rounds of events.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (banc.examinateur.vus.size() == 100) {
            touche = banc.examinateur.vus.size();
            QCoreApplication::postEvent(banc.gridFiles,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        }
    };
    banc.ouvrir(banc.dossierA2);

    EXPECT_TRUE(traiteAuPremier);
    ASSERT_EQ(touche, 100);
    // The key came through while the scan went on, after the file it was
    // pressed at (how many files later depends on the machine's speed)...
    EXPECT_TRUE(enCoursALaTouche);
    EXPECT_GE(vusALaTouche, 100);
    EXPECT_LT(vusALaTouche, 3000);
    // ...and not one more file was read after it.
    const int lignes = banc.gridFiles->Rows() - 1;
    EXPECT_EQ(lignes, vusALaTouche);
    EXPECT_EQ(banc.examinateur.vus.size(), lignes);
    EXPECT_EQ(banc.lblNbDocuments->text(), QString("%1 documents [not complete]").arg(lignes));
    EXPECT_EQ(banc.colonne0().first(), "f0000.pdf");
    EXPECT_EQ(banc.colonne0().last(), QString("f%1.pdf").arg(lignes - 1, 4, 10, QChar('0')));
    EXPECT_FALSE(banc.parcours->enCours());
}

// What the other windows ask of the scan through the window's context: the
// lists moved without a scan, or moved and the folder scanned whatever the
// automatic update, which keeps its state either way; a folder that is not
// there moves nothing and scans nothing.
TEST(ParcoursFenetre, TheContextMovesTheListsWithOrWithoutAScanAndKeepsTheAutomaticUpdate)
{
    for (const bool maj : {true, false}) {
        SCOPED_TRACE(maj ? "automatic update on" : "automatic update off");
        Banc banc;
        banc.options.UtiliserCacheNTFS = false;
        banc.ouvrir(banc.dossierA);
        banc.parcours->MAJAutomatique = maj;
        ContexteFenetre& contexte = banc.fenetre;
        banc.examinateur.vus.clear();

        EXPECT_TRUE(contexte.placerSansParcours(banc.dossierA2));
        EXPECT_EQ(contexte.dossierListe(), banc.dossierA2);
        EXPECT_TRUE(banc.examinateur.vus.isEmpty());
        EXPECT_EQ(contexte.dossierAffiche(), banc.dossierA);
        EXPECT_EQ(banc.parcours->MAJAutomatique, maj);

        // Scanned also when the folder list already shows the folder.
        EXPECT_TRUE(contexte.parcourirDossier(banc.dossierA2));
        EXPECT_EQ(banc.examinateur.vus, QStringList{"other.pdf"});
        EXPECT_EQ(contexte.dossierAffiche(), banc.dossierA2);
        EXPECT_EQ(contexte.dossierLignes(), banc.dossierA2);
        EXPECT_EQ(contexte.nomCourtLigne(banc.gridFiles->RowData(1)), "other.pdf");
        EXPECT_EQ(banc.parcours->MAJAutomatique, maj);
        EXPECT_TRUE(banc.chkMAJAutomatique->isChecked());

        banc.examinateur.vus.clear();
        const QString absent = banc.racine.filePath("a/gone");
        EXPECT_FALSE(contexte.parcourirDossier(absent));
        EXPECT_FALSE(contexte.placerSansParcours(absent));
        EXPECT_EQ(contexte.dossierListe(), banc.dossierA2);
        EXPECT_TRUE(banc.examinateur.vus.isEmpty());
        EXPECT_EQ(banc.parcours->MAJAutomatique, maj);

        // Opened as the user's own choice: scanned only with the automatic update on.
        EXPECT_TRUE(contexte.ouvrirDossier(banc.dossierA));
        EXPECT_EQ(banc.examinateur.vus.size(), maj ? 3 : 0);
        EXPECT_FALSE(contexte.scanEnCours());
    }
}
