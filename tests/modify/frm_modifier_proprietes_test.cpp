// The batch modification dialog, its condition editor and its condition-set
// chooser, driven through their widgets on shown windows. Message boxes are
// answered through the scripted interaction (the end report's, through real
// boxes: boites_modales.h); the property component is the in-memory fake.
// With VARDOLIN_SCREENSHOT_DIR set, each main state is saved as a picture there.
#include "boites_modales.h"
#include "config/fichier_conditions.h"
#include "config/chemins_configuration.h"
#include "config/ini_access.h"
#include "fakes/fake_property_component.h"
#include "fakes/scripted_interaction.h"
#include "modify/frm_choix_conditions.h"
#include "modify/frm_condition.h"
#include "modify/frm_modifier_proprietes.h"
#include "modify/zone_valeur.h"
#include "platform/interaction.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = ScriptedInteraction::Kind;

// Saves a picture of the widget only when VARDOLIN_SCREENSHOT_DIR is set; without it the call does
// nothing and the test is unaffected.
void photo(QWidget* w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
    if (!dossier.isEmpty())
        w->grab().save(QDir(dossier).filePath(nom + ".png"));
}

// Each test gets a program folder holding the configuration files, a temporary folder of
// documents, a fresh configuration, the in-memory property component and scripted message-box
// answers. The dialog loads the set named "Essai" from the program folder, so whatever a test
// writes or copies to Essai.prp before ouvrir() decides what the dialog starts with.
class ModificationDialogue : public ::testing::Test {
protected:
    // Essai.prp is not created here, so every dialog opens on a set with no file; several tests
    // check that the file appears only once the dialog saves.
    void SetUp() override
    {
        FichiersConfiguration& f = configuration_.fichiers;
        f.NomFichierConditions = "Essai";
        f.FichierINI = programme_.file("Vardolin.ini");
        f.FichierChoixConfiguration = programme_.file("ChoixConfiguration.ini");
        // A stored extension filter that the opening does not apply; see the first test.
        configuration_.options.ExtensionsSelectedForModification = "doc";
        // Four files sit at the top level, one of them without an extension, and one sits in a
        // subfolder that is listed only when subfolders are included.
        for (const char* nom : {"b.doc", "a.xls", "README", "x.oc", "Sub/c.doc"})
            ASSERT_TRUE(testsupport::writeFile(dossier_.filePath(nom), "x"));
    }

    // The caller owns the returned dialog, and destroying it closes the window. A test that needs
    // a reopen lets the first one go out of scope before calling this again.
    std::unique_ptr<frmModifierProprietes> ouvrir()
    {
        auto f = std::make_unique<frmModifierProprietes>(dossier_.path(), true, configuration_, composant_);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    QString chemin(const QString& nom) const { return dossier_.filePath(nom); }
    QString fichierConditions() const { return programme_.file("Essai.prp"); }

    QStringList entrees(const frmModifierProprietes& f) const
    {
        QStringList e;
        for (int i = 0; i < f.lstFichiers->count(); ++i)
            e << f.lstFichiers->item(i)->text();
        return e;
    }

    static QStringList legendes(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }

    // Chooses an entry of a summary row's list with the keyboard, by typing its caption.
    static void choisir(QComboBox* c, const QString& legende)
    {
        c->setFocus();
        // Waiting longer than the keyboard input interval makes the combo box start a new search,
        // so the typed caption is not appended to the previous one.
        QTest::qWait(QApplication::keyboardInputInterval() + 20); // a new search
        QTest::keyClicks(c, legende);
    }

    // The child dialogs are opened from click handlers, so pending events are processed before
    // searching. The result is null when no dialog of type D exists.
    template <class D>
    static D* dialogueOuvert(QWidget& parent)
    {
        QApplication::processEvents();
        D* d = parent.findChild<D*>();
        if (d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        }
        return d;
    }

    testsupport::ScopedProgramFolder programme_;
    QTemporaryDir dossier_;
    // The configuration and the property component the dialog is given.
    EtatConfiguration configuration_;
    FakePropertyComponent composant_;
    ScriptedInteraction boites_;
    // Declared after boites_, so the scripted interaction exists before it is installed and
    // outlives the scope that removes it.
    ScopedInteraction portee_{boites_};
};

} // namespace

