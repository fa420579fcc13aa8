/*
 * Tests how the main window starts and stops. Each test builds a window through the fixture, calls
 * Form_Initialize, and reads the result: no value means the window carries on, a number is the
 * exit code. Some tests then show or activate the window. Some close it and read the INI files it
 * wrote back with LireINI. ChoixConfiguration.ini holds the chosen configuration names and the
 * window placement. The file named after the configuration holds the folder, column widths, sort
 * and language. Message boxes go to a scripted Interaction, so tests can assert which boxes the
 * window raised, or that it raised none.
 */
#include "config/configuration_files.h"
#include "config/fichier_langue.h"
#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "platform/single_instance.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include "fenetre_demarree.h"
#include "test_support.h"

#include <QDir>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A temporary program folder, a private lock folder, a scripted Interaction and a
// fresh program state for each test.
class DemarrageTest : public ::testing::Test {
protected:
    // Loads the English texts so every test starts from English captions, even after an earlier
    // test loaded another language. The vanished-folder test calls it again between its rounds for
    // the same reason.
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
    }

    // The current launchers are copied into the window's sources when it is built. A test that
    // sets lanceurs must do so before calling this.
    std::unique_ptr<frmVardolinDocsOffice> nouvelleFenetre()
    {
        frmVardolinDocsOffice::Sources sources;
        sources.lanceurs = lanceurs;
        auto f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
        // The real batch relay is replaced by a recorder that returns 0. Command-line tests can
        // then see the arguments that were passed on, and others can check that none were.
        f->relais.modeBatch = [this](const QStringList& args) {
            argumentsBatch = args;
            return 0;
        };
        return f;
    }

    // A window to be shown: its configuration remembers a folder of the
    // test's own, which its first activation opens.
    std::unique_ptr<frmVardolinDocsOffice> fenetreAMontrer()
    {
        // The folder is made first, so the folder remembered for start-up really exists when the
        // first activation opens it. EXPECT_TRUE reports a failed mkpath but lets the test go on.
        const QString documents = dossier.file(QStringLiteral("documents"));
        EXPECT_TRUE(QDir().mkpath(documents));
        retenirDossierDemarrage(documents);
        return nouvelleFenetre();
    }

    // The choice file sits in the program folder. The tests use it for the configuration names,
    // DisableMassUpdate and the [MainWindow] placement.
    QString choix() const { return dossier.file(QStringLiteral("ChoixConfiguration.ini")); }
    // Maps a configuration name to its own INI file in the program folder. The default "Vardolin"
    // is the name the window falls back to when nothing is stored.
    QString configuration(const QString& nom = QStringLiteral("Vardolin")) const
    {
        return dossier.file(nom + QStringLiteral(".ini"));
    }

    // Every path the fixture hands out is built inside this folder, so no test touches a real
    // configuration.
    testsupport::ScopedProgramFolder dossier;
    // The dialogs and commands the next window's menus start.
    LanceursDialogues lanceurs;
    // Records each message box the window asks for. Tests check its calls for text, icon and
    // title, or check that it stayed empty.
    ScriptedInteraction boites;
    // Installs the recorder for the fixture's lifetime. Being declared after boites, it is
    // destroyed before the recorder it points to.
    ScopedInteraction installee{boites};
    // An empty optional means the batch relay was never called. That is distinct from a call with
    // an empty argument list.
    std::optional<QStringList> argumentsBatch;
};

// Rounds to the nearest pixel. With 15 twips per pixel, 1500 twips gives 100 pixels. Tests use it
// to compare window geometry with values stored in twips.
int twipsEnPixels(const frmVardolinDocsOffice& f, int twips)
{
    return int(std::lround(twips / f.twipsParPixel()));
}

} // namespace

TEST_F(DemarrageTest, WithoutConfigurationFilesTheDefaultsHold)
{
    auto f = nouvelleFenetre();
    // A value other than 1 is set beforehand to show that Form_Initialize resets the properties
    // tab to 1.
    f->dialogues.OngletProprietes = 3;
    EXPECT_EQ(f->Form_Initialize({}), std::nullopt);

    const EtatPrincipal& etat = f->etatPrincipal;
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, QStringLiteral("Vardolin"));
    EXPECT_EQ(f->configuration.fichiers.NomFichierConditions, QStringLiteral("Vardolin"));
    // With no configuration file, the sort type starts at 7.
    EXPECT_EQ(f->etatColonnes.TypeTri, 7);
    EXPECT_EQ(f->dialogues.OngletProprietes, 1);
    EXPECT_TRUE(f->parcours->MAJAutomatique);
    EXPECT_TRUE(etat.PremiereActivation);
    EXPECT_TRUE(f->chkMAJAutomatique->isChecked());
    EXPECT_EQ(f->lblConfiguration->text(), QStringLiteral("Vardolin"));
    EXPECT_EQ(f->lblDossier->text(), QDir::currentPath());
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Vardolin 1.0.0 [Orlenwick]")));
    EXPECT_EQ(f->mnuFichier->title(), QStringLiteral("&File"));
    EXPECT_EQ(f->cmdDemarrer->text(), QStringLiteral("Refresh"));
    EXPECT_TRUE(f->mnuLanguage[0]->isChecked());
    EXPECT_EQ(f->lblSelect->text(), QStringLiteral("Selection: all [*.*]"));
    EXPECT_TRUE(f->mnuLigne[1]->isChecked());
    EXPECT_TRUE(f->mnuToolTips->isChecked());
    EXPECT_TRUE(f->mnuDoubleClicOuvrir->isChecked());
    EXPECT_FALSE(f->mnuDoubleClicPropriete->isChecked());
    EXPECT_EQ(f->gridFiles->TextMatrix(0, 0).trimmed(), QStringLiteral("Document"));
    // afficherSelection rereads the options on each call. Changing two flags is enough to see the
    // label switch from "all [*.*]" to "PDF".
    f->configuration.options.InclureTout = false;
    f->configuration.options.InclurePDF = true;
    f->afficherSelection();
    EXPECT_EQ(f->lblSelect->text(), QStringLiteral("Selection: PDF"));
    // With no language files in the folder, only item 0 (English) is shown. Slots 1 to 10 stay
    // hidden.
    for (int i = 1; i <= 10; ++i)
        EXPECT_FALSE(f->mnuLanguage[i]->isVisible()) << i;
    EXPECT_TRUE(boites.calls.isEmpty());
    EXPECT_FALSE(argumentsBatch.has_value());
    // Nothing is created at start-up.
    EXPECT_FALSE(QFileInfo::exists(choix()));
    EXPECT_FALSE(QFileInfo::exists(configuration()));
    // The designed placement.
    const PlacementAppliquee concu = frmVardolinDocsOffice::placementConcu();
    EXPECT_EQ(f->width(), twipsEnPixels(*f, concu.Width));
    EXPECT_EQ(f->height(), twipsEnPixels(*f, concu.Height));
}

