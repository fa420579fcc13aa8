// What the HTML and CSV reports read: a snapshot of the grid as shown, the
// report order of its columns, the sort state, the shown folder, the report set
// and the path substitutions, the layout options and the texts they print.
#pragma once

#include "config/options_html.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The rows the grid shows: row 0 holds the captions, column 0 the file name.
struct GrilleRapport {
    QList<QStringList> lignes;
    QList<int> largeurs; // one per column; 0 = hidden
    // The name each row's file is stored under, as a path text (bytes that are
    // not UTF-8 kept, platform/native_path.h): a shown name may have lost them.
    // Empty, or an empty entry: the shown name in column 0 stands for it.
    QStringList noms;

    int nbLignes() const { return int(lignes.size()); }
    int nbColonnes() const { return lignes.isEmpty() ? 0 : int(lignes.first().size()); }
    QString texte(int ligne, int colonne) const;
    bool colonneVisible(int colonne) const;
    // The stored name of the row's file, for links.
    QString nomFichier(int ligne) const;
};

// How the long date of report names is written (DateLongue): the month names,
// January first, and whether the day comes before the month.
struct FormeDateLongue {
    QStringList mois;
    bool jourEnPremier = false;
};

// Values the header and footer placeholders stand for.
struct VariablesRapport {
    QString DateTableau;
    QString HeureTableau;
    QString NomUtilisateur;
    QString NomOrdinateur;
    QString VersionWindows;
};

struct DonneesRapport {
    GrilleRapport grille;
    QList<int> OrdreColonnes; // grid column printed at each report position
    int ColonneTri = 0;
    bool TriCroissant = true;
    bool PoliceWebdings = false;
    QString dossierAffiche; // caption of the folder label
    QStringList lstTableaux, lstLibelles;
    QStringList lstPaths, lstSubstitutions;
    OptionsHTML options;     // the layout settings of section [HTML]
    QString titrePage;       // page title text
    QString dateLongue;      // today's date in words, for the base name
    FormeDateLongue formeDate; // how such dates are written, to find earlier reports
    QDateTime maintenant;    // moment the report starts
    QString NomUtilisateur, NomOrdinateur, VersionWindows;
    // Progress: called with (value, maximum); may be empty.
    std::function<void(int, int)> progression;
};
