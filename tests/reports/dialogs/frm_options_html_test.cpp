/*
 * Tests the HTML layout options dialog, frmOptionsHTML, mostly on its own and once opened from the
 * main window. The fixture gives each test a temporary program folder and a settings file path in
 * it. It also installs a scripted interaction that records message boxes and colour choosers and
 * answers them from queues. Each dialog is built over the fixture's `options` with a fixed clock,
 * loaded, then shown. Tests drive the widgets and, after OK or Cancel, check the widgets, the
 * `options` object, the HTML section of the file and the file's existence. Other tests cover the
 * prefix filter, the file and folder browsers, the sample texts, a failed write, a restart round
 * trip and the layout on long text or a small screen.
 */
#include "config/programme.h"
#include "config/configuration_files.h"
#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "reports/dialogs/frm_options_html.h"
#include "reports/dialogs/frm_parcourir.h"
#include "reports/dialogs/frm_path_liste_tableaux.h"
#include "reports/mise_en_page_html.h"
#include "fenetre_ensemble.h"
#include "fenetres_test_support.h"
#include "test_support.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Fixture shared by the tests below; its members are used in declaration order, so
// `boitesInstallees` can take `boites`, which is built before it and destroyed after it.
class OptionsHTMLTest : public ::testing::Test {
protected:
    // English texts are loaded first so that expected strings such as the window title and the
    // dated example are the English ones. The report list folder starts as the temporary program
    // folder.
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
        // The settings file lies in the program folder but does not exist yet. Tests that cancel
        // or fail rely on it still being absent afterwards.
        ini = home.file(QStringLiteral("Vardolin.ini"));
        options.PathListeTableaux = home.path();
    }

    // Builds, loads and shows a dialog over the fixture's `options` and settings file. The caller
    // owns it, and it is destroyed when the returned pointer goes out of scope.
    std::unique_ptr<frmOptionsHTML> ouvrir()
    {
        auto d = std::make_unique<frmOptionsHTML>(options, ini);
        // A fixed clock makes the dated name example predictable: 5 January 2005 at 09:05 shows as
        // "January 5, 2005 - 09 h 05".
        d->horloge = [] { return QDateTime(QDate(2005, 1, 5), QTime(9, 5)); };
        d->Form_Load();
        fenetres::montrer(*d);
        return d;
    }

    // The keys of section HTML, in file order.
    QStringList clesHTML() const { return ini::loadFile(ini).keys(QStringLiteral("HTML")); }

    // Every test gets its own temporary program folder.
    testsupport::ScopedProgramFolder home;
    ScriptedInteraction boites;
    // While this member lives, dialogs ask `boites` instead of real message boxes and choosers.
    ScopedInteraction boitesInstallees{boites};
    OptionsHTML options;
    QString ini;
};

// Builds the grey example text that the label under the prefix shows for a valid prefix.
QString exemple(const QString& nom)
{
    return QStringLiteral("Report name example: ") + nom + QStringLiteral(".html");
}

} // namespace

// Typing a forbidden character leaves the prefix unchanged and swaps the example for a red message
// (#FF0000). The next valid key brings the grey (#808080) example back.
TEST_F(OptionsHTMLTest, TypedForbiddenCharacterIsRemovedWithTheRedMessage)
{
    auto d = ouvrir();
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("Vardolin")));
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML"));

    d->txtPrefixeTableauHTML->setFocus();
    QTest::keyClick(d->txtPrefixeTableauHTML, Qt::Key_End);
    QTest::keyClicks(d->txtPrefixeTableauHTML, QStringLiteral("*"));
    EXPECT_EQ(d->txtPrefixeTableauHTML->text(), QStringLiteral("Vardolin"));
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), TexteConfiguration(6));
    EXPECT_TRUE(d->lblErrPrefixeTableauHTML->styleSheet().contains(QStringLiteral("#FF0000")));
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML-forbidden"));

    QTest::keyClicks(d->txtPrefixeTableauHTML, QStringLiteral("X"));
    EXPECT_EQ(d->txtPrefixeTableauHTML->text(), QStringLiteral("VardolinX"));
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("VardolinX")));
    EXPECT_TRUE(d->lblErrPrefixeTableauHTML->styleSheet().contains(QStringLiteral("#808080")));

    // A pasted text loses every forbidden character, control characters too.
    d->txtPrefixeTableauHTML->insert(QStringLiteral("a<b\tc|d>\n"));
    // From "a<b\tc|d>\n", the characters <, tab, |, > and newline are dropped and "abcd" is
    // appended. The cursor then sits at the end of the 13-character text.
    EXPECT_EQ(d->txtPrefixeTableauHTML->text(), QStringLiteral("VardolinXabcd"));
    EXPECT_EQ(d->txtPrefixeTableauHTML->cursorPosition(), 13);
    // Even a partly kept paste shows the red message, because something was removed.
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), TexteConfiguration(6));
}

