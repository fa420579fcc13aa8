// What the main window's modal dialogs tell it when they close: the flags its
// menu launchers read to decide whether the shown folder must be listed again.
// The window holds it in the state it shares (EtatPartage::dialogues).
#pragma once

struct EtatDialogues {
    // The displayed-properties dialog was confirmed.
    bool ListeProprietesValidee = false;
    // The file selection dialog was confirmed.
    bool ExtensionsValidees = false;
    // The last batch modification saved the properties of at least one file.
    bool ProprietesModifiees = false;
    // The grid's column count when the displayed-properties dialog last
    // opened (0 until then); its OK keeps the widths when the rebuilt grid has
    // as many columns.
    int NbColonnesGrille = 0;
    // The tab that dialog opens on (1 to 7), kept for the program's run.
    int OngletProprietes = 1;
};
