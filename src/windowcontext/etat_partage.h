// The state the main window owns and shares with the other windows and with
// its own scan: the current configuration, the window's own facts (the
// computer, the drive, the stop request), the export's values kept between
// its openings, the hidden lists, the columns in force, the sort and width
// state of the grid, the examination of each file and the wait state of its
// controls. The window's context
// (contexte_fenetre.h) offers it to the other windows; the scan's window side
// (parcours_fenetre.h) reads it at each scan.
#pragma once

#include "config/etat_configuration.h"
#include "config/liste_cachee.h"
#include "config/table_proprietes.h"
#include "windowcontext/attente_fenetre.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/etat_colonnes.h"
#include "windowcontext/etat_principal.h"
#include "xmlexport/variables_export_xml.h"
#include "scan/examinateur_scan.h"
#include "platform/property_component.h"

#include <memory>

struct EtatPartage {
    // The current configuration: its name and files, its options.
    EtatConfiguration configuration;
    // The computer, the system, the shown folder's drive, the first
    // activation and the stop request.
    EtatPrincipal etatPrincipal;
    // What the export dialog keeps from one opening to the next.
    VariablesExportXML variablesExportXML;

    // Hidden lists: the report set (selected = active) with its titles, the path
    // substitutions.
    ListeCachee lstTableaux;
    ListeCachee lstLibelles;
    ListeCachee lstPaths;
    ListeCachee lstSubstitutions;

    // Columns of the grid as ChargerProprietes built them last, and the sort and
    // width state of the grid.
    ResultatProprietes proprietes;
    EtatColonnes etatColonnes;

    // The property component the window reads and sets document properties
    // through: its scan's examination and the batch modification it opens.
    std::unique_ptr<PropertyComponent> composantProprietes = createCompoundPropertyComponent();

    // The readers or property sets of one file, and the grid row made of it,
    // with the settings of the scan in force.
    ExaminateurScan examinateur{composantProprietes.get()};

    // The one owner of the controls a scan or a report disables while it
    // runs: what either decides for them meanwhile waits for the end.
    AttenteFenetre attenteFenetre;

    // What the modal dialogs told the window when they closed.
    EtatDialogues dialogues;
};
