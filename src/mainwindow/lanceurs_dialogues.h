// The table of the modal dialogs and commands of other windows that the main
// window's menus and buttons start.
#pragma once

#include <functional>

class ContexteFenetre;

// The modal dialogs and the commands of other windows the menus start. Each
// entry shows its dialog (modally) or runs its command and returns when it is
// done; the dialogs leave their answer in the window's EtatDialogues. An
// entry left empty keeps its menu item and button disabled (so their
// shortcut keys do nothing).
// The window holds its own table (ControlesFenetre::lanceurs), given when it
// is built (frmVardolinDocsOffice::Sources): the program gives it every
// launcher of installation_lanceurs.h, a test the ones it needs.
struct LanceursDialogues {
    using Lanceur = std::function<void(ContexteFenetre&)>;
    Lanceur frmChoixFichierINI;        // configuration chooser
    Lanceur frmConfigListeProprietes;  // displayed properties
    Lanceur frmSelectExtensions;       // listed files
    Lanceur frmModifierProprietes;     // batch property modification
    Lanceur frmExportXML;              // XML export
    Lanceur frmColonnesHTML;           // report column order
    Lanceur frmOptionsHTML;            // HTML report options
    Lanceur frmSubstitutionsPaths;     // path substitutions
    Lanceur cmdWord_Click;             // the Word report
    Lanceur cmdEditerEnsemble_Click;   // the report set editor
    Lanceur cmdHTMLEnsemble_Click;     // the combined HTML page of the report set
    Lanceur cmdAjouterEnsemble_Click;  // "+": the shown folder into the report set
    Lanceur cmdSupprimerEnsemble_Click; // "-": the shown folder out of the report set
};
