// Connects the main window's menu items and buttons to the modal dialogs and the
// commands of the other windows. Called once, before the main window is built.
#pragma once

void installerLanceursDialogues();
