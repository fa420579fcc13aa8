// Texts the main window composes at load: version, caption, language menu entries.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// "<titre> <version> [Orlenwick]", then " - " computer, "; " user and "; " system,
// each only when not empty.
QString legendeFenetre(const QString& titre, const QString& version, const QString& ordinateur,
                       const QString& utilisateur, const QString& versionSysteme);

// Captions of the language menu items 1 to 10: the language files found, the
// built-in English (file name English.lng in any case) left out, ten at most.
QStringList entreesMenuLangue(const QStringList& dossiersLangue);

// A caption as a label shows it: "&&" gives "&", a single "&" (access key) is dropped.
QString texteAffiche(const QString& legende);
