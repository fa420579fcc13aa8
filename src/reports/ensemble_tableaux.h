// The report set: the folders a user reports on again and again, each with a
// title and an active mark. Here: the set as the main window's two hidden lists
// hold it, the lookup of a folder in it, the lister that collects a folder's
// sub-folders for the Add dialog, and the combined page that puts one table per
// active folder on one HTML page with an index and a total.
#pragma once

#include "config/configuration_files.h"
#include "config/liste_cachee.h"
#include "platform/folder_enumeration.h"
#include "reports/donnees_rapport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// ---- The set in the main window's lists ----

// The entries of lstTableaux (selected = active) with their titles in lstLibelles.
QList<EntreeListeTableaux> EntreesEnsemble(const ListeCachee& tableaux, const ListeCachee& libelles);
// Puts the entries back into the two lists, in order.
void RemplirListesEnsemble(ListeCachee& tableaux, ListeCachee& libelles,
                           const QList<EntreeListeTableaux>& entrees);
// The first entry that names `dossier` (the same folder, compared exactly, as the
// scan compares it to enable "+" or "-"); -1 when none does.
qsizetype IndexDossierEnsemble(const QStringList& dossiers, const QString& dossier);

// ---- Sub-folders of a folder, for the Add dialog ----

class ListeurSousDossiers {
public:
    // The count stops here: what was collected so far is offered.
    static constexpr int kMaxDossiers = 32767;

    explicit ListeurSousDossiers(const folderenum::FolderSource* source = nullptr);

    // Called before each folder is read (the dialog yields to the event loop there).
    std::function<void()> ceder;
    // Called with TotalDirs after each folder found.
    std::function<void(int)> compte;

    // Every folder below `racine`, `racine` itself not included: a folder's
    // sub-folders together in name order, then the sub-folders of the first of
    // them, and so on (depth first by sibling group). Folders whose name starts
    // with "." are left out with everything below them, symbolic links to
    // folders are never followed, a folder that cannot be read contributes
    // nothing. Stops once kMaxDossiers (or `maximum`) folders are counted.
    QStringList lister(const QString& racine, int maximum = kMaxDossiers);
    // Number of folders found by the last listing.
    int TotalDirs = 0;

private:
    const folderenum::FolderSource* source_;
};

// ---- The combined page ----

// What the grid showed after one section's folder was scanned.
struct SectionScannee {
    GrilleRapport grille;
    QList<int> OrdreColonnes;
    int ColonneTri = 0;
    bool TriCroissant = true;
};

// The settings of the combined page beside those of the HTML report.
struct OptionsPageEnsemble {
    QString PathListeTableaux; // folder the page is written in
    bool IndexListes = false;  // an index at the top
    bool IndexType = false;    // the index as a drop-down list, else an ordered list
    bool TotalDocuments = false;
};

// One section as written.
struct SectionPage {
    QString dossier;     // the entry's folder
    QString titre;       // the entry's title (may be empty)
    SectionScannee scan;
    bool derniere = false; // the entry is the last one of the set
};

struct ExecutionPageEnsemble {
    // The layout options, substitutions, report time, page title, user and
    // computer names and the progress callback, as for the HTML report.
    DonneesRapport base;
    OptionsPageEnsemble ensemble;
    QList<EntreeListeTableaux> entrees;
    QString texteTotal;     // "Total documents count"
    QString texteAucunFichier; // "No selected documents in this directory"
    // Scans one folder into the main window's grid; no value when the grid does
    // not then show that folder (it could not be read, or the scan was stopped).
    std::function<std::optional<SectionScannee>(const QString& dossier)> scanner;
    // True once the user stopped the run (Escape, closing the window).
    std::function<bool()> interrompu = [] { return false; };
    // Called before each entry of the set is looked at, so that the window can
    // handle its events between sections (a set of empty folders gives the
    // scan no file to hand them over at); `interrompu` is asked right after.
    std::function<void()> entreSections;
};

struct ResultatPageEnsemble {
    bool interrompu = false; // stopped: nothing written
    bool ecrit = false;      // the page is complete on disk
    QString chemin;          // the page
    QString erreur;          // why it was not written, as the system says
    int NumeroTableau = 0;   // sections written
    int CompteurDocuments = 0; // files in them
};

// The page text from sections already scanned. Sections are numbered 1 to N in
// the order given; headings say "[n/N]", the index (when asked for and N > 1)
// links to the same numbers. Image copies go into ensemble.PathListeTableaux.
QString TextePageEnsemble(const ExecutionPageEnsemble& execution, const QList<SectionPage>& sections,
                          const VariablesRapport& variables);

// The whole run: scans each active entry whose folder exists and can be read,
// in list order, keeps those the grid then showed, writes the page atomically
// into PathListeTableaux and only then moves earlier pages of the prefix to the
// trash (never the new one). Before each entry `entreSections` runs; the run
// stops, writing nothing, as soon as `interrompu` says so.
ResultatPageEnsemble EcrirePageEnsemble(const ExecutionPageEnsemble& execution);
