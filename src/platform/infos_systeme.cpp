/*
 * Reports the machine's host name, the effective user's name and a description of the system, from
 * Qt's system information and the password database.
 */
#include "platform/infos_systeme.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace infossysteme {

QString nomOrdinateur()
{
    return QSysInfo::machineHostName().trimmed();
}

QString nomUtilisateur()
{
    // Falls back to USER when the password database has no entry or name for the effective user.
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString versionSysteme()
{
    QString nom = QSysInfo::prettyProductName();
    if (nom.isEmpty())
        nom = QSysInfo::kernelType();
    const QString noyau = QSysInfo::kernelVersion();
    return noyau.isEmpty() ? nom : nom + QStringLiteral(" v.") + noyau;
}

} // namespace infossysteme
