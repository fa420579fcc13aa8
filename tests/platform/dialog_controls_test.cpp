/*
 * Tests the dialogcontrols helpers on one dialog built by the Dialogue fixture. The fixture holds
 * a plain-text label, a name field and three buttons: it lays them out, chains a tab order that
 * differs from their creation order, then shows and activates the dialog. Each test builds its own
 * fixture, moves focus, and pumps events so focus and clicks settle. The tests then check object
 * names, the label's text format, where Enter and Space go, and the sequence Tab follows.
 */
#include "platform/widgets/dialog_controls.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown dialog: a name field, then Delete, Cancel and OK created in that
// order, tabbed through as name, OK, Delete, Cancel.
struct Dialogue {
    // Declared first because members are built in declaration order, and every initializer below
    // passes &dialogue; the findChild checks in the first test show the controls become its
    // children.
    QDialog dialogue;
    QLineEdit* nom = dialogcontrols::named<QLineEdit>(&dialogue, QStringLiteral("txtNom"));
    QPushButton* supprimer = dialogcontrols::button(&dialogue, QStringLiteral("cmdSupprimer"));
    QPushButton* annuler = dialogcontrols::button(&dialogue, QStringLiteral("cmdAnnuler"));
    // Only this button is made the default, so it is the one Enter must reach in the key test.
    QPushButton* ok = dialogcontrols::defaultButton(&dialogue, QStringLiteral("cmdOK"));
    // Made with Wrap::Yes; the label created in the first test without that argument is expected
    // not to wrap.
    QLabel* etiquette = dialogcontrols::plainLabel(&dialogue, QStringLiteral("lblNom"), dialogcontrols::Wrap::Yes);

    Dialogue()
    {
        auto* mise = new QVBoxLayout(&dialogue);
        // The layout order is label, field, Delete, Cancel, OK, which is neither the creation
        // order nor the tab order, so the Tab test cannot pass through either by chance.
        for (QWidget* w : std::initializer_list<QWidget*>{etiquette, nom, supprimer, annuler, ok})
            mise->addWidget(w);
        // Qt's default tab order follows creation (name, Delete, Cancel, OK); the chain moves OK
        // to second place.
        dialogcontrols::chainTabOrder({nom, ok, supprimer, annuler});
        dialogue.show();
        // The focus checks read QApplication::focusWidget, which reports nothing until the window
        // is active and the queued events have run.
        QApplication::setActiveWindow(&dialogue);
        QApplication::processEvents();
    }
};

} // namespace

TEST(DialogControls, ControlsCarryTheirNamesAndLabelsShowTextAsItStands)
{
    Dialogue d;
    EXPECT_EQ(d.dialogue.findChild<QPushButton*>(QStringLiteral("cmdSupprimer")), d.supprimer);
    EXPECT_EQ(d.dialogue.findChild<QLineEdit*>(QStringLiteral("txtNom")), d.nom);
    // Markup and an entity: with Qt::PlainText they are shown as typed, not rendered as bold text
    // or an ampersand.
    d.etiquette->setText(QStringLiteral("<b>a&amp;b</b>"));
    EXPECT_EQ(d.etiquette->textFormat(), Qt::PlainText);
    EXPECT_TRUE(d.etiquette->wordWrap());
    EXPECT_FALSE(dialogcontrols::plainLabel(&d.dialogue, QStringLiteral("x"))->wordWrap());
}

// Enter presses the default button wherever the focus is, a plain button
// included; Space presses the focused button itself.
TEST(DialogControls, EnterGoesToTheDefaultButtonSpaceToTheFocusedOne)
{
    // Each case names the widget to focus, the key to press, and how many clicks OK and Delete
    // should then have received.
    struct Cas { const char* focus; Qt::Key touche; int ok, supprimer; };
    const Cas cas[] = {
        {"txtNom", Qt::Key_Return, 1, 0},
        {"cmdSupprimer", Qt::Key_Return, 1, 0},
        {"cmdSupprimer", Qt::Key_Enter, 1, 0},
        {"cmdSupprimer", Qt::Key_Space, 0, 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.focus);
        // A fresh dialog for each case, so both spies start from zero and no focus carries over
        // between cases.
        Dialogue d;
        QSignalSpy ok(d.ok, &QPushButton::clicked);
        QSignalSpy supprimer(d.supprimer, &QPushButton::clicked);
        QWidget* focus = d.dialogue.findChild<QWidget*>(QLatin1String(c.focus));
        focus->setFocus();
        QApplication::processEvents();
        // Stops the case if focus did not land, since the key would otherwise go to another widget
        // and the counts would mislead.
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(focus, c.touche);
        QApplication::processEvents();
        EXPECT_EQ(ok.count(), c.ok);
        EXPECT_EQ(supprimer.count(), c.supprimer);
    }
}

TEST(DialogControls, TabFollowsTheGivenOrderNotTheOrderOfCreation)
{
    Dialogue d;
    d.nom->setFocus();
    QApplication::processEvents();
    QStringList suite;
    for (int i = 0; i < 4; ++i) {
        suite << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    EXPECT_EQ(suite, QStringList({"txtNom", "cmdOK", "cmdSupprimer", "cmdAnnuler"}));
    EXPECT_EQ(QApplication::focusWidget(), d.nom);
}
