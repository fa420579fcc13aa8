/*
 * Tests the main window's menus and buttons over a started window from the FenetreDemarreeTest
 * fixture: the switches, the lines-per-cell choice, the highlight colour, help, the dialog
 * launchers and the tools items. The Interrupteur table ties each switch to its menu item, its
 * configuration option and its key through pointers to members, so one loop checks the mark, the
 * option and the stored key together. relu reports whether an action listed the folder again. The
 * scripted boxes and the recording shell let the tests read what was asked, said or opened. Tests
 * that restart the window reset f and call demarrer again; tests that loop over cases call SetUp
 * again first.
 */
#include "config/configuration_files.h"
#include "config/textes_interface.h"
#include "mainwindow/menus_principal.h"
#include "fakes/scripted_interaction.h"
#include "platform/program_folder.h"

#include "fenetre_demarree.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

const QString kConfiguration = QStringLiteral("Configuration");

// A started main window over a temporary program folder, with scripted
// answers and a recording shell.
class MenusTest : public FenetreDemarreeTest {
protected:
    // Reads the key from the file the window uses now, so it follows any change a test makes to
    // FichierINI.
    QString cle(const QString& nom) const
    {
        return LireINI(kConfiguration, nom, f->configuration.fichiers.FichierINI);
    }

    // Adds n rows named fichier0.txt, fichier1.txt and so on, each with its index as row data.
    void ajouterLignes(int n)
    {
        for (int i = 0; i < n; ++i)
            f->gridFiles->AddItem({QStringLiteral("fichier%1.txt").arg(i)}, i);
    }
};

// item and variable are pointers to members, read through (*f).*item and options.*variable, so one
// table serves every switch.
struct Interrupteur {
    const char* nom;
    QAction* frmVardolinDocsOffice::*item;
    bool OptionsConfiguration::*variable;
    const char* cle;
    bool relit; // the further effect: the folder is listed again
};

// relit is true only for the highlight switch, the one whose change lists the folder again.
const Interrupteur kInterrupteurs[] = {
    {"NTFS cache", &frmVardolinDocsOffice::mnuNTFSCache, &OptionsConfiguration::UtiliserCacheNTFS,
     "UseNTFSCache", false},
    {"highlight", &frmVardolinDocsOffice::mnuSurligner, &OptionsConfiguration::Surligner, "Surligner", true},
    // Without a user-defined column only the key changes.
    {"user-defined highlight", &frmVardolinDocsOffice::mnuSurlignerProprietesPersonnelles,
     &OptionsConfiguration::SurlignerProprietesPersonnelles, "SurlignerProprietesPersonnelles", false},
    {"tooltips", &frmVardolinDocsOffice::mnuToolTips, &OptionsConfiguration::ToolTips, "ToolTips", false},
    {"popup metadata", &frmVardolinDocsOffice::mnuContextuel, &OptionsConfiguration::Contextuel, "Contextuel",
     false},
    {"horizontal bar", &frmVardolinDocsOffice::mnuHorizontale, &OptionsConfiguration::BarreHorizontale,
     "BarreHorizontale", false},
    {"local time", &frmVardolinDocsOffice::mnuLocalTime, &OptionsConfiguration::HeureLocale, "LocalTime", false},
};

} // namespace

// Each switch is clicked twice: the first click flips the mark, the option and the key, and the
// second restores them, so the loop leaves the configuration as it found it. For example, a switch
// checked at start goes to unchecked with key "0", then back to checked with key "1".
TEST_F(MenusTest, EverySwitchFlipsItsMarkVariableAndKeyAtOnce)
{
    const auto& interrupteurs = kInterrupteurs;
    demarrer();
    for (const Interrupteur& i : interrupteurs) {
        SCOPED_TRACE(i.nom);
        QAction* item = (*f).*(i.item);
        ASSERT_TRUE(item->isEnabled());
        const bool avant = item->isChecked();
        EXPECT_EQ(f->configuration.options.*(i.variable), avant);
        for (int clic = 1; clic <= 2; ++clic) {
            EXPECT_EQ(relu([item] { item->trigger(); }), i.relit);
            const bool attendu = clic == 1 ? !avant : avant;
            EXPECT_EQ(item->isChecked(), attendu);
            EXPECT_EQ(f->configuration.options.*(i.variable), attendu);
            EXPECT_EQ(cle(QString::fromLatin1(i.cle)), attendu ? u"1" : u"0");
        }
    }
    // Each key went to the file at once: a fresh read sees the last state.
    const OptionsConfiguration relues = lireOptionsConfiguration(f->configuration.fichiers.FichierINI, true, QString());
    for (const Interrupteur& i : interrupteurs)
        EXPECT_EQ(relues.*(i.variable), f->configuration.options.*(i.variable)) << i.nom;
}

