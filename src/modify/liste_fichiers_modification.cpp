/*
 * Builds the list of files offered for batch modification, either from one folder or from a
 * depth-first walk of its tree. Each entry pairs the shown name (bare, or relative to the root)
 * with the real path joined from the entry's name bytes. Both walks count every regular file they
 * examine, whether or not it passes the extension filter, and call the progress callback after
 * each one. The tree walk passes one ListeFichiers through its recursion, so the count and the
 * limit cover the whole tree.
 */
#include "modify/liste_fichiers_modification.h"

#include "platform/folder_enumeration.h"
#include "readers/metadonnees_fichier.h"

bool passeFiltreExtensions(const QString& nom, const QString& extensionsMaj, bool filtreActif)
{
    if (!filtreActif || extensionsMaj.isEmpty())
        return true;
    // A name with no extension fails here, before any piece of the list is compared.
    if (!nameExtension(nom))
        return false;
    const QString extension = upperExtension(nom);
    // For the list "JPG,,TIF", the pieces are "JPG", "" and "TIF". The empty piece is skipped, and
    // "a.tif", whose extension is "TIF", passes.
    const auto morceaux = QStringView(extensionsMaj).split(QLatin1Char(','));
    for (const QStringView m : morceaux) {
        if (!m.isEmpty() && m == extension)
            return true;
    }
    return false;
}

namespace {

// The entry's path from its name's bytes, never from its shown name: two
// names may show alike and still be two files.
QString cheminReel(const QString& dossier, const folderenum::FolderEntry& e)
{
    return folderenum::joinPath(dossier, e.pathName);
}

} // namespace

ListeFichiers listerDossier(const QString& racine, const QString& extensionsMaj, bool filtreActif,
                            const ProgressionListe& progression)
{
    ListeFichiers liste;
    const folderenum::FolderListing lu = folderenum::listFolder(racine);
    liste.dossierLisible = lu.ok;
    for (const folderenum::FolderEntry& e : lu.entries) {
        // Folders and any entry that is not a regular file are neither counted nor listed.
        if (e.isDirectory || !e.isRegularFile)
            continue;
        ++liste.nbFichiers;
        if (passeFiltreExtensions(e.name, extensionsMaj, filtreActif))
            liste.fichiers << FichierAModifier{e.name, cheminReel(racine, e)};
        if (progression)
            progression(liste.nbFichiers);
    }
    return liste;
}

namespace {

// One folder of the tree; false once the limit of files examined is reached.
bool listerBranche(const QString& dossier, const QString& relatif, const QString& extensionsMaj, bool filtreActif,
                   const ProgressionListe& progression, qint64 limite, ListeFichiers& liste)
{
    // A branch reached after the limit stops at once, without enumerating its folder.
    if (liste.nbFichiers >= limite)
        return false;
    const folderenum::FolderListing lu = folderenum::listFolder(dossier);
    // An unreadable sub-folder is skipped and the walk goes on.
    if (!lu.ok)
        return true;
    // Sub-folders are entered only after this folder's own files. The pointers stay valid because
    // `lu` lives until this call returns.
    QList<const folderenum::FolderEntry*> sousDossiers;
    for (const folderenum::FolderEntry& e : lu.entries) {
        if (e.isDirectory) {
            if (!e.isSymlink && !e.name.startsWith(QLatin1Char('.')))
                sousDossiers << &e;
            continue;
        }
        if (!e.isRegularFile)
            continue;
        // With a limit of 3, the fourth regular file returns false here before it is examined, so
        // nbFichiers stays at 3.
        if (liste.nbFichiers >= limite)
            return false;
        if (passeFiltreExtensions(e.name, extensionsMaj, filtreActif))
            liste.fichiers << FichierAModifier{relatif + e.name, cheminReel(dossier, e)};
        ++liste.nbFichiers;
        if (progression)
            progression(liste.nbFichiers);
    }
    for (const folderenum::FolderEntry* s : sousDossiers) {
        // The relative entry grows by the folder's name and a "/", as in "a/b/photo.jpg". A false
        // from a branch is passed up, ending the whole walk.
        if (!listerBranche(cheminReel(dossier, *s), relatif + s->name + QLatin1Char('/'), extensionsMaj, filtreActif,
                           progression, limite, liste))
            return false;
    }
    return true;
}

} // namespace

ListeFichiers listerArbre(const QString& racine, const QString& extensionsMaj, bool filtreActif,
                          const ProgressionListe& progression, qint64 limite)
{
    ListeFichiers liste;
    // The root is enumerated here only to learn whether it is readable; listerBranche enumerates
    // it again. Reaching the limit is not reported, and the caller sees only nbFichiers.
    liste.dossierLisible = folderenum::listFolder(racine).ok;
    if (liste.dossierLisible)
        listerBranche(racine, QString(), extensionsMaj, filtreActif, progression, limite, liste);
    return liste;
}
