// A current condition set too large to read: F6 on the shown main window
// shows at once why it is not read (a real modal message box), the dialog then
// opens with empty rows and the file stays as it was. The largest set read
// opens whole, and rows too large to read back are never written.
#include "config/fichier_conditions.h"
#include "mainwindow/installation_lanceurs.h"
#include "modify/frm_choix_conditions.h"
#include "modify/frm_condition.h"
#include "modify/frm_modifier_proprietes.h"
#include "modify/zone_valeur.h"

#include "boites_modales.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// A set whose row 0 chooses Title with `valeur`, the other rows empty.
QByteArray jeuAvecTitre(const QByteArray& valeur)
{
    return "1,\"" + valeur + "\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n-1,\"\",\"\",\"\"\r\n"
           "\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n\"\",\"\",\"\",\"\"\r\n";
}

// Letters, a blank every `mot` of them (0: none), that make a set of `taille` bytes.
QByteArray valeurPourTaille(qint64 taille, int mot)
{
    QByteArray v(qsizetype(taille - jeuAvecTitre({}).size()), 'a');
    if (mot > 0) {
        for (qsizetype i = mot; i < v.size(); i += mot + 1)
            v[i] = ' ';
    }
    return v;
}

// What identifies a file's content without keeping it.
struct Empreinte {
    qint64 taille = -1;
    QByteArray hachage;
    QDateTime modifie;
    bool operator==(const Empreinte&) const = default;
};

Empreinte empreinte(const QString& chemin)
{
    Empreinte e;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    e.taille = f.size();
    e.hachage = h.result();
    e.modifie = QFileInfo(chemin).lastModified();
    return e;
}

class ConditionsVolumineuses : public FenetreDemarreeTest {
protected:
    void SetUp() override
    {
        FenetreDemarreeTest::SetUp();
        lanceurs = lanceursProgramme();
        demarrer();
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    }

    QString conditions(const QString& nom = {}) const
    {
        return cheminFichierConditions(nom.isEmpty() ? f->configuration.fichiers.NomFichierConditions : nom);
    }

    // F6 on the main window, as the user presses it; returns when the
    // dialog has closed again.
    void f6()
    {
        ASSERT_TRUE(f->mnuModifierProprietes->isEnabled());
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        QTest::keyClick(f->gridFiles, Qt::Key_F6);
    }

    static bool lignesVides(const frmModifierProprietes& d)
    {
        for (int k = 0; k < 4; ++k) {
            const auto i = std::size_t(k);
            if (d.lstProprietes[i]->currentIndex() != -1 || !d.txtPropriete[i]->toPlainText().isEmpty()
                || !d.txtProprieteUserName[i]->text().isEmpty() || !d.txtProprieteUserValue[i]->toPlainText().isEmpty())
                return false;
        }
        return true;
    }

    // OK on the condition editor (which saves the set), then Escape on the
    // modification dialog.
    static void confirmerPuisFermer(frmCondition& editeur)
    {
        QWidget* dialogue = editeur.parentWidget();
        QTest::mouseClick(editeur.cmdOK, Qt::LeftButton);
        QTest::keyClick(dialogue, Qt::Key_Escape);
    }

    BoitesModales modales;
};

} // namespace

TEST_F(ConditionsVolumineuses, F6WithASetTooLargeToReadShowsWhyAndOpensWithEmptyRows)
{
    struct Cas {
        const char* quoi;
        qint64 taille;
        int mot;
    };
    const Cas cas[] = {
        {"one word, one byte over the limit", kTailleMaxConditions + 1, 0},
        {"20 MB of words", 20 * 1024 * 1024, 80},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        {
            QFile fichier(conditions());
            ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(fichier.write(jeuAvecTitre(valeurPourTaille(c.taille, c.mot))), c.taille);
        }
        const Empreinte avant = empreinte(conditions());
        modales.boites.clear();
        bool ouvert = false;
        bool vides = false;
        modales.pilote = [&](QWidget& w) {
            auto* d = qobject_cast<frmModifierProprietes*>(&w);
            ASSERT_NE(d, nullptr);
            ouvert = true;
            vides = lignesVides(*d);
            QTest::keyClick(d, Qt::Key_Escape);
        };
        f6();
        ASSERT_EQ(modales.boites.size(), 1);
        EXPECT_EQ(modales.boites[0].titre, "Vardolin - 1.0.0");
        EXPECT_EQ(modales.boites[0].texte, "The conditions file is too large to be read (over 256 KB); the rows stay "
                                           "empty:\n" + conditions());
        EXPECT_TRUE(ouvert);
        EXPECT_TRUE(vides);
        EXPECT_EQ(empreinte(conditions()), avant);
    }
}