TEST_F(DemarrageTest, SecondStartShowsProgramAlreadyRunningAndWritesNothing)
{
    // The stored bytes are compared byte for byte after closing. Any rewrite by the refused
    // window, even of the same keys, would fail the test.
    const QByteArray stocke = "[Configuration]\r\nNom=Vardolin\r\n[MainWindow]\r\nWindowState=0\r\nLeft=600\r\n";
    ASSERT_TRUE(testsupport::writeFile(choix(), stocke));
    // The lock is taken first, in the same program folder the window uses, so the window's own
    // attempt finds it held.
    SingleInstance premiere(programFolder());
    ASSERT_TRUE(premiere.tryAcquire());

    // The second case passes batch arguments. The instance check must come before batch mode, so
    // neither case may reach the relay.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("-d"), QStringLiteral("/tmp")}}) {
        boites.calls.clear();
        auto f = nouvelleFenetre();
        // The exit code 1 means the refused start ends the program.
        EXPECT_EQ(f->Form_Initialize(args), std::optional<int>(1));
        ASSERT_EQ(boites.calls.size(), 1);
        EXPECT_EQ(boites.calls[0].text, QStringLiteral("Program already running"));
        EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);
        EXPECT_EQ(boites.calls[0].title, QStringLiteral("Vardolin - 1.0.0"));
        EXPECT_FALSE(argumentsBatch.has_value()) << "no batch run in a second instance";
        // Closing a window refused at start-up must leave both INI files as they were.
        f->close();
        EXPECT_EQ(testsupport::readFile(choix()), stocke);
        EXPECT_FALSE(QFileInfo::exists(configuration()));
    }
}

TEST_F(DemarrageTest, TheInstanceLockIsFreedWhenTheWindowGoes)
{
    {
        // The window is destroyed at the end of this block. This must release its lock, or g would
        // be told the program is already running.
        auto f = nouvelleFenetre();
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    }
    auto g = nouvelleFenetre();
    EXPECT_EQ(g->Form_Initialize({}), std::nullopt);
    EXPECT_TRUE(boites.calls.isEmpty());
}

TEST_F(DemarrageTest, CommandLineRunsTheBatchModeAndEnds)
{
    auto f = nouvelleFenetre();
    const QStringList args{QStringLiteral("-d"), QStringLiteral("/data"), QStringLiteral("-x"), QStringLiteral("out")};
    // Batch mode returns the relay's exit code, 0 here, instead of letting the window carry on.
    EXPECT_EQ(f->Form_Initialize(args), std::optional<int>(0));
    EXPECT_EQ(argumentsBatch, args);
    // In batch mode the window is never shown and automatic update is switched off.
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(f->parcours->MAJAutomatique);

    // Blanks alone are no command line.
    argumentsBatch.reset();
    // g is built with default sources, so its relay has to be replaced by hand. f is destroyed
    // before g initialises, which releases f's instance lock.
    auto g = std::make_unique<frmVardolinDocsOffice>();
    f.reset();
    g->relais.modeBatch = [this](const QStringList& a) { argumentsBatch = a; return 0; };
    // An argument list holding only blanks counts as empty. The window starts normally and the
    // relay stays untouched.
    EXPECT_EQ(g->Form_Initialize({QStringLiteral("  ")}), std::nullopt);
    EXPECT_FALSE(argumentsBatch.has_value());
}

