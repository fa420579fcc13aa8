/*
 * Drives the XML export dialog frmExportXML through real clicks and key presses over a temporary
 * program folder, then checks what it shows, what it stores in the settings file's XML section and
 * which files it writes or moves. The ExportDialog fixture builds that folder in SetUp: a settings
 * file, a repository "xml" and a twelve-file tree to analyse. It installs ScriptedInteraction, so
 * message boxes and folder pickers are recorded and answered from queued answers, and
 * RecordingShell, so opened or edited files are only noted. ouvrir must run before a test touches
 * f; it gives the dialog a fixed clock and a hook called during a run, so a test can act while a
 * build is in progress. Build results are also compared with the batch mode's, and stylesheet
 * displays with their result files.
 */
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "xmlexport/dialogs/frm_export_xml.h"

#include "batch/mode_batch.h"
#include "config/cles_reglages.h"
#include "config/ini_access.h"
#include "config/options_xml.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "fakes/stylesheets_hostiles.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/widgets/folder_list.h"
#include "xmlexport/dialogs/lien_label.h"
#include "xmlexport/variables_export_xml.h"
#include "xmlexport/vue_xsl.h"

#include "boites_modales.h"
#include "corbeille_temporaire.h"
#include "test_support.h"

#include <QScrollBar>
#include <QScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::filesUnder;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Section name for every key that ecrire writes and cle reads.
const QString kXML = QStringLiteral("XML");
using Kind = ScriptedInteraction::Kind;

// A small well-formed document with the export's root element, for tests that only need an XML
// file to list, display or transform.
const QByteArray kDocument = "<?xml version=\"1.0\"?>\n<involume><dir><name>Root</name></dir></involume>\n";

// The parts land in three places. avant goes between the XML declaration and the root element,
// where result-extension comments are placed; dedans goes inside the root before xsl:output; corps
// is the template's whole text output. For example, feuille({}) turns any document into "ok".
QByteArray feuille(const QByteArray& avant, const QByteArray& dedans = {}, const QByteArray& corps = "ok")
{
    return "<?xml version=\"1.0\"?>\n" + avant +
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" + dedans +
           "<xsl:output method=\"text\"/>\n<xsl:template match=\"/\">" + corps +
           "</xsl:template>\n</xsl:stylesheet>\n";
}

// The dialog over a temporary program folder: the repository "xml" beside
// the configuration, a small tree to analyse, scripted answers and a
// recording shell; the trash is a temporary one.
class ExportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English texts make the captions compared below plain English strings;
        // NameFromLanguageTexts changes one text and reloads them at its end.
        TextesLangue().chargerAnglais();
        // The settings path is set before anything reads it, and ini() returns this field, so a
        // test that reassigns FichierINI later redirects both the dialog's writes and cle's reads.
        configuration.fichiers.FichierINI = programme.file(QStringLiteral("Vardolin.ini"));
        repo = programme.file(QStringLiteral("xml"));
        arbreAnalyse = programme.file(QStringLiteral("docs"));
        ASSERT_TRUE(QDir().mkpath(repo));
        // i % 3 spreads the files over d0, d1 and d2, four in each. With the root that makes 4
        // folders and 12 files, the counts Build is checked against; d1 alone holds the 4 files
        // FolderListChange expects.
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(writeFile(arbreAnalyse + QStringLiteral("/d%1/f%2.txt").arg(i % 3).arg(i), "x"));
        // Stored as the folder to analyse, so the folder list opens on the tree.
        ecrire(QStringLiteral("DirectoryXML"), arbreAnalyse);
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the dialog closes while the
        // scripted interaction, the shell and the temporary folders are still in place.
        f.reset();
    }

    // ASSERT inside this void helper ends only the helper; the calling test records the failure
    // and carries on.
    void ecrire(const QString& cle, const QString& valeur) { ASSERT_TRUE(EcrireINI(kXML, cle, valeur, ini())); }
    // Reads from whatever file ini() names at call time; a key never written reads as empty, which
    // BlankPrefix relies on.
    QString cle(const QString& nom) const { return LireINI(kXML, nom, ini()); }
    QString ini() const { return configuration.fichiers.FichierINI; }

    // Opens the dialog, on a screen of the given size when one is given.
    void ouvrir(QSize ecran = {})
    {
        EnvironnementExportXML env;
        // A fixed clock makes the date-suffixed name example and the batch comparison predictable.
        env.maintenant = [] { return QDateTime(QDate(2004, 3, 5), QTime(9, 5)); };
        // The lambda looks up aLaCession each time it is called, so a test can set the action
        // after the dialog exists. It does nothing while none is set.
        env.apresCession = [this] {
            if (aLaCession)
                aLaCession();
        };
        // No parent: the dialog is a top-level window sharing the fixture's configuration and
        // variables.
        f = std::make_unique<frmExportXML>(configuration, variables, nullptr, env);
        // The default QSize() is invalid, so the dialog's own screen lookup stays unless a test
        // passes a size.
        if (ecran.isValid())
            f->placeEcran = [ecran] { return ecran; };
        f->show();
        // Lets the layout and paint events of show happen before tests read geometry or
        // visibility.
        QApplication::processEvents();
        ASSERT_TRUE(f->isVisible());
    }

    void cliquer(QWidget* w)
    {
        // A disabled widget takes no mouse click, so the assertion names the widget at once
        // instead of letting a later check fail for an unclear reason.
        ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        // A check box reacts on its box and caption, at its left.
        const QPoint at = qobject_cast<QCheckBox*>(w) ? QPoint(8, w->height() / 2) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Moves a drop-down list to an entry with the arrow keys.
    void choisir(QComboBox* liste, const QString& texte)
    {
        // findText returns -1 when the entry is absent, which the next assertion reports with the
        // text sought.
        const int cible = liste->findText(texte, Qt::MatchExactly);
        ASSERT_GE(cible, 0) << texte.toStdString();
        // The arrow keys change the entry by key events, as a user would, rather than through
        // setCurrentIndex.
        liste->setFocus();
        while (liste->currentIndex() < cible)
            QTest::keyClick(liste, Qt::Key_Down);
        while (liste->currentIndex() > cible)
            QTest::keyClick(liste, Qt::Key_Up);
        // Fails if the keys stop moving the list before reaching the entry.
        ASSERT_EQ(liste->currentText(), texte);
    }

    // With VARDOLIN_SCREENSHOT_DIR set, the dialog as it shows now, to a PNG.
    void capture(const QString& nom)
    {
        // Without the variable nothing is written, so ordinary runs leave no images.
        const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
        if (!dossier.isEmpty())
            f->grab().save(dossier + u'/' + nom + QStringLiteral(".png"));
    }

    // Only message boxes; folder pickers are recorded under another kind and are left out.
    QList<ScriptedInteraction::Call> boites() const { return interactions.callsOf(Kind::MessageBox); }

    // Runs a gesture with the program's real, modal message boxes: each box
    // that opens is noted (its text) and closed with Escape.
    static QStringList avecVraiesBoites(const std::function<void()>& geste)
    {
        BoitesModales vraies;
        // The boxes opened during the gesture are returned together after it, so a test compares
        // the whole sequence, including its length.
        geste();
        return vraies.textes();
    }

    testsupport::ScopedProgramFolder programme;
    // Removal moves files here; RemoveLink looks under its fichiers() and informations() folders.
    testsupport::CorbeilleTemporaire corbeille;
    // The configuration the dialog reads and stores, and what it keeps
    // between openings, as the main window would give them.
    EtatConfiguration configuration;
    // Filled by the dialog: DossierAnalyseXML, NomFichierXML and SystemeFichiers are read back by
    // tests.
    VariablesExportXML variables;
    ScriptedInteraction interactions;
    // Declared after interactions, so members are destroyed in reverse order: the scripted object
    // is uninstalled before it goes away.
    ScopedInteraction interactionInstallee{interactions};
    RecordingShell shell;
    // Same order for the shell: uninstalled before the RecordingShell is destroyed.
    ScopedDesktopShell shellInstalle{shell};
    // Null until ouvrir; reset closes the dialog before a reopening.
    std::unique_ptr<frmExportXML> f;
    // Empty unless a test wants to act during a run.
    std::function<void()> aLaCession;
    QString repo, arbreAnalyse;
};

