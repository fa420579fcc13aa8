// Small shared helpers: cutting texts at NUL characters, cleaning and escaping texts
// for the grid, HTML and XML, the long date of report names, handing a file to the
// desktop, and the check of names the user gives to files.
#pragma once

#include "config/textes_interface.h"
#include "platform/shell.h"
#include "platform/xml_escape.h" // EchapperXML

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// The text before the first NUL; an empty text when there is no NUL.
QString TexteAvantNul(QStringView texte);
// The text without the NULs at its end (NULs between other characters stay).
QString SupprimerNulsFinaux(QStringView texte);
// The text before the first NUL; the whole text when there is no NUL.
QString CouperAuNul(QStringView texte);
// The low 16 bits of a value as a signed 16-bit number (0xFFFF gives -1).
qint16 MotBas(qint32 valeur);
// The larger of two values (the second when they are equal).
qint32 MaxLong(qint32 a, qint32 b);

// Every NUL becomes a blank and every en dash (U+2013, Windows-1252 byte 150) "-";
// changes the caller's text and returns it.
QString NettoyerTexte(QString& texte);

// For HTML text and attribute values: the control characters U+0000-U+0003, U+000C,
// U+0015, U+001B and U+001C become blanks, the en dash "-", then "&", the double quote,
// "<" and ">" become entities (the ampersand first, so entities are not escaped twice).
// Tab, line feed and carriage return pass unchanged.
QString EchapperHTML(QStringView texte);

// The date in words: TexteHTML(21) to (32) name the months; when TexteHTML(33) is
// exactly "DDMMYYYY", day, month name and year separated by blanks ("5 March 2004"),
// else month name, day, ", " and year ("March 5, 2004"). No leading zero on the day.
QString DateLongue(const QDate& date, const TextesInterface& textes = TextesLangue());
// Today's date in words, with the program-wide texts.
QString DateLongue();

// Opens a local file or folder with its application, or an http/https address in the
// browser (through desktopShell()); false when nothing was started. Every
// document the program opens goes this way. A file that is gone, or that no
// application could open, gets one message naming it; what the desktop finds
// out later is told the same way once SignalerDocumentNonOuvert is installed
// as the opening failure report (platform/shell.h), which the program does at
// start-up.
bool OuvrirDocument(const QString& cheminOuAdresse);

// Opens a file in a text editor (through desktopShell()); when none can be
// started, or the file is gone, one message names it. False then.
bool OuvrirDansEditeurTexte(const QString& chemin);

// The message that a file or address did not open, and why: it cannot be
// found, no application takes it, or its application (the browser, the text
// editor) could not be started.
void SignalerDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi);
// That message's text.
QString TexteDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi);
// Shows the properties of a file (through desktopShell()); returns at once.
void AfficherProprietesFichier(const QString& chemin);

// The name check of names the user gives to files (report and export prefixes,
// configuration and condition-set names, new file names, batch-mode output names):
// the first forbidden character, tested in the order \ / : * ? " < > |, then the
// first control character (U+0000 to U+001F and U+007F; NUL among them), then, for
// extension lists, the blank. No value when the name passes.
std::optional<QChar> caractereInterdit(QStringView nom, bool listeExtensions = false);
inline bool nomAcceptable(QStringView nom, bool listeExtensions = false)
{
    return !caractereInterdit(nom, listeExtensions).has_value();
}
