// Storing and reading the widths of every column (all properties shown) in a
// settings file, as the language menu and the window's resize do.
#include "mainwindow/colonnes_grille.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void InitialiserLargeurs87(benchmark::State& state)
{
    QTemporaryDir dossier;
    const AccesConfiguration acces = AccesFichierINI(dossier.filePath("Default.ini"));
    FlexGrid grille;
    grille.resize(1200, 400);
    grille.setCols(87);
    EtatColonnes etat;
    for (auto _ : state)
        InitialiserLargeursColonnes(grille, acces, etat);
}
BENCHMARK(InitialiserLargeurs87)->Unit(benchmark::kMillisecond);

void LireLargeurs87(benchmark::State& state)
{
    QTemporaryDir dossier;
    const AccesConfiguration acces = AccesFichierINI(dossier.filePath("Default.ini"));
    FlexGrid grille;
    grille.resize(1200, 400);
    grille.setCols(87);
    EtatColonnes etat;
    InitialiserLargeursColonnes(grille, acces, etat);
    for (auto _ : state)
        RedimensionnerColonnes(grille, acces, etat);
}
BENCHMARK(LireLargeurs87)->Unit(benchmark::kMillisecond);

} // namespace
