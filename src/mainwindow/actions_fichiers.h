// The file actions on the grid's selected rows: open, open in the text editor,
// properties, move to the trash, rename. The grid's popup menu, the Tools menu,
// the double click and the Delete key lead here.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class FlexGrid;

struct ContexteActions {
    FlexGrid* grille = nullptr;
    // The shown folder (the folder label's text).
    std::function<QString()> dossier;
    // The short name of a row, through its RowData; the displayed name when unknown.
    std::function<QString(int donneeLigne)> nomCourt;
    // Refresh of the shown folder (cmdDemarrer_Click).
    std::function<void()> actualiser;
};

// The data rows the actions work on: from the current row to the other end of
// the selection, whichever of the two is above; empty when the header row is current.
QList<int> LignesSelectionnees(const FlexGrid& grille);

// Path of a row's file by its displayed name, or by its short name when
// `parNomCourt` (or when the displayed name holds "|" or "?" and `repli` is set).
QString CheminLigne(const ContexteActions& c, int ligne, bool parNomCourt, bool repli = false);

void mnuOuvrir_Click(const ContexteActions& c);
void mnuOuvrirNotepad_Click(const ContexteActions& c);
void mnuProprietes_Click(const ContexteActions& c);
void mnuSupprimer_Click(const ContexteActions& c);
// Rename takes one file: that of the grid's current row (the Tools menu).
// Once it is renamed (or the rename failed), the folder is listed again.
void mnuRenommer_Click(const ContexteActions& c);
// The file of row `ligne`, the one a popup menu names; nothing when `ligne`
// is no data row.
void mnuRenommer_Click(const ContexteActions& c, int ligne);

// The new name of a file named `actuel` (bytes that are not UTF-8 kept as
// escapes) when the user typed `saisi` over its shown text: the parts before
// and after the span the user changed keep their own bytes; only that span
// takes the typed text.
QString NomRenomme(const QString& actuel, const QString& saisi);

// Why a new name is refused: the forbidden-characters check of every name the
// user gives, plus what a Linux name cannot be ("/", ".", "..", control
// characters). True when the name is acceptable.
bool NouveauNomAcceptable(const QString& nom);
