// The Word button of the main window (and its Tools menu item): the grid as a
// table in a new word-processor document, opened on the desktop.
#pragma once

#include <QDateTime>

class ContexteFenetre;

// Takes a snapshot of the grid, builds the document inside the busy state and
// shows it. No file listed or no column shown: "Cannot build Word report"; the
// document not written or not opened: "Cannot run Word". `maintenant` is the
// moment the report starts (the clock; in tests a fixed one).
void cmdWord_Click(ContexteFenetre& fenetre, const QDateTime& maintenant = QDateTime::currentDateTime());
