// The conditions file of a condition set (C.prp in the program folder): the
// eight rows of the batch modification dialog, one record a line in the
// "Write #" form. Summary rows 0 to 3 store the entry number of their property
// list, user rows 4 to 7 the property's name; then the new value, the condition
// code and the comparison text.
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

struct LigneConditions {
    qint16 numeroEntree = -1; // summary rows: entry of the row's list (-1 none, 0 "[none]")
    QString nom;              // user rows: the property's name
    QString valeur;           // the new value; line breaks as CR LF
    QString code;             // "", "1" is empty, "2" equals, "3" differs (any text read is kept)
    QString texteComparaison;
    friend bool operator==(const LigneConditions&, const LigneConditions&) = default;
};

inline constexpr int kLignesResume = 4;
inline constexpr int kLignesConditions = 8;

struct JeuConditions {
    std::array<LigneConditions, kLignesConditions> lignes;
    friend bool operator==(const JeuConditions&, const JeuConditions&) = default;
};

// A conditions file larger than this is not read (nor written): eight short
// rows take a few hundred bytes, and the value boxes lay out what they hold.
inline constexpr qint64 kTailleMaxConditions = 256 * 1024;

// What a read gives: the rows of the whole records read, in order, up to the
// first record that is missing or cannot be read whole.
struct LectureConditions {
    JeuConditions jeu;
    int lignesLues = 0; // 0 to 8; rows from this one on were not read
    bool tropGrand = false; // the file is over kTailleMaxConditions: nothing was read
    bool complete() const { return lignesLues == kLignesConditions; }
};

// The path of the condition set named `nom`: the program folder, the name and
// ".prp" (an existing file whose name differs only in case is used as it is).
QString cheminFichierConditions(const QString& nom);

// The records of a conditions file's text; the text after the eighth record
// is not looked at.
LectureConditions analyserConditions(QStringView texte);

// Reads a conditions file (UTF-8 when valid, else Windows-1252, as the Windows
// program wrote it). No value when the file is missing, is not a regular file
// or cannot be read; a file over kTailleMaxConditions is not read at all and
// gives no rows, marked tropGrand.
std::optional<LectureConditions> lireFichierConditions(const QString& chemin);

// The file's text: eight records, each followed by CR LF.
QString formaterConditions(const JeuConditions& jeu);

// Whether the file of these rows would be over kTailleMaxConditions, so that
// it could not be read back.
bool conditionsTropGrandes(const JeuConditions& jeu);

// Writes the eight records as the whole file, atomically (the old file stays
// whole when the write fails); false on failure, and for rows whose file would
// be too large to read back (the old file stays then too).
bool ecrireFichierConditions(const QString& chemin, const JeuConditions& jeu, QString* erreur = nullptr);