TEST_F(ModificationDialogue, OpensWithEveryFileOfTheFolderSelected)
{
    auto f = ouvrir();
    photo(f.get(), "frmModifierProprietes-opening");
    EXPECT_EQ(f->windowTitle(), "Modify set of files properties");
    // The stored filter is not applied at the opening.
    EXPECT_EQ(entrees(*f), (QStringList{"a.xls", "b.doc", "README", "x.oc"}));
    for (int i = 0; i < f->lstFichiers->count(); ++i)
        EXPECT_EQ(f->lstFichiers->item(i)->checkState(), Qt::Checked);
    // The caption is the name relative to the folder, and the UserRole data holds the full path.
    EXPECT_EQ(f->lstFichiers->item(1)->data(Qt::UserRole).toString(), chemin("b.doc"));
    EXPECT_EQ(f->lblNbFichiers->text(), "4 files");
    EXPECT_EQ(f->lblNbSelectionnes->text(), "4 selected files");
    EXPECT_EQ(f->txtExtensions->text(), "doc");
    // The extensions field stays disabled until its check box is ticked.
    EXPECT_FALSE(f->txtExtensions->isEnabled());
    EXPECT_EQ(f->lblChoixConditions->text(), "Essai");
    EXPECT_FALSE(f->lblModification->isVisible());
    // In a Qt title "&&" shows as one ampersand, because a single "&" marks a mnemonic.
    EXPECT_EQ(f->frameProprietes->title(), "MS Office && Windows 2000 Properties");
    EXPECT_EQ(f->lblProprieteUserName[2]->text(), "user property 3");
    // With no property chosen in any row, every condition button is disabled.
    for (QPushButton* b : f->cmdCondition) {
        EXPECT_EQ(b->text(), "if...");
        EXPECT_FALSE(b->isEnabled());
    }

    // A click on an entry's check box updates the count at once.
    f->lstFichiers->setFocus();
    f->lstFichiers->setCurrentRow(0);
    // Space toggles the check box of the current row.
    QTest::keyClick(f->lstFichiers, Qt::Key_Space);
    EXPECT_EQ(f->lstFichiers->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f->lblNbSelectionnes->text(), "3 selected files");
}

TEST_F(ModificationDialogue, SelectFiltersByWholeExtensionsAndStoresTheList)
{
    auto f = ouvrir();
    QTest::mouseClick(f->chkExtensions, Qt::LeftButton, {}, QPoint(6, f->chkExtensions->height() / 2));
    ASSERT_TRUE(f->txtExtensions->isEnabled());
    f->txtExtensions->clear();
    // Spaces around the entries are trimmed, so " doc, xls " is stored as "doc,xls", both in the
    // options and in the INI file.
    QTest::keyClicks(f->txtExtensions, " doc, xls ");
    QTest::mouseClick(f->cmdSelect, Qt::LeftButton);
    EXPECT_EQ(entrees(*f), (QStringList{"a.xls", "b.doc"}));
    // The file count still covers the whole folder, while the selected count covers only the
    // listed files.
    EXPECT_EQ(f->lblNbFichiers->text(), "4 files");
    EXPECT_EQ(f->lblNbSelectionnes->text(), "2 selected files");
    EXPECT_EQ(configuration_.options.ExtensionsSelectedForModification, "doc,xls");
    EXPECT_EQ(LireINI("Configuration", "ExtensionsSelectedForModification", configuration_.fichiers.FichierINI),
              "doc,xls");

    QTest::mouseClick(f->cmdSelectionnerRien, Qt::LeftButton);
    EXPECT_EQ(f->lblNbSelectionnes->text(), "0 selected files");
    QTest::mouseClick(f->cmdSelectionnerTout, Qt::LeftButton);
    EXPECT_EQ(f->lblNbSelectionnes->text(), "2 selected files");

    QTest::mouseClick(f->chkSousDossiers, Qt::LeftButton, {}, QPoint(6, f->chkSousDossiers->height() / 2));
    QTest::mouseClick(f->cmdSelect, Qt::LeftButton);
    // Files in subfolders are shown with their relative path, using a forward slash.
    EXPECT_EQ(entrees(*f), (QStringList{"a.xls", "b.doc", "Sub/c.doc"}));
    EXPECT_EQ(f->lstFichiers->item(2)->data(Qt::UserRole).toString(), chemin("Sub/c.doc"));
    EXPECT_EQ(f->lblNbFichiers->text(), "5 files");
    photo(f.get(), "frmModifierProprietes-tree");

    // A forbidden character: the message, and nothing changes.
    QTest::keyClicks(f->txtExtensions, "*");
    QTest::mouseClick(f->cmdSelect, Qt::LeftButton);
    EXPECT_EQ(boites_.messages(), QStringList{"Forbidden characters in filenames extensions: \\ / : * ? \" < > |"});
    EXPECT_EQ(boites_.calls.last().title, "Vardolin 1.0.0");
    EXPECT_EQ(entrees(*f).size(), 3);
    EXPECT_EQ(configuration_.options.ExtensionsSelectedForModification, "doc,xls");
}