TEST_F(ExportDialog, OpeningShowsTheStoredSettingsAndCaptions)
{
    // Two documents whose names differ by case; A.xml is expected to be the current one of the
    // two.
    ASSERT_TRUE(writeFile(repo + "/b.xml", kDocument));
    ASSERT_TRUE(writeFile(repo + "/A.xml", kDocument));
    ASSERT_TRUE(writeFile(repo + "/list.xsl", feuille({})));
    ASSERT_TRUE(writeFile(repo + "/_first.xsl", feuille({})));
    ecrire(QStringLiteral("DirectoryFileXML"), repo);
    ecrire(QStringLiteral("PrefixeXML"), QStringLiteral("Mine"));
    // IPTC off with the Mac key on: the Mac box shows ticked but disabled.
    ecrire(QStringLiteral("IPTCXML"), QStringLiteral("0"));
    ecrire(QStringLiteral("IPTCMacXML"), QStringLiteral("1"));
    // "yes" is not "1", so the Office box opens clear.
    ecrire(QStringLiteral("OfficeXML"), QStringLiteral("yes"));
    ecrire(QStringLiteral("FileXSL"), QStringLiteral("LIST.xsl"));
    ouvrir();

    EXPECT_EQ(f->windowTitle(), QStringLiteral("XML Export"));
    EXPECT_EQ(f->txtPrefixeXML->text(), QStringLiteral("Mine"));
    EXPECT_EQ(f->lblErrPrefixeXML->text(), QStringLiteral("XML export name example: Mine.xml"));
    EXPECT_EQ(f->lblDirectoryFile->text(), repo);
    EXPECT_EQ(f->lstXML->count(), 2);
    EXPECT_EQ(f->lstXML->currentText(), QStringLiteral("A.xml"));
    EXPECT_EQ(f->lstXSL->itemText(0), QStringLiteral("<none>"));
    EXPECT_EQ(f->lstXSL->itemText(1), QStringLiteral("_first.xsl"));
    EXPECT_EQ(f->lstXSL->currentText(), QStringLiteral("<none>")) << "the stored name differs in case";
    EXPECT_FALSE(f->lblEditerXSL->isEnabled());
    EXPECT_FALSE(f->chkOffice->isChecked()) << "a stored value other than 1 is off";
    EXPECT_TRUE(f->chkOO->isChecked()) << "absent is on";
    EXPECT_FALSE(f->chkIPTC->isChecked());
    EXPECT_TRUE(f->chkIPTCMac->isChecked());
    EXPECT_FALSE(f->chkIPTCMac->isEnabled());
    EXPECT_EQ(f->Chemins->path(), arbreAnalyse);
    EXPECT_EQ(variables.DossierAnalyseXML, arbreAnalyse);
    EXPECT_EQ(cle(QStringLiteral("DirectoryXML")), arbreAnalyse);
    // In a Qt caption "&&" shows one literal ampersand, where a single "&" would mark a shortcut
    // as in "&Exit".
    EXPECT_EQ(f->chkOffice->text(), QStringLiteral("Office && W2K"));
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("Build XML"));
    EXPECT_EQ(f->cmdAnnuler->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(f->lblSupprimerXML->text(), QStringLiteral("remove old XML and HTML files"));
    // The dialog reads its own volume facts.
    EXPECT_EQ(f->lblFSName->text(), variables.SystemeFichiers);
    // Not empty: the volume facts were read at opening, not left blank.
    EXPECT_FALSE(f->lblFSName->text().isEmpty());
    capture(QStringLiteral("export-idle"));

    // The IPTC box rules the Mac box.
    cliquer(f->chkIPTC);
    EXPECT_TRUE(f->chkIPTCMac->isEnabled());
    // Off again: the Mac box is both disabled and cleared, not just greyed with its tick.
    cliquer(f->chkIPTC);
    EXPECT_FALSE(f->chkIPTCMac->isEnabled());
    EXPECT_FALSE(f->chkIPTCMac->isChecked());
}

TEST_F(ExportDialog, MissingRepositoryFallsBackWithoutStoringAnything)
{
    // A stored repository that does not exist: the dialog shows the "xml" folder beside the
    // settings instead, and the key keeps the vanished path.
    ecrire(QStringLiteral("DirectoryFileXML"), programme.file(QStringLiteral("vanished")));
    ouvrir();
    EXPECT_EQ(f->lblDirectoryFile->text(), repo);
    EXPECT_EQ(cle(QStringLiteral("DirectoryFileXML")), programme.file(QStringLiteral("vanished")));
    f.reset();
    ASSERT_TRUE(QDir(repo).removeRecursively());
    ouvrir();
    EXPECT_EQ(f->lblDirectoryFile->text(), programme.path());
    EXPECT_TRUE(f->lstXML->currentText().isEmpty());
    EXPECT_EQ(f->lstXSL->count(), 1);
}

