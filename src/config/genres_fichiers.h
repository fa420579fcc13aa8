// The kinds of files the program reads itself, one descriptor each in one
// table: the upper-case extensions that choose the kind, its reader, the
// selection switch that lists it, how its values reach the grid's columns
// (its own and, lent, other families'), what the XML export writes of it and
// which reader follows its own there. The folder scan, the grid rows and the
// export look a file's kind up here and keep no list of kinds of their own.
//
// A new kind is its value of ReaderKind and its group of the record with the
// group's clearing (readers/metadonnees_fichier.h), its reader in
// src/readers, the block its group writes in the export
// (readers/blocs_export.h) and its descriptor here. A kind with a selection
// switch or an export family of its own also adds them (genres_inclus.h,
// options_xml.h), their settings keys (table_cles.h), their boxes in the
// file-selection and export dialogs and, for the family, its letter on the
// command line; columns of its own are rows of table_proprietes.h and
// cells of the grid row (scan/lignes_grille.cpp).
#pragma once

#include "config/genres_inclus.h"
#include "config/options_xml.h"
#include "config/table_proprietes.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"
#include "readers/reader_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

// The scan's texts for the columns several kinds fill.
struct ValeursCommunes {
    QString Application, Titre, Auteur, Sujet, MotsCles, Modele, Commentaires, DernierAuteur,
        Categorie, Cree, DerniereSauvegarde, DerniereImpression;
};

// A value a kind shows in a column of another family (an XMP packet's
// city in the IPTC column), taken from the kind's group when its reader ran;
// with `siNonVide`, an empty value leaves the column its own value.
struct PretColonne {
    Propriete colonne = Propriete::NomFichier;
    QString (*valeur)(const MetadonneesFichier& m) = nullptr;
    bool siNonVide = false;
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
    // whether a file whose reader ran is listed (null: always; else when
    // this says the reader found something).
    bool GenresInclus::*selection = nullptr;
    bool DefinitionColonnes::*besoin = nullptr;
    bool (*trouve)(const MetadonneesFichier& m) = nullptr;

    // The grid row. Sets the common values and answers the has-metadata
    // mark when the reader ran (null: the row shows the file's facts only).
    bool (*valeursCommunes)(const MetadonneesFichier& m, ValeursCommunes& v) = nullptr;
    // The value of a user-defined column named `nom` (slot `slot`); null:
    // the kind has no user-defined values.
    QString (*valeurPerso)(const MetadonneesFichier& m, const QString& nom, int slot) = nullptr;
    // The values the kind lends to other families' columns when its reader
    // ran.
    std::span<const PretColonne> prets;

    // The XML export. The family that writes the kind; whether the
    // file-system dates are written before its block; what of the record is
    // cleared before its reader runs; the lines its group of the record
    // writes (empty lines are not written), and the file's summary where
    // the kind gives one; the kind whose reader reads the file after this
    // one's, when that kind's family is written too (None: no other).
    bool FamillesXML::*familleExport = nullptr;
    bool datesSysteme = true;
    void (MetadonneesFichier::*vider)() = nullptr;
    QStringList (*blocExport)(const MetadonneesFichier& m, bool OptXMLVides, QString& resume) = nullptr;
    ReaderKind suivi = ReaderKind::None;
};

// The table, one descriptor per kind in the order of ReaderKind (the kind of
// every other file first).
std::span<const DescripteurGenre> descripteursGenres();
// The descriptor of a kind.
const DescripteurGenre& descripteurGenre(ReaderKind genre);
// The one choice of kind by a file's name, for the scan and the export alike:
// its upper-case extension looked up in the table.
const DescripteurGenre& descripteurDuNom(QStringView nom);
