// What the main window offers the other windows: the state they share with it
// (the report set and path substitutions, the columns and the sort, the scan's
// window side) and what they may do to it (reload the configuration, read the
// listed rows, show the wait state, enable the report-set buttons ...). Its
// controls stay inside the window: the report commands and the dialogs take
// this context, never the window's header nor its widgets.
#pragma once

#include "windowcontext/etat_partage.h"
#include "windowcontext/parcours_fenetre.h"
#include "reports/donnees_rapport.h"

#include <QStringList>
#include <QWidget>

// The shared state (EtatPartage): the hidden lists lstTableaux, lstLibelles,
// lstPaths, lstSubstitutions; the columns in force (proprietes); the sort and
// width state of the grid (etatColonnes); the examination of each file.
class ContexteFenetre : public EtatPartage {
public:
    ContexteFenetre() = default;
    ContexteFenetre(const ContexteFenetre&) = delete;
    ContexteFenetre& operator=(const ContexteFenetre&) = delete;
    virtual ~ContexteFenetre() = default;

    // Drive and folder lists, Browse, Refresh, automatic update and the folder
    // scan. The other windows use the operations below.
    ParcoursFenetre* parcours = nullptr;

    // ---- The scan and the folders ----
    // The folder the folder label names, bytes kept: what the reports, the
    // report set and the menus work on (never the label's shown text).
    QString dossierAffiche() const;
    // The folder the folder list is on.
    QString dossierListe() const;
    // The folder of the listed rows, bytes kept, and the short name of the
    // file a row stands for, through its RowData (empty when none).
    QString dossierLignes() const;
    QString nomCourtLigne(int donneeLigne) const;
    // Whether a scan is running.
    bool scanEnCours() const;
    // Moves the drive and folder lists to a folder, as the user's own choice:
    // scanned when the automatic update is on. True when the folder list
    // shows it.
    bool ouvrirDossier(const QString& dossier);
    // Moves the lists to a folder without a scan; the automatic update keeps
    // its state. True when the folder list shows it.
    bool placerSansParcours(const QString& dossier);
    // Moves the lists to a folder without a scan, then scans it whatever the
    // automatic update; false, without a scan, when the list could not go there.
    bool parcourirDossier(const QString& dossier);
    // Lists the folder list's folder again, when the automatic update is on.
    void listerDeNouveau();
    // Refresh: the folder read again from its files (or the highlighted
    // folder of the folder list opened).
    void actualiser();

    // ---- The window's own operations ----
    // The window as a widget: parent of the dialogs, owner of the connections,
    // what a repaint repaints.
    virtual QWidget& fenetre() = 0;
    // Makes configuration.fichiers.NomConfiguration current and shows it: labels,
    // hidden lists, check marks, texts.
    virtual void chargerConfiguration() = 0;
    // Rebuilds the grid's columns from the configuration's display sections.
    virtual void chargerProprietes() = 0;
    // Shows the selection summary of configuration.options (AfficherSelection).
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
    // disabled, "Please wait..." in place of the counters, whatever a scan
    // run meanwhile decides for them; false gives each control back the
    // state decided last (the one it had, when nothing was decided). Calls
    // nest: the outermost pair counts.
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
