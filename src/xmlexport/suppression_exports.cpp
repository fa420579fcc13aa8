#include "xmlexport/suppression_exports.h"

#include "platform/file_operations.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <QDir>

namespace {

QString canonique(const QString& dossier)
{
    const QString c = nativepath::canonical(dossier);
    if (!c.isEmpty())
        return c;
    return QDir::cleanPath(QDir::isAbsolutePath(dossier) ? dossier : QDir::currentPath() + QLatin1Char('/') + dossier);
}

// The program's own files of the folder, in lower case: the reports list of
// every configuration and the named files.
QStringList fichiersProteges(const QList<folderenum::FolderEntry>& entrees, const QStringList& fichiersProgramme)
{
    QStringList proteges;
    for (const QString& nom : fichiersProgramme)
        proteges << nom.toLower();
    for (const folderenum::FolderEntry& e : entrees) {
        if (!e.isDirectory && e.pathName.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
            proteges << (e.pathName.chopped(4) + QStringLiteral(".txt")).toLower();
    }
    return proteges;
}

} // namespace

const QStringList& motifsSuppression()
{
    static const QStringList motifs = {
        QStringLiteral("*.xml"), QStringLiteral("*.htm"), QStringLiteral("*.html"),
        QStringLiteral("*.txt"), QStringLiteral("*.rtf"), QStringLiteral("*.csv"),
    };
    return motifs;
}

QStringList fichiersASupprimer(const QString& repertoire, const QString& dossierProgramme,
                               const QStringList& fichiersProgramme)
{
    if (repertoire.isEmpty() || !nativepath::isDirectory(repertoire))
        return {};
    // Listed by the names' bytes: each name found reaches its own file, in a
    // folder whose own name may not be UTF-8.
    const folderenum::FolderListing liste = folderenum::listFolder(repertoire);
    const bool estDossierProgramme = canonique(repertoire) == canonique(dossierProgramme);
    const QStringList proteges = estDossierProgramme ? fichiersProteges(liste.entries, fichiersProgramme) : QStringList();
    QStringList noms;
    for (const QString& motif : motifsSuppression()) {
        const QString extension = motif.mid(1); // ".xml"
        for (const folderenum::FolderEntry& f : liste.entries) {
            const QString& nom = f.pathName;
            if (!nom.endsWith(extension, Qt::CaseInsensitive) || nom.size() <= extension.size())
                continue;
            // Regular files only (a link to a file is a name here, and goes itself).
            if (!f.isSymlink && !f.isRegularFile)
                continue;
            if (proteges.contains(nom.toLower()))
                continue;
            noms << nom;
        }
    }
    return noms;
}

QStringList supprimerAnciensFichiers(const QString& repertoire, const QString& dossierProgramme,
                                     const QStringList& fichiersProgramme)
{
    QStringList restes;
    for (const QString& nom : fichiersASupprimer(repertoire, dossierProgramme, fichiersProgramme)) {
        if (!fileops::moveToTrash(joinPath(repertoire, nom)))
            restes << nom;
    }
    return restes;
}
