// The settings files of Vardolin, key by key:
// - ChoixConfiguration.ini in the program folder: current configuration and condition
//   set, the mass-update switch, the main window's placement;
// - for a configuration N: N.ini (settings), N.txt (reports list) and N.pat (path
//   substitutions), all in the program folder.
// A configuration without files reads as all defaults.
#pragma once

#include "config/chemins_configuration.h"
#include "config/cles_reglages.h"
#include "config/options_configuration.h"
#include "platform/ini_file.h"

#include <QList>
#include <QString>
#include <optional>

// Default name of a configuration and of a condition set.
inline const QString kNomParDefaut = QStringLiteral("Vardolin");

// A name of one of our own files (configuration, condition set, language) that stays
// inside its folder: not empty, no "/" or NUL, not "." or "..".
bool nomDansDossier(const QString& nom);

// Program folder & "/ChoixConfiguration.ini" (an existing file whose name differs only
// in case is used as it is).
QString cheminChoixConfiguration(const QString& dossierProgramme);
// Sets FichierINI, FichierListeTableaux, FichierSubstitutions from NomConfiguration:
// N.ini, N.txt, N.pat in the program folder, each matched without regard to case.
void definirCheminsConfiguration(FichiersConfiguration& fichiers, const QString& dossierProgramme);

// --- ChoixConfiguration.ini ---------------------------------------------------------

struct PlacementFenetre {
    std::optional<qint32> WindowState;
    std::optional<qint32> Left;
    std::optional<qint32> Top;
    std::optional<qint32> Width;
    std::optional<qint32> Height;
};

struct ChoixConfiguration {
    QString Nom = kNomParDefaut;
    QString NomConditions = kNomParDefaut;
    qint32 DisableMassUpdate = 0;
    PlacementFenetre placement;
};

// Reads the file. A Nom or NomConditions that would name a file outside the program
// folder gives the default; a placement value that is no number is missing.
ChoixConfiguration lireChoixConfiguration(const QString& fichierChoix);
// Writes WindowState, Left, Top, Width, Height in that order (decimal, no blank);
// false when the file could not be written (it is then unchanged), with the reason in
// *raison when given.
bool ecrirePlacementFenetre(const QString& fichierChoix, qint32 windowState, qint32 left,
                            qint32 top, qint32 width, qint32 height, QString* raison = nullptr);

// --- N.ini --------------------------------------------------------------------------

// Section Configuration, as ChargerConfiguration reads it (without the column widths
// and the sort keys), through its table. UseNTFSCache is read only when systemeNT;
// Repertoire defaults to dossierCourant; a Langue naming a file outside the Language
// folder gives "English"; LignesTexte outside 1 to 5 gives 1.
OptionsConfiguration lireOptionsConfiguration(const QString& fichierINI, bool systemeNT,
                                              const QString& dossierCourant);

// The file selection dialog's keys (the first of the table), in their stored order (one write);
// false when the file could not be written (it is then unchanged), with the
// system's reason in *raison when given.
bool ecrireSelectionFichiers(const OptionsConfiguration& options, const QString& fichierINI,
                             QString* raison = nullptr);

// --- N.txt, N.pat -------------------------------------------------------------------

struct EntreeListeTableaux {
    QString dossier;
    QString titre;
    bool actif = false;
    bool operator==(const EntreeListeTableaux&) const = default;
};

// A line of the reports list that could not be read.
struct LigneIllisible {
    qsizetype numero = 0;       // its line number in the file, from 1
    qsizetype entreesAvant = 0; // the entries read above it
    QString texte;              // the line as it stands
    bool operator==(const LigneIllisible&) const = default;
};

struct ListeTableauxLue {
    QList<EntreeListeTableaux> entrees;
    QList<LigneIllisible> illisibles;
};

// The reports list: records "folder","title",#TRUE#; the legacy form "folder/title",
// #TRUE# is split at its first "/". An empty title is the folder (as shown). A missing
// file gives an empty list; a malformed record is passed over and the reading goes on
// (a quote left open takes only its own line with it). A folder stored as a file URL
// (one whose name is not UTF-8) reads back as its bytes.
QList<EntreeListeTableaux> lireListeTableaux(const QString& fichier);
// The same, with the lines passed over.
ListeTableauxLue lireListeTableauxEntiere(const QString& fichier);
// Rewrites the whole file in the three-field form; false when it could not be
// written, or when it is there but cannot be read (the lists never held it).
// A folder whose name is not UTF-8 is written as its file URL (nativepath::storedText).
// The lines of the file that could not be read are written back as they stand, each
// after the entry it followed (that entry gone, after the nearest one above it still
// in the list; at the top when none is), so that no line the user wrote is lost.
// The reason of a failure, when asked for, in *erreur.
bool ecrireListeTableaux(const QString& fichier, const QList<EntreeListeTableaux>& entrees,
                         QString* erreur = nullptr);

struct Substitution {
    QString chemin;
    QString remplacement;
    bool operator==(const Substitution&) const = default;
};

// The path substitutions, in order. Same failure rules as the reports list.
QList<Substitution> lireSubstitutions(const QString& fichier);
bool ecrireSubstitutions(const QString& fichier, const QList<Substitution>& substitutions,
                         QString* erreur = nullptr);
