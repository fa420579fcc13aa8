// Texts the main window composes at load: version, caption, language menu
// entries; and the caption of a control as a label shows it, which the other
// windows use too. Defined here whole, so that those windows need nothing of
// the main window's own code.
#pragma once

#include "config/fichier_langue.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// "<titre> <version> [Orlenwick]", then " - " computer, "; " user and "; " system,
// each only when not empty.
inline QString legendeFenetre(const QString& titre, const QString& version, const QString& ordinateur,
                              const QString& utilisateur, const QString& versionSysteme)
{
    QString legende = titre + u' ' + version + QStringLiteral(" [Orlenwick]");
    if (!ordinateur.isEmpty())
        legende += QStringLiteral(" - ") + ordinateur;
    if (!utilisateur.isEmpty())
        legende += QStringLiteral("; ") + utilisateur;
    if (!versionSysteme.isEmpty())
        legende += QStringLiteral("; ") + versionSysteme;
    return legende;
}

// Captions of the language menu items 1 to 10: the language files found, the
// built-in English (file name English.lng in any case) left out, ten at most.
inline QStringList entreesMenuLangue(const QStringList& dossiersLangue)
{
    QStringList entrees;
    for (const QString& langue : languesDisponibles(dossiersLangue)) {
        if (langue.compare(u"English", Qt::CaseInsensitive) == 0)
            continue;
        entrees.append(langue);
        if (entrees.size() == 10)
            break;
    }
    return entrees;
}

// A caption as a label shows it: "&&" gives "&", a single "&" (access key) is dropped.
inline QString texteAffiche(const QString& legende)
{
    QString texte;
    texte.reserve(legende.size());
    for (qsizetype i = 0; i < legende.size(); ++i) {
        if (legende[i] == u'&') {
            if (i + 1 < legende.size() && legende[i + 1] == u'&') {
                texte += u'&';
                ++i;
            }
            continue;
        }
        texte += legende[i];
    }
    return texte;
}