TEST_F(DemarrageTest, StoredPlacementIsApplied)
{
    // Well inside the offscreen screen.
    ASSERT_TRUE(testsupport::writeFile(choix(), "[MainWindow]\r\nWindowState=0\r\nLeft=1500\r\nTop=750\r\n"
                                                "Width=7500\r\nHeight=6000\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    // The stored twips come back as pixels through the same ratio, so the stored rectangle is
    // applied as it stands.
    EXPECT_EQ(f->pos(), QPoint(twipsEnPixels(*f, 1500), twipsEnPixels(*f, 750)));
    EXPECT_EQ(f->size(), QSize(twipsEnPixels(*f, 7500), twipsEnPixels(*f, 6000)));
}

TEST_F(DemarrageTest, MaximisedStateIgnoresTheStoredRectangle)
{
    ASSERT_TRUE(testsupport::writeFile(choix(), "[MainWindow]\r\nWindowState=2\r\nLeft=1500\r\nTop=750\r\n"
                                                "Width=7500\r\nHeight=6000\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    // A maximised state wins over the stored rectangle, so the window does not sit at the stored
    // Left and Top.
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    EXPECT_NE(f->pos(), QPoint(twipsEnPixels(*f, 1500), twipsEnPixels(*f, 750)));
}

TEST(PlacementFenetre, StoredValuesKeyByKey)
{
    // The designed placement is state 0, Left 1200, Top 1200, Width 13500, Height 9000. Each
    // missing or rejected key falls back to its own value here.
    const PlacementAppliquee concu{0, 1200, 1200, 13500, 9000};
    // A single 1920 by 1080 screen. At 15 twips per pixel it spans 28800 by 16200 twips.
    const QList<QRect> ecrans{QRect(0, 0, 1920, 1080)};
    // An empty optional stands for a key absent from the file.
    const std::optional<qint32> _;
    struct Cas {
        const char* nom;
        PlacementFenetre lu;
        PlacementAppliquee attendu;
    };
    // Each key is judged on its own. In "width missing", Left 300, Top 450 and Height 7000 are
    // kept and only Width takes 13500. In "unknown state", state 7 becomes 0 while Width 9000
    // stays. Width 99 is rejected but Height 100 is kept. Top 16200 is 1080 pixels, exactly the
    // screen's bottom, and falls back. Top 15600 is 1040 pixels and is kept. Left -3000 with the
    // designed width runs from -200 to 700 pixels, so the window is partly on screen and keeps its
    // position.
    const Cas cas[] = {
        {"all five", {0, 300, 450, 9000, 7000}, {0, 300, 450, 9000, 7000}},
        {"maximised", {2, 300, _, _, _}, {2, 300, 1200, 13500, 9000}},
        {"minimised", {1, _, _, _, _}, {1, 1200, 1200, 13500, 9000}},
        {"width missing", {_, 300, 450, _, 7000}, {0, 300, 450, 13500, 7000}},
        {"nothing stored", {_, _, _, _, _}, {0, 1200, 1200, 13500, 9000}},
        {"unknown state", {7, _, _, 9000, _}, {0, 1200, 1200, 9000, 9000}},
        {"negative state", {-1, _, _, _, _}, {0, 1200, 1200, 13500, 9000}},
        {"negative size", {_, _, _, -5000, 0}, {0, 1200, 1200, 13500, 9000}},
        {"tiny size", {_, _, _, 99, 100}, {0, 1200, 1200, 13500, 100}},
        {"absurd size", {_, _, _, 99999999, _}, {0, 1200, 1200, 13500, 9000}},
        {"off every screen right", {_, 999999, 450, _, _}, {0, 1200, 1200, 13500, 9000}},
        {"off every screen above", {_, 300, -30000, _, _}, {0, 1200, 1200, 13500, 9000}},
        {"off every screen below", {_, 300, 16200, _, _}, {0, 1200, 1200, 13500, 9000}},
        {"partly on screen", {_, -3000, 450, _, _}, {0, -3000, 450, 13500, 9000}},
        {"top edge just on screen", {_, 300, 15600, _, _}, {0, 300, 15600, 13500, 9000}},
    };
    for (const Cas& c : cas) {
        // 15.0 is the twips-per-pixel ratio used to test stored positions against the screens in
        // pixels.
        const PlacementAppliquee p = placementDemarrage(c.lu, concu, ecrans, 15.0);
        EXPECT_EQ(p.WindowState, c.attendu.WindowState) << c.nom;
        EXPECT_EQ(p.Left, c.attendu.Left) << c.nom;
        EXPECT_EQ(p.Top, c.attendu.Top) << c.nom;
        EXPECT_EQ(p.Width, c.attendu.Width) << c.nom;
        EXPECT_EQ(p.Height, c.attendu.Height) << c.nom;
    }
}

TEST_F(DemarrageTest, OffScreenStoredPlacementCountsAsMissing)
{
    // Both coordinates lie far outside any screen. The position falls back to the designed one,
    // while the stored width, a valid value, is still applied.
    ASSERT_TRUE(testsupport::writeFile(choix(), "[MainWindow]\r\nWindowState=0\r\nLeft=9999999\r\nTop=-9999999\r\n"
                                                "Width=7500\r\nHeight=6000\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    const PlacementAppliquee concu = frmVardolinDocsOffice::placementConcu();
    EXPECT_EQ(f->pos(), QPoint(twipsEnPixels(*f, concu.Left), twipsEnPixels(*f, concu.Top)));
    EXPECT_EQ(f->width(), twipsEnPixels(*f, 7500));
}

TEST_F(DemarrageTest, ClosingWritesPlacementFolderWidthsAndSort)
{
    // Stored sort keys differ from what closing must write, so the test can see them overwritten.
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nRepertoire=/old\r\nSort= 1\r\nUp=1\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    // Position and size are set in pixels converted from round twips, so closing should write
    // those twips back.
    f->move(twipsEnPixels(*f, 1500), twipsEnPixels(*f, 900));
    f->resize(twipsEnPixels(*f, 9000), twipsEnPixels(*f, 6000));
    f->gridFiles->setCols(5);
    // The widths include a zero-width column, to check that an empty column is stored too.
    const int largeurs[] = {3000, 1500, 0, 750, 2250};
    for (int n = 0; n < 5; ++n)
        f->gridFiles->setColWidth(n, largeurs[n]);
    // A Down picture on column 3 is what closing turns into Sort " 3" and Up=0. The sort number is
    // written with a leading blank.
    f->gridFiles->setCellPicture(3, HeaderPicture::Down);
    // The trailing blank in the folder name must survive into the Repertoire key unchanged.
    f->parcours->afficherDossier(QStringLiteral("/home/user/Documents with blanks "));
    f->mnuQuitter->trigger();

    auto lu = [](const QString& section, const QString& cle, const QString& fichier) {
        return LireINI(section, cle, fichier);
    };
    EXPECT_EQ(lu("MainWindow", "WindowState", choix()), QStringLiteral("0"));
    EXPECT_EQ(lu("MainWindow", "Left", choix()), QStringLiteral("1500"));
    EXPECT_EQ(lu("MainWindow", "Top", choix()), QStringLiteral("900"));
    EXPECT_EQ(lu("MainWindow", "Width", choix()), QStringLiteral("9000"));
    EXPECT_EQ(lu("MainWindow", "Height", choix()), QStringLiteral("6000"));
    EXPECT_EQ(lu("Configuration", "Repertoire", configuration()), QStringLiteral("/home/user/Documents with blanks "));
    for (int n = 0; n < 5; ++n) {
        const QString w = lu("Configuration", QStringLiteral("Largeur%1").arg(n), configuration());
        // Each width is written with a leading blank as the grid reports it. It may differ by up
        // to 15 twips from what was set, since the grid holds it in pixels.
        EXPECT_EQ(w, u' ' + QString::number(f->gridFiles->ColWidth(n))) << n;
        EXPECT_NEAR(w.toInt(), largeurs[n], 15) << n;
    }
    EXPECT_EQ(lu("Configuration", "Sort", configuration()), QStringLiteral(" 3"));
    EXPECT_EQ(lu("Configuration", "Up", configuration()), QStringLiteral("0"));
    // The window placement goes to ChoixConfiguration.ini only.
    EXPECT_TRUE(lu("MainWindow", "Left", configuration()).isEmpty());
}

TEST_F(DemarrageTest, WithoutSortPictureSortKeysStay)
{
    // With no sort picture on any column, closing must leave Sort and Up as stored. The prefix
    // check asserts that they keep their order and blank.
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nSort= 2\r\nUp=1\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->close();
    const QByteArray ecrit = testsupport::readFile(configuration());
    EXPECT_TRUE(ecrit.startsWith("[Configuration]\r\nSort= 2\r\nUp=1\r\n")) << ecrit.toStdString();
}

TEST_F(DemarrageTest, StoredNamesOutsideTheProgramFolderFallBack)
{
    // Both names point outside the program folder, one by a relative climb and one by an absolute
    // path. Both are refused in favour of the default name.
    ASSERT_TRUE(testsupport::writeFile(choix(), "[Configuration]\r\nNom=../elsewhere\r\nNomConditions=/etc/passwd\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, QStringLiteral("Vardolin"));
    EXPECT_EQ(f->configuration.fichiers.NomFichierConditions, QStringLiteral("Vardolin"));
    // The INI file in use stays in the program folder.
    EXPECT_EQ(QFileInfo(f->configuration.fichiers.FichierINI).absolutePath(), QFileInfo(configuration()).absolutePath());
}

TEST_F(DemarrageTest, DisableMassUpdate)
{
    struct Cas { const char* valeur; bool actif; bool visible; };
    // "1" shows the item but disables it, "2" hides it with its separator, and "3" or an empty
    // value leave it usable.
    const Cas cas[] = {{"1", false, true}, {"2", false, false}, {"3", true, true}, {"", true, true}};
    // The item is offered only where the batch modification dialog exists.
    lanceurs.frmModifierProprietes = [](ContexteFenetre&) {};
    for (const Cas& c : cas) {
        ASSERT_TRUE(testsupport::writeFile(choix(), QByteArray("[Configuration]\r\nDisableMassUpdate=") + c.valeur));
        auto f = nouvelleFenetre();
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        EXPECT_EQ(f->mnuModifierProprietes->isEnabled() && f->mnuModifierProprietes->isVisible(), c.actif) << c.valeur;
        EXPECT_EQ(f->mnuModifierProprietes->isVisible(), c.visible) << c.valeur;
        EXPECT_EQ(f->mnuSepModifierProprietes->isVisible(), c.visible) << c.valeur;
    }
    // Restores the empty launchers for the rest of the fixture.
    lanceurs = {};
}

TEST_F(DemarrageTest, LanguageMenuOffersTenFilesAndEnglishOnce)
{
    QStringList noms{QStringLiteral("ENGLISH"), QStringLiteral("Deutsch")};
    // Adds twelve files, Lang_a to Lang_l. With ENGLISH and Deutsch, that makes fourteen language
    // files for eleven menu slots.
    for (char c = 'a'; c < 'a' + 12; ++c)
        noms.append(QStringLiteral("Lang_") + QChar(c));
    for (const QString& nom : noms)
        ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/" + nom + ".lng"), "[Main]\r\n"));
    // Lang_b is stored as the language, which must land on slot 3 as the only checked item.
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nLangue=Lang_b\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    QStringList vus;
    for (int i = 0; i <= 10; ++i) {
        if (f->mnuLanguage[i]->isVisible())
            vus.append(f->mnuLanguage[i]->text());
    }
    // Slot 0 is English and the ENGLISH file does not take a second slot. Deutsch and Lang_a to
    // Lang_i fill slots 1 to 10, and Lang_j to Lang_l are not offered.
    EXPECT_EQ(vus, (QStringList{"English", "Deutsch", "Lang_a", "Lang_b", "Lang_c", "Lang_d", "Lang_e", "Lang_f",
                                "Lang_g", "Lang_h", "Lang_i"}));
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(f->mnuLanguage[i]->isChecked(), i == 3) << i;
}

TEST_F(DemarrageTest, LanguageFileChangesTheWindowAndEnglishRestoresIt)
{
    // The French fixture is copied into the program's Language folder, where the window looks for
    // language files.
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"),
                                       testsupport::readFile(testsupport::fixturePath("config/langue/Francais.lng"))));
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nLangue=Francais\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    EXPECT_EQ(f->mnuFichier->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(f->mnuQuitter->text(), QStringLiteral("&Quitter"));
    EXPECT_EQ(f->mnuActionsActualiser->text(), QStringLiteral("Actualiser"));
    EXPECT_EQ(f->cmdDemarrer->text(), QStringLiteral("Actualiser"));
    EXPECT_EQ(f->cmdParcourir->text(), QStringLiteral("Parcourir"));
    EXPECT_EQ(f->mnuLangue->title(), QStringLiteral("&Langue"));
    EXPECT_EQ(f->chkMAJAutomatique->text(), QString::fromUtf8("Mise \u00e0 jour auto"));
    EXPECT_EQ(f->mnuConfiguration->title(), QStringLiteral("Configuration")); // only in "[main]"
    EXPECT_TRUE(f->mnuLanguage[1]->isChecked());

    // Loading English alone updates the open window without an explicit appliquerTextes call. The
    // window must follow language loads by itself.
    ChargerLangue(QStringLiteral("English"));
    EXPECT_EQ(f->mnuFichier->title(), QStringLiteral("&File"));
    EXPECT_EQ(f->cmdDemarrer->text(), QStringLiteral("Refresh"));
    EXPECT_EQ(f->chkMAJAutomatique->text(), QStringLiteral("Automatic update"));
    EXPECT_EQ(f->cmdConfiguration->toolTip(), QStringLiteral("Select configuration file"));
}

// The automatic-update box shows its caption as the language gives it, with no
// blanks in front, and tells which keys switch it.
TEST_F(DemarrageTest, AutomaticUpdateCaptionAsGivenWithItsKeyTooltip)
{
    auto f = fenetreAMontrer();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(f->chkMAJAutomatique->toolTip(), QStringLiteral("CTRL up / CTRL down"));
    EXPECT_EQ(f->chkMAJAutomatique->text(), QStringLiteral("Automatic update"));
    // Captions of 30, 20 and 25 characters each come back exactly as given: nothing is cut or
    // padded. The tooltip stays fixed whatever the caption.
    for (const QString& texte : {QString(30, u'x'), QString(20, u'y'), QString(25, u'z')}) {
        // Text 51 of the Main table is the automatic-update caption. appliquerTextes must run
        // after the change to reach the checkbox.
        TextesLangue().definir(TableTextes::Main, 51, texte);
        f->appliquerTextes();
        EXPECT_EQ(f->chkMAJAutomatique->text(), texte);
        EXPECT_EQ(f->chkMAJAutomatique->toolTip(), QStringLiteral("CTRL up / CTRL down"));
    }
    f->close();
}

TEST_F(DemarrageTest, EscapeAnywhereInTheWindowStopsTheScan)
{
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    QKeyEvent autre(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // An ordinary key sent to the folder list must not stop the scan.
    QCoreApplication::sendEvent(f->Chemins, &autre);
    EXPECT_FALSE(f->etatPrincipal.Interrompre);
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent to a different control, the grid, to show it is caught window-wide.
    QCoreApplication::sendEvent(f->gridFiles, &echap);
    EXPECT_TRUE(f->etatPrincipal.Interrompre);
}

TEST_F(DemarrageTest, FirstActivationOpensTheLastFolderOnce)
{
    QTemporaryDir dernier;
    ASSERT_TRUE(testsupport::writeFile(dernier.filePath("b.htm"),
                                       "<html><head><title>Second page</title></head><body></body></html>"));
    ASSERT_TRUE(testsupport::writeFile(dernier.filePath("a.txt"), "a"));
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nRepertoire=" + dernier.path().toUtf8()));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    // Before the first activation only the header row exists: start-up itself does not scan.
    EXPECT_EQ(f->gridFiles->Rows(), 1);
    f->Form_Activate();
    EXPECT_EQ(f->Chemins->path(), dernier.path());
    EXPECT_EQ(f->parcours->CheminDossier, dernier.path());
    // The scan lists both files, the page with its title in the Title column.
    ASSERT_EQ(f->gridFiles->Rows(), 3);
    // a.txt comes before b.htm, in name order.
    EXPECT_EQ(f->gridFiles->TextMatrix(1, 0), QStringLiteral("a.txt"));
    EXPECT_EQ(f->gridFiles->TextMatrix(2, 0), QStringLiteral("b.htm"));
    // The Title column is found by its header text rather than by a fixed index.
    int colonneTitre = -1;
    for (int c = 0; c < f->gridFiles->Cols(); ++c) {
        if (f->gridFiles->TextMatrix(0, c).trimmed() == u"Title")
            colonneTitre = c;
    }
    ASSERT_GE(colonneTitre, 0);
    EXPECT_EQ(f->gridFiles->TextMatrix(2, colonneTitre), QStringLiteral("Second page"));
    // The first activation clears this flag, which is what keeps later activations from reopening
    // a folder.
    EXPECT_FALSE(f->etatPrincipal.PremiereActivation);
    EXPECT_FALSE(f->lblFSName->text().isEmpty());
    EXPECT_EQ(f->lblFSName->text(), f->etatPrincipal.SystemeFichiers);

    // Later activations do nothing.
    QTemporaryDir autre;
    // A different remembered folder followed by a second activation must leave the folder list
    // where it was.
    f->configuration.options.DernierRepertoire = autre.path();
    f->Form_Activate();
    EXPECT_EQ(f->Chemins->path(), dernier.path());
    f->close();
}

// The scan yields to the event loop after each file, so the window may be activated
// while its first folder is still being listed: the first listing must still come out
// ascending, and closing must store that direction.
TEST_F(DemarrageTest, FirstListingStaysAscendingWhenActivatedDuringTheScan)
{
    QTemporaryDir dernier;
    QStringList noms;
    for (int i = 0; i < 30; ++i) {
        // Zero-padded names, f00 to f29, so name order matches the order of creation and the
        // expected rows.
        const QString nom = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(testsupport::writeFile(dernier.filePath(nom), "x"));
        noms << nom;
    }
    // No Up key: the stored direction is ascending.
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Configuration]\r\nRepertoire=" + dernier.path().toUtf8()));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->show();
    // An activation delivered while the scan runs.
    QCoreApplication::postEvent(f.get(), new QEvent(QEvent::WindowActivate));
    for (int i = 0; i < 200 && f->etatPrincipal.PremiereActivation; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A later activation, sent once the scan has finished, must not reverse or redo the listing.
    QEvent plusTard(QEvent::WindowActivate);
    QCoreApplication::sendEvent(f.get(), &plusTard);
    QCoreApplication::processEvents();
    ASSERT_FALSE(f->etatPrincipal.PremiereActivation);

    // One header row plus the thirty files.
    ASSERT_EQ(f->gridFiles->Rows(), 31);
    EXPECT_EQ(f->gridFiles->CellPicture(0), HeaderPicture::Up);
    for (int r = 1; r <= 30; ++r)
        EXPECT_EQ(f->gridFiles->TextMatrix(r, 0), noms[r - 1]) << r;
    f->close();
    // Closing stores the ascending direction as Up=1 and column 0 as Sort " 0".
    EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("Up"), configuration()), QStringLiteral("1"));
    EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("Sort"), configuration()), QStringLiteral(" 0"));
}

// The folder shown last is gone: the window starts on the nearest folder
// above it that is there (a name that is not UTF-8 here), with the drive and
// folder lists, the label and the listing on it; the report buttons follow
// that listing and "+" adds that folder, never the one that is gone.
TEST_F(DemarrageTest, AVanishedLastFolderStartsOnTheNearestFolderAbove)
{
    struct Cas {
        const char* fichier; // a file of the folder above, or none
        bool rapports;       // the report buttons enabled
    };
    for (const Cas& cas : {Cas{"p.txt", true}, Cas{nullptr, false}}) {
        SCOPED_TRACE(cas.rapports);
        // The fixture is not rebuilt between rounds, so SetUp is called again to reload English
        // before the second one.
        SetUp();
        // The program's own launchers are set before the window is built, since they are copied in
        // at construction.
        lanceurs = lanceursProgramme();
        // Without this file the window starts with no sets, so after the click the list holds only
        // the folder just added.
        QFile::remove(dossier.file(QStringLiteral("Vardolin.txt")));
        // Removed by its bytes: it holds a name that is not UTF-8.
        testsupport::ByteTree racine;
        // A new byte tree is made in each round, with a folder name that is handled only as bytes.
        const QByteArray octets = racine.root() + "/Ann\xe9" "e";
        ASSERT_TRUE(testsupport::writeBytePath(octets + "/gone/g.txt", "g"));
        if (cas.fichier) {
            ASSERT_TRUE(testsupport::writeBytePath(octets + '/' + cas.fichier, "p"));
        }
        // The QString form of those bytes. It is what the window must show, list and store.
        const QString parent = nativepath::fromBytes(octets);
        const QString disparu = parent + QStringLiteral("/gone");
        // The folder is stored while it still exists, then emptied and removed by its bytes, so it
        // is gone when the window starts.
        ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), disparu, configuration()));
        ASSERT_TRUE(nativepath::removeFile(disparu + QStringLiteral("/g.txt")));
        ASSERT_EQ(::rmdir((octets + "/gone").constData()), 0);

        auto f = nouvelleFenetre();
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        // Pumps events for up to 500 rounds of 20 ms until the first activation has run.
        for (int i = 0; i < 500 && f->etatPrincipal.PremiereActivation; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(f->etatPrincipal.PremiereActivation);

        EXPECT_EQ(f->Chemins->path(), parent);
        EXPECT_FALSE(f->Chemins->entries().isEmpty());
        EXPECT_FALSE(f->Lecteurs->drive().isEmpty());
        EXPECT_GT(f->Lecteurs->count(), 0);
        EXPECT_EQ(f->dossierAffiche(), parent);
        EXPECT_EQ(f->lblDossier->text(), nativepath::shown(parent));
        // Two rows when the folder above holds p.txt, only the header otherwise. The report
        // buttons follow that same listing.
        EXPECT_EQ(f->gridFiles->Rows(), cas.fichier ? 2 : 1);
        EXPECT_EQ(f->cmdHTML->isEnabled(), cas.rapports);
        EXPECT_EQ(f->cmdCSV->isEnabled(), cas.rapports);
        ASSERT_TRUE(f->cmdAjouterEnsemble->isEnabled());
        QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
        EXPECT_EQ(f->lstTableaux.items(), QStringList{parent});
        EXPECT_TRUE(boites.calls.isEmpty());
        f->close();
        // Closing stores the folder actually shown, not the one that vanished.
        EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), configuration()), parent);
        lanceurs = {};
    }
}

