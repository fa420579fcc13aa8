// Removing old output files from the XML repository: the export files, the
// display results and the reports, by extension, in the repository itself
// (not its sub-folders). They go to the desktop trash, never deleted outright.
// Stylesheets and files of other extensions stay, and so do the program's own
// files when the repository is the program folder: every configuration's
// reports list (N.txt beside N.ini) and the files the caller names (the
// batch log).
#pragma once

#include <QString>
#include <QStringList>

// "*.xml", "*.htm", "*.html", "*.txt", "*.rtf", "*.csv", in that order.
const QStringList& motifsSuppression();

// The names (no folder) of the repository's regular files that the removal
// takes, in the order of the patterns, each pattern's files sorted; the
// extensions are compared without regard to case.
QStringList fichiersASupprimer(const QString& repertoire, const QString& dossierProgramme,
                               const QStringList& fichiersProgramme);

// Moves those files to the trash; the names of the files that could not be
// moved come back.
QStringList supprimerAnciensFichiers(const QString& repertoire, const QString& dossierProgramme,
                                     const QStringList& fichiersProgramme);