// The date box adds the clock's date to the example and removes it again when cleared.
TEST_F(OptionsHTMLTest, AddDateExtendsTheNameExample)
{
    auto d = ouvrir();
    fenetres::cliquer(d->chkAjouterDate);
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("Vardolin January 5, 2005 - 09 h 05")));
    fenetres::cliquer(d->chkAjouterDate);
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("Vardolin")));
}

// OK writes all nineteen keys of section HTML in a fixed order, whatever was changed.
TEST_F(OptionsHTMLTest, OkWritesTheNineteenKeysInOrder)
{
    auto d = ouvrir();
    fenetres::cliquer(d->chkIndexListes);
    // Clearing the index lists box disables the index type box and leaves it showing checked.
    EXPECT_FALSE(d->chkIndexType->isEnabled());
    EXPECT_TRUE(d->chkIndexType->isChecked());
    fenetres::cliquer(d->chkImagesSuivent);
    d->txtTexteEnTete->setFocus();
    QTest::keyClicks(d->txtTexteEnTete, QStringLiteral("first line"));
    // Return in the header text becomes "\r\n" in the stored text, as the expected `entete` shows.
    QTest::keyClick(d->txtTexteEnTete, Qt::Key_Return);
    QTest::keyClicks(d->txtTexteEnTete, QStringLiteral(" second "));
    d->txtImageFond->setText(QStringLiteral("/pics/back.JPEG"));
    fenetres::cliquer(d->cmdOK);

    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(clesHTML(),
              QStringList({"PrefixeTableau", "AjouterDate", "EffacerAnciensTableaux", "ImagesSuivent",
                           "PathListeTableaux", "IndexListes", "IndexType", "TexteEnTete", "TexteEnTete2",
                           "ImageEnTete", "RenvoiALaLigne", "CouleurTitre", "ImageFond", "ImageDebutTableau",
                           "TotalDocuments", "DisplayDirectory", "TextePied", "TextePied2", "ImagePied"}));
    // IndexType is written as 0 although its disabled box still shows checked: with no index lists
    // there is no index type.
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("IndexListes"), ini), QStringLiteral("0"));
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("IndexType"), ini), QStringLiteral("0"));
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("ImagesSuivent"), ini), QStringLiteral("1"));
    // The untouched title colour is written in decimal; 65535 is the value the fixture's options
    // start with.
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("CouleurTitre"), ini), QStringLiteral("65535"));

    const QString entete = QStringLiteral("first line\r\n second ");
    EXPECT_EQ(options.TexteEnTete, entete);
    EXPECT_FALSE(options.IndexType);
    EXPECT_TRUE(options.ImagesSuivent);
    // Reading the file back gives the same header text and image path, with the extension's case
    // kept.
    const OptionsHTML lu = lireOptionsHTML(ini, home.path());
    EXPECT_EQ(lu.TexteEnTete, entete);
    EXPECT_EQ(lu.ImageFond, QStringLiteral("/pics/back.JPEG"));
}

