// What the main window's modal dialogs tell it when they close: the flags its
// menu launchers read to decide whether the shown folder must be listed again.
#pragma once

struct EtatDialogues {
    // The displayed-properties dialog was confirmed.
    bool ListeProprietesValidee = false;
    // The file selection dialog was confirmed.
    bool ExtensionsValidees = false;
    // The last batch modification saved the properties of at least one file.
    bool ProprietesModifiees = false;
};

// The program-wide instance.
EtatDialogues& etatDialogues();