// Each switch of the menu is one entry of the window's table: the window makes
// its item checkable and captions it, and every loaded configuration shows its
// setting on it, whichever way the file has it.
TEST_F(MenusTest, EverySwitchShowsTheSettingOfTheLoadedConfiguration)
{
    // Every key the other way from its default.
    const OptionsConfiguration defaut;
    // Writes every key opposite to its default, so the menu can show the expected mark only by
    // reading the file.
    for (const Interrupteur& i : kInterrupteurs)
        ecrire(kConfiguration, QString::fromLatin1(i.cle), defaut.*(i.variable) ? QStringLiteral("0") : QStringLiteral("1"));
    demarrer();
    // The window's table must have as many entries as kInterrupteurs, so a switch added to only
    // one of them fails here.
    ASSERT_EQ(interrupteursMenu().size(), std::size(kInterrupteurs));
    for (const Interrupteur& i : kInterrupteurs) {
        SCOPED_TRACE(i.nom);
        QAction* item = (*f).*(i.item);
        // Finds the window's entry for this switch by the QAction it points at, then checks that
        // the entry's key name and caption are the ones the item shows.
        const auto entree = std::find_if(interrupteursMenu().begin(), interrupteursMenu().end(),
                                         [&](const InterrupteurMenu& e) { return (*f).*(e.item) == item; });
        ASSERT_NE(entree, interrupteursMenu().end());
        EXPECT_EQ(QString::fromUtf16(entree->cle->nom), QString::fromLatin1(i.cle));
        EXPECT_TRUE(item->isCheckable());
        EXPECT_FALSE(item->text().isEmpty());
        EXPECT_EQ(item->text(), TexteMain(entree->legende));
        EXPECT_EQ(item->isChecked(), !(defaut.*(i.variable)));
    }
    // Every key back to its default, the configuration loaded again.
    for (const Interrupteur& i : kInterrupteurs)
        ecrire(kConfiguration, QString::fromLatin1(i.cle), defaut.*(i.variable) ? QStringLiteral("1") : QStringLiteral("0"));
    // Loading the configuration again on the same window must bring every mark and option back to
    // its default, not only a fresh start.
    f->chargerConfiguration();
    for (const Interrupteur& i : kInterrupteurs) {
        EXPECT_EQ(((*f).*(i.item))->isChecked(), defaut.*(i.variable)) << i.nom;
        EXPECT_EQ(f->configuration.options.*(i.variable), defaut.*(i.variable)) << i.nom;
    }
}

// A switch whose key cannot be stored still acts for this session, and the
// failure is said once, naming the file.
TEST_F(MenusTest, ASwitchWhoseKeyCannotBeStoredActsAndSaysSo)
{
    demarrer();
    // A folder where the configuration file should be: no write can succeed.
    const QString pasUnFichier = dossier.file(QStringLiteral("Folder.ini"));
    ASSERT_TRUE(QDir().mkpath(pasUnFichier));
    f->configuration.fichiers.FichierINI = pasUnFichier;
    // Earlier calls are cleared, so the count below sees only this switch's message.
    boites.calls.clear();
    const bool avant = f->mnuLocalTime->isChecked();
    f->mnuLocalTime->trigger();
    EXPECT_NE(f->mnuLocalTime->isChecked(), avant);
    EXPECT_NE(f->configuration.options.HeureLocale, avant);
    // Events are processed before counting, so a message shown later from the event loop is
    // counted too.
    QCoreApplication::processEvents();
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_EQ(boites.messages().first(),
              testsupport::failedWriteMessage(pasUnFichier, QStringLiteral("A folder has this name")));
    // Switched back: it acts again and is not told twice.
    f->mnuLocalTime->trigger();
    EXPECT_EQ(f->mnuLocalTime->isChecked(), avant);
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 1);
}

