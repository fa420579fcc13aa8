/*
 * Rejects any name holding a separator, a NUL or ".." anywhere, so "a..b" fails too.
 */
#include "config/noms_fichiers.h"

bool nomDansDossierProgramme(const QString& nom)
{
    return !nom.isEmpty() && !nom.contains(u'/') && !nom.contains(u'\\') && !nom.contains(QChar(0))
        && !nom.contains(QStringLiteral(".."));
}
