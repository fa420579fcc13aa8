// The menus' handlers work on whatever offers the window context: a few bare
// controls are enough, and every key they store goes through the context's
// own access to the configuration, not to a file behind its back.
#include "mainwindow/controles_fenetre.h"

#include "fakes/contexte_minimal.h"

#include "mainwindow/menus_principal.h"

#include <QMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ContexteFenetreTest : public ::testing::Test {
protected:
};

TEST_F(ContexteFenetreTest, LinesPerCellActOnTheContextsGridAndStoreTheirKeyThroughIt)
{
    ContexteMinimal c;
    c.gridFiles->setCols(2);
    c.gridFiles->AddItem({QStringLiteral("a.txt"), QStringLiteral("x")});
    c.gridFiles->AddItem({QStringLiteral("b.txt"), QStringLiteral("y")});
    const int simple = c.gridFiles->RowHeight(0);

    struct Cas {
        int index;
        bool change; // 1 to 5 act; other indexes are ignored
    };
    const Cas cas[] = {{3, true}, {0, false}, {6, false}, {1, true}, {5, true}};
    int attendu = 1;
    for (const Cas& x : cas) {
        SCOPED_TRACE(x.index);
        c.ecrites.clear();
        mnuLigne_Click(c, x.index);
        if (x.change)
            attendu = x.index;
        EXPECT_EQ(c.configuration.options.LignesTexte, attendu);
        EXPECT_EQ(c.gridFiles->RowHeight(1), simple * attendu);
        EXPECT_EQ(c.gridFiles->RowHeight(2), simple * attendu);
        EXPECT_EQ(c.gridFiles->wordWrap(), attendu != 1);
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(c.mnuLigne[std::size_t(i)]->isChecked(), i == attendu) << i;
        if (x.change)
            EXPECT_EQ(c.ecrites, (QMap<QString, QString>{{QStringLiteral("Configuration/LignesTexte"),
                                                         QString::number(x.index)}}));
        else
            EXPECT_TRUE(c.ecrites.isEmpty());
    }
    EXPECT_EQ(c.chargements, 0);
    EXPECT_EQ(c.largeurs, 0);
}

TEST_F(ContexteFenetreTest, ASwitchFlipsItsItemAndStoresTheNewState)
{
    ContexteMinimal c;
    c.gridFiles->setToolTipText(QStringLiteral("old"));
    basculer(c, c.mnuToolTips);
    EXPECT_TRUE(c.mnuToolTips->isChecked());
    EXPECT_TRUE(c.configuration.options.ToolTips);
    EXPECT_EQ(c.ecrites.value(QStringLiteral("Configuration/ToolTips")), QStringLiteral("1"));
    EXPECT_TRUE(c.gridFiles->ToolTipText().isEmpty());
    basculer(c, c.mnuToolTips);
    EXPECT_FALSE(c.mnuToolTips->isChecked());
    EXPECT_FALSE(c.configuration.options.ToolTips);
    EXPECT_EQ(c.ecrites.value(QStringLiteral("Configuration/ToolTips")), QStringLiteral("0"));
}

TEST_F(ContexteFenetreTest, TheFileActionsSeeTheContextsFolderAndNoScanWithoutOne)
{
    // The folder is the scan's, with its bytes; the label only shows it.
    ContexteMinimal c;
    c.parcours->CheminDossier = QStringLiteral("/data/reports");
    const ContexteActions a = contexteActions(c);
    EXPECT_EQ(a.grille, c.gridFiles);
    EXPECT_EQ(a.dossier(), QStringLiteral("/data/reports"));
    c.parcours->CheminDossier = QStringLiteral("/data/other");
    EXPECT_EQ(a.dossier(), QStringLiteral("/data/other")); // read when asked, not when built
    c.lblDossier->setText(QStringLiteral("/data/label"));
    EXPECT_EQ(a.dossier(), QStringLiteral("/data/other"));
    EXPECT_TRUE(a.nomCourt(0).isEmpty());
    a.actualiser(); // no scan stands behind this context: nothing happens
    EXPECT_TRUE(c.ecrites.isEmpty());
}

} // namespace
