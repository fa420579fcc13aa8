// The settings files of Vardolin, key by key:
// - ChoixConfiguration.ini in the program folder: current configuration and condition
//   set, the mass-update switch, the main window's placement;
// - for a configuration N: N.ini (settings), N.txt (reports list) and N.pat (path
//   substitutions), all in the program folder.
// A configuration without files reads as all defaults.
#pragma once

#include "config/fichiers_configuration.h"
#include "config/options_configuration.h"
#include "config/options_html.h"
#include "config/options_xml.h"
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
// Writes WindowState, Left, Top, Width, Height in that order (decimal, no blank).
void ecrirePlacementFenetre(const QString& fichierChoix, qint32 windowState, qint32 left,
                            qint32 top, qint32 width, qint32 height);

// --- N.ini --------------------------------------------------------------------------

// Section Configuration, as ChargerConfiguration reads it (without the column widths
// and the sort keys). UseNTFSCache is read only when systemeNT; Repertoire defaults to
// dossierCourant; a Langue naming a file outside the Language folder gives "English".
OptionsConfiguration lireOptionsConfiguration(const QString& fichierINI, bool systemeNT,
                                              const QString& dossierCourant);

// A comma-separated extension list without any blank or other white space.
QString sansBlancs(const QString& liste);

// The file selection dialog's eleven keys, in their stored order (one write);
// false when the file could not be written (it is then unchanged).
bool ecrireSelectionFichiers(const OptionsConfiguration& options, const QString& fichierINI);

// Section HTML. PathListeTableaux falls back to dossierProgramme when empty or not an
// existing folder.
OptionsHTML lireOptionsHTML(const QString& fichierINI, const QString& dossierProgramme);
// The nineteen keys of section HTML, in their stored order (one write); false when
// the file could not be written (it is then left as it was).
bool ecrireOptionsHTML(const OptionsHTML& options, const QString& fichierINI);

// The extension of a path from its last "." (included); empty when it holds none.
QString extensionImage(const QString& chemin);

// A long text stored as two keys: up to 254 characters whole in the first key and the
// second key empty, else characters 1 to 254 and the rest. The value is one line that
// gives back every text as it was: line breaks are stored as "&#13;&#10;", as earlier
// versions did, while that form gives the text back; any other text is stored after
// "&#0;" with "&", CR and LF as "&#38;", "&#13;" and "&#10;" (formeStockee).
QList<ini::Assignment> clesTexteLong(const QString& section, const QString& cle1,
                                    const QString& cle2, const QString& texte);
void ecrireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                     const QString& texte, const QString& fichier);
QString lireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                      const QString& fichier);
// The stored form of such a text, before it is split between the two keys, and the
// text a stored form gives back (values written by earlier versions included).
QString formeStockee(const QString& texte);
QString lireTexteStocke(const QString& stocke);

// Section XML. DirectoryFileXML falls back to dossierProgramme & "/xml", then to
// dossierProgramme, when the stored folder does not exist.
OptionsXML lireOptionsXML(const QString& fichierINI, const QString& dossierProgramme);
// The export's Build button: its nine keys, in their stored order (one write).
void ecrireOptionsXMLConstruire(const OptionsXML& options, const QString& fichierINI);

// --- N.txt, N.pat -------------------------------------------------------------------

struct EntreeListeTableaux {
    QString dossier;
    QString titre;
    bool actif = false;
    bool operator==(const EntreeListeTableaux&) const = default;
};

// The reports list: records "folder","title",#TRUE#; the legacy form "folder/title",
// #TRUE# is split at its first "/". An empty title is the folder (as shown). A missing
// file gives an empty list; a malformed record is passed over and the reading goes on
// (a quote left open takes only its own line with it). A folder stored as a file URL
// (one whose name is not UTF-8) reads back as its bytes.
QList<EntreeListeTableaux> lireListeTableaux(const QString& fichier);
// Rewrites the whole file in the three-field form; false when it could not be
// written, or when it is there but cannot be read (the lists never held it).
// A folder whose name is not UTF-8 is written as its file URL (nativepath::storedText).
bool ecrireListeTableaux(const QString& fichier, const QList<EntreeListeTableaux>& entrees);

struct Substitution {
    QString chemin;
    QString remplacement;
    bool operator==(const Substitution&) const = default;
};

// The path substitutions, in order. Same failure rules as the reports list.
QList<Substitution> lireSubstitutions(const QString& fichier);
bool ecrireSubstitutions(const QString& fichier, const QList<Substitution>& substitutions);
