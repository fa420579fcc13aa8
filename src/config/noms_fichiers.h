// Names read from settings files that become file names in the program folder
// (configuration, condition set, language): they must not lead anywhere else.
#pragma once

#include <QString>

// True when the name is not empty and holds no "/", "\", NUL or "..".
bool nomDansDossierProgramme(const QString& nom);