// Every box clicked to its other state: OK stores each key as the settings
// table writes it, and the options read back from the file are the dialog's.
TEST_F(OptionsHTMLTest, OkStoresEveryBoxAsTheSettingsTableSays)
{
    // Starts from the fixture's defaults, so flipping each boolean below gives what every clicked
    // box should store.
    OptionsHTML attendu = options;
    auto d = ouvrir();
    // The index type first: clearing the index disables it.
    for (QCheckBox* c : {d->chkIndexType, d->chkIndexListes, d->chkAjouterDate, d->chkEffacerAnciensTableaux,
                         d->chkImagesSuivent, d->chkRenvoiALaLigne, d->chkTotalDocuments, d->chkDisplayDirectory})
        fenetres::cliquer(c);
    // Pointers to members flip the same eight fields that the loop above clicked, so the expected
    // options match the dialog's.
    for (bool OptionsHTML::*m : {&OptionsHTML::IndexType, &OptionsHTML::IndexListes, &OptionsHTML::AjouterDate,
                                 &OptionsHTML::EffacerAnciensTableaux, &OptionsHTML::ImagesSuivent,
                                 &OptionsHTML::RenvoiALaLigne, &OptionsHTML::TotalDocuments,
                                 &OptionsHTML::DisplayDirectory})
        attendu.*m = !(attendu.*m);
    fenetres::cliquer(d->cmdOK);
    ASSERT_EQ(d->result(), QDialog::Accepted);

    // For each key in the settings table, the assignments computed from the expected options must
    // match the file value for value.
    for (const reglages::Cle<OptionsHTML>& k : reglages::clesHTML())
        for (const ini::Assignment& a : reglages::assignations(k, attendu))
            EXPECT_EQ(LireINI(a.section, a.key, ini), a.value) << a.key.toStdString();
    // The whole options record read back from the file equals the expected one, not just the keys
    // checked above.
    EXPECT_EQ(lireOptionsHTML(ini, home.path()), attendu);
}

// A colour chosen and then cancelled changes neither `options` nor the file. Only OK applies the
// choice.
TEST_F(OptionsHTMLTest, ColourPickTakesEffectOnlyThroughOk)
{
    {
        auto d = ouvrir();
        // Queued answer for the next colour chooser call.
        boites.colours.push_back(0x0000FF);
        fenetres::cliquer(d->cmdCouleur);
        ASSERT_EQ(boites.callsOf(ScriptedInteraction::Kind::Colour).size(), 1);
        // The chooser opens on the current title colour.
        EXPECT_EQ(boites.calls.last().colour, 65535);
        fenetres::cliquer(d->cmdAnnuler);
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    EXPECT_EQ(options.CouleurTitre, 65535);
    // Cancel writes nothing, so the settings file is never created.
    EXPECT_FALSE(QFile::exists(ini));

    auto d = ouvrir();
    boites.colours.push_back(0x0000FF);
    fenetres::cliquer(d->cmdCouleur);
    // A cancelled chooser keeps the colour chosen before.
    boites.colours.push_back(std::nullopt);
    fenetres::cliquer(d->cmdCouleur);
    // The second chooser opens on the colour picked first, not on the stored one.
    EXPECT_EQ(boites.calls.last().colour, 0x0000FF);
    // The value 0x0000FF previews as pure red, so its low byte is read as red.
    EXPECT_EQ(d->apercuCouleur->palette().color(QPalette::Window), QColor(255, 0, 0));
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML-colour"));
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(options.CouleurTitre, 0x0000FF);
    // 0x0000FF is written in decimal, as 255.
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("CouleurTitre"), ini), QStringLiteral("255"));
}

