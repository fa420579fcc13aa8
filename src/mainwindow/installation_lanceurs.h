// The launchers of the program's own dialogs and of the commands of the other
// windows, which the main window's menu items and buttons start: given to the
// window when it is built.
#pragma once

#include "mainwindow/lanceurs_dialogues.h"

LanceursDialogues lanceursProgramme();