TEST_F(DemarrageTest, ResizeNeverSetsZeroOrNegativeSizes)
{
    auto f = fenetreAMontrer();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->resize(900, 600);
    f->show();
    QCoreApplication::processEvents();
    const int cheminsAvant = f->Chemins->width();
    // At a normal size, the grid reaches the central widget's right and bottom edges and the
    // folder list reaches its right edge.
    EXPECT_EQ(f->gridFiles->x() + f->gridFiles->width(), f->centralWidget()->width());
    EXPECT_EQ(f->gridFiles->y() + f->gridFiles->height(), f->centralWidget()->height());
    EXPECT_EQ(f->Chemins->x() + f->Chemins->width(), f->centralWidget()->width());

    // A width half the folder list's left offset, far too narrow for the layout. Sizes must stay
    // positive and the folder list may only shrink.
    f->resize(f->Chemins->x() / 2, 100);
    QCoreApplication::processEvents();
    EXPECT_GT(f->Chemins->width(), 0);
    EXPECT_GT(f->gridFiles->height(), 0);
    EXPECT_LE(f->Chemins->width(), cheminsAvant);
    f->hide();
}

TEST_F(DemarrageTest, FullGridTogglesTheButtons)
{
    auto f = fenetreAMontrer();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->show();
    EXPECT_EQ(f->mnuFullGrid->text(), QStringLiteral("Full &Grid"));
    // The first click hides the buttons and lifts the grid to the top. The menu item's text then
    // names the way back.
    f->mnuFullGrid_Click();
    EXPECT_EQ(f->mnuFullGrid->text(), QStringLiteral("&Grid and buttons"));
    EXPECT_FALSE(f->cmdDemarrer->isVisible());
    EXPECT_FALSE(f->Lecteurs->isVisible());
    EXPECT_EQ(f->gridFiles->y(), 0);
    // A language reload keeps the caption of the layout shown.
    f->appliquerTextes();
    EXPECT_EQ(f->mnuFullGrid->text(), QStringLiteral("&Grid and buttons"));
    f->mnuFullGrid_Click();
    EXPECT_EQ(f->mnuFullGrid->text(), QStringLiteral("Full &Grid"));
    EXPECT_TRUE(f->cmdDemarrer->isVisible());
    // Back in the normal layout, the grid starts again 2400 twips down.
    EXPECT_EQ(f->gridFiles->y(), twipsEnPixels(*f, 2400));
    f->hide();
}

