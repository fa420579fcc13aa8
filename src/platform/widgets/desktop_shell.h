// The desktop implementation of DesktopShell:
// - documents (local files and folders, http and https addresses) open through
//   xdg-open, started with an argument list and not waited for; its exit
//   status, once it ends, goes to the opening failure report (platform/shell.h),
//   with the failures of the same cause among the documents of one request,
//   told over the window that asked (the main window when that one is gone);
// - the text editor is the desktop's default application for text/plain
//   (xdg-mime, asked once per request and waited for at most 3 s); one
//   that runs in a terminal (Terminal=true) runs in the desktop's terminal, and
//   when there is none, or the default cannot start, another installed
//   application for text/plain takes the file; without any default, xdg-open;
// - properties go to the file manager over D-Bus (org.freedesktop.FileManager1
//   ShowItemProperties); when none answers, a small read-only dialog of our own.
#pragma once

#include "platform/desktop_entries.h"
#include "platform/shell.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SystemDesktopShell : public DesktopShell {
public:
    Opening openDocument(const QString& pathOrAddress) override;
    Opening openInTextEditor(const QString& path) override;
    void showProperties(const QString& path) override;
    QList<Opening> openEachDocument(const QStringList& pathsOrAddresses) override;
    QList<Opening> openEachInTextEditor(const QStringList& paths) override;
};

namespace desktopshell {

// What an exit status of xdg-open says: 0 opened, 2 no such file, 3 no
// application or method takes it, any other the action failed (the
// application or the browser did not start).
DesktopShell::Opening openingOfExit(int exitStatus);

// Starts a program on its own (not waited for), each argument passed as the
// bytes of its path text, so that a name that is not UTF-8 reaches it exactly;
// false when the program could not be run.
bool startDetachedBytes(const QStringList& command);

// The applications for a MIME type the desktop lists beside its default
// (desktopentries::applicationsFor), from the user's and the system's
// mimeapps.list files and the installed mimeinfo.cache files.
QStringList applicationsFor(const QString& mimeType);

// The command that runs `command` in the desktop's terminal: the first
// terminal program found on the search path, with the option that makes it
// run a command; empty when there is none.
QStringList inTerminal(const QStringList& command);

// The commands to try, in order, for opening `path` in a text editor: the
// default entry (in a terminal when it needs one), then the other
// applications for text/plain that can start, graphical ones first. An entry
// that needs a terminal is left out when there is none.
QList<QStringList> textEditorCommands(const QString& defaultEntry, const QString& path);

// Name/value lines that the properties dialog shows for a file.
QList<QPair<QString, QString>> fileFacts(const QString& path);

} // namespace desktopshell