// Switched off from its menu, the grid's tooltip goes at once and no longer
// follows the mouse over a cell too narrow for its text; switched on again, it
// does.
TEST_F(MenusTest, TooltipSwitchHidesTheTooltipAndStopsItFollowingTheMouse)
{
    demarrer();
    FlexGrid& grille = *f->gridFiles;
    // Two hundred w's make the text much wider than the cell, so the tooltip carries the full text
    // while it is on.
    const QString longue = QStringLiteral("a long comment ") + QString(200, u'w');
    grille.AddItem({longue}, 0);
    grille.setColWidth(0, 1500);
    const QRect cellule = grille.visualRect(grille.gridModel()->index(grille.gridModel()->rowCount() - 1, 0));
    ASSERT_TRUE(cellule.isValid());
    // Sends a mouse move 4 pixels inside the cell's left edge, at its vertical centre, and returns
    // the tooltip text the grid then holds.
    const auto survoler = [&grille, at = QPoint(cellule.left() + 4, cellule.center().y())] {
        QMouseEvent deplacement(QEvent::MouseMove, at, grille.viewport()->mapToGlobal(at), Qt::NoButton,
                                Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grille.viewport(), &deplacement);
        return grille.ToolTipText();
    };
    ASSERT_TRUE(f->mnuToolTips->isChecked());
    ASSERT_EQ(survoler(), longue);

    f->mnuToolTips->trigger();
    EXPECT_FALSE(f->mnuToolTips->isChecked());
    // Checked before any mouse move, so the tooltip must go at the switch itself.
    EXPECT_EQ(grille.ToolTipText(), QString());
    EXPECT_EQ(survoler(), QString());

    f->mnuToolTips->trigger();
    EXPECT_TRUE(f->mnuToolTips->isChecked());
    EXPECT_EQ(survoler(), longue);
}