TEST_F(DemarrageTest, ControlsAndMenusCarryTheirNames)
{
    auto f = nouvelleFenetre();
    const char* controles[] = {"cmdConfiguration", "lblConfiguration", "Lecteurs", "lblFSName", "cmdParcourir",
                               "cmdDemarrer", "lblSelect", "ProgressBar1", "lblWait", "frameTableau", "cmdHTML",
                               "cmdCSV", "cmdWord", "frameEnsemble", "cmdAjouterEnsemble", "cmdSupprimerEnsemble",
                               "cmdEditerEnsemble", "cmdHTMLEnsemble", "cmdXML", "Chemins", "lblDossier",
                               "chkColonnesVides", "chkMAJAutomatique", "gridFiles", "lblMesure"};
    // Each control is looked up by object name, so renaming one in the window breaks this test.
    for (const char* nom : controles)
        EXPECT_NE(f->findChild<QWidget*>(QString::fromLatin1(nom)), nullptr) << nom;
    struct Raccourci { QAction* action; Qt::Key touche; };
    // F1 to F7, F9, F11 and F12 are bound. F8 and F10 carry no item here.
    const Raccourci raccourcis[] = {
        {f->mnuAide, Qt::Key_F1},           {f->mnuChoixFichierINI, Qt::Key_F2}, {f->mnuListeProprietes, Qt::Key_F3},
        {f->mnuSelectExtensions, Qt::Key_F4}, {f->mnuActionsActualiser, Qt::Key_F5},
        {f->mnuModifierProprietes, Qt::Key_F6}, {f->mnuExportXML, Qt::Key_F7}, {f->mnuColonnes, Qt::Key_F9},
        {f->mnuConfigurationHTML, Qt::Key_F11}, {f->mnuHypertext, Qt::Key_F12},
    };
    for (const Raccourci& r : raccourcis)
        EXPECT_EQ(r.action->shortcut(), QKeySequence(r.touche)) << r.action->objectName().toStdString();
    // The menu bar: six menus, the popup stays off it.
    QStringList barre;
    for (QAction* a : f->menuBar()->actions())
        barre.append(a->text());
    // Exactly these six entries make up the bar, in this order. The popup menu is a menu of the
    // window but must not appear on the bar.
    EXPECT_EQ(barre, (QStringList{"&File", "Configuration", "&Tools", "&Language", "Full &Grid", "&?"}));
}