TEST_F(ModificationDialogue, ThePlaceholderListTakesTheListsPlaceWhileTheListIsRebuilt)
{
    auto f = ouvrir();
    // The list's geometry is taken before the rebuild so the placeholder's place can be compared
    // with it.
    const QRect place = f->lstFichiers->geometry();
    ASSERT_TRUE(f->lstFichiers->isVisible());
    EXPECT_FALSE(f->lstFichiersDummy->isVisible());
    QTest::mouseClick(f->chkSousDossiers, Qt::LeftButton, {}, QPoint(6, f->chkSousDossiers->height() / 2));
    // What the dialog shows the first time it answers during the listing.
    bool vu = false;
    bool listeVisible = true;
    bool remplacanteVisible = false;
    QRect placeRemplacante;
    // A zero timer runs only when the event loop turns. Firing during the click proves that the
    // listing processes events, and it records what is visible at that moment.
    QTimer::singleShot(0, f.get(), [&] {
        vu = true;
        listeVisible = f->lstFichiers->isVisible();
        remplacanteVisible = f->lstFichiersDummy->isVisible();
        placeRemplacante = f->lstFichiersDummy->geometry();
    });
    QTest::mouseClick(f->cmdSelect, Qt::LeftButton);
    ASSERT_TRUE(vu) << "the dialog did not answer during the listing";
    EXPECT_FALSE(listeVisible);
    EXPECT_TRUE(remplacanteVisible);
    EXPECT_EQ(placeRemplacante, place);
    // Both widgets share a parent, so equal geometries mean the same place on screen.
    EXPECT_EQ(f->lstFichiersDummy->parentWidget(), f->lstFichiers->parentWidget());
    // Once the list stands, it is back in its place.
    EXPECT_TRUE(f->lstFichiers->isVisible());
    EXPECT_FALSE(f->lstFichiersDummy->isVisible());
    EXPECT_EQ(f->lstFichiers->geometry(), place);
    // All five files are listed: subfolders are on and the extension check box is still off.
    EXPECT_EQ(entrees(*f).size(), 5);
}

TEST_F(ModificationDialogue, TheListsCascadeAndNoneEmptiesTheRowsBelow)
{
    auto f = ouvrir();
    choisir(f->lstProprietes[0], "Title");
    EXPECT_TRUE(f->cmdCondition[0]->isEnabled());
    // Row 1 offers "[none]" plus every property except "Title", which row 0 took.
    EXPECT_EQ(legendes(f->lstProprietes[1]), (QStringList{"[none]", "Author", "Subject", "Keywords", "Comments",
                                                          "Revision number", "Manager", "Company", "Category"}));
    choisir(f->lstProprietes[1], "Comments");
    // Row 2 also drops "Comments", which row 1 took.
    EXPECT_EQ(legendes(f->lstProprietes[2]), (QStringList{"[none]", "Author", "Subject", "Keywords",
                                                          "Revision number", "Manager", "Company", "Category"}));
    // Row 3 stays disabled until row 2 has a choice.
    EXPECT_FALSE(f->lstProprietes[3]->isEnabled());
    f->txtPropriete[1]->setFocus();
    QTest::keyClicks(f->txtPropriete[1], "kept");
    photo(f.get(), "frmModifierProprietes-rows");

    // A new choice in row 0 rebuilds row 1; its typed value stays.
    choisir(f->lstProprietes[0], "Subject");
    // A new choice in row 0 clears row 1's choice and rebuilds its list, where "Title" is offered
    // again.
    EXPECT_EQ(f->lstProprietes[1]->currentIndex(), -1);
    EXPECT_EQ(legendes(f->lstProprietes[1]).size(), 9);
    EXPECT_TRUE(legendes(f->lstProprietes[1]).contains("Title"));
    EXPECT_EQ(f->txtPropriete[1]->toPlainText(), "kept");
    EXPECT_TRUE(f->lstProprietes[2]->findText("Author") < 0);

    // "[none]" in row 1 empties it entirely; row 0 stays.
    choisir(f->lstProprietes[1], "[none]");
    EXPECT_EQ(f->lstProprietes[1]->currentIndex(), -1);
    // Choosing "[none]" clears the row's value as well as its choice and disables its condition
    // button.
    EXPECT_EQ(f->txtPropriete[1]->toPlainText(), "");
    EXPECT_FALSE(f->cmdCondition[1]->isEnabled());
    EXPECT_EQ(f->lstProprietes[0]->currentText(), "Subject");
    // Each entry carries its property, not only its caption.
    EXPECT_EQ(f->lstProprietes[0]->currentData().toInt(), int(ProprieteResume::Sujet));
}