// The image browser only fills the text box. The option changes on OK, and Cancel leaves it and
// the file untouched.
TEST_F(OptionsHTMLTest, ImageBrowserFillsOnlyTheTextBox)
{
    QTemporaryDir images;
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QStringLiteral("reports/logo.gif")), images.filePath("logo.gif")));
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QStringLiteral("reports/wide.jpg")), images.filePath("wide.jpg")));
    // The footer image starts as logo.gif, so the browser opens where it is and selects it.
    options.ImagePied = images.filePath("logo.gif");
    {
        auto d = ouvrir();
        fenetres::cliquer(d->cmdParcourirPied);
        auto* navigateur = d->findChild<frmParcourir*>();
        ASSERT_NE(navigateur, nullptr);
        ASSERT_TRUE(navigateur->isVisible());
        EXPECT_TRUE(navigateur->isModal());
        EXPECT_EQ(navigateur->windowTitle(), QStringLiteral("Main footer image"));
        // logo.gif is row 0 and wide.jpg is row 1 in the browser's file list.
        ASSERT_EQ(navigateur->File1->currentRow(), 0);
        fenetres::cliquerEntree(navigateur->File1, 1);
        fenetres::cliquer(navigateur->cmdOK);
        QApplication::processEvents();
        EXPECT_EQ(d->txtImagePied->text(), images.filePath("wide.jpg"));
        // Before OK, only the text box has the new path.
        EXPECT_EQ(options.ImagePied, images.filePath("logo.gif"));
        fenetres::cliquer(d->cmdAnnuler);
    }
    EXPECT_EQ(options.ImagePied, images.filePath("logo.gif"));
    EXPECT_FALSE(QFile::exists(ini));

    auto d = ouvrir();
    fenetres::cliquer(d->cmdParcourirEnTete);
    auto* navigateur = d->findChild<frmParcourir*>();
    ASSERT_NE(navigateur, nullptr);
    // The header box was empty: the browser starts without a selection.
    EXPECT_EQ(navigateur->File1->currentRow(), -1);
    // With nothing to start from, the browser is moved to the image folder by hand.
    ASSERT_TRUE(navigateur->navigateur->setPath(images.path()));
    fenetres::cliquerEntree(navigateur->File1, 1);
    fenetres::cliquer(navigateur->cmdOK);
    QApplication::processEvents();
    EXPECT_EQ(d->txtImageEntete->text(), images.filePath("wide.jpg"));
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(options.ImageEnTete, images.filePath("wide.jpg"));
    EXPECT_EQ(LireINI(QStringLiteral("HTML"), QStringLiteral("ImageEnTete"), ini), images.filePath("wide.jpg"));
}

// The folder chooser for the report lists starts at the current folder, goes into a subfolder by
// double-click and fills the text box. The option itself changes only on OK.
TEST_F(OptionsHTMLTest, ReportListsFolderButtonFillsTheTextBox)
{
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkdir(QStringLiteral("lists")));
    options.PathListeTableaux = racine.path();
    auto d = ouvrir();
    fenetres::cliquer(d->cmdParcourirListeTableaux);
    auto* choix = d->findChild<frmPathListeTableaux*>();
    ASSERT_NE(choix, nullptr);
    ASSERT_TRUE(choix->isVisible());
    EXPECT_EQ(choix->lblDossier->text(), racine.path());
    // Finds the row of the "lists" subfolder by its full path; -1 would mean it is not listed.
    const int ligne = int(choix->Chemins->entries().indexOf(racine.filePath("lists")));
    ASSERT_GE(ligne, 0);
    fenetres::doubleCliquerEntree(choix->Chemins, ligne);
    EXPECT_EQ(choix->lblDossier->text(), racine.filePath("lists"));
    fenetres::cliquer(choix->cmdOK);
    QApplication::processEvents();
    EXPECT_EQ(d->txtListeTableaux->text(), racine.filePath("lists"));
    EXPECT_EQ(options.PathListeTableaux, racine.path());
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(options.PathListeTableaux, racine.filePath("lists"));
}

// A sample replaces an empty box at once. A box with text asks Yes/No first, and only Yes replaces
// it.
TEST_F(OptionsHTMLTest, SamplesAskBeforeReplacingAText)
{
    auto d = ouvrir();
    // An empty footer box is filled without a question.
    fenetres::cliquer(d->lblExemplePied);
    EXPECT_TRUE(boites.calls.isEmpty());
    EXPECT_EQ(d->txtTextePied->toPlainText(), texteExemplePied());
    // The footer sample names the program with its current version.
    EXPECT_TRUE(d->txtTextePied->toPlainText().contains(QStringLiteral("Vardolin ") + VersionProgramme()));

    d->txtTexteEnTete->setPlainText(QStringLiteral("mine"));
    // Queued answer No, so the text typed by hand must stay.
    boites.answers.push_back(Interaction::Answer::No);
    fenetres::cliquer(d->lblExempleEnTete);
    ASSERT_EQ(boites.messages(), QStringList({TexteHTML(48)}));
    EXPECT_EQ(boites.calls.last().buttons, Interaction::Buttons::YesNo);
    EXPECT_EQ(d->txtTexteEnTete->toPlainText(), QStringLiteral("mine"));
    boites.answers.push_back(Interaction::Answer::Yes);
    fenetres::cliquer(d->lblExempleEnTete);
    EXPECT_EQ(d->txtTexteEnTete->toPlainText(), texteExempleEnTete());
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML-samples"));

    // The help button shows the help text through the same interaction.
    fenetres::cliquer(d->cmdAide);
    EXPECT_EQ(boites.messages().last(), texteAideHTML());
}

