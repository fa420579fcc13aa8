// What the main window offers the other windows: the state they share with it
// (the report set and path substitutions, the columns and the sort, the scan's
// window side) and what they may do to it (reload the configuration, read the
// listed rows, show the wait state, enable the report-set buttons ...). Its
// controls stay inside the window: the report commands and the dialogs take
// this context, never the window's header nor its widgets.
#pragma once

#include "config/liste_cachee.h"
#include "config/table_proprietes.h"
#include "windowcontext/etat_colonnes.h"
#include "windowcontext/parcours_fenetre.h"
#include "reports/donnees_rapport.h"
#include "scan/examinateur_scan.h"

#include <QStringList>
#include <QWidget>

class ContexteFenetre {
public:
    ContexteFenetre() = default;
    ContexteFenetre(const ContexteFenetre&) = delete;
    ContexteFenetre& operator=(const ContexteFenetre&) = delete;
    virtual ~ContexteFenetre() = default;

    // Hidden lists: the report set (selected = active) with its titles, the path
    // substitutions. The short names of the listed files are parcours->lstDocuments.
    ListeCachee lstTableaux;
    ListeCachee lstLibelles;
    ListeCachee lstPaths;
    ListeCachee lstSubstitutions;

    // Columns of the grid as ChargerProprietes built them last, and the sort and
    // width state of the grid.
    ResultatProprietes proprietes;
    EtatColonnes etatColonnes;

    // Drive and folder lists, Browse, Refresh, automatic update and the folder scan,
    // with the examination of each file (readers or property sets, grid row).
    ParcoursFenetre* parcours = nullptr;
    ExaminateurScan examinateur;
    // The folder the folder label names, bytes kept: what the reports, the
    // report set and the menus work on (never the label's shown text).
    QString dossierAffiche() const { return parcours ? parcours->DossierAffiche : QString(); }

    // ---- The window's own operations ----
    // The window as a widget: parent of the dialogs, owner of the connections,
    // what a repaint repaints.
    virtual QWidget& fenetre() = 0;
    // Makes fichiersConfiguration().NomConfiguration current and shows it: labels,
    // hidden lists, check marks, texts.
    virtual void chargerConfiguration() = 0;
    // Rebuilds the grid's columns from the configuration's display sections.
    virtual void chargerProprietes() = 0;
    // Shows the selection summary of optionsConfiguration() (AfficherSelection).
    virtual void afficherSelection() = 0;
    // Reads or writes the current configuration file's keys.
    virtual AccesConfiguration accesConfiguration() const = 0;
    // Applies the column widths stored in the configuration file (equal shares
    // when none is stored) and reads the stored sort column and direction.
    virtual void lireLargeursColonnes() = 0;
    // Gives every column the same share of the grid's width and stores it.
    virtual void initialiserLargeursColonnes() = 0;
    // Takes the sort a configuration without stored sort starts with: the
    // first column, ascending, shown by the next listing.
    virtual void trierParDefaut() = 0;
    // The grid as the reports read it: every row with the header row first,
    // the column widths and each file row's stored name.
    virtual GrilleRapport instantaneGrille() const = 0;
    // The file rows listed in the grid (the header row not counted).
    virtual int nombreLignes() const = 0;
    // The grid's column captions, in order.
    virtual QStringList legendesColonnes() const = 0;

    // ---- What the other windows show in the main window ----
    // The wait state of a report: the report buttons and the Tools menu
    // disabled, "Please wait..." in place of the counters; false puts every
    // control back as it was. Calls nest: the outermost pair counts.
    virtual void montrerAttente(bool attente) = 0;
    // A report's progress on the window's progress bar.
    virtual void montrerProgression(int valeur, int maximum) = 0;
    // Whether the shown folder is in the report set: "+" offered when it is
    // not, "-" when it is.
    virtual void montrerDansEnsemble(bool dansEnsemble) = 0;
    // Lets the user use the automatic-update box or not; returns whether he
    // could before.
    virtual bool permettreMiseAJourAutomatique(bool permise) = 0;
};