TEST_F(ConditionsVolumineuses, TheLargestSetReadOpensWholeAndSavesBackTheSame)
{
    // One word filling the set up to the limit, in Title's value box.
    const QByteArray valeur = valeurPourTaille(kTailleMaxConditions, 0);
    ASSERT_TRUE(testsupport::writeFile(conditions(), jeuAvecTitre(valeur)));
    ASSERT_EQ(QFileInfo(conditions()).size(), kTailleMaxConditions);
    const Empreinte avant = empreinte(conditions());
    QString lu;
    modales.pilote = [&](QWidget& w) {
        if (auto* d = qobject_cast<frmModifierProprietes*>(&w)) {
            lu = d->txtPropriete[0]->texte();
            // The condition editor confirmed writes the set again.
            QTest::mouseClick(d->cmdCondition[0], Qt::LeftButton);
        } else if (auto* e = qobject_cast<frmCondition*>(&w)) {
            confirmerPuisFermer(*e);
        }
    };
    f6();
    EXPECT_TRUE(modales.boites.isEmpty()) << modales.textes().join('\n').toStdString();
    EXPECT_EQ(lu, QString::fromLatin1(valeur));
    const Empreinte apres = empreinte(conditions());
    EXPECT_EQ(apres.taille, avant.taille);
    EXPECT_EQ(apres.hachage, avant.hachage);
}

