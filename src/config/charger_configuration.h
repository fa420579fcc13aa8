// Making a named configuration the current one, and the one-line summary of the file
// selection.
//
// The loader fills the configuration values (an EtatConfiguration's files and
// its options of sections Configuration and HTML) and a VueConfiguration: what the main window
// shows of the configuration (its labels, its four hidden lists, the marks of its
// option menus but the on/off switches, which show the options), which the window
// applies to its controls.
#pragma once

#include "config/liste_cachee.h"
#include "config/etat_configuration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct VueConfiguration {
    QString lblConfiguration;
    QString lblDossier;
    QString lblSelect;

    ListeCachee lstTableaux;       // report folders; selected = active
    ListeCachee lstLibelles;       // their titles, same index
    ListeCachee lstPaths;          // path prefixes
    ListeCachee lstSubstitutions;  // their replacements, same index

    // Captions of the language menu's entries (0: "English", then the language files
    // found at start-up), set by the window; the loader sets the check marks.
    QStringList mnuLanguage = {QStringLiteral("English")};
    QList<bool> mnuLanguageChecked;

    // The on/off switches of the menu show their settings in the options
    // themselves; the cache's is offered only where the volume keeps named streams.
    bool mnuNTFSCacheEnabled = false;
    bool mnuDoubleClicProprieteChecked = false;
    bool mnuDoubleClicOuvrirChecked = false;
    std::array<bool, 6> mnuLigneChecked{}; // entries 1 to 5 (0 unused)

    int gridScrollBars = 2;  // 2: vertical only; 3: both
    bool gridWordWrap = false;
};

// What the loader needs from outside the configuration files.
struct ContexteChargement {
    QString dossierProgramme;   // empty: programFolder()
    QString dossierCourant;     // the process's current folder; empty: QDir::currentPath()
    bool systemeNT = true;
    // Loads the user-interface texts for a language; empty: ChargerLangue into the
    // program-wide tables.
    std::function<void(const QString& langue)> chargerLangue;
    // TexteSelect(i) for the selection label; empty: the program-wide tables.
    std::function<QString(int)> texteSelect;
};

// Makes configuration.fichiers.NomConfiguration the current configuration: derives its
// file paths, loads its reports list and path substitutions into the hidden lists, its
// sections Configuration and HTML into configuration.options and configuration.html,
// sets the labels and menu check marks, loads the texts and shows the selection
// summary. Writes no file.
void ChargerConfiguration(EtatConfiguration& configuration, VueConfiguration& vue,
                          const ContexteChargement& contexte);

// The selection summary label: TexteSelect(19), a blank and the summary.
QString texteSelection(const OptionsConfiguration& options, const std::function<QString(int)>& texteSelect);

// Sets vue.lblSelect from the options.
void AfficherSelection(const OptionsConfiguration& options, VueConfiguration& vue,
                       const std::function<QString(int)>& texteSelect = {});
