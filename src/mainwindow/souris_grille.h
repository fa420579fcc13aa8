// Mouse and keyboard on the main window's file grid: a header click sorts, a
// double click opens the file (or shows its properties), Delete moves the
// selected files to the trash, the right button shows the popup menu of the
// row under it with its metadata (selecting that row first when it is not
// selected), and a cell too narrow for its text shows the text as a tooltip.
// The decisions are plain functions over the grid so tests call them without
// a display.
#pragma once

#include "mainwindow/actions_fichiers.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class FlexGrid;
class QFontMetrics;
class ContexteFenetre;
class ControlesFenetre;

// Items of the popup menu that list a row's values: item `index` (the column,
// 1 to 41) shows `texte`.
struct ElementDynamique {
    int index = 0;
    QString texte;
};

// Most characters of a value the popup shows, and the last column it lists.
inline constexpr int kLongueurValeurContextuelle = 100;
inline constexpr int kDerniereColonneContextuelle = 41;

// The values of row `ligne` for the popup: for each column from 1 to the last,
// at most 41, whose cell is not empty, the header text (leading blanks kept),
// ": " and the first 100 characters of the cell.
QList<ElementDynamique> ElementsDynamiques(const FlexGrid& grille, int ligne);

// Width of a text in twips as a label sized to it shows it with these metrics:
// the widest of its lines.
int LargeurTexteTwips(const QString& texte, const QFontMetrics& metriques, double twipsParPixel);

// The tooltip the grid should show for the mouse at its MouseRow/MouseCol:
// over a data cell, the cell's text when it is wider than its column
// (`largeurTexteTwips` measures it), else nothing; over the header row or
// outside the cells, nothing. When the cell's text equals the current tooltip
// it stays.
QString InfobulleCellule(const FlexGrid& grille, const std::function<int(const QString&)>& largeurTexteTwips);

void gridFiles_Click(ControlesFenetre& f);
void gridFiles_DblClick(ControlesFenetre& f);
// `touche` is a Qt key code; Delete, with any modifiers, deletes the selection.
void gridFiles_KeyDown(ControlesFenetre& f, int touche, Qt::KeyboardModifiers shift);
// `position` is in the grid's viewport; the popup opens at its screen position.
void gridFiles_MouseDown(ControlesFenetre& f, Qt::MouseButton bouton, Qt::KeyboardModifiers shift,
                         QPoint position);
void gridFiles_MouseMove(ControlesFenetre& f, Qt::MouseButtons boutons, Qt::KeyboardModifiers shift,
                         QPoint position);

// Connects the grid's signals to the handlers above.
void brancherSourisGrille(ControlesFenetre& f);