TEST_F(ConditionsVolumineuses, RowsTooLargeToReadBackAreNotSaved)
{
    const QByteArray petit = jeuAvecTitre("Final");
    ASSERT_TRUE(testsupport::writeFile(conditions(), petit));
    // A value pasted into Title's box makes the set larger than the limit.
    QApplication::clipboard()->setText(QString(int(kTailleMaxConditions), QLatin1Char('b')));
    QString colle;
    modales.pilote = [&](QWidget& w) {
        if (auto* d = qobject_cast<frmModifierProprietes*>(&w)) {
            ZoneValeur* z = d->txtPropriete[0];
            QTest::mouseClick(z->viewport(), Qt::LeftButton);
            QTest::keyClick(z, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(z, Qt::Key_V, Qt::ControlModifier);
            colle = z->toPlainText();
            QTest::mouseClick(d->cmdCondition[0], Qt::LeftButton);
        } else if (auto* e = qobject_cast<frmCondition*>(&w)) {
            confirmerPuisFermer(*e);
        }
    };
    f6();
    EXPECT_EQ(colle.size(), kTailleMaxConditions);
    EXPECT_EQ(modales.textes(),
              QStringList{"The conditions are too large to be saved (over 256 KB); the conditions file stays as it "
                          "was:\n" + conditions()});
    EXPECT_EQ(testsupport::readFile(conditions()), petit);
}

TEST_F(ConditionsVolumineuses, TheChooserShowsWhyASetTooLargeIsNotRead)
{
    const QString premier = conditions();
    ASSERT_TRUE(testsupport::writeFile(premier, jeuAvecTitre("Final")));
    ASSERT_TRUE(testsupport::writeFile(conditions("Grand"), jeuAvecTitre(valeurPourTaille(kTailleMaxConditions + 1, 80))));
    const Empreinte grand = empreinte(conditions("Grand"));
    const QByteArray courant = testsupport::readFile(premier);
    bool avantTitre = false;
    bool apresVides = false;
    QString nomAffiche;
    modales.pilote = [&](QWidget& w) {
        if (auto* d = qobject_cast<frmModifierProprietes*>(&w)) {
            avantTitre = d->lstProprietes[0]->currentText() == "Title";
            QTest::mouseClick(d->cmdChoixConditions, Qt::LeftButton);
        } else if (auto* c = qobject_cast<frmChoixConditions*>(&w)) {
            auto* dialogue = qobject_cast<frmModifierProprietes*>(c->parentWidget());
            ASSERT_NE(dialogue, nullptr);
            QListWidgetItem* item = c->lstNomFichierConditions->findItems("Grand", Qt::MatchExactly).value(0);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(c->lstNomFichierConditions->viewport(), Qt::LeftButton, {},
                              c->lstNomFichierConditions->visualItemRect(item).center());
            QTest::mouseClick(c->cmdOK, Qt::LeftButton);
            apresVides = lignesVides(*dialogue);
            nomAffiche = dialogue->lblChoixConditions->text();
            QTest::keyClick(dialogue, Qt::Key_Escape);
        }
    };
    f6();
    EXPECT_TRUE(avantTitre);
    EXPECT_EQ(modales.textes(), QStringList{"The conditions file is too large to be read (over 256 KB); the rows "
                                            "stay empty:\n" + conditions("Grand")});
    EXPECT_TRUE(apresVides);
    EXPECT_EQ(nomAffiche, "Grand");
    EXPECT_EQ(empreinte(conditions("Grand")), grand);
    EXPECT_EQ(f->configuration.fichiers.NomFichierConditions, "Grand");
    EXPECT_EQ(testsupport::readFile(premier), courant);
}

// A set too large to read is not written over by the empty rows that stand in
// for it: not by OK on its name in the chooser (Enter, as the name is already
// there), nor by the run, which says the conditions were not saved.
TEST_F(ConditionsVolumineuses, ASetNotReadIsNeverWrittenOverByTheRowsThatStandForIt)
{
    {
        QFile fichier(conditions());
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(fichier.write(jeuAvecTitre(valeurPourTaille(20 * 1024 * 1024, 80))) > 0);
    }
    const Empreinte avant = empreinte(conditions());
    const QString nonSauve = "The conditions file was not read, so the conditions are not saved in it; it stays as "
                             "it was:\n" + conditions();
    const QString tropGrand = "The conditions file is too large to be read (over 256 KB); the rows stay empty:\n"
                              + conditions();

    // The chooser confirmed with Enter on the current name.
    QString nomAffiche;
    modales.pilote = [&](QWidget& w) {
        if (auto* d = qobject_cast<frmModifierProprietes*>(&w)) {
            QTest::mouseClick(d->cmdChoixConditions, Qt::LeftButton);
        } else if (auto* c = qobject_cast<frmChoixConditions*>(&w)) {
            auto* dialogue = qobject_cast<frmModifierProprietes*>(c->parentWidget());
            ASSERT_NE(dialogue, nullptr);
            EXPECT_EQ(c->txtNomFichierConditions->text(), f->configuration.fichiers.NomFichierConditions);
            QTest::keyClick(c->txtNomFichierConditions, Qt::Key_Return);
            EXPECT_FALSE(c->isVisible());
            nomAffiche = dialogue->lblChoixConditions->text();
            QTest::keyClick(dialogue, Qt::Key_Escape);
        }
    };
    f6();
    EXPECT_EQ(modales.textes(), QStringList{tropGrand});
    EXPECT_EQ(nomAffiche, f->configuration.fichiers.NomFichierConditions);
    EXPECT_EQ(empreinte(conditions()), avant);

    // The run, with Title chosen on the first row.
    modales.boites.clear();
    modales.repondre(QMessageBox::Ok);  // too large to be read
    modales.repondre(QMessageBox::Yes); // modify the selected files?
    bool lance = false;
    modales.pilote = [&](QWidget& w) {
        auto* d = qobject_cast<frmModifierProprietes*>(&w);
        ASSERT_NE(d, nullptr);
        QComboBox* liste = d->lstProprietes[0];
        liste->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 20);
        QTest::keyClicks(liste, "Title");
        ASSERT_EQ(liste->currentText(), "Title");
        d->txtPropriete[0]->setFocus();
        QTest::keyClicks(d->txtPropriete[0], "New");
        QTest::mouseClick(d->cmdOK, Qt::LeftButton);
        lance = !d->isVisible();
        if (d->isVisible())
            QTest::keyClick(d, Qt::Key_Escape);
    };
    f6();
    EXPECT_TRUE(lance);
    ASSERT_GE(modales.boites.size(), 3) << modales.textes().join('\n').toStdString();
    EXPECT_EQ(modales.boites[0].texte, tropGrand);
    EXPECT_EQ(modales.boites[2].texte, nonSauve);
    EXPECT_EQ(empreinte(conditions()), avant);
}
