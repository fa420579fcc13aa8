#include "reports/rapport_commun.h"

#include "platform/file_operations.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"

#include <QDir>
#include <QTime>
#include <QUrl>

QString GrilleRapport::texte(int ligne, int colonne) const
{
    if (ligne < 0 || ligne >= lignes.size())
        return {};
    const QStringList& l = lignes[ligne];
    return colonne >= 0 && colonne < l.size() ? l[colonne] : QString();
}

QString GrilleRapport::nomFichier(int ligne) const
{
    const QString nom = noms.value(ligne);
    return nom.isEmpty() ? texte(ligne, 0) : nom;
}

bool GrilleRapport::colonneVisible(int colonne) const
{
    return colonne >= 0 && colonne < largeurs.size() ? largeurs[colonne] != 0 : true;
}

QList<int> ColonnesRapport(const DonneesRapport& d)
{
    const GrilleRapport& g = d.grille;
    const int nbColonnes = g.nbColonnes();
    QList<int> colonnes;
    for (int p = 0; p < nbColonnes; ++p) {
        const int c = p < d.OrdreColonnes.size() ? d.OrdreColonnes[p] : p;
        if (c >= 0 && c < nbColonnes && g.colonneVisible(c))
            colonnes.append(c);
    }
    return colonnes;
}

QString HeureRapport(const QTime& heure)
{
    return QStringLiteral("%1 h %2")
        .arg(heure.hour(), 2, 10, QLatin1Char('0'))
        .arg(heure.minute(), 2, 10, QLatin1Char('0'));
}

QString NomBaseRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                       const QString& heure)
{
    QString nom = prefixe;
    if (ajouterDate)
        nom += QLatin1Char(' ') + dateLongue + QStringLiteral(" - ") + heure;
    nom.replace(QLatin1Char('/'), QLatin1Char('-'));
    return nom;
}

QString DossierRapport(const QString& dossierAffiche)
{
    QString d = dossierAffiche;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

QString AdresseEncodee(const QString& chemin, const QByteArray& garder)
{
    return QString::fromLatin1(nativepath::toBytes(chemin).toPercentEncoding(garder));
}

QString LienHypertexte(const QString& chemin, const QStringList& lstPaths,
                       const QStringList& lstSubstitutions)
{
    const qsizetype n = std::min(lstPaths.size(), lstSubstitutions.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& prefixe = lstPaths[i];
        if (prefixe.isEmpty() || prefixe.size() > chemin.size())
            continue;
        if (QStringView(chemin).left(prefixe.size()).compare(prefixe, Qt::CaseInsensitive) == 0) {
            const QString reste = chemin.mid(prefixe.size());
            return lstSubstitutions[i] + AdresseEncodee(reste, "/");
        }
    }
    // file:// followed by the absolute path: file:///home/a.doc
    return QStringLiteral("file://") + AdresseEncodee(chemin, "/");
}

QString RemplacerVariables(QString texte, const VariablesRapport& v)
{
    const std::pair<const char*, const QString*> etapes[] = {
        {"%Date", &v.DateTableau},       {"%date", &v.DateTableau},
        {"%Time", &v.HeureTableau},      {"%time", &v.HeureTableau},
        {"%User", &v.NomUtilisateur},    {"%user", &v.NomUtilisateur},
        {"%Computer", &v.NomOrdinateur}, {"%computer", &v.NomOrdinateur},
        {"%Version", &v.VersionWindows}, {"%version", &v.VersionWindows},
    };
    for (const auto& [marque, valeur] : etapes)
        texte.replace(QLatin1String(marque), *valeur, Qt::CaseSensitive);
    return texte;
}

void EffacerAnciensRapports(const QString& dossier, const QString& prefixe, const QString& extension,
                            const QString& sauf)
{
    if (prefixe.isEmpty())
        return;
    // Listed and removed by their bytes: a folder or a name that is not UTF-8
    // is reached as it is, never through a shown name that may be another file's.
    const QString garde = sauf.isEmpty() ? QString() : QDir::cleanPath(sauf);
    for (const folderenum::FolderEntry& e : folderenum::listFolder(dossier).entries) {
        const QString& nom = e.pathName.isEmpty() ? e.name : e.pathName;
        if (!nom.startsWith(prefixe, Qt::CaseSensitive) || !nom.endsWith(extension, Qt::CaseInsensitive))
            continue;
        if (!e.isRegularFile || e.isSymlink)
            continue;
        const QString chemin = joinPath(dossier, nom);
        if (!garde.isEmpty() && QDir::cleanPath(chemin) == garde)
            continue;
        fileops::removeFile(chemin);
    }
}
