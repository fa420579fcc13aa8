// The grid row of a file listed by the folder scan without the property
// component: which reader result fills which column, which values one reader
// lends to another family's columns, the file-system forms, and whether the
// file counts as having metadata.
#pragma once

#include "config/genres_fichiers.h"
#include "config/table_proprietes.h"
#include "scan/faits_fichier.h"
#include "readers/metadonnees_fichier.h"
#include "scan/formes_dates.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

// The cells of one row in column order, and the has-metadata mark that
// decides the highlight of its file-name cell.
struct LigneGrille {
    QStringList cellules;
    bool aMetadonnees = false;
};

// Words for a Boolean cell.
QString TexteBooleen(bool valeur);

// The row of a file of the given kind (by its extension): its descriptor
// says how the record's values reach the columns. `lecteurLance`: the reader
// of that kind ran on the file (for ReaderKind::None, nothing ran). The
// record is not changed: values lent to other columns are lent in a copy.
LigneGrille LigneDepuisLecteurs(const FaitsFichier& fichier, ReaderKind genre, bool lecteurLance,
                                const MetadonneesFichier& metadonnees,
                                const QList<ColonneGrille>& colonnes,
                                const ChoixProprietes& choix);