TEST_F(MenusTest, HorizontalSwitchShowsAndHidesTheBar)
{
    demarrer();
    ASSERT_FALSE(f->mnuHorizontale->isChecked());
    // Turned on, neither bar policy is always-off; turned off again, the horizontal one is
    // always-off and the vertical one is left alone.
    f->mnuHorizontale->trigger();
    EXPECT_NE(f->gridFiles->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(f->gridFiles->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    f->mnuHorizontale->trigger();
    EXPECT_EQ(f->gridFiles->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_NE(f->gridFiles->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The two double-click items share one key: DoubleClicProprietes is 1 for properties and 0 for
// open.
TEST_F(MenusTest, DoubleClickChoiceKeepsOneMark)
{
    demarrer();
    f->mnuDoubleClicPropriete->trigger();
    EXPECT_TRUE(f->mnuDoubleClicPropriete->isChecked());
    EXPECT_FALSE(f->mnuDoubleClicOuvrir->isChecked());
    EXPECT_TRUE(f->configuration.options.DoubleClicProprietes);
    EXPECT_EQ(cle(QStringLiteral("DoubleClicProprietes")), u"1");
    // Clicking the checked item again leaves it checked.
    f->mnuDoubleClicPropriete->trigger();
    EXPECT_TRUE(f->mnuDoubleClicPropriete->isChecked());

    f->mnuDoubleClicOuvrir->trigger();
    EXPECT_TRUE(f->mnuDoubleClicOuvrir->isChecked());
    EXPECT_FALSE(f->mnuDoubleClicPropriete->isChecked());
    EXPECT_FALSE(f->configuration.options.DoubleClicProprietes);
    EXPECT_EQ(cle(QStringLiteral("DoubleClicProprietes")), u"0");
}

TEST_F(MenusTest, LinesPerCellFourThenTwoLeavesOnlyTwo)
{
    demarrer();
    ajouterLignes(2);
    // The header row's height is the one-line unit: with 2 lines, each data row must be twice it.
    const int entete = f->gridFiles->RowHeight(0);
    ASSERT_GT(entete, 0);

    // Choosing 4 and then 2 must leave only item 2 checked among items 1 to 5.
    f->mnuLigne[4]->trigger();
    f->mnuLigne[2]->trigger();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(f->mnuLigne[std::size_t(i)]->isChecked(), i == 2) << i;
    for (int r = 1; r < f->gridFiles->Rows(); ++r)
        EXPECT_EQ(f->gridFiles->RowHeight(r), 2 * entete) << r;
    EXPECT_TRUE(f->gridFiles->wordWrap());
    EXPECT_EQ(f->configuration.options.LignesTexte, 2);
    EXPECT_EQ(cle(QStringLiteral("LignesTexte")), u"2");
    // Changing the number of lines does not list the folder again.
    EXPECT_FALSE(relu([this] { f->mnuLigne[3]->trigger(); }));

    // Back to one line, word wrap goes off and the rows return to the header's height.
    f->mnuLigne[1]->trigger();
    EXPECT_FALSE(f->gridFiles->wordWrap());
    EXPECT_EQ(f->gridFiles->RowHeight(1), entete);
    EXPECT_TRUE(f->mnuLigne[1]->isChecked());
    EXPECT_FALSE(f->mnuLigne[2]->isChecked());
}

// One line in the cells or three: the rows are as high after a refresh, and
// after a restart, as the lines menu made them.
TEST_F(MenusTest, LinesPerCellGiveOneRowHeightFromTheMenuAfterARefreshAndAfterARestart)
{
    // For 1 and 3 lines, the height set from the menu must survive a refresh, and a restart
    // followed by a refresh. With a header 20 high, for example, 3 lines give rows 60 high both
    // times.
    for (int lignes : {1, 3}) {
        SCOPED_TRACE(lignes);
        demarrer();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        ASSERT_GE(f->gridFiles->Rows(), 2);
        f->mnuLigne[std::size_t(lignes)]->trigger();
        const int hauteur = f->gridFiles->RowHeight(1);
        EXPECT_EQ(hauteur, lignes * f->gridFiles->RowHeight(0));
        ASSERT_TRUE(relu([this] { QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton); }));
        for (int r = 1; r < f->gridFiles->Rows(); ++r)
            EXPECT_EQ(f->gridFiles->RowHeight(r), hauteur) << "after a refresh, row " << r;
        // Destroying the window and starting again makes the new window take the lines setting
        // from the stored configuration.
        f.reset();
        demarrer();
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        ASSERT_TRUE(relu([this] { QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton); }));
        EXPECT_TRUE(f->mnuLigne[std::size_t(lignes)]->isChecked());
        for (int r = 1; r < f->gridFiles->Rows(); ++r)
            EXPECT_EQ(f->gridFiles->RowHeight(r), hauteur) << "after a restart, row " << r;
        f.reset();
    }
}

// The keyboard focus is where it was before a scan: the scan's wait state
// disables the folder list that has it for a while, and gives it back.
TEST_F(MenusTest, AScanGivesTheKeyboardFocusBack)
{
    demarrer();
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // For the folder list and then the grid: F5 while it has the focus lists the folder again, and
    // the focus must come back to that same widget.
    for (QWidget* controle : std::initializer_list<QWidget*>{f->Chemins, f->gridFiles}) {
        SCOPED_TRACE(controle->objectName().toStdString());
        controle->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), controle);
        EXPECT_TRUE(relu([&] { QTest::keyClick(controle, Qt::Key_F5); }));
        QApplication::processEvents();
        // On failure, names the widget that has the focus, or "none".
        EXPECT_EQ(QApplication::focusWidget(), controle)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

TEST_F(MenusTest, LinesPerCellOnAnEmptyGridOnlyStoresTheChoice)
{
    demarrer();
    // With only the header row left there is nothing to resize, so only the key and the mark
    // change.
    f->gridFiles->setRows(1);
    f->mnuLigne[3]->trigger();
    EXPECT_EQ(f->gridFiles->Rows(), 1);
    EXPECT_EQ(cle(QStringLiteral("LignesTexte")), u"3");
    EXPECT_TRUE(f->mnuLigne[3]->isChecked());
}

TEST_F(MenusTest, HighlightColourTable)
{
    struct Cas {
        const char* nom;
        std::optional<qint32> reponse;
        bool change;
    };
    // The colour every case starts from, and the one the colour request must be given; only the
    // scripted answer differs from case to case.
    const qint32 depart = qint32(0x8000000D);
    const Cas cas[] = {
        {"cancelled", std::nullopt, false},
        {"same colour", depart, false},
        {"new colour", 0x0000FF, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The fixture's SetUp runs again for each case, and f is reset at the end of each.
        SetUp();
        demarrer();
        boites.calls.clear();
        // A single scripted answer for the single colour request; nullopt is the cancelled case.
        boites.colours = {c.reponse};
        const bool relecture = relu([this] { f->mnuCouleurSurlignage->trigger(); });
        const auto appels = boites.callsOf(ScriptedInteraction::Kind::Colour);
        ASSERT_EQ(appels.size(), 1);
        EXPECT_EQ(appels[0].colour, depart);
        EXPECT_EQ(f->configuration.options.CouleurSurlignage, c.change ? 0x0000FF : depart);
        // 0x0000FF is stored as the decimal "255"; a cancelled or unchanged choice writes no key,
        // so the read gives an empty string.
        EXPECT_EQ(cle(QStringLiteral("CouleurSurlignage")), c.change ? QStringLiteral("255") : QString());
        EXPECT_EQ(relecture, c.change);
        f.reset();
    }
}

TEST_F(MenusTest, HighlightChangesKeepColumnWidthsOfTheSameColumns)
{
    // A user-defined column named Client, switched on, which becomes the grid's last column.
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("textPerso0"), QStringLiteral("Client"));
    ecrire(QStringLiteral("Personnelles"), QStringLiteral("chkPerso0"), QStringLiteral("1"));
    demarrer();
    ASSERT_TRUE(f->proprietes.definition.AfficherPersonnelles);
    const int colonnes = f->gridFiles->Cols();
    ASSERT_GE(colonnes, 2);
    QList<int> largeurs;
    for (int c = 0; c < colonnes; ++c) {
        // Distinct widths of 700, 850, 1000 and so on, so any column that the rebuild resized or
        // moved would show.
        largeurs << 700 + 150 * c;
        f->gridFiles->setColWidth(c, largeurs.last());
    }
    const int perso = colonnes - 1;
    ASSERT_EQ(f->gridFiles->TextMatrix(0, perso).trimmed(), u"Client");

    // The switch rebuilds the columns: the header loses the highlight colour.
    ASSERT_TRUE(f->mnuSurlignerProprietesPersonnelles->isChecked());
    const QColor avant = f->gridFiles->CellForeColor(0, perso);
    // The rebuild changes the header's colour but must keep every column width.
    EXPECT_TRUE(relu([this] { f->mnuSurlignerProprietesPersonnelles->trigger(); }));
    EXPECT_NE(f->gridFiles->CellForeColor(0, perso), avant);
    for (int c = 0; c < colonnes; ++c)
        EXPECT_EQ(f->gridFiles->ColWidth(c), largeurs[c]) << c;

    // The switch is turned back on first, so the header takes the new colour 0x00FF00, read back
    // as QColor(0, 255, 0).
    boites.colours = {0x00FF00};
    f->mnuSurlignerProprietesPersonnelles->trigger();
    EXPECT_TRUE(relu([this] { f->mnuCouleurSurlignage->trigger(); }));
    EXPECT_EQ(f->gridFiles->CellForeColor(0, perso), QColor(0, 255, 0));
    for (int c = 0; c < colonnes; ++c)
        EXPECT_EQ(f->gridFiles->ColWidth(c), largeurs[c]) << c;
}

TEST_F(MenusTest, HelpOpensThePageOfTheLanguageOrSaysWhereItIsMissing)
{
    demarrer();
    // The page as looked for in the program folder's Language folder.
    const QString page = joinPath(dossier.path(), QStringLiteral("Language/VardolinHelpEN.htm"));

    // Missing everywhere: the message names the page in each folder it was looked
    // for in, the program folder's first.
    f->mnuAide->trigger();
    ASSERT_EQ(boites.messages().size(), 1);
    QStringList vus;
    // One path per language folder, in the order languageFolders gives; the program folder's path
    // comes first, which the next check confirms.
    for (const QString& langue : languageFolders())
        vus << joinPath(langue, QStringLiteral("VardolinHelpEN.htm"));
    ASSERT_GE(vus.size(), 2);
    EXPECT_EQ(vus.first(), page);
    // Main text 71, then one path on each line.
    EXPECT_EQ(boites.messages()[0], TexteMain(71) + u'\n' + vus.join(u'\n'));
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Information);
    EXPECT_TRUE(shell.opened.isEmpty());

    ASSERT_TRUE(testsupport::writeFile(page, "<html></html>"));
    f->mnuAide->trigger();
    EXPECT_EQ(shell.opened, QStringList{page});

    // A language that names its own page.
    const QString autre = joinPath(dossier.path(), QStringLiteral("Language/AideFR.htm"));
    ASSERT_TRUE(testsupport::writeFile(autre, "<html></html>"));
    // Main key 72 names the help page; here it is set in memory, not in a file.
    TextesLangue().definir(TableTextes::Main, 72, QStringLiteral("AideFR.htm"));
    f->mnuAide->trigger();
    EXPECT_EQ(shell.opened.last(), autre);
}

TEST_F(MenusTest, HelpPageNamedOutsideTheLanguageFolderIsNotOpened)
{
    demarrer();
    ASSERT_TRUE(testsupport::writeFile(dossier.file(QStringLiteral("dehors.htm")), "<html></html>"));
    // Three names leading outside the language folder: a relative climb, an absolute path and the
    // parent itself. Each must open nothing and give one message.
    for (const char* nom : {"../dehors.htm", "/etc/hostname", ".."}) {
        SCOPED_TRACE(nom);
        boites.calls.clear();
        TextesLangue().definir(TableTextes::Main, 72, QString::fromLatin1(nom));
        // Calls the click handler directly rather than through the menu item.
        mnuAide_Click(*f);
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_EQ(boites.messages().size(), 1);
    }
}

TEST_F(MenusTest, DialogItemsStayDisabledUntilTheirDialogExists)
{
    demarrer();
    // Items whose dialogs the window does not yet have must all be disabled, while help and
    // refresh stay enabled.
    for (QAction* a : {f->mnuChoixFichierINI, f->mnuListeProprietes, f->mnuSelectExtensions,
                       f->mnuModifierProprietes, f->mnuExportXML, f->mnuColonnes, f->mnuConfigurationHTML,
                       f->mnuHypertext, f->mnuActionsWord, f->mnuActionsEditListeTableaux,
                       f->mnuActionsListeTableaux})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(f->cmdConfiguration->isEnabled());
    EXPECT_FALSE(f->cmdXML->isEnabled());
    EXPECT_TRUE(f->mnuAide->isEnabled());
    EXPECT_TRUE(f->mnuActionsActualiser->isEnabled());
}

// Each launcher stands in for its dialog and sets its flag to reponse; the folder must be listed
// again only when that flag is true.
TEST_F(MenusTest, LaunchersRefreshOnTheConfirmedFlagsOnly)
{
    struct Cas {
        const char* nom;
        bool confirme;
    };
    bool reponse = false;
    int ouvertures = 0;
    lanceurs.frmConfigListeProprietes = [&](ContexteFenetre& c) {
        ++ouvertures;
        c.dialogues.ListeProprietesValidee = reponse;
    };
    lanceurs.frmSelectExtensions = [&](ContexteFenetre& c) {
        ++ouvertures;
        // The flag must be false when the launcher starts, so a confirmation from the previous
        // round does not carry over.
        EXPECT_FALSE(c.dialogues.ExtensionsValidees);
        // Changing the selection here lets the label change only if the extensions dialog is
        // confirmed.
        f->configuration.options.InclureTout = false;
        f->configuration.options.InclurePDF = true;
        c.dialogues.ExtensionsValidees = reponse;
    };
    lanceurs.frmModifierProprietes = [&](ContexteFenetre& c) {
        ++ouvertures;
        EXPECT_FALSE(c.dialogues.ProprietesModifiees);
        c.dialogues.ProprietesModifiees = reponse;
    };
    demarrer();
    for (QAction* item : {f->mnuListeProprietes, f->mnuSelectExtensions, f->mnuModifierProprietes}) {
        for (const bool confirme : {false, true}) {
            SCOPED_TRACE(item->objectName().toStdString() + (confirme ? " confirmed" : " cancelled"));
            reponse = confirme;
            const QString selection = f->lblSelect->text();
            const int ouverturesAvant = ouvertures;
            ASSERT_TRUE(item->isEnabled());
            EXPECT_EQ(relu([item] { item->trigger(); }), confirme);
            EXPECT_EQ(ouvertures, ouverturesAvant + 1);
            if (item == f->mnuSelectExtensions) {
                EXPECT_EQ(f->lblSelect->text() != selection, confirme);
            }
            // Restores the selection and its label, so the next round compares against the same
            // text.
            f->configuration.options.InclureTout = true;
            f->configuration.options.InclurePDF = false;
            f->afficherSelection();
        }
    }
}

TEST_F(MenusTest, F6WithMassUpdateDisabledOpensNothing)
{
    // With setting 0, the F6 key and the handler each open the dialog, for 2 openings; with
    // setting 1, neither opens it.
    for (const int reglage : {0, 1}) {
        SCOPED_TRACE(reglage);
        SetUp();
        int ouvertures = 0;
        lanceurs.frmModifierProprietes = [&](ContexteFenetre&) { ++ouvertures; };
        // The setting is written to ChoixConfiguration.ini, not to the configuration file the
        // window reads its options from.
        ASSERT_TRUE(EcrireINI(kConfiguration, QStringLiteral("DisableMassUpdate"), QString::number(reglage),
                              dossier.file(QStringLiteral("ChoixConfiguration.ini"))));
        demarrer();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QTest::keyClick(f->gridFiles, Qt::Key_F6);
        mnuModifierProprietes_Click(*f);
        EXPECT_EQ(ouvertures, reglage == 1 ? 0 : 2);
        f.reset();
    }
}

TEST_F(MenusTest, ConfigurationChooserGoesToTheConfigurationFolder)
{
    int choix = 0;
    lanceurs.frmChoixFichierINI = [&](ContexteFenetre&) { ++choix; };
    demarrer();
    // Two folders whose names differ only in case are two folders.
    const QString autre = dossier.file(QStringLiteral("Liste"));
    ASSERT_TRUE(testsupport::writeFile(autre + QStringLiteral("/b.txt"), "b"));
    ASSERT_TRUE(testsupport::writeFile(autre + QStringLiteral("/c.txt"), "c"));

    // Shows the other folder; the step after a configuration choice must list it again, with its 2
    // files and no message.
    f->parcours->afficherDossier(autre);
    apresChoixConfiguration(*f);
    EXPECT_EQ(f->Chemins->path(), autre);
    EXPECT_EQ(f->lblNbFichiers->text(), QStringLiteral("2 files"));
    EXPECT_TRUE(boites.messages().isEmpty());

    // The folder already shown is listed again, from the button and the menu item.
    ASSERT_TRUE(f->cmdConfiguration->isEnabled());
    EXPECT_TRUE(relu([this] { f->cmdConfiguration->click(); }));
    EXPECT_TRUE(relu([this] { f->mnuChoixFichierINI->trigger(); }));
    EXPECT_EQ(choix, 2);
    EXPECT_TRUE(boites.messages().isEmpty());

    // A folder that is not there, and an empty path: each gives one message made of text 63 and
    // the path, while the count and the listed folder stay as they were.
    for (const QString& manquant : {dossier.file(QStringLiteral("parti")), QString()}) {
        SCOPED_TRACE(manquant.toStdString());
        boites.calls.clear();
        f->parcours->afficherDossier(manquant);
        const QString compte = f->lblNbFichiers->text();
        apresChoixConfiguration(*f);
        ASSERT_EQ(boites.messages().size(), 1);
        EXPECT_EQ(boites.messages()[0], TexteMain(63) + u'\n' + manquant);
        EXPECT_EQ(f->lblNbFichiers->text(), compte);
        EXPECT_EQ(f->Chemins->path(), autre);
    }
}

TEST_F(MenusTest, ToolsItemsForwardToTheFileActionsAndRefresh)
{
    demarrer();
    EXPECT_TRUE(relu([this] { f->mnuActionsActualiser->trigger(); }));
    // Rows as the scan lists them: the displayed name, the short name by RowData.
    f->parcours->lstDocuments = QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    // Only the header row is kept, so the two rows added next are rows 1 and 2.
    f->gridFiles->setRows(1);
    f->gridFiles->AddItem({QStringLiteral("a.txt")}, 0);
    f->gridFiles->AddItem({QStringLiteral("b.txt")}, 1);
    // With row 2 current and the selection starting at row 1, both rows are selected, so Open
    // opens both. After RowSel 2 only row 2 is selected, so Properties and Notepad get b.txt
    // alone.
    f->gridFiles->setRow(2);
    f->gridFiles->setRowSel(1);

    QStringList chemins;
    for (int r = 1; r <= 2; ++r)
        chemins << joinPath(liste, f->gridFiles->TextMatrix(r, 0));
    f->mnuActionsOuvrir->trigger();
    EXPECT_EQ(shell.opened, chemins);
    f->gridFiles->setRowSel(2);
    f->mnuActionsProprietes->trigger();
    EXPECT_EQ(shell.properties, QStringList{chemins[1]});
    f->mnuActionsOuvrirNotepad->trigger();
    EXPECT_EQ(shell.edited, QStringList{chemins[1]});
}