TEST_F(ModificationDialogue, TheConditionEditorStoresTheConditionAndSavesTheSetAtOnce)
{
    auto f = ouvrir();
    f->txtProprieteUserName[0]->setFocus();
    QTest::keyClicks(f->txtProprieteUserName[0], "Client");
    // Typing a name in user row 0, which is row 4 overall, is what enables its condition button.
    ASSERT_TRUE(f->cmdCondition[4]->isEnabled());
    QTest::mouseClick(f->cmdCondition[4], Qt::LeftButton);
    frmCondition* e = dialogueOuvert<frmCondition>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), "Modify set of files properties - condition");
    EXPECT_EQ(e->lblPropriete->text(), "Modify user-defined property\nClient");
    EXPECT_EQ(e->optCondition[1]->text(), "if property 'Client' is empty");
    EXPECT_TRUE(e->optCondition[0]->isChecked());
    EXPECT_FALSE(e->txtCondition->isEnabled());
    // Only the third option, a comparison, enables the comparison text.
    QTest::mouseClick(e->optCondition[2], Qt::LeftButton, {}, QPoint(6, e->optCondition[2]->height() / 2));
    EXPECT_TRUE(e->txtCondition->isEnabled());
    photo(e, "frmCondition");

    // Equals with an empty text: the message, the editor stays.
    QTest::mouseClick(e->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boites_.messages(), QStringList{"Missing comparison text"});
    EXPECT_TRUE(e->isVisible());
    // The check fails before any save, so Essai.prp still does not exist.
    EXPECT_FALSE(QFileInfo::exists(fichierConditions()));

    e->txtCondition->setFocus();
    QTest::keyClicks(e->txtCondition, "  Final  ");
    QTest::keyClick(e->txtCondition, Qt::Key_Return); // Enter confirms
    QApplication::processEvents();
    EXPECT_EQ(f->findChild<frmCondition*>(), nullptr);
    // Tag holds the chosen option's index as text: option 2 gives "2". The surrounding spaces of "
    // Final  " are trimmed away.
    EXPECT_EQ(f->txtCondition[4].Tag, "2");
    EXPECT_EQ(f->txtCondition[4].Text, "Final");
    EXPECT_TRUE(f->cmdCondition[4]->font().bold());
    // Confirming the editor saves the whole set at once, without waiting for OK on the dialog.
    const auto lu = lireFichierConditions(fichierConditions());
    ASSERT_TRUE(lu && lu->complete());
    EXPECT_EQ(lu->jeu.lignes[4].nom, "Client");
    EXPECT_EQ(lu->jeu.lignes[4].code, "2");

    // Escape cancels: the row stays.
    QTest::mouseClick(f->cmdCondition[4], Qt::LeftButton);
    e = dialogueOuvert<frmCondition>(*f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->optCondition[2]->isChecked());
    EXPECT_EQ(e->txtCondition->toPlainText(), "Final");
    // Another option is chosen and then Escape is pressed; the stored Tag must stay "2".
    QTest::mouseClick(e->optCondition[0], Qt::LeftButton, {}, QPoint(6, e->optCondition[0]->height() / 2));
    QTest::keyClick(e, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(f->txtCondition[4].Tag, "2");

    // Emptying the name removes the condition; typing it again brings nothing back.
    f->txtProprieteUserName[0]->clear();
    EXPECT_EQ(f->txtCondition[4].Tag, "");
    EXPECT_FALSE(f->cmdCondition[4]->font().bold());
    EXPECT_FALSE(f->cmdCondition[4]->isEnabled());
}

