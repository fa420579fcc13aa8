// The condition-set chooser, opened from the shown batch modification dialog
// and driven with the mouse and the keyboard; its message boxes are the real
// modal ones, answered by a click.
#include "modify/frm_choix_conditions.h"

#include "config/fichier_conditions.h"
#include "config/chemins_configuration.h"
#include "fakes/fake_property_component.h"
#include "config/ini_access.h"
#include "modify/frm_modifier_proprietes.h"
#include "modify/zone_valeur.h"

#include "boites_modales.h"
#include "dossier_ferme.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ChoixConditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FichiersConfiguration& f = configuration_.fichiers;
        f.NomFichierConditions = QStringLiteral("Essai");
        f.FichierINI = programme_.file(QStringLiteral("Vardolin.ini"));
        f.FichierChoixConfiguration = programme_.file(QStringLiteral("ChoixConfiguration.ini"));
        ecrireJeu(QStringLiteral("Essai"), QStringLiteral("Projet"), QStringLiteral("un"));
        ecrireJeu(QStringLiteral("Autre"), QStringLiteral("Client"), QStringLiteral("Ana"));
        ecrireJeu(QStringLiteral("Zeta"), QStringLiteral("Lieu"), QStringLiteral("Oslo"));
        ASSERT_TRUE(testsupport::writeFile(dossier_.filePath(QStringLiteral("a.doc")), "x"));
        modification_ = std::make_unique<frmModifierProprietes>(dossier_.path(), true, configuration_, composant_);
        modification_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(modification_.get()));
        ASSERT_EQ(nomLigne(), u"Projet");
    }
    void TearDown() override
    {
        modification_.reset();
    }

    // A set whose first user-defined row holds a name and a value.
    void ecrireJeu(const QString& nom, const QString& propriete, const QString& valeur)
    {
        JeuConditions jeu;
        jeu.lignes[kLignesResume].nom = propriete;
        jeu.lignes[kLignesResume].valeur = valeur;
        ASSERT_TRUE(ecrireFichierConditions(programme_.file(nom + QStringLiteral(".prp")), jeu));
    }

    QString nomLigne() const { return modification_->txtProprieteUserName[0]->text(); }
    QString nomStocke(const QString& jeu) const
    {
        const auto lu = lireFichierConditions(programme_.file(jeu + QStringLiteral(".prp")));
        return lu ? lu->jeu.lignes[kLignesResume].nom : QStringLiteral("(unreadable)");
    }
    QString nomEnregistre() const
    {
        return LireINI(QStringLiteral("Configuration"), QStringLiteral("NomConditions"),
                       configuration_.fichiers.FichierChoixConfiguration);
    }

    // An edit of the rows the user has not saved.
    void modifierLigne(const QString& nom)
    {
        QLineEdit* t = modification_->txtProprieteUserName[0];
        t->selectAll();
        QTest::keyClicks(t, nom);
        ASSERT_EQ(nomLigne(), nom);
    }

    // The chooser, opened by a click on the dialog's Settings button.
    frmChoixConditions* ouvrir()
    {
        QTest::mouseClick(modification_->cmdChoixConditions, Qt::LeftButton);
        QApplication::processEvents();
        auto* c = modification_->findChild<frmChoixConditions*>();
        EXPECT_NE(c, nullptr);
        if (c) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(c));
        }
        return c;
    }
    bool ouvert() const
    {
        QApplication::processEvents();
        const auto* c = modification_->findChild<frmChoixConditions*>();
        return c && c->isVisible();
    }

    // A key pressed where the focus is.
    static void touche(Qt::Key k, Qt::KeyboardModifiers m = {})
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, k, m);
    }

    static QPoint centreEntree(frmChoixConditions& c, const QString& nom)
    {
        const QList<QListWidgetItem*> e = c.lstNomFichierConditions->findItems(nom, Qt::MatchExactly);
        EXPECT_EQ(e.size(), 1) << nom.toStdString();
        return e.isEmpty() ? QPoint() : c.lstNomFichierConditions->visualItemRect(e.first()).center();
    }
    static void cliquerEntree(frmChoixConditions& c, const QString& nom)
    {
        QTest::mouseClick(c.lstNomFichierConditions->viewport(), Qt::LeftButton, {}, centreEntree(c, nom));
    }
    static void doubleCliquerEntree(frmChoixConditions& c, const QString& nom)
    {
        const QPoint p = centreEntree(c, nom);
        QTest::mouseClick(c.lstNomFichierConditions->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(c.lstNomFichierConditions->viewport(), Qt::LeftButton, {}, p);
    }
    static void taper(QLineEdit* t, const QString& texte)
    {
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        QTest::keyClicks(t, texte);
    }

    testsupport::ScopedProgramFolder programme_;
    QTemporaryDir dossier_;
    // The configuration and the property component the dialog is given.
    EtatConfiguration configuration_;
    FakePropertyComponent composant_;
    BoitesModales boites_;
    std::unique_ptr<frmModifierProprietes> modification_;
};

} // namespace

