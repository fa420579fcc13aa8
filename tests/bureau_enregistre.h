// What a window test stands on: scripted answers to every box and a desktop
// shell that records each request, both installed for the test's life, and a
// temporary folder for its files. A fixture derives from it beside
// ::testing::Test, so the window it holds as a member goes before them.
#pragma once

#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
#include "platform/shell.h"

#include <QTemporaryDir>

struct BureauEnregistre {
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees{boites};
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};
    QTemporaryDir dossier;
};
