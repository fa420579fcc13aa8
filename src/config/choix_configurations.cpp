#include "config/choix_configurations.h"

#include "config/configuration_files.h"
#include "config/shared_helpers.h"
#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace choixconfigurations {

namespace {

const QString kExtension = QStringLiteral(".ini");
const QString kChoix = QStringLiteral("ChoixConfiguration");

} // namespace

QStringList ListerConfigurations(const QString& dossier)
{
    QStringList noms;
    const QFileInfoList fichiers = QDir(dossier).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& f : fichiers) {
        const QString nom = f.fileName();
        if (!f.isFile() || nom.size() <= kExtension.size() || !nom.endsWith(kExtension, Qt::CaseInsensitive))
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
    const QFileInfo f(ownFilePath(dossier, nom + kExtension));
    if (!f.isFile())
        return std::nullopt;
    QString surDisque = f.fileName();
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
