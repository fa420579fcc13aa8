// Which files the batch modification dialog lists: the files of one folder, or
// of its whole tree, filtered by a list of extensions. No widgets: the dialog
// turns the entries into its list and yields through the progress callback.
#pragma once

#include <QList>
#include <QString>

#include <functional>

struct FichierAModifier {
    QString entree; // as shown: the path relative to the root folder
    QString chemin; // the file's real path: the bytes of every name kept (platform/native_path.h)
};

struct ListeFichiers {
    bool dossierLisible = true; // false: the root folder could not be enumerated
    qint64 nbFichiers = 0;      // files examined, listed or not
    QList<FichierAModifier> fichiers;
};

// At most this many files are examined by a tree listing.
inline constexpr qint64 kMaxFichiersArbre = 32767;

// The extension test: with the filter on and a non-empty list (upper case,
// comma-separated, no blanks), a file passes when the upper-case text after the
// last dot of its name is one of the list's extensions, whole. A name without a
// dot fails. With the filter off or an empty list every file passes.
bool passeFiltreExtensions(const QString& nom, const QString& extensionsMaj, bool filtreActif);

// Called after each file examined (with the count so far), so the dialog can
// show the count and yield.
using ProgressionListe = std::function<void(qint64 nbFichiers)>;

// The regular files of one folder (hidden files included), sorted by name;
// entries are bare names.
ListeFichiers listerDossier(const QString& racine, const QString& extensionsMaj, bool filtreActif,
                            const ProgressionListe& progression = {});

// The regular files of a folder and its sub-folders: a folder's own files
// first, then each sub-folder in name order, depth first. Folders whose name
// begins with "." and links to folders are not entered. Stops after `limite`
// files examined.
ListeFichiers listerArbre(const QString& racine, const QString& extensionsMaj, bool filtreActif,
                          const ProgressionListe& progression = {}, qint64 limite = kMaxFichiersArbre);