// When the settings file cannot be written, a warning says why and the dialog stays open. Neither
// the prefix nor the colour reaches `options`, and no file is made.
TEST_F(OptionsHTMLTest, FailedWriteSaysSoAndKeepsTheDialogOpen)
{
    // The file is placed in a "gone" subfolder that does not exist, so creating it fails with
    // ENOENT.
    ini = home.file(QStringLiteral("gone/Vardolin.ini"));
    auto d = ouvrir();
    QTest::keyClicks(d->txtPrefixeTableauHTML, QStringLiteral("New"));
    boites.colours.push_back(0x00FF00);
    fenetres::cliquer(d->cmdCouleur);
    fenetres::cliquer(d->cmdOK);
    ASSERT_EQ(boites.messages().size(), 1);
    // Said as every settings dialog says it: the file, and the system's reason.
    EXPECT_EQ(boites.messages().first(),
              testsupport::failedMakeMessage(ini, QStringLiteral("Cannot create a file in the folder %1: %2")
                                                          .arg(home.file(QStringLiteral("gone")),
                                                               QString::fromLocal8Bit(std::strerror(ENOENT)))));
    EXPECT_EQ(boites.callsOf(ScriptedInteraction::Kind::MessageBox).value(0).icon, Interaction::Icon::Warning);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(options.PrefixeTableau, QStringLiteral("Vardolin"));
    EXPECT_EQ(options.CouleurTitre, 65535);
    EXPECT_FALSE(QFile::exists(ini));
}

// Loading shows stored settings: the index type box stays disabled while index lists are off, and
// a stored "\r\n" shows as a single line break.
TEST_F(OptionsHTMLTest, LoadShowsTheStoredSettings)
{
    options.IndexListes = false;
    options.IndexType = true;
    options.AjouterDate = true;
    options.TextePied = QStringLiteral("a\r\nb");
    auto d = ouvrir();
    EXPECT_FALSE(d->chkIndexListes->isChecked());
    EXPECT_FALSE(d->chkIndexType->isEnabled());
    EXPECT_TRUE(d->chkIndexType->isChecked());
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("Vardolin January 5, 2005 - 09 h 05")));
    EXPECT_EQ(d->txtTextePied->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("HTML layout"));
    fenetres::cliquer(d->chkIndexListes);
    EXPECT_TRUE(d->chkIndexType->isEnabled());
}

// A footer typed in the dialog opened from the main window comes back as typed
// after a restart, "&#13;&#10;" typed as text included, and the next report
// writes it so.
TEST_F(FenetreEnsemble, FooterTypedInTheDialogReadsBackAsTypedAfterARestart)
{
    const QString montre = creerDossier(QStringLiteral("shown"));
    demarrer(montre);
    const QString premiere = QStringLiteral("Made by %User, kept as typed: &#13;&#10; <b>&amp;</b>");
    const QString seconde = QStringLiteral("second line");
    // The callback runs on the dialog that F11 opens, and the call is expected to report true.
    EXPECT_TRUE(fenetres::presserPourDialogue<frmOptionsHTML>(f.get(), Qt::Key_F11, [&](frmOptionsHTML& d) {
        d.txtTextePied->setFocus();
        QTest::keyClicks(d.txtTextePied, premiere);
        QTest::keyClick(d.txtTextePied, Qt::Key_Return);
        QTest::keyClicks(d.txtTextePied, seconde);
        fenetres::cliquer(d.cmdOK);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }));

    // A restart reads the settings file again.
    f.reset();
    demarrer(montre);
    // After the restart the line break is stored as "\r\n", while "&#13;&#10;" and "&amp;" stay as
    // typed.
    EXPECT_EQ(f->configuration.html.TextePied, premiere + QStringLiteral("\r\n") + seconde);
    EXPECT_TRUE(fenetres::presserPourDialogue<frmOptionsHTML>(f.get(), Qt::Key_F11, [&](frmOptionsHTML& d) {
        // The dialog shows the stored "\r\n" as a single newline.
        EXPECT_EQ(d.txtTextePied->toPlainText(), premiere + QLatin1Char('\n') + seconde);
        fenetres::cliquer(d.cmdAnnuler);
    }));

    // The report button writes a page that is recorded as opened. In it, "%User" becomes the
    // user's name and the rest of the footer appears as stored.
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    const QString page = QString::fromUtf8(testsupport::readFile(bureau.opened[0]));
    QString attendu = premiere + QStringLiteral("\r\n") + seconde;
    attendu.replace(QStringLiteral("%User"), f->etatPrincipal.NomUtilisateur);
    EXPECT_TRUE(page.contains(attendu)) << page.toStdString();
}

