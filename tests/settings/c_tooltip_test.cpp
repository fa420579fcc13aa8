/*
 * Exercises cTooltip against a window holding four check boxes, with each test building its own
 * tooltip holder. Before Create, every setter is ignored and every getter reads zero or empty.
 * Create makes one tooltip window for an owner, and a second call returns the same handle.
 * Controls are then registered with AddTool and read or changed through the text, width, delay and
 * margin members. The last tests check the text as shown on a real help event, and that destroying
 * the owner empties the holder.
 */
#include "settings/c_tooltip.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The unique_ptr owns the window, and Qt parenting makes the window delete the boxes, so cases
// only holds pointers that die with the window.
class InfoBulleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fenetre = std::make_unique<QWidget>();
        for (int i = 0; i < 4; ++i) {
            cases[std::size_t(i)] = new QCheckBox(QStringLiteral("case %1").arg(i), fenetre.get());
            // y = 10 + 30 * i gives 10, 40, 70 and 100, all inside the 200-pixel height set below,
            // so each box is on screen when the window is shown.
            cases[std::size_t(i)]->move(10, 10 + 30 * i);
        }
        fenetre->resize(300, 200);
    }

    std::unique_ptr<QWidget> fenetre;
    std::array<QCheckBox*, 4> cases{};
};

} // namespace

TEST_F(InfoBulleTest, BeforeCreateEveryMemberDoesNothing)
{
    // Create is never called here, so the handle stays 0 and each call below leaves no trace.
    cTooltip t;
    EXPECT_EQ(t.hWnd(), 0u);
    EXPECT_FALSE(t.AddTool(cases[0], QStringLiteral("texte")));
    EXPECT_EQ(t.ToolCount(), 0);
    t.setToolText(cases[0], QStringLiteral("texte"));
    EXPECT_TRUE(t.ToolText(cases[0]).isEmpty());
    t.setMaxTipWidth(240);
    // Reads 0 before Create but -1 after it, so the no-window state and "no width" are told apart.
    EXPECT_EQ(t.MaxTipWidth(), 0);
    t.setDelayTime(2, 20000);
    EXPECT_EQ(t.DelayTime(2), 0);
    EXPECT_FALSE(t.RemoveTool(cases[0]));
    EXPECT_EQ(t.BackColor(), 0);
}

TEST_F(InfoBulleTest, CreateTwiceMakesOneWindow)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    const quintptr h = t.hWnd();
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(t.Create(fenetre.get()));
    EXPECT_EQ(t.hWnd(), h);
    // Create also sets this attribute on the owner, so tips show even while the window is not
    // active.
    EXPECT_TRUE(fenetre->testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(InfoBulleTest, ToolsAreRegisteredOnceAndNamedWhenGivenNoText)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    ASSERT_TRUE(t.AddTool(cases[0], QStringLiteral("un")));
    ASSERT_TRUE(t.AddTool(cases[1], QStringLiteral("deux")));
    ASSERT_TRUE(t.AddTool(cases[2], QStringLiteral("trois")));
    // Already registered: refused, text kept; ToolText then changes it.
    EXPECT_FALSE(t.AddTool(cases[0], QStringLiteral("autre")));
    EXPECT_EQ(t.ToolText(cases[0]), u"un");
    t.setToolText(cases[0], QStringLiteral("nouveau"));
    EXPECT_EQ(t.ToolText(cases[0]), u"nouveau");
    // Without a text, the fourth tool is Tool4.
    ASSERT_TRUE(t.AddTool(cases[3]));
    // The default name counts registrations: this is the fourth AddTool, so the name is Tool4 even
    // though the first three had their own text.
    EXPECT_EQ(t.ToolText(cases[3]), u"Tool4");
    EXPECT_EQ(t.ToolCount(), 4);
    // A long text comes back whole.
    const QString long_ = QString(5000, QLatin1Char('x'));
    t.setToolText(cases[1], long_);
    EXPECT_EQ(t.ToolText(cases[1]), long_);
    EXPECT_TRUE(t.RemoveTool(cases[2]));
    // The second removal fails because the control is gone, and the count drops from 4 to 3.
    EXPECT_FALSE(t.RemoveTool(cases[2]));
    EXPECT_TRUE(t.ToolText(cases[2]).isEmpty());
    EXPECT_EQ(t.ToolCount(), 3);
}

