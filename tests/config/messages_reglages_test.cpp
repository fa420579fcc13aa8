#include "config/messages_reglages.h"

#include "fakes/scripted_interaction.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class MessagesReglages : public ::testing::Test {
protected:
    void SetUp() override { oublierReglagesNonEcrits(); }
    void TearDown() override { oublierReglagesNonEcrits(); }

    ScriptedInteraction boites;
    ScopedInteraction installee{boites};
};

} // namespace

// A settings file that cannot be written is told once a run, with its reason,
// once the event loop runs again: never from inside the step that wrote.
TEST_F(MessagesReglages, EachFileIsToldOnceFromTheEventLoop)
{
    EXPECT_FALSE(direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("Read-only file system")));
    EXPECT_FALSE(direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("Read-only file system")));
    EXPECT_TRUE(boites.calls.isEmpty());
    QCoreApplication::processEvents();
    // Neither file is there: it could not be made.
    EXPECT_EQ(boites.messages(), QStringList{QStringLiteral("The settings file could not be made:\r\n"
                                                            "/p/Vardolin.ini\r\nRead-only file system")});
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);

    // Again for that file: nothing; another file: told; a write that went
    // through: nothing.
    EXPECT_FALSE(direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("No space left on device")));
    EXPECT_FALSE(direSiNonEcrit(false, QStringLiteral("/p/ChoixConfiguration.ini"), QString()));
    EXPECT_TRUE(direSiNonEcrit(true, QStringLiteral("/p/Other.ini"), QString()));
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 2);
    EXPECT_EQ(boites.messages().value(1),
              QStringLiteral("The settings file could not be made:\r\n/p/ChoixConfiguration.ini"));

    // A new run tells them again.
    oublierReglagesNonEcrits();
    direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("Read-only file system"));
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 3);
}

// While a scan runs (and lets events run as it goes), the message waits; it
// is said once the last scan is over.
TEST_F(MessagesReglages, NothingIsSaidWhileAScanRuns)
{
    {
        const RetenueReglages scan;
        {
            const RetenueReglages imbrique;
            direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("Read-only file system"));
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(boites.calls.isEmpty());
    }
    EXPECT_TRUE(boites.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 1);
}

// At the program's end, after its event loop has stopped, what still waits is
// said at once, and only once.
TEST_F(MessagesReglages, WhatStillWaitsIsSaidAtTheEnd)
{
    direSiNonEcrit(false, QStringLiteral("/p/ChoixConfiguration.ini"), QStringLiteral("Read-only file system"));
    direSiNonEcrit(false, QStringLiteral("/p/Vardolin.ini"), QStringLiteral("Read-only file system"));
    EXPECT_TRUE(boites.calls.isEmpty());
    direReglagesEnAttente();
    ASSERT_EQ(boites.messages().size(), 2);
    EXPECT_TRUE(boites.messages()[0].contains(QStringLiteral("/p/ChoixConfiguration.ini")));
    EXPECT_TRUE(boites.messages()[1].contains(QStringLiteral("/p/Vardolin.ini")));
    QCoreApplication::processEvents();
    EXPECT_EQ(boites.messages().size(), 2);
}