TEST_F(ModificationDialogue, ClosingAndReopeningRestoresTheEightRows)
{
    {
        // Every edit is made before the condition editor is confirmed, because confirming it saves
        // the set. Cancel then closes the dialog, and the reopened dialog still shows the edits.
        auto f = ouvrir();
        choisir(f->lstProprietes[0], "Revision number");
        choisir(f->lstProprietes[1], "Title");
        f->txtPropriete[1]->setFocus();
        QTest::keyClicks(f->txtPropriete[1], " say \"hi\", ");
        // Ctrl+Return inserts a line break; a plain Return in a value box asks to run the
        // modification instead (see EnterInAValueBoxAsksToModify).
        QTest::keyClick(f->txtPropriete[1], Qt::Key_Return, Qt::ControlModifier); // a line break
        QTest::keyClicks(f->txtPropriete[1], "bye ");
        f->txtProprieteUserName[3]->setFocus();
        QTest::keyClicks(f->txtProprieteUserName[3], " Projet");
        f->txtProprieteUserValue[3]->setFocus();
        QTest::keyClicks(f->txtProprieteUserValue[3], "a,\"b\"");
        QTest::mouseClick(f->cmdCondition[0], Qt::LeftButton);
        frmCondition* e = dialogueOuvert<frmCondition>(*f);
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(e->optCondition[1], Qt::LeftButton, {}, QPoint(6, e->optCondition[1]->height() / 2));
        QTest::mouseClick(e->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        QTest::mouseClick(f->cmdAnnuler, Qt::LeftButton);
        EXPECT_EQ(f->result(), QDialog::Rejected);
    }
    auto f = ouvrir();
    EXPECT_EQ(f->lstProprietes[0]->currentText(), "Revision number");
    EXPECT_EQ(f->lstProprietes[1]->currentText(), "Title");
    // texte() gives the line break as CR LF and keeps the leading and trailing spaces.
    EXPECT_EQ(f->txtPropriete[1]->texte(), " say \"hi\", \r\nbye ");
    // The second option, "is empty", is stored as Tag "1".
    EXPECT_EQ(f->txtCondition[0].Tag, "1");
    EXPECT_TRUE(f->cmdCondition[0]->font().bold());
    EXPECT_EQ(f->txtProprieteUserName[3]->text(), " Projet");
    EXPECT_EQ(f->txtProprieteUserValue[3]->texte(), "a,\"b\"");
    // Row 7 is user row 3, which now has a name, so its condition button is enabled.
    EXPECT_TRUE(f->cmdCondition[7]->isEnabled());
    photo(f.get(), "frmModifierProprietes-restored");
}

TEST_F(ModificationDialogue, AFileOfTheWindowsProgramLoads)
{
    // Copying the fixture to Essai.prp before opening makes it the set the dialog loads.
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath("modify/windows-1252.prp"), fichierConditions()));
    auto f = ouvrir();
    EXPECT_EQ(f->lstProprietes[0]->currentText(), "Title");
    EXPECT_EQ(f->txtPropriete[0]->toPlainText(), "Final");
    EXPECT_EQ(f->txtCondition[0].Tag, "1");
    EXPECT_EQ(f->txtProprieteUserName[0]->text(), "Société");
    EXPECT_EQ(f->txtProprieteUserValue[0]->toPlainText(), "Café €");
    EXPECT_EQ(f->txtCondition[4].Text, "Année");
}

TEST_F(ModificationDialogue, EnterInAValueBoxAsksToModify)
{
    composant_.files[chemin("b.doc")].title = "Old";
    auto f = ouvrir();
    choisir(f->lstProprietes[0], "Title");
    f->txtPropriete[0]->setFocus();
    QTest::keyClicks(f->txtPropriete[0], "New");
    // The No answer to the confirmation is queued before Return is pressed.
    boites_.answers.push_back(Interaction::Answer::No);
    QTest::keyClick(f->txtPropriete[0], Qt::Key_Return);
    EXPECT_EQ(boites_.messages(), QStringList{"Modify properties for 4 selected files"});
    EXPECT_TRUE(f->isVisible());
    // No writes neither the set nor any document.
    EXPECT_FALSE(QFileInfo::exists(fichierConditions())); // No writes nothing
    EXPECT_TRUE(composant_.saved.isEmpty());
}