TEST_F(InfoBulleTest, AnUnregisteredControlIsLeftAlone)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    // setToolText on a control never passed to AddTool neither registers it nor stores the text.
    t.setToolText(cases[2], QStringLiteral("texte"));
    EXPECT_TRUE(t.ToolText(cases[2]).isEmpty());
    EXPECT_EQ(t.ToolCount(), 0);
}

TEST_F(InfoBulleTest, WidthDelaysAndMargins)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    EXPECT_EQ(t.MaxTipWidth(), -1);
    struct Cas {
        qint16 donne;
        qint16 lu;
    };
    // Each pair is given then read: positive widths are kept, 1 included, while 0 and -7 both read
    // as -1.
    for (const Cas c : {Cas{240, 240}, Cas{1, 1}, Cas{0, -1}, Cas{-7, -1}}) {
        t.setMaxTipWidth(c.donne);
        EXPECT_EQ(t.MaxTipWidth(), c.lu) << c.donne;
    }
    // Written with code 6 and read with code 2, then written with 3 and read with 7: in these
    // cases the value read does not depend on the code.
    t.setDelayTime(6, 20000);
    EXPECT_EQ(t.DelayTime(2), 20000);
    t.setDelayTime(3, 100);
    EXPECT_EQ(t.DelayTime(7), 100);
    t.setMargin(0, 3);
    t.setMargin(3, 4);
    t.setMargin(5, 9);
    // Indexes 0 and 3 read back what was written, while 1 (never written) and 5 (written with 9)
    // both read 0.
    EXPECT_EQ(t.Margin(0), 3);
    EXPECT_EQ(t.Margin(1), 0);
    EXPECT_EQ(t.Margin(3), 4);
    EXPECT_EQ(t.Margin(5), 0);
}

TEST_F(InfoBulleTest, TheShownTextKeepsItsLinesAndWrapsAtTheWidth)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    const QString ligne = QStringLiteral("IPTC -> Original Transmission Reference of a very long caption indeed");
    // The lines are joined by CRLF, and the third is long enough to need wrapping at 120 pixels.
    ASSERT_TRUE(t.AddTool(cases[0], QStringLiteral("MS -> Title\r\nOOo -> Title\r\n") + ligne));
    // No width: one line a line of the text.
    EXPECT_EQ(t.texteAffiche(cases[0]).split(QLatin1Char('\n')).size(), 3);
    t.setMaxTipWidth(120);
    const QStringList lignes = t.texteAffiche(cases[0]).split(QLatin1Char('\n'));
    // At 120 pixels the long line breaks, so there are more than the three source lines.
    EXPECT_GT(lignes.size(), 3);
    const QFontMetrics fm(QToolTip::font());
    for (const QString& l : lignes)
        EXPECT_LE(fm.horizontalAdvance(l), 120) << l.toStdString();
    // The pieces from the third line on, joined with single spaces, rebuild the long line, so
    // wrapping splits it only at its blanks.
    EXPECT_EQ(lignes.mid(2).join(QLatin1Char(' ')), ligne);
}

TEST_F(InfoBulleTest, TheTipShowsAsPlainTextOnTheControl)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    ASSERT_TRUE(t.AddTool(cases[0], QStringLiteral("<b>gras</b>\r\nsuite")));
    fenetre->show();
    // The tip only shows on an exposed window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
    const QPoint local(5, 5);
    // A ToolTip help event at (5, 5) inside the first box, with the global point mapped from that
    // box.
    QHelpEvent e(QEvent::ToolTip, local, cases[0]->mapToGlobal(local));
    QApplication::sendEvent(cases[0], &e);
    ASSERT_TRUE(QToolTip::isVisible());
    // The text is shown as plain text: the tags are escaped and the CRLF becomes <br>.
    EXPECT_TRUE(QToolTip::text().contains(u"&lt;b&gt;gras&lt;/b&gt;<br>suite"));
    // Hidden so the tip does not carry over into later tests.
    QToolTip::hideText();
}

TEST_F(InfoBulleTest, TheWindowGoesWithItsOwner)
{
    cTooltip t;
    ASSERT_TRUE(t.Create(fenetre.get()));
    ASSERT_TRUE(t.AddTool(cases[0], QStringLiteral("un")));
    // Destroying the window also destroys its boxes, and the holder then reports handle 0 and no
    // tools.
    fenetre.reset();
    EXPECT_EQ(t.hWnd(), 0u);
    EXPECT_EQ(t.ToolCount(), 0);
}
