#include "config/choix_configurations.h"

#include "config/configuration_files.h"
#include "config/noms_acceptables.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <algorithm>

namespace choixconfigurations {

namespace {

const QString kExtension = QStringLiteral(".ini");
const QString kChoix = QStringLiteral("ChoixConfiguration");

} // namespace

QStringList ListerConfigurations(const QString& dossier)
{
    QStringList noms;
    // Listed by the names' bytes, in a folder whose own name may not be UTF-8.
    const folderenum::FolderListing liste = folderenum::listFolder(dossier);
    for (const folderenum::FolderEntry& f : liste.entries) {
        const QString& nom = f.pathName;
        // A name that is not UTF-8 cannot be stored as a configuration's name
        // (the settings are UTF-8 text): it is no configuration, and its text,
        // with U+FFFD, would name another file.
        if (!f.isRegularFile || f.isHidden || !f.nameIsExact || nom.size() <= kExtension.size()
            || !nom.endsWith(kExtension, Qt::CaseInsensitive))
            continue;
        const QString base = nom.chopped(kExtension.size());
        if (!NomConfigurationAdmis(base))
            continue;
        noms << base;
    }
    std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return noms;
}

std::optional<QString> ConfigurationExistante(const QString& dossier, const QString& nom)
{
    if (!NomConfigurationAdmis(nom))
        return std::nullopt;
    const QString chemin = ownFilePath(dossier, nom + kExtension);
    if (!nativepath::isRegularFile(chemin))
        return std::nullopt;
    QString surDisque = chemin.mid(chemin.lastIndexOf(QLatin1Char('/')) + 1);
    surDisque.chop(kExtension.size());
    return surDisque;
}

bool NomConfigurationAdmis(const QString& nom)
{
    return nomDansDossier(nom) && nomAcceptable(nom) && !nom.startsWith(QLatin1Char('.'))
           && nom.compare(kChoix, Qt::CaseInsensitive) != 0;
}

std::optional<QString> SansPremierInterdit(const QString& nom)
{
    for (const QChar c : QStringLiteral("\\/:*?\"<>|")) {
        const qsizetype i = nom.indexOf(c);
        if (i >= 0)
            return QString(nom).remove(i, 1);
    }
    return std::nullopt;
}

} // namespace choixconfigurations
