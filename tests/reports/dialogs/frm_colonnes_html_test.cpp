/*
 * Tests the dialog that orders the columns of HTML reports, both alone over a settings file and
 * when opened by F9 from a started main window. It receives the captions, an order list and the
 * settings path, and lists the captions in that order. Entries can move up and down or go back to
 * the grid order. On OK it writes a Columns section of 1-based column numbers and rewrites the
 * order list it was given. The fixture writes a settings file holding only its Repertoire key and
 * keeps its bytes, so a test can show that Cancel or a failure left the file alone.
 */
#include "config/ini_access.h"
#include "config/table_proprietes.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
#include "reports/dialogs/frm_colonnes_html.h"
#include "fenetre_ensemble.h"
#include "fenetres_test_support.h"
#include "test_support.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class ColonnesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // English texts are loaded so that captions and messages compare against English literals.
        TextesLangue().chargerAnglais();
        ini = home.file(QStringLiteral("Vardolin.ini"));
        ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), home.path(), ini));
        avant = testsupport::readFile(ini);
    }

    // ordre is the fixture's own list: the checks made on it after OK show that the dialog writes
    // back into it.
    std::unique_ptr<frmColonnesHTML> ouvrir()
    {
        auto d = std::make_unique<frmColonnesHTML>(legendes, ordre, ini);
        fenetres::montrer(*d);
        return d;
    }

    static QStringList textes(const frmColonnesHTML& d)
    {
        QStringList t;
        for (int k = 0; k < d.lstColonnes->count(); ++k)
            t << d.lstColonnes->item(k)->text();
        return t;
    }

    testsupport::ScopedProgramFolder home;
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees{boites};
    // Two columns share a caption: each entry keeps its own column number.
    QStringList legendes = {"   File name", " Title", " Size", " Title"};
    // The identity order, so the list starts in grid order.
    QList<int> ordre = {0, 1, 2, 3};
    QString ini;
    QByteArray avant;
};

} // namespace

TEST_F(ColonnesTest, OpensInTheGridOrderAndShowsThePositionOfTheSelection)
{
    auto d = ouvrir();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Columns order for HTML reports"));
    EXPECT_EQ(textes(*d), legendes);
    // -1 means nothing is selected, so the label is empty and both arrows are off.
    EXPECT_EQ(d->entreeSelectionnee(), -1);
    EXPECT_TRUE(d->lblColonneEnCours->text().isEmpty());
    EXPECT_FALSE(d->cmdMonter->isEnabled());
    EXPECT_FALSE(d->cmdDescendre->isEnabled());
    fenetres::cliquerEntree(d->lstColonnes, 2);
    // The number after # is the entry's column number plus one, over the count of columns. Here
    // column and position are the same; MovedOrderIsStoredByOk shows the number staying with the
    // column after a move.
    EXPECT_EQ(d->lblColonneEnCours->text(), QStringLiteral(" Size #3/4"));
    EXPECT_TRUE(d->cmdMonter->isEnabled());
    EXPECT_TRUE(d->cmdDescendre->isEnabled());
    fenetres::capturer(*d, QStringLiteral("frmColonnesHTML"));
    fenetres::cliquerEntree(d->lstColonnes, 0);
    // At the first entry Up is off, and at the last entry Down is off.
    EXPECT_FALSE(d->cmdMonter->isEnabled());
    fenetres::cliquerEntree(d->lstColonnes, 3);
    EXPECT_FALSE(d->cmdDescendre->isEnabled());
    EXPECT_EQ(d->lblColonneEnCours->text(), QStringLiteral(" Title #4/4"));
}

