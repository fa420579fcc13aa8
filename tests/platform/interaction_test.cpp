/*
 * Tests the global Interaction access point: the silent default used when no instance is
 * installed, the ScriptedInteraction fake, and ScopedInteraction. The fake plays back queued
 * answers and records each call. ScopedInteraction installs an instance for a scope and restores
 * the one before.
 */
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"

#include <gtest/gtest.h>

TEST(Interaction, SilentInstanceGivesSafeAnswers)
{
    // setInteraction returns the previously installed instance; null shows that none was
    // installed, so interaction() gives the silent default.
    ASSERT_EQ(setInteraction(nullptr), nullptr);
    Interaction& silent = interaction();
    // Each box gets the answer that declines: No for yes/no, Cancel when Cancel is offered, no
    // input, and -1 for no menu choice.
    EXPECT_EQ(silent.messageBox({}, {}, Interaction::Icon::Question, Interaction::Buttons::YesNo),
              Interaction::Answer::No);
    EXPECT_EQ(silent.messageBox({}, {}, Interaction::Icon::None, Interaction::Buttons::YesNoCancel),
              Interaction::Answer::Cancel);
    EXPECT_FALSE(silent.inputBox({}, {}, QStringLiteral("x")).has_value());
    EXPECT_EQ(silent.popupMenu({{QStringLiteral("a")}}, {}), -1);
}

TEST(Interaction, ScriptedAnswersAndRecords)
{
    ScriptedInteraction fake;
    ScopedInteraction scope(fake);
    // One scripted answer serves the first question; the second finds the queue empty, is counted
    // in unanswered, and askYesNo returns false.
    fake.answers = {Interaction::Answer::Yes};
    // Inputs are consumed in order, and std::nullopt plays a cancelled input box.
    fake.inputs = {QStringLiteral("new.txt"), std::nullopt};
    fake.menuChoices = {2};

    interaction().inform(QStringLiteral("T"), QStringLiteral("notice")); // needs no answer
    EXPECT_TRUE(interaction().askYesNo(QStringLiteral("T"), QStringLiteral("sure?")));
    EXPECT_FALSE(interaction().askYesNo(QStringLiteral("T"), QStringLiteral("again?")));
    EXPECT_EQ(interaction().inputBox(QStringLiteral("T"), QStringLiteral("Rename file"), QStringLiteral("old.txt")),
              QStringLiteral("new.txt"));
    EXPECT_FALSE(interaction().inputBox(QStringLiteral("T"), QStringLiteral("p"), {}).has_value());
    // Menu choice 2 picks the third item, 'c'.
    EXPECT_EQ(interaction().popupMenu({{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}}, {}), 2);
    interaction().beep();

    // Only inform and askYesNo texts are recorded as messages; input prompts are not.
    EXPECT_EQ(fake.messages(), (QStringList{QStringLiteral("notice"), QStringLiteral("sure?"), QStringLiteral("again?")}));
    EXPECT_EQ(fake.unanswered, 1); // the second question
    ASSERT_EQ(fake.callsOf(ScriptedInteraction::Kind::InputBox).size(), 2);
    EXPECT_EQ(fake.callsOf(ScriptedInteraction::Kind::InputBox).at(0).proposed, QStringLiteral("old.txt"));
    EXPECT_EQ(fake.callsOf(ScriptedInteraction::Kind::Beep).size(), 1);
    // inform records the Information icon.
    EXPECT_EQ(fake.calls.at(0).icon, Interaction::Icon::Information);
}

TEST(Interaction, ScopeRestoresPrevious)
{
    ScriptedInteraction outer;
    ScriptedInteraction inner;
    {
        ScopedInteraction a(outer);
        {
            ScopedInteraction b(inner);
            EXPECT_EQ(&interaction(), &inner);
        }
        EXPECT_EQ(&interaction(), &outer);
    }
    // Leaving the outer scope restores whatever was installed before it, so outer is no longer
    // current.
    EXPECT_NE(&interaction(), &outer);
}
