// The sort and width state of the main grid and the access to the
// configuration file's keys, as the window's context offers them to the
// other windows (windowcontext/contexte_fenetre.h), and the sort the scan
// applies again to the rows it lists.
#pragma once

#include "config/table_proprietes.h"
#include "platform/ini_file.h"
#include "platform/widgets/flex_grid.h"

#include <QList>
#include <QString>

#include <functional>

// Sort and width state of the main grid, kept for the life of the window.
struct EtatColonnes {
    // Widths last applied by LireLargeursColonnes or InitialiserLargeursColonnes.
    QList<int> LargeurColonnes;
    int ColonneTri = 0;                    // 0-based sort column
    int TriUp = 1;                         // 0 asks for a descending sort
    int TypeTri = flexsort::TextAscending; // sort kind last applied
    bool TriCroissant = false;             // the last sort was ascending
    // Mirror of the "Display empty columns" box.
    bool AfficherColonnesVides = true;
    // Sort and Up have been read from the configuration file.
    bool TriLu = false;
    // LargeurColonnes could not be stored: they stand for the stored widths
    // until the end of the run (or a store that succeeds).
    bool LargeursGardees = false;
};

// The sort column's header alone in bold (the columns rebuilt, by the
// properties dialog or another configuration, start with column 0 bold).
void MarquerColonneTri(FlexGrid& grille, const EtatColonnes& etat);

// At the end of a scan: the sort column's header, alone in bold, gets the
// arrow of the last direction and the rows are sorted again with the last
// sort kind.
void TrierDeNouveau(FlexGrid& grille, const EtatColonnes& etat);

// Access to the configuration file's keys. A write gives false when the file
// could not be written (the access has told why).
struct AccesConfiguration {
    LectureCle lire;
    std::function<bool(const QString& section, const QString& cle, const QString& valeur)> ecrire;
    // Several keys in order with one write of the file, when the access can.
    std::function<bool(const QList<ini::Assignment>& cles)> ecrireCles;
};
