// Texts read from files made fit for the grid and the reports: cut at a NUL,
// NULs and en dashes cleaned, HTML characters escaped.
#pragma once

#include <QString>
#include <QStringView>

// The text before the first NUL; an empty text when there is no NUL.
QString TexteAvantNul(QStringView texte);
// The text without the NULs at its end (NULs between other characters stay).
QString SupprimerNulsFinaux(QStringView texte);
// The text before the first NUL; the whole text when there is no NUL.
QString CouperAuNul(QStringView texte);
// Every NUL becomes a blank and every en dash (U+2013, Windows-1252 byte 150) "-";
// changes the caller's text and returns it.
QString NettoyerTexte(QString& texte);

// For HTML text and attribute values: the control characters U+0000-U+0003, U+000C,
// U+0015, U+001B and U+001C become blanks, the en dash "-", then "&", the double quote,
// "<" and ">" become entities (the ampersand first, so entities are not escaped twice).
// Tab, line feed and carriage return pass unchanged.
QString EchapperHTML(QStringView texte);