TEST_F(DemarrageTest, StoredConfigurationReachesLabelsMenusAndLists)
{
    // The choice file names Travail as the configuration and Lot as the conditions. The INI and
    // the list of sets are then read from Travail's own files.
    ASSERT_TRUE(testsupport::writeFile(choix(), "[Configuration]\r\nNom=Travail\r\nNomConditions=Lot\r\n"));
    ASSERT_TRUE(testsupport::writeFile(configuration(QStringLiteral("Travail")),
                                       "[Configuration]\r\nRepertoire=/srv/docs\r\nLignesTexte=3\r\n"
                                       "DoubleClicProprietes=1\r\nToolTips=0\r\nBarreHorizontale=1\r\n"
                                       "InclureTout=0\r\nInclureExtensions=1\r\nExtensionsSelected=doc, pdf\r\n"));
    // One set line holding a folder, a label and #TRUE#. That line gives one list entry, selected,
    // with its label.
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Travail.txt"), "\"/srv/docs\",\"Docs\",#TRUE#\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, QStringLiteral("Travail"));
    EXPECT_EQ(f->configuration.fichiers.NomFichierConditions, QStringLiteral("Lot"));
    EXPECT_EQ(f->lblConfiguration->text(), QStringLiteral("Travail"));
    EXPECT_EQ(f->lblDossier->text(), QStringLiteral("/srv/docs"));
    // The stored extensions "doc, pdf" are shown without the blank after the comma.
    EXPECT_EQ(f->lblSelect->text(), QStringLiteral("Selection: incl. doc,pdf"));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f->mnuLigne[i]->isChecked(), i == 3) << i;
    EXPECT_TRUE(f->mnuDoubleClicPropriete->isChecked());
    EXPECT_FALSE(f->mnuDoubleClicOuvrir->isChecked());
    EXPECT_FALSE(f->mnuToolTips->isChecked());
    EXPECT_TRUE(f->mnuHorizontale->isChecked());
    ASSERT_EQ(f->lstTableaux.ListCount(), 1);
    EXPECT_EQ(f->lstTableaux.List(0), QStringLiteral("/srv/docs"));
    EXPECT_TRUE(f->lstTableaux.Selected(0));
    EXPECT_EQ(f->lstLibelles.List(0), QStringLiteral("Docs"));

    // Shut-down writes to that configuration's file.
    f->close();
    EXPECT_EQ(LireINI("Configuration", "Repertoire", configuration(QStringLiteral("Travail"))),
              QStringLiteral("/srv/docs"));
    // Shut-down writes only to Travail.ini. The default configuration's file is never created.
    EXPECT_FALSE(QFileInfo::exists(configuration()));
}

