// The end-of-run report as the person sees it: a real modal message box
// (the widget layer, not the scripted one) holding the short summary, with
// every file and its reason in its details. A timer answers the boxes the
// run opens, through their buttons. With VARDOLIN_SCREENSHOT_DIR set, the
// report is saved there as a picture, its details open.
#include "config/fichiers_configuration.h"
#include "config/options_configuration.h"
#include "fakes/fake_property_component.h"
#include "modify/frm_modifier_proprietes.h"
#include "modify/zone_valeur.h"
#include "platform/interaction.h"
#include "platform/widgets/widget_interaction.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RapportFinModification : public ::testing::Test {
protected:
    void SetUp() override
    {
        ancienXdg_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", donnees_.path().toLocal8Bit());
        ancien_ = fichiersConfiguration();
        fichiersConfiguration().NomFichierConditions = "Essai";
        fichiersConfiguration().FichierINI = programme_.file("Vardolin.ini");
        fichiersConfiguration().FichierChoixConfiguration = programme_.file("ChoixConfiguration.ini");
        ancienneOptions_ = optionsConfiguration();
        optionsConfiguration().ExtensionsSelectedForModification = "doc";
        ancienComposant_ = setProprietesOLE(&composant_);
    }
    void TearDown() override
    {
        setProprietesOLE(ancienComposant_);
        fichiersConfiguration() = ancien_;
        optionsConfiguration() = ancienneOptions_;
        qputenv("XDG_DATA_HOME", ancienXdg_);
    }

    // A file of the folder, known to the component as `fichier`.
    void ajouter(const QString& nom, const FakePropertyFile& fichier)
    {
        ASSERT_TRUE(testsupport::writeFile(dossier_.filePath(nom), "x"));
        composant_.files[dossier_.filePath(nom)] = fichier;
    }

    testsupport::ScopedProgramFolder programme_;
    QTemporaryDir dossier_;
    QTemporaryDir donnees_;
    QByteArray ancienXdg_;
    FichiersConfiguration ancien_;
    OptionsConfiguration ancienneOptions_;
    FakePropertyComponent composant_;
    PropertyComponent* ancienComposant_ = nullptr;
    WidgetInteraction boites_;
    ScopedInteraction portee_{boites_};
};

// What the report box showed.
struct BoiteVue {
    QString texte;
    QString details;
    QString detailsOuverts; // the text of the details pane once opened
};

QAbstractButton* bouton(QMessageBox* b, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* x : b->buttons()) {
        if (b->buttonRole(x) == role)
            return x;
    }
    return nullptr;
}

} // namespace

TEST_F(RapportFinModification, EveryFileIsInTheDetailsOfARealMessageBox)
{
    FakePropertyFile enLecture;
    enLecture.writable = false; // holds properties, may not be written
    for (int i = 0; i < 7; ++i)
        ajouter(QStringLiteral("locked%1.doc").arg(i), enLecture);
    ajouter("ok.doc", FakePropertyFile{});
    ASSERT_TRUE(testsupport::writeFile(dossier_.filePath("plain.doc"), "not a document")); // unknown to the component

    frmModifierProprietes f(dossier_.path(), true);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_EQ(f.lstFichiers->count(), 9);
    f.lstProprietes[0]->setFocus();
    QTest::qWait(QApplication::keyboardInputInterval() + 20);
    QTest::keyClicks(f.lstProprietes[0], "Title");
    f.txtPropriete[0]->setFocus();
    QTest::keyClicks(f.txtPropriete[0], "New");

    // Answers each box as it comes: Yes to the question, then the report is
    // read, its details opened and closed with OK.
    QStringList questions;
    std::optional<BoiteVue> rapport;
    QTimer pilote;
    QObject::connect(&pilote, &QTimer::timeout, [&] {
        auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!b || !b->isVisible())
            return;
        if (b->standardButtons() & QMessageBox::Yes) {
            questions << b->text();
            QTest::mouseClick(b->button(QMessageBox::Yes), Qt::LeftButton);
            return;
        }
        BoiteVue vue{b->text(), b->detailedText(), {}};
        if (QAbstractButton* plus = bouton(b, QMessageBox::ActionRole)) {
            QTest::mouseClick(plus, Qt::LeftButton);
            QApplication::processEvents();
            if (auto* zone = b->findChild<QTextEdit*>(); zone && zone->isVisible())
                vue.detailsOuverts = zone->toPlainText();
        }
        if (const QString photos = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR"); !photos.isEmpty())
            b->grab().save(QDir(photos).filePath("rapport-fin-modification.png"));
        rapport = vue;
        QTest::mouseClick(b->button(QMessageBox::Ok), Qt::LeftButton);
        pilote.stop();
    });
    pilote.start(20);
    QTimer::singleShot(20000, [&] {
        // Never left waiting: whatever box is still open is closed.
        if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            b->reject();
    });
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    pilote.stop();

    EXPECT_EQ(questions, QStringList{"Modify properties for 9 selected files"});
    ASSERT_TRUE(rapport.has_value()) << "no report box was shown";
    EXPECT_EQ(rapport->texte, "8 files not saved\n"
                              "locked0.doc: cannot be opened for writing\n"
                              "locked1.doc: cannot be opened for writing\n"
                              "locked2.doc: cannot be opened for writing\n"
                              "locked3.doc: cannot be opened for writing\n"
                              "locked4.doc: cannot be opened for writing\n"
                              "...\n"
                              "1: no document properties");
    const QString tous = "8 files not saved:\n"
                         "locked0.doc: cannot be opened for writing\n"
                         "locked1.doc: cannot be opened for writing\n"
                         "locked2.doc: cannot be opened for writing\n"
                         "locked3.doc: cannot be opened for writing\n"
                         "locked4.doc: cannot be opened for writing\n"
                         "locked5.doc: cannot be opened for writing\n"
                         "locked6.doc: cannot be opened for writing\n"
                         "plain.doc: no document properties";
    EXPECT_EQ(rapport->details, tous);
    EXPECT_EQ(rapport->detailsOuverts, tous);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.ProprietesModifiees);
    EXPECT_EQ(composant_.saved, QStringList{dossier_.filePath("ok.doc")});
    EXPECT_EQ(composant_.files[dossier_.filePath("ok.doc")].title, "New");
}