// A very long prefix makes the example wrap inside the label, and the dialog keeps its size. OK
// and Cancel stay inside and visible.
TEST_F(OptionsHTMLTest, LongPrefixLeavesTheDialogItsSizeAndShowsTheWholeName)
{
    auto d = ouvrir();
    const QSize avant = d->size();
    const QRect ecran = d->screen()->availableGeometry();
    // The dialog must fit the available screen area from the start.
    EXPECT_TRUE(ecran.contains(d->geometry())) << d->width() << "x" << d->height();
    const int uneLigne = d->lblErrPrefixeTableauHTML->height();

    // A prefix of 300 characters without a blank, typed.
    const QString long_ = QString(300, u'x').replace(50, 1, QStringLiteral("_"));
    d->txtPrefixeTableauHTML->setFocus();
    QTest::keyClick(d->txtPrefixeTableauHTML, Qt::Key_End);
    QTest::keyClicks(d->txtPrefixeTableauHTML, long_);
    QApplication::processEvents();
    EXPECT_EQ(d->size(), avant);
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->text(), exemple(QStringLiteral("Vardolin") + long_));
    // The example goes on over further lines, inside the dialog.
    EXPECT_GT(d->lblErrPrefixeTableauHTML->height(), 3 * uneLigne);
    EXPECT_LE(d->lblErrPrefixeTableauHTML->width(), d->width());
    for (QWidget* bouton : {static_cast<QWidget*>(d->cmdOK), static_cast<QWidget*>(d->cmdAnnuler)}) {
        const QRect ici(bouton->mapTo(d.get(), QPoint(0, 0)), bouton->size());
        EXPECT_TRUE(d->rect().contains(ici)) << bouton->objectName().toStdString();
        EXPECT_TRUE(bouton->isVisible());
    }
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML-long-prefix"));

    // Back to a short prefix: still the same size.
    d->txtPrefixeTableauHTML->selectAll();
    QTest::keyClicks(d->txtPrefixeTableauHTML, QStringLiteral("Docs"));
    QApplication::processEvents();
    EXPECT_EQ(d->size(), avant);
    // A short prefix brings the label back to the height of one line.
    EXPECT_EQ(d->lblErrPrefixeTableauHTML->height(), uneLigne);
}

// On a screen of 640 by 480 the dialog, frame included, fits; its settings
// scroll and OK and Cancel stay in sight.
TEST_F(OptionsHTMLTest, FitsASmallScreen)
{
    // Built without Form_Load and with the screen size replaced by 640 by 480.
    auto d = std::make_unique<frmOptionsHTML>(options, ini);
    d->placeEcran = [] { return QSize(640, 480); };
    fenetres::montrer(*d);
    // The 16 and 48 pixels allow for the window frame, which must fit too.
    EXPECT_LE(d->width() + 16, 640);
    EXPECT_LE(d->height() + 48, 480);
    const QRect ok(d->cmdOK->mapTo(d.get(), QPoint(0, 0)), d->cmdOK->size());
    EXPECT_TRUE(d->rect().contains(ok));
    // The header and footer stand one above the other: nothing is cut at the right.
    EXPECT_EQ(d->defilement->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(d->defilement->verticalScrollBar()->maximum(), 0);
    fenetres::capturer(*d, QStringLiteral("frmOptionsHTML-640x480"));
}