TEST_F(ColonnesTest, MovedOrderIsStoredByOk)
{
    auto d = ouvrir();
    fenetres::cliquerEntree(d->lstColonnes, 0);
    fenetres::cliquer(d->cmdDescendre);
    fenetres::cliquer(d->cmdDescendre);
    // File name moves from entry 0 down to entry 2 and stays selected there, and its label still
    // reads #1/4 because it is column 0.
    EXPECT_EQ(d->lstColonnes->currentRow(), 2);
    EXPECT_EQ(d->lblColonneEnCours->text(), QStringLiteral("   File name #1/4"));
    fenetres::cliquer(d->cmdOK);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // After OK, ordre holds the column numbers in list order.
    EXPECT_EQ(ordre, QList<int>({1, 2, 0, 3}));
    const QString s = QStringLiteral("Columns");
    EXPECT_EQ(LireINI(s, QStringLiteral("NbColumns"), ini), QStringLiteral("4"));
    QStringList valeurs;
    for (int i = 1; i <= 4; ++i)
        valeurs << LireINI(s, QString::number(i), ini);
    // Keys 1 to 4 hold each column plus one, and NbColumns holds the count.
    EXPECT_EQ(valeurs, QStringList({"2", "3", "1", "4"}));
    bool valide = false;
    // Reading the section back through LireOrdreColonnes gives the same 0-based order and flags it
    // as valid.
    EXPECT_EQ(LireOrdreColonnes(LectureFichierINI(ini), 4, &valide), ordre);
    EXPECT_TRUE(valide);
}

TEST_F(ColonnesTest, BackToTheGridOrderThenCancelLeavesTheFileAsItWas)
{
    ordre = {3, 2, 1, 0};
    auto d = ouvrir();
    EXPECT_EQ(textes(*d), QStringList({" Title", " Size", " Title", "   File name"}));
    fenetres::cliquerEntree(d->lstColonnes, 1);
    boites.answers.push_back(Interaction::Answer::No);
    // No keeps the reversed order: the first entry still carries column 3 in its UserRole.
    fenetres::cliquer(d->cmdSupprimerOrdre);
    EXPECT_EQ(d->lstColonnes->item(0)->data(Qt::UserRole).toInt(), 3);
    boites.answers.push_back(Interaction::Answer::Yes);
    fenetres::cliquer(d->cmdSupprimerOrdre);
    ASSERT_EQ(boites.calls.size(), 2);
    EXPECT_EQ(boites.calls.last().text, QStringLiteral("Return to the display order"));
    EXPECT_FALSE(boites.calls.last().title.contains(QStringLiteral(" - ")));
    EXPECT_EQ(textes(*d), legendes);
    // Nothing is selected any more: the arrows do nothing.
    fenetres::cliquer(d->cmdMonter);
    fenetres::cliquer(d->cmdDescendre);
    EXPECT_EQ(d->ordreListe(), QList<int>({0, 1, 2, 3}));
    // Cancel keeps ordre as it was given and leaves the file byte for byte as before.
    fenetres::cliquer(d->cmdAnnuler);
    EXPECT_EQ(ordre, QList<int>({3, 2, 1, 0}));
    EXPECT_EQ(testsupport::readFile(ini), avant);
}

TEST_F(ColonnesTest, StaleOrderStartsFromTheGridOrder)
{
    // Two numbers for four captions: the list falls back to the grid order.
    ordre = {1, 0};
    auto d = ouvrir();
    EXPECT_EQ(d->ordreListe(), QList<int>({0, 1, 2, 3}));
}

TEST_F(ColonnesTest, FailedWriteSaysSoAndKeepsTheOrder)
{
    // The folder gone does not exist, so the settings file cannot be created there and OK fails.
    ini = home.file(QStringLiteral("gone/Vardolin.ini"));
    auto d = ouvrir();
    fenetres::cliquerEntree(d->lstColonnes, 1);
    fenetres::cliquer(d->cmdMonter);
    fenetres::cliquer(d->cmdOK);
    ASSERT_EQ(boites.messages().size(), 1);
    // Said as every settings dialog says it: the file, and the system's reason.
    EXPECT_EQ(boites.messages().first(),
              testsupport::failedMakeMessage(ini, QStringLiteral("Cannot create a file in the folder %1: %2")
                                                          .arg(home.file(QStringLiteral("gone")),
                                                               QString::fromLocal8Bit(std::strerror(ENOENT)))));
    EXPECT_EQ(boites.callsOf(ScriptedInteraction::Kind::MessageBox).value(0).icon, Interaction::Icon::Warning);
    // The dialog stays open, and ordre keeps the identity order, because the move is not given
    // back when the write fails.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ordre, QList<int>({0, 1, 2, 3}));
}

