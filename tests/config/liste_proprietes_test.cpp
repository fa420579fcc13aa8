/*
 * Checks the tables of the property list: the boxes with their tabs and columns, the groups of
 * equivalent boxes, the INI keys stored from one confirmed state, and which ticked custom rows
 * lack a name. The tables are read through CasesListe, GroupesEquivalents and CaseNommee, and one
 * EtatListe state feeds both ClesListeProprietes and LignesPersoSansNom.
 */
#include "config/liste_proprietes.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace listeproprietes;

TEST(ListeProprietes, EveryTabHoldsItsBoxesInThreeColumns)
{
    QSet<QString> noms;
    // Indexed by tab number from 1 to 7, so slots 0 and 4 stay zero.
    std::array<int, 8> parOnglet{};
    for (const CaseListe& c : CasesListe()) {
        EXPECT_FALSE(noms.contains(QString::fromLatin1(c.nom))) << c.nom;
        noms << QString::fromLatin1(c.nom);
        // Tab 4 holds no boxes, and the ASSERT stops the test before a bad tab number could index
        // past the array.
        ASSERT_TRUE(c.onglet >= 1 && c.onglet <= 7 && c.onglet != 4) << c.nom;
        ++parOnglet[std::size_t(c.onglet)];
    }
    EXPECT_EQ(noms.size(), 152);
    for (int onglet : {1, 2, 3, 5, 6, 7}) {
        // A tab's three column counts must add up to the boxes found on it, so adding a box to the
        // table means raising one of its tab's counts.
        const std::array<int, 3> colonnes = ColonnesOnglet(onglet);
        EXPECT_EQ(colonnes[0] + colonnes[1] + colonnes[2], parOnglet[std::size_t(onglet)]) << onglet;
    }
}

TEST(ListeProprietes, GroupsAreDisjointAndEveryGroupBoxLoadsThroughOne)
{
    QSet<QString> membres;
    int paires = 0;
    for (const GroupeEquivalent& g : GroupesEquivalents()) {
        if (g.membres.size() == 2)
            ++paires;
        int flagMembers = 0;
        std::array<int, 8> parOnglet{};
        for (const char* m : g.membres) {
            const QString nom = QString::fromLatin1(m);
            EXPECT_FALSE(membres.contains(nom)) << m;
            membres << nom;
            const CaseListe* c = CaseNommee(nom);
            ASSERT_NE(c, nullptr) << m;
            ++parOnglet[std::size_t(c->onglet)];
            // A member counts when it loads by flag and its flag is the group's own key.
            if (c->chargement == Chargement::Drapeau && QLatin1String(c->drapeau) == QLatin1String(g.cle))
                ++flagMembers;
        }
        // One flag member carries the column; chkIPTCObjectName also loads from Titre.
        EXPECT_EQ(flagMembers, g.cle == QLatin1String("Titre") ? 2 : 1) << g.cle;
        // At most one member of a group sits on each of tabs 1 to 6, and up to three on tab 7.
        for (int onglet : {1, 2, 3, 5, 6})
            EXPECT_LE(parOnglet[std::size_t(onglet)], 1) << g.cle;
        EXPECT_LE(parOnglet[7], 3) << g.cle;
    }
    EXPECT_EQ(GroupesEquivalents().size(), 40);
    EXPECT_EQ(paires, 28);
    EXPECT_EQ(membres.size(), 118);
    // Every box that loads through a group must be a member of one, so that no group box is left
    // without a column.
    for (const CaseListe& c : CasesListe()) {
        if (c.chargement == Chargement::Groupe) {
            EXPECT_TRUE(membres.contains(QString::fromLatin1(c.nom))) << c.nom;
        }
    }
}

TEST(ListeProprietes, OneConfirmationStoresOneHundredAndFourteenKeys)
{
    EtatListe etat;
    // Among the boxes only chkIPTCMac is ticked, and custom row 13 is the only row ticked and
    // named.
    etat.coche = [](const char* nom) { return QLatin1String(nom) == QLatin1String("chkIPTCMac"); };
    etat.chkPerso[13] = true;
    etat.txtPerso[13] = QStringLiteral("Dernier");
    const QList<ini::Assignment> cles = ClesListeProprietes(etat);
    ASSERT_EQ(cles.size(), 114);
    EXPECT_EQ(cles.first().key, u"NomCourt");
    EXPECT_EQ(cles[26].key, u"CommentairesMacintosh");
    // Each row's text and tick sit side by side from index 27: textPerso0 is at 27 and chkPerso13
    // at 54, so index 27 + 2×13 = 53 holds row 13's text "Dernier".
    EXPECT_EQ(cles[27].key, u"textPerso0");
    EXPECT_EQ(cles[54].key, u"chkPerso13");
    EXPECT_EQ(cles[54].value, u"1");
    EXPECT_EQ(cles[53].value, u"Dernier");
    // The ticked chkIPTCMac shows only in the last key, IPTCMacXML in section XML, set to "1".
    EXPECT_EQ(cles.last().section, u"XML");
    EXPECT_EQ(cles.last().key, u"IPTCMacXML");
    EXPECT_EQ(cles.last().value, u"1");
    // Unticked boxes store "0".
    for (const ini::Assignment& a : cles) {
        if (a.section == u"Personnelles" || a.section == u"XML")
            continue;
        EXPECT_TRUE(a.value == u"0") << a.key.toStdString();
    }
}

TEST(ListeProprietes, UnnamedRowsAreTheTickedOnesWithoutANameOrWithBlanksAlone)
{
    // Row 2 is ticked with no text, row 4 with one space, row 6 with a name padded by spaces, row
    // 9 with no text, and row 11 is not ticked. The result is 2, 4 and 9, so blanks alone count as
    // no name and a row that is not ticked is never listed.
    EtatListe etat;
    etat.chkPerso[2] = true;
    etat.chkPerso[4] = true;
    etat.txtPerso[4] = QStringLiteral(" ");
    etat.chkPerso[6] = true;
    etat.txtPerso[6] = QStringLiteral(" Client ");
    etat.chkPerso[9] = true;
    etat.txtPerso[11] = QString();
    EXPECT_EQ(LignesPersoSansNom(etat), (QList<int>{2, 4, 9}));
}
