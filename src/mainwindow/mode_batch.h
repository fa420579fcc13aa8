// The batch mode: the XML export (and its XSL transformation) of a folder given on
// the command line, without showing the main window.
#pragma once

#include <QStringList>

// Runs the batch mode with the program's arguments (without the program name);
// returns the process exit code: 0 on success, 1 on failure.
int runBatchMode(const QStringList& args);