// A stored order that prints a column twice and leaves others out is shown as
// stored; OK keeps it, and a move changes only the entries moved.
TEST_F(FenetreEnsemble, StoredOrderWithRepeatsIsShownAndKeptAsStored)
{
    const QString ini = home.file(QStringLiteral("Vardolin.ini"));
    const QString s = QStringLiteral("Columns");
    // Columns 1 and 3 are stored twice, and 4 and 5 are left out; stored 1-based, these load as 0,
    // 2, 2, 1, 5, 0.
    const QStringList stocke = {"1", "3", "3", "2", "6", "1"};
    ASSERT_TRUE(EcrireINI(s, QStringLiteral("NbColumns"), QStringLiteral("6"), ini));
    for (int i = 0; i < stocke.size(); ++i)
        ASSERT_TRUE(EcrireINI(s, QString::number(i + 1), stocke[i], ini));
    demarrer();
    ASSERT_EQ(f->gridFiles->Cols(), 6);
    ASSERT_EQ(f->proprietes.definition.OrdreColonnes, QList<int>({0, 2, 2, 1, 5, 0}));
    // legende(c) is caption c from row 0 of the main grid, the text the dialog should list for
    // column c.
    auto legende = [this](int c) { return f->gridFiles->TextMatrix(0, c); };
    auto cles = [&] {
        QStringList v;
        for (int i = 1; i <= 6; ++i)
            v << LireINI(s, QString::number(i), ini);
        return v;
    };

    // F9 on the main window opens this dialog modally, and the lambda runs inside it before
    // returning.
    EXPECT_TRUE(fenetres::presserPourDialogue<frmColonnesHTML>(f.get(), Qt::Key_F9, [&](frmColonnesHTML& d) {
        QStringList vus;
        for (int k = 0; k < d.lstColonnes->count(); ++k)
            vus << d.lstColonnes->item(k)->text();
        // The list shows the stored entries with their repeats, not the six distinct columns.
        EXPECT_EQ(vus, QStringList({legende(0), legende(2), legende(2), legende(1), legende(5), legende(0)}));
        fenetres::cliquerEntree(d.lstColonnes, 2);
        EXPECT_EQ(d.lblColonneEnCours->text(), legende(2) + QStringLiteral(" #3/6"));
        fenetres::capturer(d, QStringLiteral("frmColonnesHTML-stored-order"));
        fenetres::cliquer(d.cmdOK);
    }));
    // OK without a move writes back the same six keys, and the window's order is unchanged.
    EXPECT_EQ(cles(), stocke);
    EXPECT_EQ(f->proprietes.definition.OrdreColonnes, QList<int>({0, 2, 2, 1, 5, 0}));

    EXPECT_TRUE(fenetres::presserPourDialogue<frmColonnesHTML>(f.get(), Qt::Key_F9, [&](frmColonnesHTML& d) {
        fenetres::cliquerEntree(d.lstColonnes, 4);
        fenetres::cliquer(d.cmdMonter);
        fenetres::cliquer(d.cmdOK);
    }));
    // Entry 4 (column 5) moves up past entry 3 (column 1). Only keys 4 and 5 change, to 6 and 2,
    // and the repeats elsewhere stay as they were.
    EXPECT_EQ(cles(), QStringList({"1", "3", "3", "6", "2", "1"}));
    EXPECT_EQ(LireINI(s, QStringLiteral("NbColumns"), ini), QStringLiteral("6"));
    EXPECT_EQ(f->proprietes.definition.OrdreColonnes, QList<int>({0, 2, 2, 5, 1, 0}));
}