TEST_F(ModificationDialogue, TheRunWritesTheSelectedFilesAndReportsTheOthers)
{
    composant_.files[chemin("b.doc")].title = "Old";
    composant_.files[chemin("a.xls")].title = "Old";
    // a.xls holds properties but refuses writing.
    composant_.files[chemin("a.xls")].writable = false;
    auto f = ouvrir();
    // No file selected.
    QTest::mouseClick(f->cmdSelectionnerRien, Qt::LeftButton);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boites_.messages(), QStringList{"No file selected"});
    QTest::mouseClick(f->cmdSelectionnerTout, Qt::LeftButton);
    // Nothing asked.
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(boites_.messages().last(), "No defined property");
    choisir(f->lstProprietes[0], "Revision number");
    f->txtPropriete[0]->setFocus();
    QTest::keyClicks(f->txtPropriete[0], "abc");
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    // "Revision number" accepts digits only, so "abc" is refused before any confirmation.
    EXPECT_EQ(boites_.messages().last(), "Property 'Revision number' must be numeric");
    choisir(f->lstProprietes[0], "Title");
    // The value stays when another property is chosen.
    EXPECT_EQ(f->txtPropriete[0]->toPlainText(), "abc");
    f->txtPropriete[0]->setFocus();
    // Ctrl+A selects the whole text, so typing "New" replaces "abc".
    QTest::keyClick(f->txtPropriete[0], Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->txtPropriete[0], "New");

    boites_.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(f->ProprietesModifiees);
    // Only b.doc is saved: a.xls refuses writing, and README and x.oc are unknown to the fake, so
    // they count as files without document properties.
    EXPECT_EQ(composant_.saved, QStringList{chemin("b.doc")});
    EXPECT_EQ(composant_.files[chemin("b.doc")].title, "New");
    EXPECT_EQ(composant_.files[chemin("a.xls")].title, "Old");
    const QString rapport = boites_.messages().last();
    EXPECT_TRUE(rapport.startsWith("1 file saved\n3 files not saved\na.xls: ")) << rapport.toStdString();
    EXPECT_TRUE(rapport.contains("\n2 files without document properties")) << rapport.toStdString();
    // A run also saves the condition set.
    EXPECT_TRUE(QFileInfo::exists(fichierConditions()));
}

TEST_F(ModificationDialogue, ARunThatSavesNothingLeavesTheFlagCleared)
{
    auto f = ouvrir();
    f->txtProprieteUserName[0]->setFocus();
    QTest::keyClicks(f->txtProprieteUserName[0], "Client");
    f->txtProprieteUserValue[0]->setFocus();
    QTest::keyClicks(f->txtProprieteUserValue[0], "X");
    boites_.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    // Only a user property was set, and no file is known to the component, so nothing is saved and
    // the flag stays false.
    EXPECT_FALSE(f->ProprietesModifiees);
    EXPECT_EQ(boites_.messages().last(), "0 files saved\n4 files not saved\n4 files without document properties");
}

