/*
 * Builds the export file's name from the prefix, with the date part only when asked for, and the
 * example text shown under the prefix box. sansPremierInterdit uses the shared name check to drop
 * one offending character.
 */
#include "xmlexport/nom_export_xml.h"

#include "config/date_longue.h"
#include "config/noms_acceptables.h"

QString partieDateXML(const QDateTime& when, const TextesInterface& textes)
{
    return u' ' + DateLongue(when.date(), textes) + QStringLiteral(" - ") +
           when.time().toString(QStringLiteral("HH")) + QStringLiteral(" h ") +
           when.time().toString(QStringLiteral("mm"));
}

QString nomFichierExportXML(const QString& prefixe, bool ajouterDate, const QDateTime& when,
                            const TextesInterface& textes)
{
    return prefixe + (ajouterDate ? partieDateXML(when, textes) : QString()) + QStringLiteral(".xml");
}

QString exempleNomXML(const QString& prefixe, bool ajouterDate, const QDateTime& when,
                      const TextesInterface& textes)
{
    return textes.TexteXML(19) + u' ' + nomFichierExportXML(prefixe, ajouterDate, when, textes);
}

std::optional<QString> sansPremierInterdit(const QString& texte)
{
    const std::optional<QChar> c = caractereInterdit(texte);
    if (!c)
        return std::nullopt;
    QString reste = texte;
    // indexOf gives the first place of that character, so "a:b:" failing on ':' becomes "ab:";
    // only one character goes per call.
    reste.remove(reste.indexOf(*c), 1);
    return reste;
}