namespace {

// Every caption, tooltip and menu text of a window, in a fixed order.
QStringList textesFenetre(const frmVardolinDocsOffice& f)
{
    // Collects object name and text for every action and menu, caption and tooltip for every
    // widget, and each grid header. A single list comparison then catches any text a language
    // switch changed and did not restore.
    QStringList textes;
    for (const QAction* a : f.findChildren<QAction*>())
        textes << a->objectName() + u'=' + a->text();
    for (const QMenu* m : f.findChildren<QMenu*>())
        textes << m->objectName() + u'=' + m->title();
    for (const QWidget* w : f.findChildren<QWidget*>()) {
        QString texte;
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            texte = b->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            texte = g->title();
        textes << w->objectName() + u'=' + texte + u'|' + w->toolTip();
    }
    for (int c = 0; c < f.gridFiles->Cols(); ++c)
        textes << f.gridFiles->TextMatrix(0, c);
    return textes;
}

} // namespace

TEST_F(DemarrageTest, LanguageMenuSwitchesAndEnglishRestoresEveryText)
{
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"),
                                       testsupport::readFile(testsupport::fixturePath("config/langue/Francais.lng"))));
    ASSERT_TRUE(testsupport::writeFile(configuration(), "[Title]\r\nTitle=1\r\n"));
    auto f = nouvelleFenetre();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    // The English texts, captured before any switch, serve as the reference for the round trip.
    const QStringList anglais = textesFenetre(*f);
    ASSERT_EQ(f->mnuLanguage[1]->text(), QStringLiteral("Francais"));

    // Choosing French from the menu changes the window and stores Langue in the configuration
    // file.
    f->mnuLanguage[1]->trigger();
    EXPECT_EQ(f->mnuFichier->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(f->cmdDemarrer->text(), QStringLiteral("Actualiser"));
    EXPECT_EQ(LireINI("Configuration", "Langue", configuration()), QStringLiteral("Francais"));
    EXPECT_TRUE(f->mnuLanguage[1]->isChecked());
    EXPECT_FALSE(f->mnuLanguage[0]->isChecked());
    EXPECT_NE(textesFenetre(*f), anglais);

    // The language already chosen: nothing happens.
    ASSERT_TRUE(EcrireINI("Configuration", "Langue", "kept", configuration()));
    f->mnuLanguage[1]->trigger();
    EXPECT_EQ(LireINI("Configuration", "Langue", configuration()), QStringLiteral("kept"));
    EXPECT_TRUE(f->mnuLanguage[1]->isChecked());

    // Switching back to English must restore every collected text exactly and store English as the
    // language.
    f->mnuLanguage[0]->trigger();
    EXPECT_EQ(textesFenetre(*f), anglais);
    EXPECT_EQ(f->mnuFichier->title(), QStringLiteral("&File"));
    EXPECT_EQ(LireINI("Configuration", "Langue", configuration()), QStringLiteral("English"));
    EXPECT_TRUE(f->mnuLanguage[0]->isChecked());
    EXPECT_FALSE(f->mnuLanguage[1]->isChecked());
}

