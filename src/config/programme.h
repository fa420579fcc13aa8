// The program's name and version as its windows and messages show them.
#pragma once

#include <QString>

// "Vardolin".
QString TitreProgramme();

// "major.minor.revision", each part a plain decimal number ("1.02.0003" gives "1.2.3").
QString VersionProgramme();
QString versionProgramme(QStringView version);

// Title of every message box: TitreProgramme, " - ", VersionProgramme.
QString TitreMessages();

