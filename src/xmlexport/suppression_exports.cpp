#include "xmlexport/suppression_exports.h"

#include "platform/file_operations.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString canonique(const QString& dossier)
{
    const QString c = QFileInfo(dossier).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(dossier).absoluteFilePath()) : c;
}

// The program's own files of the folder, in lower case: the reports list of
// every configuration and the named files.
QStringList fichiersProteges(const QDir& dossier, const QStringList& fichiersProgramme)
{
    QStringList proteges;
    for (const QString& nom : fichiersProgramme)
        proteges << nom.toLower();
    const QStringList configurations = dossier.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& nom : configurations) {
        if (nom.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
            proteges << (nom.chopped(4) + QStringLiteral(".txt")).toLower();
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
    const QDir dossier(repertoire);
    if (repertoire.isEmpty() || !dossier.exists())
        return {};
    const bool estDossierProgramme = canonique(repertoire) == canonique(dossierProgramme);
    const QStringList proteges = estDossierProgramme ? fichiersProteges(dossier, fichiersProgramme) : QStringList();
    QStringList noms;
    for (const QString& motif : motifsSuppression()) {
        const QString extension = motif.mid(1); // ".xml"
        QStringList trouves;
        const QFileInfoList entrees = dossier.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& f : entrees) {
            const QString nom = f.fileName();
            if (!nom.endsWith(extension, Qt::CaseInsensitive) || nom.size() <= extension.size())
                continue;
            // Regular files only (a link to a file is a name here, and goes itself).
            if (!f.isSymLink() && !f.isFile())
                continue;
            if (proteges.contains(nom.toLower()))
                continue;
            trouves << nom;
        }
        noms << trouves;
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
