// Handing a document, a folder or an address to the desktop, and the message
// when it did not open.
#pragma once

#include "platform/shell.h"

#include <QString>
#include <QStringList>

// Opens a local file or folder with its application, or an http/https address in the
// browser (through desktopShell()); false when nothing was started. Every
// document the program opens goes this way. A file that is gone, or that no
// application could open, gets one message naming it; what the desktop finds
// out later is told the same way once SignalerDocumentsNonOuverts is installed
// as the opening failure report (platform/shell.h), which the program does at
// start-up.
bool OuvrirDocument(const QString& cheminOuAdresse);

// Opens a file in a text editor (through desktopShell()); when none can be
// started, or the file is gone, one message names it. False then.
bool OuvrirDansEditeurTexte(const QString& chemin);

// Open each file (as the two above), then tell what did not open with one
// message per cause, naming its files: six files that no opener is installed
// for are one message.
void OuvrirDocuments(const QStringList& chemins);
void OuvrirDocumentsDansEditeur(const QStringList& chemins);

// The message that files or an address did not open after all, and why:
// they cannot be found, no application takes them, or their application (the
// browser, the text editor) could not be started. Found out after the click
// that asked, it is told where it takes no input (Interaction::notice); the
// documents of one command that fail for one cause share one message, which
// takes the place of the one told for `ditsAvant`, those of them found out
// before (OpeningFailureReport, platform/shell.h).
void SignalerDocumentsNonOuverts(const QStringList& documents, const QStringList& ditsAvant,
                                 DesktopShell::Opening pourquoi);
// That message's text.
QString TexteDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi);
// Shows the properties of a file (through desktopShell()); returns at once.
void AfficherProprietesFichier(const QString& chemin);