TEST_F(ModificationDialogue, TheChooserCreatesASetAndRemovingMakesTheFirstCurrent)
{
    JeuConditions autre;
    // The dialog shows entry number 2 as "Author".
    autre.lignes[0].numeroEntree = 2; // Author
    autre.lignes[0].valeur = "Ana";
    ASSERT_TRUE(ecrireFichierConditions(programme_.file("Autre.prp"), autre));
    auto f = ouvrir();
    choisir(f->lstProprietes[0], "Title");

    QTest::mouseClick(f->cmdChoixConditions, Qt::LeftButton);
    frmChoixConditions* c = dialogueOuvert<frmChoixConditions>(*f);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Select configuration file for properties modification");
    EXPECT_EQ(c->txtNomFichierConditions->text(), "Essai");
    EXPECT_TRUE(c->txtNomFichierConditions->hasFocus());
    photo(c, "frmChoixConditions");
    c->txtNomFichierConditions->clear();
    // The dot and the slash are dropped as they are typed, leaving "Nouveau", and the label lists
    // the forbidden characters.
    QTest::keyClicks(c->txtNomFichierConditions, ".Nou/veau");
    EXPECT_EQ(c->txtNomFichierConditions->text(), "Nouveau");
    EXPECT_EQ(c->lblErrNomFichierConditions->text(), "Forbidden characters in file names : \\ / : * ? \" < > |");
    boites_.answers.push_back(Interaction::Answer::Yes);
    // A name with no file asks whether to create the set; the queued Yes creates it, empty, and
    // makes it current.
    QTest::keyClick(c->txtNomFichierConditions, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(boites_.messages().last(), "Create configuration file\nNouveau");
    EXPECT_EQ(configuration_.fichiers.NomFichierConditions, "Nouveau");
    EXPECT_EQ(f->lblChoixConditions->text(), "Nouveau");
    EXPECT_EQ(LireINI("Configuration", "NomConditions", configuration_.fichiers.FichierChoixConfiguration), "Nouveau");
    EXPECT_EQ(f->lstProprietes[0]->currentIndex(), -1);
    const auto lu = lireFichierConditions(programme_.file("Nouveau.prp"));
    ASSERT_TRUE(lu && lu->complete());
    EXPECT_EQ(lu->jeu.lignes[0].numeroEntree, -1);

    // Remove acts on the selected entry and makes the first remaining set current.
    QTest::mouseClick(f->cmdChoixConditions, Qt::LeftButton);
    c = dialogueOuvert<frmChoixConditions>(*f);
    ASSERT_NE(c, nullptr);
    QStringList noms;
    for (int i = 0; i < c->lstNomFichierConditions->count(); ++i)
        noms << c->lstNomFichierConditions->item(i)->text();
    // The list is sorted, and "Essai" is absent because its file was never written in this test.
    EXPECT_EQ(noms, (QStringList{"Autre", "Nouveau"}));
    QTest::mouseClick(c->cmdSupprimer, Qt::LeftButton);
    // Remove with no selection only shows a message.
    EXPECT_EQ(boites_.messages().last(), "Select a configuration file to remove");
    c->lstNomFichierConditions->setFocus();
    c->lstNomFichierConditions->setCurrentRow(1);
    // Both the current row and the selection are set, since removal acts on the selected entry.
    c->lstNomFichierConditions->item(1)->setSelected(true);
    boites_.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(c->cmdSupprimer, Qt::LeftButton);
    EXPECT_EQ(boites_.messages().last(), "Remove the configuration file\nNouveau");
    EXPECT_FALSE(QFileInfo::exists(programme_.file("Nouveau.prp")));
    EXPECT_EQ(c->lstNomFichierConditions->count(), 1);
    // The first remaining set, Autre, becomes current and its rows are loaded into the dialog.
    EXPECT_EQ(configuration_.fichiers.NomFichierConditions, "Autre");
    EXPECT_EQ(f->lstProprietes[0]->currentText(), "Author");
    EXPECT_EQ(f->txtPropriete[0]->toPlainText(), "Ana");
    // The chooser stays open after a removal; Cancel closes it, and the dialog no longer has it as
    // a child.
    EXPECT_TRUE(c->isVisible());
    QTest::mouseClick(c->cmdAnnuler, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f->findChild<frmChoixConditions*>(), nullptr);
}

// The end-of-run report as the person sees it: a real modal message box
// holding the short summary, with every file and its reason in its details.
TEST_F(ModificationDialogue, TheEndReportNamesEveryFileInItsDetails)
{
    // The real modal boxes are answered in order: Yes to the confirmation, then Ok to the report.
    BoitesModales modales;
    FakePropertyFile enLecture;
    enLecture.writable = false; // holds properties, may not be written
    // Seven locked files are more than the report's text lists: it shows five and then "...",
    // while the details list all of them.
    for (int i = 0; i < 7; ++i) {
        const QString nom = QStringLiteral("locked%1.doc").arg(i);
        ASSERT_TRUE(testsupport::writeFile(chemin(nom), "x"));
        composant_.files[chemin(nom)] = enLecture;
    }
    ASSERT_TRUE(testsupport::writeFile(chemin("ok.doc"), "x"));
    composant_.files[chemin("ok.doc")] = FakePropertyFile{};
    // The fixture's four files are unknown to the component: no property set.
    auto f = ouvrir();
    // 12 files: the fixture's four top-level files, seven locked files and ok.doc; Sub/c.doc is
    // left out because subfolders are off.
    ASSERT_EQ(f->lstFichiers->count(), 12);
    choisir(f->lstProprietes[0], "Title");
    f->txtPropriete[0]->setFocus();
    QTest::keyClicks(f->txtPropriete[0], "New");

    modales.reponses = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    ASSERT_EQ(modales.boites.size(), 2);
    EXPECT_EQ(modales.boites[0].texte, "Modify properties for 12 selected files");
    const QString refus = QStringLiteral(": cannot be opened for writing\n");
    QString cinq;
    for (int i = 0; i < 5; ++i)
        cinq += QStringLiteral("locked%1.doc").arg(i) + refus;
    // 11 not saved = 7 locked + 4 without properties. The text names locked0 to locked4 with their
    // reason and then gives only the count of files without properties.
    EXPECT_EQ(modales.boites[1].texte, "1 file saved\n11 files not saved\n" + cinq + "...\n4 files without document properties");
    EXPECT_EQ(modales.boites[1].details, "11 files not saved:\n" + cinq + "locked5.doc" + refus + "locked6.doc"
                                             + refus
                                             + "a.xls: no document properties\nb.doc: no document properties\n"
                                               "README: no document properties\nx.oc: no document properties");
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(f->ProprietesModifiees);
    EXPECT_EQ(composant_.saved, QStringList{chemin("ok.doc")});
    EXPECT_EQ(composant_.files[chemin("ok.doc")].title, "New");
}

// A file whose only change was refused is as it was: the end report counts it
// among the files not saved, with the refusal, never as saved in part; a
// file changed beside a refusal is the one saved in part.
TEST_F(ModificationDialogue, AFileWhoseOnlyChangeWasRefusedIsCountedAsNotSaved)
{
    BoitesModales modales;
    // b.doc already has the title asked for; t.doc gets it.
    FakePropertyFile dejaFait;
    dejaFait.title = "Final";
    composant_.files[chemin("b.doc")] = dejaFait;
    FakePropertyFile brouillon;
    brouillon.title = "Draft";
    ASSERT_TRUE(testsupport::writeFile(chemin("t.doc"), "x"));
    composant_.files[chemin("t.doc")] = brouillon;
    // The fake refuses every user-property add, so "Datum" is refused on every file.
    composant_.failing = {"UserAdd"};
    auto f = ouvrir();
    choisir(f->lstProprietes[0], "Title");
    f->txtPropriete[0]->setFocus();
    QTest::keyClicks(f->txtPropriete[0], "Final");
    f->txtProprieteUserName[0]->setFocus();
    QTest::keyClicks(f->txtProprieteUserName[0], "Datum");
    f->txtProprieteUserValue[0]->setFocus();
    QTest::keyClicks(f->txtProprieteUserValue[0], "1");

    modales.reponses = {QMessageBox::Yes, QMessageBox::Ok};
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    ASSERT_EQ(modales.boites.size(), 2);
    // b.doc already had the title "Final", so its only change was refused, and it counts among the
    // 4 files not saved along with a.xls, README and x.oc. t.doc's title did change, so it is
    // saved with some changes refused.
    EXPECT_EQ(modales.boites[1].texte, "1 file saved\n"
                                       "4 files not saved\n"
                                       "b.doc: Datum: refused\n"
                                       "3 files without document properties\n"
                                       "\n"
                                       "1 file saved with some changes refused\n"
                                       "t.doc: Datum: refused");
    EXPECT_TRUE(f->ProprietesModifiees);
    EXPECT_EQ(composant_.files[chemin("t.doc")].title, "Final");
}

// A large file takes a while to save: meanwhile the window goes on handling
// its events and its label tells how far the save is, to its end.
TEST_F(ModificationDialogue, TheWindowAnswersAndShowsHowFarALargeSaveIs)
{
    composant_.files[chemin("b.doc")].title = "Old";
    // The reported size of each save is 4 GiB (4 << 30), large enough for the save to report
    // progress.
    composant_.saveSize = std::int64_t(4) << 30;
    QStringList shown;
    int handled = 0;
    auto f = ouvrir();
    // Called at each progress step: it records the label and posts a zero timer, which only runs
    // if the event loop turns between steps.
    composant_.duringSave = [&] {
        shown << f->lblModification->text();
        QTimer::singleShot(0, [&] { ++handled; });
    };
    choisir(f->lstProprietes[0], "Title");
    f->txtPropriete[0]->setFocus();
    QTest::keyClicks(f->txtPropriete[0], "New");
    boites_.answers.push_back(Interaction::Answer::Yes);
    QTest::mouseClick(f->cmdOK, Qt::LeftButton);
    EXPECT_EQ(composant_.saved, QStringList{chemin("b.doc")});
    // Five steps from 0% to 100% in quarters.
    EXPECT_EQ(shown, (QStringList{"Modifying properties... 0%", "Modifying properties... 25%",
                                  "Modifying properties... 50%", "Modifying properties... 75%",
                                  "Modifying properties... 100%"}));
    // Each step's event was handled before the next step (the last one's
    // after the file).
    EXPECT_GE(handled, 4);
    // Once the save ends, the label drops its percentage.
    EXPECT_EQ(f->lblModification->text(), "Modifying properties...");
}
