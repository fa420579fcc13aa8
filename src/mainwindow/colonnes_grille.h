// Columns of the file grid: building them from the property table, their
// widths (stored in [Configuration] of the configuration file as Largeur0,
// Largeur1, ... in twips), the sort by a header click and the hiding of
// empty columns. The main window only calls these; the other windows reach
// them through its context (windowcontext/contexte_fenetre.h).
#pragma once

#include "config/table_proprietes.h"
#include "windowcontext/etat_colonnes.h"
#include "platform/widgets/flex_grid.h"
#include "reports/donnees_rapport.h"

#include <QColor>
#include <QList>
#include <QString>

// Keys of the configuration file FichierINI through the INI layer.
AccesConfiguration AccesFichierINI(const QString& fichierINI);

// Rebuilds the grid's columns and header row from ChargerProprietes' columns:
// all rows but the header row are dropped, column 0 starts bold, highlighted
// headers take couleurSurlignage, selection highlighting goes off and
// redrawing on. Widths are not set here.
void AppliquerColonnes(FlexGrid& grille, const QList<ColonneGrille>& colonnes,
                       const QColor& couleurSurlignage);

// Applies the stored widths (a missing, empty or negative width gets the equal
// share of the grid's width) and remembers them in LargeurColonnes; resets all
// widths when none is stored, unless widths of as many columns could not be
// stored this run (LargeursGardees): those are applied again. Reads the stored sort column and direction when
// relireTri is true or they were never read.
void LireLargeursColonnes(FlexGrid& grille, const AccesConfiguration& config, EtatColonnes& etat,
                          bool relireTri = true);

// Gives every column the same share of the grid's width and stores it (with
// one write of the file when the access can); when that fails the widths are
// kept for the run (LargeursGardees).
void InitialiserLargeursColonnes(FlexGrid& grille, const AccesConfiguration& config,
                                 EtatColonnes& etat);

// For the window's resize: applies the stored widths but keeps the current
// sort, and keeps the empty columns hidden while the box is cleared.
void RedimensionnerColonnes(FlexGrid& grille, const AccesConfiguration& config, EtatColonnes& etat);

// Sorts the file rows by ColonneTri: numerically when its header text is one
// of the statistic captions, else as text; the direction toggles from the
// header's arrow unless TriUp is 0. The header shows the arrow, in bold.
void TrierGrille(FlexGrid& grille, EtatColonnes& etat);

// Every header cell loses its sort arrow (a new listing starts).
void EffacerFlechesTri(FlexGrid& grille);

// Header caption that sorts numerically (compared exactly, with case).
bool EstLegendeNumerique(const QString& entete);

// "Display empty columns": cleared (coche false) hides every column without a
// value in any file row and shares the grid's width among the others;
// checked restores LargeurColonnes.
void chkColonnesVides_Click(FlexGrid& grille, EtatColonnes& etat, bool coche);

// Shut-down: stores every column's width and, from the header arrows, the
// sort column and direction (kept as stored when no header shows an arrow).
void EnregistrerLargeursEtTri(const FlexGrid& grille, const AccesConfiguration& config);

// The grid as the reports read it: every row with the header row first,
// every column's width (0 for a hidden column) and each file row's stored name,
// the entry of `lstDocuments` its RowData points to (none when out of range).
GrilleRapport InstantaneGrille(const FlexGrid& grille, const QStringList& lstDocuments = {});
