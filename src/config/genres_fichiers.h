// The kinds of files the program reads itself, one descriptor each in one
// table: the upper-case extensions that choose the kind, its reader, the
// selection switch that lists it, how its values reach the grid's columns
// and what the XML export writes of it. The folder scan, the grid rows and
// the export look a file's kind up here; a new format is one descriptor here
// and one reader in src/readers.
#pragma once

#include "config/genres_inclus.h"
#include "config/options_xml.h"
#include "config/table_proprietes.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"
#include "readers/reader_file.h"

#include <QString>
#include <QStringView>
#include <span>

// The scan's texts for the columns several kinds fill.
struct ValeursCommunes {
    QString Application, Titre, Auteur, Sujet, MotsCles, Modele, Commentaires, DernierAuteur,
        Categorie, Cree, DerniereSauvegarde, DerniereImpression;
};

struct DescripteurGenre {
    ReaderKind genre = ReaderKind::None;
    // Upper-case extensions (compared with upperExtension); none for the
    // kind of every other file.
    std::span<const char* const> extensions;
    // The reader's entry, which fills the kind's group of the record from
    // the file's bytes; null for the other files, whose property sets the
    // property component reads.
    LecteurMeta lire = nullptr;

    // The scan. The switch that lists files of the kind; the column need
    // without which the scan does not run the reader (null: it always runs);
    // whether a file whose reader ran is listed although it found nothing.
    bool GenresInclus::*selection = nullptr;
    bool DefinitionColonnes::*besoin = nullptr;
    bool listeSiLu = true;

    // The grid row. Sets the common values and lends values to other
    // families' columns (in the record handed, a copy); answers the
    // has-metadata mark. Null: the row shows the file's facts only.
    bool (*valeursCommunes)(MetadonneesFichier& m, ValeursCommunes& v) = nullptr;
    // The value of a user-defined column named `nom` (slot `slot`); null:
    // the kind has no user-defined values.
    QString (*valeurPerso)(const MetadonneesFichier& m, const QString& nom, int slot) = nullptr;

    // The XML export. The family that writes the kind; whether the
    // file-system dates are written before its block; whether, with family
    // X, an XMP packet is looked for after it; what of the record is cleared
    // before its reader runs.
    bool FamillesXML::*familleExport = nullptr;
    bool datesSysteme = true;
    bool suiviXMP = false;
    void (MetadonneesFichier::*vider)() = nullptr;
};

// The table, one descriptor per kind, the kind of every other file first.
std::span<const DescripteurGenre> descripteursGenres();
// The descriptor of a kind.
const DescripteurGenre& descripteurGenre(ReaderKind genre);
// The one choice of kind by a file's name, for the scan and the export alike:
// its upper-case extension looked up in the table.
const DescripteurGenre& descripteurDuNom(QStringView nom);
ReaderKind readerForFileName(QStringView name);