// Made as small as it goes (640 by 480 asked), the window still shows every
// control whole: the two boxes under the folder list side by side with their
// captions, whichever the language, and the count of documents of a stopped
// scan beside the count of files, clear of the XML button.
TEST_F(DemarrageTest, AtItsSmallestTheWindowShowsEveryControlWhole)
{
    // Texts 45 to 47, 50 and 51 of Main are given much longer values than in English. Layout at
    // the smallest size is then tested with long captions as well.
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Long.lng"),
                                       "[Main]\r\n45=Dokument\r\n46=Dokumente\r\n"
                                       "47=unvollst\xC3\xA4ndig\r\n50=Afficher aussi les colonnes qui sont vides\r\n"
                                       "51=Mise \xC3\xA0 jour automatique du dossier\r\n"));
    auto f = fenetreAMontrer();
    ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
    f->show();
    QCoreApplication::processEvents();
    for (const char* langue : {"English", "Long"}) {
        SCOPED_TRACE(langue);
        ChargerLangue(QString::fromLatin1(langue));
        // 640 by 480 is asked in each language. The window may come out at least that large.
        f->resize(640, 480);
        QCoreApplication::processEvents();
        const QWidget* zone = f->centralWidget();
        for (const QWidget* c : std::initializer_list<const QWidget*>{f->chkColonnesVides, f->chkMAJAutomatique,
                                                                      f->Chemins, f->lblDossier, f->cmdXML}) {
            // Each control's geometry must lie wholly inside the central widget.
            EXPECT_TRUE(zone->rect().contains(c->geometry())) << c->objectName().toStdString();
        }
        for (const QCheckBox* c : {f->chkColonnesVides, f->chkMAJAutomatique})
            EXPECT_GE(c->width(), c->sizeHint().width()) << c->objectName().toStdString();
        EXPECT_LT(f->chkColonnesVides->geometry().right(), f->chkMAJAutomatique->geometry().left());

        // What the scan shows when Escape stopped it after many files.
        const QString compte = QStringLiteral("123456 ") + TexteMain(46) + QStringLiteral(" [") + TexteMain(47) + u']';
        f->lblNbDocuments->setText(compte);
        EXPECT_GE(f->lblNbDocuments->contentsRect().width(),
                  f->lblNbDocuments->fontMetrics().horizontalAdvance(compte)) << compte.toStdString();
        EXPECT_LT(f->lblNbDocuments->geometry().right(), f->cmdXML->geometry().left());
        EXPECT_LT(f->lblNbFichiers->geometry().right(), f->lblNbDocuments->geometry().left());
        EXPECT_GE(f->lblNbFichiers->contentsRect().width(),
                  f->lblNbFichiers->fontMetrics().horizontalAdvance(QStringLiteral("123456 ") + TexteMain(44)));
    }
    ChargerLangue(QStringLiteral("English"));
    f->hide();
}