// Tab into the list, Tab to OK, Space: the name shown was never replaced, so
// the current set is saved with the rows as they stand.
TEST_F(ChoixConditionsTest, TabbingThroughTheListNeverChangesTheName)
{
    modifierLigne(QStringLiteral("Brouillon"));
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->txtNomFichierConditions->hasFocus());
    touche(Qt::Key_Tab);
    ASSERT_TRUE(c->lstNomFichierConditions->hasFocus());
    EXPECT_EQ(c->txtNomFichierConditions->text(), u"Essai");
    touche(Qt::Key_Tab);
    ASSERT_TRUE(c->cmdOK->hasFocus());
    EXPECT_EQ(c->txtNomFichierConditions->text(), u"Essai");
    touche(Qt::Key_Space);
    EXPECT_FALSE(ouvert());
    EXPECT_EQ(configuration_.fichiers.NomFichierConditions, u"Essai");
    EXPECT_EQ(nomLigne(), u"Brouillon") << "the rows the user entered stay";
    EXPECT_EQ(nomStocke(QStringLiteral("Essai")), u"Brouillon");
    EXPECT_EQ(nomStocke(QStringLiteral("Autre")), u"Client");
    EXPECT_TRUE(boites_.boites.isEmpty());
}

// An arrow key that moves the choice, a click, a click on the entry already
// chosen: each puts the entry's name into the name field.
TEST_F(ChoixConditionsTest, TheNameFollowsWhatTheUserPicks)
{
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    touche(Qt::Key_Tab);
    touche(Qt::Key_Down);
    const QList<QListWidgetItem*> choisies = c->lstNomFichierConditions->selectedItems();
    ASSERT_EQ(choisies.size(), 1);
    EXPECT_EQ(c->txtNomFichierConditions->text(), choisies.first()->text());

    cliquerEntree(*c, QStringLiteral("Zeta"));
    EXPECT_EQ(c->txtNomFichierConditions->text(), u"Zeta");
    taper(c->txtNomFichierConditions, QStringLiteral("xyz"));
    cliquerEntree(*c, QStringLiteral("Zeta"));
    EXPECT_EQ(c->txtNomFichierConditions->text(), u"Zeta");
    QTest::keyClick(c, Qt::Key_Escape);
    EXPECT_FALSE(ouvert());
}

// After typing xyz, a double click on the entry already chosen confirms that
// entry: no question about a new set, no rows emptied.
TEST_F(ChoixConditionsTest, ADoubleClickOnTheChosenEntryConfirmsThatEntry)
{
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    cliquerEntree(*c, QStringLiteral("Autre"));
    taper(c->txtNomFichierConditions, QStringLiteral("xyz"));
    doubleCliquerEntree(*c, QStringLiteral("Autre"));
    EXPECT_FALSE(ouvert());
    EXPECT_TRUE(boites_.boites.isEmpty()) << boites_.textes().join(u'|').toStdString();
    EXPECT_EQ(configuration_.fichiers.NomFichierConditions, u"Autre");
    EXPECT_EQ(modification_->lblChoixConditions->text(), u"Autre");
    EXPECT_EQ(nomLigne(), u"Client");
    EXPECT_FALSE(QFileInfo::exists(programme_.file(QStringLiteral("xyz.prp"))));
}

// A set is recorded under its name on disk; the current set typed in another
// case keeps the user's rows and saves them.
TEST_F(ChoixConditionsTest, NamesAreRecordedAsTheyAreOnDisk)
{
    struct Cas {
        QString tape;
        QString courant;       // the current set afterwards
        QString ligne;         // the first user-defined row afterwards
    };
    const Cas cas[] = {
        {QStringLiteral("zeta"), QStringLiteral("Zeta"), QStringLiteral("Lieu")},
        {QStringLiteral("ZETA"), QStringLiteral("Zeta"), QStringLiteral("Brouillon")},
        {QStringLiteral("autre"), QStringLiteral("Autre"), QStringLiteral("Client")},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.tape.toStdString());
        modifierLigne(QStringLiteral("Brouillon"));
        frmChoixConditions* c = ouvrir();
        ASSERT_NE(c, nullptr);
        taper(c->txtNomFichierConditions, k.tape);
        QTest::keyClick(c->txtNomFichierConditions, Qt::Key_Return);
        EXPECT_FALSE(ouvert());
        EXPECT_EQ(configuration_.fichiers.NomFichierConditions, k.courant);
        EXPECT_EQ(modification_->lblChoixConditions->text(), k.courant);
        EXPECT_EQ(nomEnregistre(), k.courant);
        EXPECT_EQ(nomLigne(), k.ligne);
        EXPECT_EQ(nomStocke(k.courant), k.ligne);
    }
    EXPECT_TRUE(boites_.boites.isEmpty());
    const QStringList fichiers = QDir(programme_.path()).entryList({QStringLiteral("*.prp")}, QDir::Files);
    EXPECT_EQ(fichiers, (QStringList{"Autre.prp", "Essai.prp", "Zeta.prp"}));
}