TEST_F(ExportDialog, PrefixCheckRemovesForbiddenCharactersAndShowsTheExample)
{
    ouvrir();
    f->txtPrefixeXML->selectAll();
    // Pasting puts three characters in at once; ':' and '\' are dropped, leaving "abc" with the
    // cursor at its end, position 3.
    QApplication::clipboard()->setText(QStringLiteral("a:b\\c"));
    f->txtPrefixeXML->setFocus();
    QTest::keyClick(f->txtPrefixeXML, Qt::Key_V, Qt::ControlModifier);
    // Some platforms have no clipboard, so the paste may do nothing; the rest depends on it.
    if (f->txtPrefixeXML->text() != QStringLiteral("abc"))
        GTEST_SKIP() << "no clipboard on this platform";
    EXPECT_EQ(f->txtPrefixeXML->cursorPosition(), 3);
    EXPECT_EQ(f->lblErrPrefixeXML->text(), TexteConfiguration(6));
    EXPECT_EQ(f->lblErrPrefixeXML->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    // The '|' is dropped too, giving "abcd".
    QTest::keyClicks(f->txtPrefixeXML, QStringLiteral("d|"));
    EXPECT_EQ(f->txtPrefixeXML->text(), QStringLiteral("abcd"));
    // A keystroke with no forbidden character turns the label back into the grey example.
    QTest::keyClick(f->txtPrefixeXML, Qt::Key_E);
    EXPECT_EQ(f->lblErrPrefixeXML->text(), QStringLiteral("XML export name example: abcde.xml"));
    EXPECT_EQ(f->lblErrPrefixeXML->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    cliquer(f->chkAjouterDate);
    // The date box adds the clock's formatted moment to the example name.
    EXPECT_EQ(f->lblErrPrefixeXML->text(), QStringLiteral("XML export name example: abcde March 5, 2004 - 09 h 05.xml"));
}

TEST_F(ExportDialog, BlankPrefixIsRefusedAndStoresNothing)
{
    ouvrir();
    f->txtPrefixeXML->selectAll();
    // Only spaces: the prefix counts as blank, Build refuses with a warning and neither the key
    // nor a file is written.
    QTest::keyClicks(f->txtPrefixeXML, QStringLiteral("   "));
    cliquer(f->cmdOK);
    ASSERT_EQ(boites().size(), 1);
    EXPECT_EQ(boites()[0].text, QStringLiteral("XML export filename missing"));
    EXPECT_EQ(boites()[0].icon, Interaction::Icon::Warning);
    EXPECT_TRUE(cle(QStringLiteral("PrefixeXML")).isEmpty());
    EXPECT_TRUE(QDir(repo).isEmpty());
}

TEST_F(ExportDialog, BuildStoresTheOptionsInOrderWritesTheDocumentAndSelectsIt)
{
    ouvrir();
    f->txtPrefixeXML->selectAll();
    // Leading and trailing spaces: the file name keeps them ("  Tree .xml") while the stored key
    // is checked as "PrefixeXML=Tree".
    QTest::keyClicks(f->txtPrefixeXML, QStringLiteral("  Tree "));
    cliquer(f->chkXMP);
    cliquer(f->chkIPTC); // off: the Mac box goes off with it
    f->cmdOK->setFocus();
    // Return on the dialog presses its default button, Build.
    QTest::keyClick(f.get(), Qt::Key_Return); // the default button
    QApplication::processEvents();

    // No box at all: no overwrite question, no error.
    EXPECT_TRUE(interactions.calls.isEmpty()) << interactions.messages().join(" | ").toStdString();
    const QString nom = QStringLiteral("  Tree .xml");
    const QByteArray doc = readFile(repo + u'/' + nom);
    EXPECT_TRUE(doc.startsWith("<?xml"));
    // The document ends with its closing root and a CRLF, meaning the run finished.
    EXPECT_TRUE(doc.endsWith("</involume>\r\n"));
    EXPECT_EQ(doc.count("<file>"), 12);
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
    EXPECT_EQ(f->lstXML->currentText(), nom);
    EXPECT_EQ(f->lblNbFichier->text(), QStringLiteral("12"));
    // The root and its three subfolders.
    EXPECT_EQ(f->lblNbRepertoire->text(), QStringLiteral("4"));
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("Build XML"));
    EXPECT_TRUE(f->cmdAnnuler->isEnabled());
    EXPECT_TRUE(f->Frame1->isEnabled());
    EXPECT_FALSE(f->chkIPTCMac->isEnabled());
    EXPECT_EQ(variables.NomFichierXML, nom);

    const QString texte = QString::fromUtf8(readFile(ini()));
    // The keys, in the order Build must write them.
    const QStringList ordre = {"PrefixeXML=Tree", "AjouterDateXML=0", "OfficeXML=1", "OOXML=1", "PDFXML=1",
                               "IPTCXML=0", "IPTCMacXML=0", "XMPXML=1", "GenerateEmptyElements=0"};
    qsizetype at = 0;
    // Each search starts where the previous key was found. A key written earlier than its place,
    // or missing, gives -1 or a smaller index and fails. For example, OOXML written before
    // OfficeXML would not be found after OfficeXML's position. std::max keeps at from moving back
    // after a failure.
    for (const QString& k : ordre) {
        const qsizetype next = texte.indexOf(k, at);
        EXPECT_GE(next, at) << k.toStdString() << "\n" << texte.toStdString();
        at = std::max(at, next);
    }
    // Only the new document: any temporary file written on the way was renamed or removed.
    EXPECT_TRUE(QDir(repo).entryList(QDir::Hidden | QDir::Files).size() == 1) << "no temporary file left";
}

// Build on a configuration file that cannot be written says so, with the
// system's reason, and exports all the same.
TEST_F(ExportDialog, BuildThatCannotStoreItsOptionsSaysWhyAndStillExports)
{
    ouvrir();
    // A regular file named "plain" makes "plain/Vardolin.ini" impossible to create; the system
    // reports ENOTDIR.
    ASSERT_TRUE(writeFile(programme.file(QStringLiteral("plain")), "x"));
    configuration.fichiers.FichierINI = programme.file(QStringLiteral("plain/Vardolin.ini"));
    f->cmdOK->setFocus();
    QTest::keyClick(f.get(), Qt::Key_Return);
    QApplication::processEvents();
    // Exactly one box, whose text carries the folder and the system's reason.
    EXPECT_EQ(interactions.messages(),
              QStringList{testsupport::failedMakeMessage(
                  ini(), QStringLiteral("Cannot create a file in the folder %1: %2")
                             .arg(programme.file(QStringLiteral("plain")),
                                  QString::fromLocal8Bit(std::strerror(ENOTDIR))))});
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
    // The export still ran: the selected document holds all 12 files.
    EXPECT_EQ(readFile(repo + u'/' + f->lstXML->currentText()).count("<file>"), 12);
}

// That box opens once the run is over, not from inside it (the run's
// progress lets the event loop run): the dialog is at rest when it shows.
TEST_F(ExportDialog, TheBoxOfOptionsNotStoredWaitsForTheRunToEnd)
{
    ouvrir();
    ASSERT_TRUE(writeFile(programme.file(QStringLiteral("plain")), "x"));
    // Same unwritable settings path as the test above.
    configuration.fichiers.FichierINI = programme.file(QStringLiteral("plain/Vardolin.ini"));
    // Notes the Build button's caption as each box opens.
    struct Temoin : ScriptedInteraction {
        std::function<QString()> bouton;
        QStringList vus;
        Answer messageBox(const QString& titre, const QString& texte, Icon icone, Buttons boutons) override
        {
            // Notes the Build caption before answering, so the check shows whether the run was
            // over when the box opened.
            vus << bouton();
            return ScriptedInteraction::messageBox(titre, texte, icone, boutons);
        }
    } temoin;
    temoin.bouton = [this] { return f->cmdOK->text(); };
    // Replaces the fixture's interaction for this test's scope only.
    ScopedInteraction installe{temoin};
    f->cmdOK->setFocus();
    QTest::keyClick(f.get(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(temoin.messages().size(), 1);
    EXPECT_TRUE(temoin.messages().first().startsWith(QStringLiteral("The settings file could not be made:")));
    // "Build XML" rather than "STOP": the run had ended when the box appeared.
    EXPECT_EQ(temoin.vus, QStringList{QStringLiteral("Build XML")});
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
}

// The Build button stores each box under its key ("1" ticked, "0" clear), the
// next opening shows what it stored, and the batch mode takes the
// Macintosh-accents box the dialog stored.
TEST_F(ExportDialog, BuildStoresEachBoxUnderItsKeyAndTheBatchModeReadsThem)
{
    using Cles = std::vector<std::pair<const char*, const char*>>;
    // Checks each key's stored text, then what the batch mode reads from the same file for the Mac
    // box.
    const auto verifier = [this](const Cles& attendues, bool mac) {
        for (const auto& [nom, valeur] : attendues)
            EXPECT_EQ(cle(QString::fromLatin1(nom)), QString::fromLatin1(valeur)) << nom;
        EXPECT_EQ(batch::programEnvironment(ini()).OptAccentsMac, mac);
    };

    // Starts from defaults and receives the same changes as the clicks below, to compare with
    // configuration.xml after Build.
    OptionsXML attendu; // a configuration without the section
    ouvrir();
    cliquer(f->chkAjouterDate);
    cliquer(f->chkOffice);
    cliquer(f->chkXMP);
    cliquer(f->chkEmptyElements);
    cliquer(f->chkIPTCMac);
    attendu.AjouterDateXML = true;
    attendu.OptXMLOffice = false;
    attendu.OptXMLXMP = true;
    attendu.OptXMLVides = true;
    attendu.OptAccentsMac = true;
    cliquer(f->cmdOK);
    EXPECT_TRUE(interactions.calls.isEmpty()) << interactions.messages().join(" | ").toStdString();
    verifier({{"PrefixeXML", "Vardolin"}, {"AjouterDateXML", "1"}, {"OfficeXML", "0"}, {"OOXML", "1"},
              {"PDFXML", "1"}, {"IPTCXML", "1"}, {"IPTCMacXML", "1"}, {"XMPXML", "1"},
              {"GenerateEmptyElements", "1"}},
             true);
    // Both sides are cast to OptionsExportXML, so only the export options are compared.
    EXPECT_EQ(static_cast<const OptionsExportXML&>(configuration.xml), static_cast<const OptionsExportXML&>(attendu));
    f.reset();

    // Opened again, the boxes show what was stored; clearing the Macintosh
    // box reaches the batch mode too.
    ouvrir();
    EXPECT_TRUE(f->chkAjouterDate->isChecked());
    EXPECT_FALSE(f->chkOffice->isChecked());
    EXPECT_TRUE(f->chkOO->isChecked());
    EXPECT_TRUE(f->chkXMP->isChecked());
    EXPECT_TRUE(f->chkEmptyElements->isChecked());
    EXPECT_TRUE(f->chkIPTCMac->isChecked());
    cliquer(f->chkIPTCMac);
    cliquer(f->chkPDF);
    attendu.OptAccentsMac = false;
    attendu.OptXMLPDF = false;
    // The second Build finds the first one's file; Yes lets it replace it.
    interactions.answers.push_back(Interaction::Answer::Yes); // the same name: replace it
    cliquer(f->cmdOK);
    verifier({{"PrefixeXML", "Vardolin"}, {"AjouterDateXML", "1"}, {"OfficeXML", "0"}, {"OOXML", "1"},
              {"PDFXML", "0"}, {"IPTCXML", "1"}, {"IPTCMacXML", "0"}, {"XMPXML", "1"},
              {"GenerateEmptyElements", "1"}},
             false);
}

// For the same folder and options, the Build button and the batch mode write
// the same document, byte for byte.
TEST_F(ExportDialog, BuildAndTheBatchModeWriteTheSameDocument)
{
    // A page with a title and keywords, so the comparison also covers the metadata the export
    // reads from HTML.
    ASSERT_TRUE(writeFile(arbreAnalyse + QStringLiteral("/d0/page.htm"),
                          "<html><head><title>Caf\xc3\xa9 &amp; co</title>"
                          "<meta name=\"keywords\" content=\"k1, k2\"></head></html>"));
    struct Case {
        // Passed as is to the batch mode's -o.
        const char* familles;                        // the batch mode's -o
        std::vector<QCheckBox* frmExportXML::*> cases; // the boxes clicked from the defaults
    };
    // Each case pairs a -o value with the boxes clicked from the defaults; the two writers must
    // produce the same bytes for it.
    const Case cas[] = {
        {"MOPI", {}},
        {"MX", {&frmExportXML::chkOO, &frmExportXML::chkPDF, &frmExportXML::chkIPTC, &frmExportXML::chkXMP}},
        {"OPIX", {&frmExportXML::chkOffice, &frmExportXML::chkXMP, &frmExportXML::chkIPTCMac}},
    };
    const QDateTime moment(QDate(2004, 3, 5), QTime(9, 5));
    for (const Case& c : cas) {
        SCOPED_TRACE(c.familles);
        const QString dialogue = repo + QStringLiteral("/Vardolin.xml");
        // Removed each round so Build asks no overwrite question, which would fail the empty-calls
        // assertion.
        QFile::remove(dialogue);
        // Resets the stored options, so the clicks toggle from defaults rather than from the
        // previous case's state.
        ASSERT_TRUE(ecrireOptionsXMLConstruire(OptionsXML{}, ini())); // the boxes as a fresh start has them
        ouvrir();
        for (QCheckBox* frmExportXML::*boite : c.cases)
            cliquer(f.get()->*boite);
        cliquer(f->cmdOK);
        ASSERT_TRUE(interactions.calls.isEmpty()) << interactions.messages().join(" | ").toStdString();
        f.reset();

        // The batch mode reads the same settings file, program folder and clock as the dialog, so
        // dates and options match.
        batch::BatchEnvironment env = batch::programEnvironment(ini());
        env.programFolder = programme.path();
        env.now = [moment] { return moment; };
        const QString lot = programme.file(QStringLiteral("batch.xml"));
        // runBatch returns 0 on success.
        ASSERT_EQ(batch::runBatch(QStringLiteral("-d %1 -x %2 -o %3").arg(arbreAnalyse, lot, QLatin1String(c.familles)),
                                  env),
                  0);
        const QByteArray attendu = readFile(dialogue);
        EXPECT_TRUE(attendu.contains("<file>"));
        // Byte-for-byte equality of the batch output and the dialog's document.
        EXPECT_EQ(readFile(lot), attendu);
    }
}

TEST_F(ExportDialog, OverwriteNoKeepsTheFileAndTheDialogIdleWithTheOptionsStored)
{
    // An earlier file under the default export name, so Build asks before replacing it.
    ASSERT_TRUE(writeFile(repo + "/Vardolin.xml", "earlier"));
    ouvrir();
    cliquer(f->chkEmptyElements);
    // No: nothing is replaced, but the options are already stored and the dialog returns to rest
    // with an empty message.
    interactions.answers.push_back(Interaction::Answer::No);
    cliquer(f->cmdOK);
    ASSERT_EQ(boites().size(), 1);
    EXPECT_EQ(boites()[0].title, QStringLiteral("Vardolin ") + VersionProgramme());
    EXPECT_EQ(boites()[0].text, QStringLiteral("Export file 'Vardolin.xml' already exists in repository\r\n") + repo +
                                    QStringLiteral("\r\n\r\nOverwrite ?"));
    EXPECT_EQ(boites()[0].buttons, Interaction::Buttons::YesNo);
    EXPECT_EQ(readFile(repo + "/Vardolin.xml"), QByteArray("earlier"));
    EXPECT_EQ(cle(QStringLiteral("GenerateEmptyElements")), QStringLiteral("1"));
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("Build XML"));
    EXPECT_TRUE(f->lblMessage->text().isEmpty());

    // Yes replaces it.
    interactions.answers.push_back(Interaction::Answer::Yes);
    cliquer(f->cmdOK);
    EXPECT_TRUE(readFile(repo + "/Vardolin.xml").endsWith("</involume>\r\n"));
}

TEST_F(ExportDialog, StopDuringARunWarnsAndLeavesTheCutDocumentSelected)
{
    ouvrir();
    int cessions = 0;
    bool vuOccupe = false;
    // Called at each yield of the run; it acts only on the fourth and ignores the others.
    aLaCession = [&] {
        if (++cessions != 4)
            return;
        capture(QStringLiteral("export-running"));
        // Busy: STOP on the button, the rest off, the dialog stays open.
        vuOccupe = f->cmdOK->text() == QStringLiteral("STOP") && !f->Frame1->isEnabled() &&
                   !f->Frame3->isEnabled() && !f->lblSupprimerXML->isEnabled() && !f->lblEditerXSL->isEnabled() &&
                   !f->cmdAnnuler->isEnabled() && !f->Chemins->isEnabled() && f->chkEmptyElements->isEnabled() &&
                   f->lblMessage->text() == QStringLiteral("Analyzing in progress. Please wait...");
        // Escape and close are ignored while the run goes on.
        QTest::keyClick(f.get(), Qt::Key_Escape);
        f->close();
        QApplication::processEvents();
        EXPECT_TRUE(f->isVisible()) << "Escape and closing wait for STOP";
        // Clicks STOP directly, without cliquer's processEvents, while still inside the run.
        QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    };
    cliquer(f->cmdOK);
    EXPECT_TRUE(vuOccupe);
    ASSERT_EQ(boites().size(), 1);
    // Stopping warns that the cut document lacks its end.
    EXPECT_EQ(boites()[0].text, QStringLiteral("WARNING: XML export file will be not well-formed"));
    EXPECT_EQ(boites()[0].icon, Interaction::Icon::Critical);
    const QByteArray doc = readFile(repo + "/Vardolin.xml");
    EXPECT_TRUE(doc.startsWith("<?xml"));
    // The document began but has no closing root element.
    EXPECT_FALSE(doc.contains("</involume>"));
    EXPECT_EQ(f->lstXML->currentText(), QStringLiteral("Vardolin.xml"));
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("Build XML"));
    EXPECT_TRUE(f->cmdAnnuler->isEnabled());
    EXPECT_TRUE(f->isVisible());
    capture(QStringLiteral("export-stopped"));
    // Cancel is enabled again after the run and closes the dialog.
    cliquer(f->cmdAnnuler);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ExportDialog, ExportThatCannotBeWrittenSaysSoWithItsPath)
{
    ASSERT_TRUE(writeFile(repo + "/Vardolin.xml", "earlier"));
    ouvrir();
    // The repository is removed after opening, so Build cannot write its file.
    ASSERT_TRUE(QDir(repo).removeRecursively());
    cliquer(f->cmdOK);
    ASSERT_EQ(boites().size(), 1);
    EXPECT_EQ(boites()[0].icon, Interaction::Icon::Critical);
    // The box names the full path it failed to write.
    EXPECT_TRUE(boites()[0].text.contains(repo + QStringLiteral("/Vardolin.xml")));
    EXPECT_NE(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
    EXPECT_TRUE(f->cmdAnnuler->isEnabled());
    // The failed Build does not recreate the repository.
    EXPECT_FALSE(QFileInfo::exists(repo));
}

TEST_F(ExportDialog, NameFromLanguageTextsPassesTheNameCheck)
{
    // A language text with '/' changed before opening; with the date added, the name takes it in
    // and the name check refuses it.
    TextesLangue().definir(TableTextes::HTML, 23, QStringLiteral("Mar/ch"));
    ouvrir();
    cliquer(f->chkAjouterDate);
    cliquer(f->cmdOK);
    ASSERT_EQ(boites().size(), 1);
    EXPECT_TRUE(boites()[0].text.startsWith(TexteConfiguration(6)));
    // Refused before writing anything.
    EXPECT_TRUE(QDir(repo).isEmpty());
    // Restores English texts for the rest of the test.
    TextesLangue().chargerAnglais();
}

struct CasExtensionDialogue {
    const char* nom;
    QByteArray xsl;
    // The file opened by the shell; it differs from resultat when a page is made to show the
    // result.
    QString resultat; // empty: refused
    QString ouvert;
};

TEST_F(ExportDialog, DisplayNamesTheResultFromTheStylesheetsComment)
{
    ASSERT_TRUE(writeFile(repo + "/x.xml", kDocument));
    // Result names are "<xml base> {<xsl base>}.<ext>". The cases: no comment gives htm; " svg"
    // with a space still gives svg, shown through an htm page; txt then csv gives csv; a comment
    // inside the root is ignored; a path or a placeholder is refused; upper case gives lower-case
    // svg.
    const CasExtensionDialogue cas[] = {
        {"no comment", feuille({}), "x {s0}.htm", "x {s0}.htm"},
        {"svg", feuille("<!-- extension= svg -->\n"), "x {s1}.svg", "x {s1}.htm"},
        {"txt then csv", feuille("<!--extension=txt-->\n<!--extension=csv-->\n"), "x {s2}.csv", "x {s2}.csv"},
        {"inside the root", feuille({}, "<!--extension=csv-->\n"), "x {s3}.htm", "x {s3}.htm"},
        {"a path", feuille("<!--extension=../x-->\n"), {}, {}},
        {"upper case", feuille("<!--extension=SVG-->\n"), "x {s5}.svg", "x {s5}.htm"},
        {"a placeholder", feuille("<!--extension=%2-->\n"), {}, {}},
    };
    // Stylesheet i is named s<i>.xsl, matching the {s<i>} in the table.
    for (size_t i = 0; i < std::size(cas); ++i)
        ASSERT_TRUE(writeFile(repo + QStringLiteral("/s%1.xsl").arg(i), cas[i].xsl));
    ouvrir();
    for (size_t i = 0; i < std::size(cas); ++i) {
        const CasExtensionDialogue& c = cas[i];
        SCOPED_TRACE(c.nom);
        const QStringList avant = filesUnder(programme.path());
        interactions.calls.clear();
        shell.opened.clear();
        choisir(f->lstXML, QStringLiteral("x.xml"));
        choisir(f->lstXSL, QStringLiteral("s%1.xsl").arg(i));
        EXPECT_TRUE(f->lblEditerXSL->isEnabled());
        cliquer(f->cmdVoirXML);
        // The chosen stylesheet is stored under FileXSL at display time, even in a refused case.
        EXPECT_EQ(cle(QStringLiteral("FileXSL")), QStringLiteral("s%1.xsl").arg(i));
        EXPECT_TRUE(f->cmdOK->isEnabled());
        EXPECT_TRUE(f->cmdVoirXML->isEnabled());
        if (c.resultat.isEmpty()) {
            ASSERT_EQ(boites().size(), 1);
            // The stylesheet's words stand as they are, never read as a place.
            const QString demandee = i == 4 ? QStringLiteral("../x") : QStringLiteral("%2");
            EXPECT_EQ(boites()[0].text, QStringLiteral("XSL file: s%1.xsl\r\n").arg(i) +
                                            QStringLiteral("The stylesheet asks for the result extension \"") +
                                            demandee + QStringLiteral("\", which is not one of: ") +
                                            extensionsResultatAutorisees().join(QStringLiteral(", ")) +
                                            QStringLiteral("\r\nNothing was written."));
            EXPECT_TRUE(shell.opened.isEmpty());
            // The whole program folder is listed before and after, so no file anywhere was
            // written.
            QStringList apres = filesUnder(programme.path());
            EXPECT_EQ(apres, avant) << "nothing written";
            continue;
        }
        EXPECT_TRUE(boites().isEmpty()) << interactions.messages().join(" | ").toStdString();
        // The template's "ok" followed by a CRLF.
        EXPECT_EQ(readFile(repo + u'/' + c.resultat), QByteArray("ok\r\n"));
        EXPECT_EQ(shell.opened, QStringList{repo + u'/' + c.ouvert});
        EXPECT_EQ(f->lblMessageAfficher->text(), QStringLiteral("Processing complete. Displaying..."));
        if (c.resultat != c.ouvert) {
            const QByteArray page = readFile(repo + u'/' + c.ouvert);
            // The page embeds the result by its percent-encoded name: for i = 1, "x {s1}.svg"
            // becomes "x%20%7Bs1%7D.svg".
            EXPECT_TRUE(page.contains("<OBJECT data=\"x%20%7Bs" + QByteArray::number(qulonglong(i)) + "%7D.svg\""))
                << page.constData();
        }
    }
}

TEST_F(ExportDialog, DisplayWithoutStylesheetOpensTheFileAndUnknownFileIsReported)
{
    ASSERT_TRUE(writeFile(repo + "/x.xml", kDocument));
    ouvrir();
    cliquer(f->cmdVoirXML);
    EXPECT_EQ(shell.opened, QStringList{repo + "/x.xml"});
    EXPECT_EQ(cle(QStringLiteral("FileXSL")), QStringLiteral("<none>"));
    ASSERT_TRUE(QFile::remove(repo + "/x.xml"));
    // The file is gone: one box, and nothing more is opened.
    cliquer(f->cmdVoirXML);
    ASSERT_EQ(boites().size(), 1);
    EXPECT_TRUE(boites()[0].text.startsWith(QStringLiteral("XML export file unknown:\r\n")));
    EXPECT_EQ(shell.opened.size(), 1);
}

struct CasErreur {
    const char* nom;
    QByteArray xml;
    QByteArray xsl;
    QString titre;
    // The caption lblMessageAfficher keeps after the failure.
    QString etape;
    QString debut;
};

TEST_F(ExportDialog, EachFailingStageHasItsTitleAndKeepsItsCaption)
{
    // One failing stage each: a broken stylesheet, a broken document, and a transformation that
    // terminates on xsl:message.
    const CasErreur cas[] = {
        {"stylesheet", "<broken", "<xsl:stylesheet", "Error loading the Transform", "Parsing XSL file. Please wait...",
         "XSL file: e0.xsl\r\n"},
        {"document", "<broken", feuille({}), "Error loading the XML", "Parsing XML file. Please wait...",
         "XML file: e1.xml\r\n"},
        {"transformation", kDocument,
         feuille({}, {}, "<xsl:message terminate=\"yes\">stop</xsl:message>"),
         "Error executing the XSL transformation", "Applying XSL transformation. Please wait...", ""},
    };
    for (size_t i = 0; i < std::size(cas); ++i) {
        ASSERT_TRUE(writeFile(repo + QStringLiteral("/e%1.xml").arg(i), cas[i].xml));
        ASSERT_TRUE(writeFile(repo + QStringLiteral("/e%1.xsl").arg(i), cas[i].xsl));
    }
    ouvrir();
    for (size_t i = 0; i < std::size(cas); ++i) {
        const CasErreur& c = cas[i];
        SCOPED_TRACE(c.nom);
        interactions.calls.clear();
        choisir(f->lstXML, QStringLiteral("e%1.xml").arg(i));
        choisir(f->lstXSL, QStringLiteral("e%1.xsl").arg(i));
        const QStringList avant = filesUnder(repo);
        cliquer(f->cmdVoirXML);
        ASSERT_EQ(boites().size(), 1);
        EXPECT_EQ(boites()[0].title, c.titre);
        EXPECT_EQ(boites()[0].icon, Interaction::Icon::Critical);
        EXPECT_TRUE(boites()[0].text.startsWith(c.debut)) << boites()[0].text.toStdString();
        EXPECT_EQ(f->lblMessageAfficher->text(), c.etape);
        // The whole caption shows, at the dialog's own size.
        EXPECT_GE(f->lblMessageAfficher->contentsRect().width(),
                  f->lblMessageAfficher->fontMetrics().horizontalAdvance(c.etape));
        EXPECT_EQ(f->lblMessageAfficher->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        // No result file appears after a failure.
        EXPECT_EQ(filesUnder(repo), avant) << "no result file";
        EXPECT_TRUE(f->cmdVoirXML->isEnabled());
        EXPECT_TRUE(shell.opened.isEmpty());
    }
}

// The display's result is written as every file the program writes: a
// read-only or hard-linked result, or a loop of links at its name, is refused
// with the file and the reason, and a stylesheet that fails keeps the
// earlier result; the file stays as it was and nothing is opened.
TEST_F(ExportDialog, DisplayKeepsTheEarlierResultWhenItCannotReplaceIt)
{
    // Four ways the result file cannot be replaced.
    enum class Sorte { LectureSeule, LienPhysique, Boucle, FeuilleCassee };
    struct Cas {
        const char* nom;
        Sorte sorte;
        QString raison;
    };
    const Cas cas[] = {
        {"read-only", Sorte::LectureSeule, QStringLiteral("read-only")},
        {"hard link", Sorte::LienPhysique, QStringLiteral("hard links")},
        {"loop of links", Sorte::Boucle, QString::fromLocal8Bit(std::strerror(ELOOP))},
        {"stylesheet not XML", Sorte::FeuilleCassee, QStringLiteral("XSL file: s.xsl")},
    };
    ASSERT_TRUE(writeFile(repo + "/x.xml", kDocument));
    ASSERT_TRUE(writeFile(repo + "/s.xsl", feuille({})));
    const QString resultat = repo + QStringLiteral("/x {s}.htm");
    const QByteArray octets = QFile::encodeName(resultat);
    const QByteArray second = QFile::encodeName(programme.file(QStringLiteral("second.htm")));
    ouvrir();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        interactions.calls.clear();
        shell.opened.clear();
        switch (c.sorte) {
        case Sorte::LectureSeule:
            ASSERT_TRUE(writeFile(resultat, "earlier"));
            // Mode 0444: the earlier result is read-only.
            ASSERT_EQ(::chmod(octets.constData(), 0444), 0);
            break;
        case Sorte::LienPhysique:
            ASSERT_TRUE(writeFile(resultat, "earlier"));
            // A second name for the earlier result, outside the repository.
            ASSERT_EQ(::link(octets.constData(), second.constData()), 0);
            break;
        case Sorte::Boucle:
            // A symbolic link to its own name, so opening it fails with ELOOP.
            ASSERT_EQ(::symlink("x {s}.htm", octets.constData()), 0);
            break;
        case Sorte::FeuilleCassee:
            ASSERT_TRUE(writeFile(resultat, "earlier"));
            // A broken stylesheet while an earlier result exists.
            ASSERT_TRUE(writeFile(repo + "/s.xsl", "<xsl:stylesheet"));
            break;
        }
        choisir(f->lstXML, QStringLiteral("x.xml"));
        choisir(f->lstXSL, QStringLiteral("s.xsl"));
        // Hidden and system entries are listed too, so a leftover temporary file or a dangling
        // link would show.
        const QStringList avant = QDir(repo).entryList(QDir::Files | QDir::Hidden | QDir::System);
        cliquer(f->cmdVoirXML);
        ASSERT_EQ(boites().size(), 1);
        EXPECT_TRUE(boites()[0].text.contains(c.raison)) << boites()[0].text.toStdString();
        if (c.sorte != Sorte::FeuilleCassee) {
            // The broken-stylesheet box names the stylesheet instead of the result.
            EXPECT_TRUE(boites()[0].text.contains(resultat)) << boites()[0].text.toStdString();
        }
        EXPECT_TRUE(shell.opened.isEmpty());
        EXPECT_EQ(QDir(repo).entryList(QDir::Files | QDir::Hidden | QDir::System), avant)
            << "no temporary file left";
        EXPECT_TRUE(f->cmdVoirXML->isEnabled());
        if (c.sorte == Sorte::Boucle) {
            // The loop is left as a link, not replaced by a file.
            EXPECT_TRUE(QFileInfo(resultat).isSymLink());
        } else {
            EXPECT_EQ(readFile(resultat), QByteArray("earlier"));
        }
        if (c.sorte == Sorte::LienPhysique) {
            // The other name still reads the earlier text and is removed before the next case.
            EXPECT_EQ(testsupport::readBytePath(second).value_or(""), QByteArray("earlier"));
            ASSERT_EQ(::unlink(second.constData()), 0);
        }
        // The result name is removed each round, link or file, so the next case starts without it.
        ASSERT_EQ(::unlink(octets.constData()), 0);
    }
}

TEST_F(ExportDialog, HostileStylesheetsLeakNothingAndWriteNothingThroughTheDialog)
{
    const QString dehors = programme.file(QStringLiteral("outside"));
    // Files outside the repository with known contents, checked unchanged after each display.
    for (const QString& nom : hostiles::outsideFiles())
        ASSERT_TRUE(writeFile(dehors + u'/' + nom, hostiles::outsideContent(nom)));
    ASSERT_TRUE(writeFile(repo + "/x.xml", kDocument));
    const auto cas = hostiles::hostileCases(dehors);
    for (size_t i = 0; i < cas.size(); ++i)
        ASSERT_TRUE(writeFile(repo + QStringLiteral("/h%1.xsl").arg(i, 2, 10, QLatin1Char('0')), cas[i].xsl));
    // The document's own external entity.
    ASSERT_TRUE(writeFile(repo + "/xxe.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY xxe SYSTEM \"" +
                                                 QFile::encodeName(dehors) + "/secret.txt\">]>\n<r>[&xxe;]</r>"));
    ASSERT_TRUE(writeFile(repo + "/value.xsl", feuille({}, {}, "<xsl:value-of select=\"r\"/>")));
    ouvrir();
    const QStringList avant = filesUnder(programme.path());
    // Displays one pair and checks four things: no secret in the result, no secret in any box, no
    // new file but a result in the repository, and the outside files unchanged.
    const auto verifier = [&](const QString& xml, const QString& xsl) {
        SCOPED_TRACE(xsl.toStdString());
        interactions.calls.clear();
        choisir(f->lstXML, xml);
        choisir(f->lstXSL, xsl);
        cliquer(f->cmdVoirXML);
        // Built as filesUnder returns names: relative to the program folder, under "xml/".
        const QString resultat = QStringLiteral("xml/") + nomDeBase(xml) + QStringLiteral(" {") + nomDeBase(xsl) +
                                 QStringLiteral("}.htm");
        EXPECT_FALSE(readFile(programme.file(resultat)).contains(hostiles::kSecret));
        for (const QString& m : interactions.messages())
            EXPECT_FALSE(m.contains(QString::fromLatin1(hostiles::kSecret))) << m.toStdString();
        // Nothing but the result appears; the files outside stay as they were.
        for (const QString& nouveau : filesUnder(programme.path())) {
            if (!avant.contains(nouveau)) {
                EXPECT_TRUE(nouveau.endsWith(QStringLiteral("}.htm")) && nouveau.startsWith(QStringLiteral("xml/")))
                    << nouveau.toStdString();
            }
        }
        for (const QString& nom : hostiles::outsideFiles())
            EXPECT_EQ(readFile(dehors + u'/' + nom), hostiles::outsideContent(nom));
        // The count also catches a file added outside.
        EXPECT_EQ(QDir(dehors).entryList(QDir::Files).size(), hostiles::outsideFiles().size());
    };
    for (size_t i = 0; i < cas.size(); ++i)
        verifier(QStringLiteral("x.xml"), QStringLiteral("h%1.xsl").arg(i, 2, 10, QLatin1Char('0')));
    verifier(QStringLiteral("xxe.xml"), QStringLiteral("value.xsl"));
}

TEST_F(ExportDialog, RemoveLinkNamesThePatternsAndMovesTheFilesToTheTrash)
{
    // One file per removable pattern, plus a stylesheet and an svg result that must stay.
    for (const char* n : {"a.xml", "r.htm", "r.html", "t.txt", "w.rtf", "c.csv", "style.xsl", "x {s}.svg"})
        ASSERT_TRUE(writeFile(repo + u'/' + QString::fromLatin1(n), "x"));
    ouvrir();
    // Only a.xml counts as an export in the list.
    ASSERT_EQ(f->lstXML->count(), 1);
    // No first: all 8 files stay.
    interactions.answers.push_back(Interaction::Answer::No);
    cliquer(f->lblSupprimerXML);
    EXPECT_EQ(QDir(repo).entryList(QDir::Files).size(), 8);
    interactions.answers.push_back(Interaction::Answer::Yes);
    cliquer(f->lblSupprimerXML);
    const auto q = boites();
    ASSERT_EQ(q.size(), 2);
    EXPECT_EQ(q[1].buttons, Interaction::Buttons::YesNo);
    EXPECT_TRUE(q[1].text.startsWith(QStringLiteral("Remove all XML and HTML files in repository\r\n") + repo));
    for (const char* motif : {"*.xml", "*.htm", "*.html", "*.txt", "*.rtf", "*.csv"})
        EXPECT_TRUE(q[1].text.contains(QString::fromLatin1(motif))) << motif;
    EXPECT_TRUE(q[1].text.endsWith(QStringLiteral("\r\n\r\nThe files are moved to the trash."))) << q[1].text.toStdString();
    // Everything matching the patterns is gone; the .xsl and .svg remain.
    EXPECT_EQ(QDir(repo).entryList(QDir::Files, QDir::Name), (QStringList{"style.xsl", "x {s}.svg"}));
    // Moved into the trash's files folder, each with a .trashinfo record.
    EXPECT_TRUE(QFile::exists(corbeille.fichiers() + QStringLiteral("/r.html")));
    EXPECT_TRUE(QFile::exists(corbeille.informations() + QStringLiteral("/a.xml.trashinfo")));
    // The list is refreshed to empty.
    EXPECT_EQ(f->lstXML->count(), 0);
}

TEST_F(ExportDialog, RemoveLinkInTheProgramFolderKeepsTheProgramsFiles)
{
    // No repository, so the dialog uses the program folder itself.
    ASSERT_TRUE(QDir(repo).removeRecursively());
    // The program's own files match the .txt and .htm patterns but must survive removal, as the
    // settings file must.
    ASSERT_TRUE(writeFile(programme.file("Vardolin.txt"), "\"/a\",\"A\",#TRUE#"));
    ASSERT_TRUE(writeFile(programme.file("Vardolin Log.htm"), "<html>"));
    ASSERT_TRUE(writeFile(programme.file("old.xml"), "x"));
    ouvrir();
    ASSERT_EQ(f->lblDirectoryFile->text(), programme.path());
    interactions.answers.push_back(Interaction::Answer::Yes);
    cliquer(f->lblSupprimerXML);
    // Only the unrelated old.xml is removed.
    EXPECT_FALSE(QFile::exists(programme.file("old.xml")));
    EXPECT_TRUE(QFile::exists(programme.file("Vardolin.txt")));
    EXPECT_TRUE(QFile::exists(programme.file("Vardolin Log.htm")));
    EXPECT_TRUE(QFile::exists(programme.file("Vardolin.ini")));
}

TEST_F(ExportDialog, EditLinkOpensTheStylesheetInTheTextEditorAndBrowseChangesTheRepository)
{
    ASSERT_TRUE(writeFile(repo + "/list.xsl", feuille({})));
    const QString autre = programme.file(QStringLiteral("other"));
    ASSERT_TRUE(writeFile(autre + "/o.xml", kDocument));
    ASSERT_TRUE(writeFile(autre + "/a.xsl", feuille({})));
    ouvrir();
    choisir(f->lstXSL, QStringLiteral("list.xsl"));
    cliquer(f->lblEditerXSL);
    // The stylesheet goes to the text editor rather than to the shell's opener.
    EXPECT_EQ(shell.edited, QStringList{repo + "/list.xsl"});

    // A cancelled folder picker leaves the repository as it was.
    interactions.folders.push_back(std::nullopt);
    cliquer(f->cmdParcourir);
    EXPECT_EQ(f->lblDirectoryFile->text(), repo);
    interactions.folders.push_back(autre);
    cliquer(f->cmdParcourir);
    ASSERT_EQ(interactions.callsOf(Kind::Folder).size(), 2);
    EXPECT_EQ(interactions.callsOf(Kind::Folder)[1].title, QStringLiteral("Select XML repository"));
    EXPECT_EQ(f->lblDirectoryFile->text(), autre);
    EXPECT_EQ(cle(QStringLiteral("DirectoryFileXML")), autre);
    EXPECT_EQ(f->lstXML->currentText(), QStringLiteral("o.xml"));
    EXPECT_EQ(f->lstXSL->currentText(), QStringLiteral("<none>"));
    EXPECT_FALSE(f->lblEditerXSL->isEnabled());
}

TEST_F(ExportDialog, FolderListChangeStoresTheFolderToAnalyse)
{
    ouvrir();
    const QString sous = arbreAnalyse + QStringLiteral("/d1");
    // Choosing a subfolder stores it as the folder to analyse, at once.
    ASSERT_TRUE(f->Chemins->setPath(sous));
    QApplication::processEvents();
    EXPECT_EQ(variables.DossierAnalyseXML, sous);
    EXPECT_EQ(cle(QStringLiteral("DirectoryXML")), sous);
    cliquer(f->cmdOK);
    // d1 holds 4 of the 12 files.
    EXPECT_EQ(readFile(repo + "/Vardolin.xml").count("<file>"), 4);
}

// A folder whose name is not UTF-8, picked in the folder list, is exported
// like any other: Build reaches it by its bytes.
TEST_F(ExportDialog, BuildExportsAFolderWhoseNameIsNotUtf8)
{
    testsupport::ByteTree arbre;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
    // A folder path that is only bytes; nativepath::fromBytes turns it into the string the folder
    // list takes.
    const QByteArray dossier = arbre.root() + '/' + testsupport::kNonUtf8Folder;
    ouvrir();
    ASSERT_TRUE(f->Chemins->setPath(nativepath::fromBytes(dossier)));
    QApplication::processEvents();
    ASSERT_EQ(variables.DossierAnalyseXML, nativepath::fromBytes(dossier));
    const QStringList vues = avecVraiesBoites([&] { cliquer(f->cmdOK); });
    EXPECT_TRUE(vues.isEmpty()) << vues.join(u'|').toStdString();
    // The tree's difficult names plus one more entry, per the trailing note.
    EXPECT_EQ(readFile(repo + "/Vardolin.xml").count("<file>"),
              testsupport::difficultNames().size() + 1); // and sub/in-sub
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
}

// A file that gives fewer bytes than its size says is told, in a real box,
// as every reader tells it: "Error reading file ..." and the file's name, once;
// the export goes on to its end.
TEST_F(ExportDialog, AShortReadIsToldWithTheFilesName)
{
    const QString court = arbreAnalyse + QStringLiteral("/d0/cut.html");
    // A file whose reader gets fewer bytes than its stated size.
    ASSERT_TRUE(testsupport::linkShortFile(QFile::encodeName(court)));
    ouvrir();
    const QStringList vues = avecVraiesBoites([&] { cliquer(f->cmdOK); });
    // One box with the full path, and the export goes on.
    EXPECT_EQ(vues, QStringList{QStringLiteral("Error reading file ...\r\n") + court});
    // The file still appears in the document.
    EXPECT_TRUE(readFile(repo + "/Vardolin.xml").contains("<name>cut.html</name>"));
    EXPECT_EQ(f->lblMessage->text(), QStringLiteral("Building XML export file complete"));
}

// A remembered folder that is gone stays remembered: the list shows the home
// folder meanwhile, and Build says the folder is unknown instead of
// exporting another one.
TEST_F(ExportDialog, MissingRememberedFolderStaysStoredAndBuildSaysItIsUnknown)
{
    const QString absent = programme.file(QStringLiteral("gone/away"));
    // A stored folder that does not exist.
    ecrire(QStringLiteral("DirectoryXML"), absent);
    ouvrir();
    EXPECT_EQ(cle(QStringLiteral("DirectoryXML")), absent);
    EXPECT_EQ(variables.DossierAnalyseXML, absent);
    // The folder list shows the home folder meanwhile, while the key and variable keep the stored
    // path.
    EXPECT_EQ(f->Chemins->path(), QDir::homePath());
    const QStringList vues = avecVraiesBoites([&] { cliquer(f->cmdOK); });
    ASSERT_EQ(vues.size(), 1);
    EXPECT_EQ(vues[0], QStringLiteral("Unknown directory to analyze:\r\n") + absent);
    // Build refuses instead of exporting the folder shown.
    EXPECT_FALSE(QFileInfo::exists(repo + "/Vardolin.xml"));
    EXPECT_EQ(cle(QStringLiteral("DirectoryXML")), absent);
    EXPECT_EQ(f->cmdOK->text(), QStringLiteral("Build XML"));
    EXPECT_TRUE(f->cmdAnnuler->isEnabled());
}

// After a display the keys go on where they were: Enter presses the
// dialog's default button (Build), never the removal link, which takes no
// keyboard focus at all.
TEST_F(ExportDialog, EnterAfterDisplayPressesBuildNeverTheRemovalLink)
{
    ASSERT_TRUE(writeFile(repo + "/report.xml", kDocument));
    ASSERT_TRUE(writeFile(repo + "/list.xsl", feuille({})));
    ouvrir();
    choisir(f->lstXSL, QStringLiteral("list.xsl"));
    // A display leaves focus on the display button.
    cliquer(f->cmdVoirXML);
    ASSERT_TRUE(QFileInfo::exists(repo + "/report {list}.htm"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), f->cmdVoirXML);

    // A key goes to the focused control, else to the dialog itself.
    const auto touche = [&](Qt::Key key) {
        QWidget* w = QApplication::focusWidget();
        QTest::keyClick(w != nullptr ? w : f.get(), key);
        QApplication::processEvents();
    };
    // Real boxes, closed by Escape: the second Enter's overwrite question is answered without
    // replacing the file.
    const QStringList vues = avecVraiesBoites([&] {
        touche(Qt::Key_Return);
        touche(Qt::Key_Return);
    });
    // The first Enter built the export, the second asked before replacing it.
    EXPECT_TRUE(QFileInfo::exists(repo + "/report.xml"));
    EXPECT_TRUE(QFileInfo::exists(repo + "/report {list}.htm"));
    EXPECT_TRUE(readFile(repo + "/Vardolin.xml").endsWith("</involume>\r\n"));
    ASSERT_EQ(vues.size(), 1) << vues.join(" | ").toStdString();
    EXPECT_TRUE(vues[0].startsWith(QStringLiteral("Export file 'Vardolin.xml' already exists"))) << vues[0].toStdString();

    // Tab goes round the dialog without resting on a link.
    f->cmdVoirXML->setFocus();
    // Forty presses, each checked: focus never rests on a LienLabel.
    for (int tab = 0; tab < 40; ++tab) {
        touche(Qt::Key_Tab);
        EXPECT_EQ(qobject_cast<LienLabel*>(QApplication::focusWidget()), nullptr);
    }
}

} // namespace

// On a 640x480 screen the dialog fits: the frames scroll, Cancel stays in
// sight, and Tab into the display's lists brings them into sight. On a large
// screen nothing scrolls.
TEST_F(ExportDialog, OnASmallScreenTheFramesScrollAndCancelStaysInSight)
{
    ouvrir(QSize(640, 480));
    capture(QStringLiteral("frmExportXML-640x480"));
    EXPECT_LE(f->width(), 640);
    // Leaves 30 pixels of the screen's height below the dialog.
    EXPECT_LE(f->height(), 480 - 30);
    // Cancel's rectangle in dialog coordinates lies fully inside the dialog.
    const QRect annuler(f->cmdAnnuler->mapTo(f.get(), QPoint()), f->cmdAnnuler->size());
    EXPECT_TRUE(f->rect().contains(annuler));
    auto* zone = f->findChild<QScrollArea*>(QStringLiteral("defilement"));
    ASSERT_NE(zone, nullptr);
    // A positive maximum means the frames are taller than their viewport and scroll.
    EXPECT_GT(zone->verticalScrollBar()->maximum(), 0);
    // True when the widget's whole rectangle, mapped into the viewport, lies inside it.
    const auto enVue = [&zone](QWidget* w) {
        return zone->viewport()->rect().contains(QRect(w->mapTo(zone->viewport(), QPoint()), w->size()));
    };
    EXPECT_FALSE(enVue(f->lstXSL));
    f->cmdOK->setFocus();
    // Two Tabs from Build reach the stylesheet list, and giving it focus scrolls it into sight.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->lstXSL);
    EXPECT_TRUE(enVue(f->lstXSL));

    f.reset();
    // On a large screen both scroll bars have a maximum of 0: everything fits.
    ouvrir(QSize(1280, 1024));
    zone = f->findChild<QScrollArea*>(QStringLiteral("defilement"));
    EXPECT_EQ(zone->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(zone->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(enVue(f->lstXSL));
}
