// The cascade of the summary rows' property lists.
#include "modify/cascade_proprietes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Collects the captions of row k's entries in list order, so a test compares a row's whole list
// with what a user would read in it.
QStringList legendes(const CascadeProprietes& c, int k)
{
    QStringList l;
    for (ProprieteResume p : c.ligne(k).entrees)
        l << legendePropriete(p);
    return l;
}

// Gives the index in row k's list of the entry with that caption, or -1 when the row does not
// offer it, which is the number the tests then hand to choisir.
int position(const CascadeProprietes& c, int k, const QString& legende)
{
    return int(legendes(c, k).indexOf(legende));
}

} // namespace

// Row 0 opens with "[none]" followed by the nine properties, while rows 1 to 3 start with no
// entries, an inactive list and no choice (-1).
TEST(CascadeProprietes, StartsWithTheTenEntriesInRowZeroOnly)
{
    CascadeProprietes c;
    EXPECT_EQ(legendes(c, 0), (QStringList{"[none]", "Title", "Author", "Subject", "Keywords", "Comments",
                                           "Revision number", "Manager", "Company", "Category"}));
    EXPECT_TRUE(c.ligne(0).listeActive);
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(c.ligne(k).entrees.isEmpty());
        EXPECT_FALSE(c.ligne(k).listeActive);
        EXPECT_EQ(c.ligne(k).choix, -1);
    }
}

// Each choice takes its property out of every row below: Title chosen in row 0 leaves row 1
// without it, and Comments in row 1 leaves row 2 without both, "[none]" staying first.
TEST(CascadeProprietes, EachRowOffersWhatTheRowsAboveDidNotChoose)
{
    CascadeProprietes c;
    ASSERT_TRUE(c.choisir(0, position(c, 0, "Title")));
    EXPECT_EQ(legendes(c, 1), (QStringList{"[none]", "Author", "Subject", "Keywords", "Comments", "Revision number",
                                           "Manager", "Company", "Category"}));
    ASSERT_TRUE(c.choisir(1, position(c, 1, "Comments")));
    EXPECT_EQ(legendes(c, 2), (QStringList{"[none]", "Author", "Subject", "Keywords", "Revision number", "Manager",
                                           "Company", "Category"}));
    EXPECT_EQ(c.ligne(1).propriete(), ProprieteResume::Commentaires);
}

// With Title, Author and Subject chosen in rows 0 to 2, changing row 0 to Subject rebuilds from
// row 1 on: Title comes back and Subject leaves row 1's list, row 1 loses its choice yet stays
// active, and rows 2 and 3 are emptied and made inactive.
TEST(CascadeProprietes, AChoiceAboveRebuildsTheRowsBelow)
{
    CascadeProprietes c;
    c.choisir(0, position(c, 0, "Title"));
    c.choisir(1, position(c, 1, "Author"));
    c.choisir(2, position(c, 2, "Subject"));
    const auto effet = c.choisir(0, position(c, 0, "Subject"));
    ASSERT_TRUE(effet);
    EXPECT_EQ(effet->premiereLigneVidee, 4); // nothing emptied whole
    EXPECT_EQ(effet->premiereLigneReconstruite, 1);
    EXPECT_EQ(legendes(c, 1), (QStringList{"[none]", "Title", "Author", "Keywords", "Comments", "Revision number",
                                           "Manager", "Company", "Category"}));
    EXPECT_EQ(c.ligne(1).choix, -1);
    EXPECT_TRUE(c.ligne(1).listeActive);
    EXPECT_TRUE(c.ligne(2).entrees.isEmpty());
    EXPECT_FALSE(c.ligne(3).listeActive);
}

// Index 0 is "[none]": choosing it in row 1 reports row 1 as the first row emptied, yet row 1
// stays active with no choice so it can be chosen again, and row 0 keeps Title.
TEST(CascadeProprietes, NoneEmptiesTheRowAndTheRowsBelow)
{
    CascadeProprietes c;
    c.choisir(0, position(c, 0, "Title"));
    c.choisir(1, position(c, 1, "Author"));
    const auto effet = c.choisir(1, 0);
    ASSERT_TRUE(effet);
    EXPECT_EQ(effet->premiereLigneVidee, 1);
    EXPECT_EQ(c.ligne(1).choix, -1);
    EXPECT_TRUE(c.ligne(1).listeActive);
    EXPECT_EQ(c.ligne(0).propriete(), ProprieteResume::Titre);
    EXPECT_TRUE(c.ligne(2).entrees.isEmpty());
}

// Index 1 is the first property after "[none]", so rows 0 to 2 take Title, Author and Subject and
// row 3's index 1 is Keywords; the last row rebuilds nothing (4), and an index past the list,
// below -1, or in a row with no entries gives no effect.
TEST(CascadeProprietes, RowThreeChangesNoOtherRowAndBadNumbersChangeNothing)
{
    CascadeProprietes c;
    for (int k = 0; k < 3; ++k)
        c.choisir(k, 1);
    const auto avant = legendes(c, 2);
    const auto effet = c.choisir(3, 1);
    ASSERT_TRUE(effet);
    EXPECT_EQ(effet->premiereLigneReconstruite, 4);
    EXPECT_EQ(legendes(c, 2), avant);
    EXPECT_EQ(c.ligne(3).propriete(), ProprieteResume::MotsCles);
    EXPECT_FALSE(c.choisir(1, 40));
    EXPECT_FALSE(c.choisir(1, -2));
    CascadeProprietes vide;
    EXPECT_FALSE(vide.choisir(1, 2)); // row 1's list is empty
}
