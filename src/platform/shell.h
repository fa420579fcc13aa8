// What the desktop does with a file: open it with its application, open it in a
// text editor, show its properties. The program installs the desktop
// implementation (platform/widgets/desktop_shell.h); tests install one that
// records every request. No implementation ever builds a shell command line.
#pragma once

#include "platform/installed_instance.h"

#include <QString>
#include <QList>
#include <QStringList>
#include <functional>

class DesktopShell {
public:
    // What became of a request to open a document.
    enum class Opening {
        Started,       // the desktop's launcher runs; it may still tell a failure later
        NotFound,      // there is no such file or folder
        NoApplication, // no application takes this kind of file
        Failed,        // the application, or the browser, could not be started
        NoOpener,      // the desktop's opener (xdg-open) is not installed
        NoTextEditor,  // no text editor started, nor did the desktop open the file otherwise
    };

    virtual ~DesktopShell() = default;
    // Opens a local file or folder with its application, or an http/https address
    // in the browser. What the launcher finds out only after this returns (no
    // application, the application failed) goes to the opening failure report.
    virtual Opening openDocument(const QString& pathOrAddress) = 0;
    // Opens a file in a text editor: Started, NotFound, or Failed when no
    // editor could be started (NoTextEditor when the desktop's opener, tried
    // last, does not open it after all).
    virtual Opening openInTextEditor(const QString& path) = 0;
    // Shows the properties of a file, without waiting for them to close.
    virtual void showProperties(const QString& path) = 0;

    // The same for several documents as one request (one command on the
    // selected files): one Opening per document, in order. What the launcher
    // finds out later about the request's documents is told together, one
    // report per cause. By default each goes its own way.
    virtual QList<Opening> openEachDocument(const QStringList& pathsOrAddresses);
    // Several files in a text editor as one request: the desktop is asked
    // once which editor it has, not once per file.
    virtual QList<Opening> openEachInTextEditor(const QStringList& paths);
};

// The program-wide instance; before one is installed, a shell that does nothing
// and answers that nothing could be started.
DesktopShell& desktopShell();
// Installs an instance (not owned; nullptr puts the inert one back); returns the
// previous one.
DesktopShell* setDesktopShell(DesktopShell* instance);

// Installs an instance for the life of a scope.
using ScopedDesktopShell = ScopedInstall<DesktopShell, setDesktopShell>;

// What the program does when documents it asked the desktop to open did not
// open after all (told once each launcher has ended, on the thread of the
// event loop). `documents` are those of one request that did not open for
// `why` so far, in the request's order; `toldBefore` those of them the report
// made before for the same request and cause named (empty for the first),
// which this one stands for and replaces. The program installs it at
// start-up, for every document alike.
using OpeningFailureReport = std::function<void(const QStringList& documents, const QStringList& toldBefore,
                                                DesktopShell::Opening why)>;
// Installs the report (an empty one tells nothing); returns the previous one.
OpeningFailureReport setOpeningFailureReport(OpeningFailureReport report);
// Tells the installed report that documents did not open.
void reportOpeningFailure(const QStringList& documents, const QStringList& toldBefore, DesktopShell::Opening why);

// Whether a text is a web address the shell may open: http or https with a host.
bool isWebAddress(const QString& text);