// A program folder that refuses new files still has the current set saved.
TEST_F(ChoixConditionsTest, TheCurrentSetIsSavedInAFolderThatRefusesNewFiles)
{
    modifierLigne(QStringLiteral("Brouillon"));
    DossierFerme ferme(programme_.path());
    if (!ferme.ferme())
        GTEST_SKIP() << "this file system cannot close a folder to the superuser";
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(c->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(ouvert());
    EXPECT_TRUE(boites_.boites.isEmpty()) << boites_.textes().join(u'|').toStdString();
    EXPECT_EQ(nomStocke(QStringLiteral("Essai")), u"Brouillon");
}

// The title bar shows the whole title: the window leaves room beside the bold
// title for the window's icon and its three buttons.
TEST_F(ChoixConditionsTest, TheWindowIsWideEnoughForItsTitle)
{
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), u"Select configuration file for properties modification");
    QFont gras = c->font();
    gras.setBold(true);
    const QFontMetrics fm(gras);
    EXPECT_GE(c->width(), fm.horizontalAdvance(c->windowTitle()) + 4 * 24) << fm.horizontalAdvance(c->windowTitle());
    QTest::keyClick(c, Qt::Key_Escape);
}

// A set whose name is not UTF-8 ("caf\xe9.prp") beside its U+FFFD twin: only
// the twin is listed; removing it moves the twin to the trash, never the other.
TEST_F(ChoixConditionsTest, ANameThatIsNotUtf8IsNoSetAndRemovingItsTwinLeavesIt)
{
    const QByteArray dossier = QFile::encodeName(programme_.path());
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/caf\xe9.prp", "latin"));
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/caf\xef\xbf\xbd.prp", "twin"));
    frmChoixConditions* c = ouvrir();
    ASSERT_NE(c, nullptr);
    const QString jumeau = QString::fromUtf8("caf\xef\xbf\xbd");
    QStringList liste;
    for (int i = 0; i < c->lstNomFichierConditions->count(); ++i)
        liste << c->lstNomFichierConditions->item(i)->text();
    EXPECT_EQ(liste, (QStringList{"Autre", jumeau, "Essai", "Zeta"}));
    boites_.repondre(QMessageBox::Yes);
    cliquerEntree(*c, jumeau);
    QTest::mouseClick(c->cmdSupprimer, Qt::LeftButton);
    EXPECT_EQ(boites_.enAttente(), 0);
    EXPECT_EQ(testsupport::readBytePath(dossier + "/caf\xe9.prp"), QByteArray("latin"));
    EXPECT_FALSE(testsupport::readBytePath(dossier + "/caf\xef\xbf\xbd.prp"));
    EXPECT_EQ(testsupport::readBytePath(qgetenv("XDG_DATA_HOME") + "/Trash/files/caf\xef\xbf\xbd.prp"),
              QByteArray("twin"));
    QTest::keyClick(c, Qt::Key_Escape);
}

// OK on the current set whose file was not read (too large): rows the user
// has edited since cannot be saved in it, and a real message box says so with
// the file's path; rows left as they were need no word. The file stays whole.
TEST_F(ChoixConditionsTest, OkOnASetNotReadSaysTheEditsAreNotSaved)
{
    for (const bool edite : {true, false}) {
        SCOPED_TRACE(edite ? "rows edited" : "rows as left");
        const QString grand = programme_.file(QStringLiteral("Grand.prp"));
        ASSERT_TRUE(testsupport::writeFile(grand, QByteArray(kTailleMaxConditions + 1, '"')));
        frmChoixConditions* c = ouvrir();
        ASSERT_NE(c, nullptr);
        cliquerEntree(*c, QStringLiteral("Grand"));
        QTest::mouseClick(c->cmdOK, Qt::LeftButton);
        ASSERT_FALSE(ouvert());
        ASSERT_EQ(boites_.boites.size(), 1) << boites_.textes().join(u'|').toStdString();
        ASSERT_EQ(configuration_.fichiers.NomFichierConditions, u"Grand");
        boites_.boites.clear();

        if (edite)
            modifierLigne(QStringLiteral("Brouillon"));
        c = ouvrir();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->txtNomFichierConditions->text(), u"Grand");
        QTest::mouseClick(c->cmdOK, Qt::LeftButton);
        EXPECT_FALSE(ouvert());
        if (edite) {
            ASSERT_EQ(boites_.boites.size(), 1) << boites_.textes().join(u'|').toStdString();
            EXPECT_EQ(boites_.boites[0].texte, QStringLiteral("The conditions file was not read, so the conditions "
                                                              "are not saved in it; it stays as it was:\n") + grand);
            EXPECT_EQ(boites_.boites[0].icone, QMessageBox::Warning);
        } else {
            EXPECT_TRUE(boites_.boites.isEmpty()) << boites_.textes().join(u'|').toStdString();
        }
        EXPECT_EQ(testsupport::readFile(grand), QByteArray(kTailleMaxConditions + 1, '"'));
        boites_.boites.clear();
        // Back to a set that reads, for the next case.
        c = ouvrir();
        ASSERT_NE(c, nullptr);
        cliquerEntree(*c, QStringLiteral("Essai"));
        QTest::mouseClick(c->cmdOK, Qt::LeftButton);
        ASSERT_FALSE(ouvert());
        boites_.boites.clear();
    }
}
