/*
 * Composes the texts the window shows: the caption from title, version and optional parts, the
 * language menu entries, and a label's display text with its ampersands resolved.
 */
#include "mainwindow/legende_fenetre.h"

#include "config/fichier_langue.h"

QString legendeFenetre(const QString& titre, const QString& version, const QString& ordinateur,
                       const QString& utilisateur, const QString& versionSysteme)
{
    // Title "App", version "2.1", computer "PC1", no user, system "S": the fixed bracketed tag,
    // then " - PC1; S".
    QString legende = titre + u' ' + version + QStringLiteral(" [Orlenwick]");
    if (!ordinateur.isEmpty())
        legende += QStringLiteral(" - ") + ordinateur;
    if (!utilisateur.isEmpty())
        legende += QStringLiteral("; ") + utilisateur;
    if (!versionSysteme.isEmpty())
        legende += QStringLiteral("; ") + versionSysteme;
    return legende;
}

QStringList entreesMenuLangue(const QStringList& dossiersLangue)
{
    QStringList entrees;
    for (const QString& langue : languesDisponibles(dossiersLangue)) {
        // English is skipped before counting, so it never takes one of the ten places.
        if (langue.compare(u"English", Qt::CaseInsensitive) == 0)
            continue;
        entrees.append(langue);
        if (entrees.size() == 10)
            break;
    }
    return entrees;
}

QString texteAffiche(const QString& legende)
{
    QString texte;
    texte.reserve(legende.size());
    for (qsizetype i = 0; i < legende.size(); ++i) {
        // "a&&b&c" gives "a&bc"; a lone trailing "&" is dropped.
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
