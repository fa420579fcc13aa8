/*
 * Builds the program's title and its version with every part normalized; the title of every
 * message box joins the two.
 */
#include "config/programme.h"

#include <QStringList>

QString TitreProgramme()
{
    return QStringLiteral("Vardolin");
}

QString versionProgramme(QStringView version)
{
    QStringList parties;
    const auto morceaux = version.split(u'.');
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // A missing, non-numeric or negative part becomes 0, so "2.x" gives "2.0.0" and
        // "1.02.0003" gives "1.2.3"; parts after the third are dropped.
        const qlonglong n = i < morceaux.size() ? morceaux[i].toLongLong(&ok) : 0;
        parties.append(QString::number(ok && n >= 0 ? n : 0));
    }
    return parties.join(u'.');
}

QString VersionProgramme()
{
    return versionProgramme(QStringLiteral(VARDOLIN_VERSION));
}

QString TitreMessages()
{
    return TitreProgramme() + QStringLiteral(" - ") + VersionProgramme();
}
