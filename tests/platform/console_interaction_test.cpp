/*
 * Tests the console form of the user interaction: each message box becomes one printed line, and
 * every question gets an answer without any user input.
 */
#include "platform/console_interaction.h"

#include <gtest/gtest.h>

TEST(ConsoleInteraction, MessagesAreLinesAndQuestionsGetSafeAnswers)
{
    ConsoleInteraction console;
    QStringList lignes;
    // Every line the console prints is collected here instead of going to the terminal, so the
    // test can count and compare the lines.
    console.sortie = [&lignes](const QString& l) { lignes.append(l); };
    struct Cas { Interaction::Buttons boutons; Interaction::Answer reponse; };
    // Each button set maps to the answer that commits to nothing: Ok for Ok alone, No for YesNo
    // and Cancel for OkCancel.
    const Cas cas[] = {
        {Interaction::Buttons::Ok, Interaction::Answer::Ok},
        {Interaction::Buttons::YesNo, Interaction::Answer::No},
        {Interaction::Buttons::OkCancel, Interaction::Answer::Cancel},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(console.messageBox(QStringLiteral("Vardolin - 1.0.0"), QStringLiteral("Program\r\nalready\nrunning"),
                                     Interaction::Icon::Warning, c.boutons),
                  c.reponse);
    ASSERT_EQ(lignes.size(), 3);
    // The title and text are joined by ": ", and both the CR LF and the lone LF become single
    // spaces.
    EXPECT_EQ(lignes[0], QStringLiteral("Vardolin - 1.0.0: Program already running"));
    // With no one to type or choose, an input box and a folder choice give no value, and a popup
    // menu gives -1.
    EXPECT_FALSE(console.inputBox({}, {}, QStringLiteral("x")).has_value());
    EXPECT_FALSE(console.chooseFolder({}, {}).has_value());
    EXPECT_EQ(console.popupMenu({{QStringLiteral("a")}}, {}), -1);
}
