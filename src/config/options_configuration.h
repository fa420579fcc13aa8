// General options of the current configuration (section Configuration of N.ini),
// loaded by ChargerConfiguration.
#pragma once

#include "config/genres_inclus.h"

#include <QString>

// The kinds' switches (GenresInclus) are read and stored with the other keys.
struct OptionsConfiguration : GenresInclus {
    QString Langue = QStringLiteral("English");
    QString DernierRepertoire;                 // key Repertoire
    bool InclureExtensions = false;
    QString ExtensionsSelected;                // comma-separated, no blanks
    QString ExtensionsSelectedMaj;             // upper-case copy, for matching
    QString ExtensionsExcluded;
    QString ExtensionsExcludedMaj;
    QString ExtensionsSelectedForModification;
    QString ExtensionsSelectedForModificationMaj;
    bool InclureTout = true;
    bool UtiliserCacheNTFS = false;            // key UseNTFSCache
    bool InclureCaches = true;
    bool Surligner = true;
    bool SurlignerProprietesPersonnelles = true;
    qint32 CouleurSurlignage = qint32(0x8000000D); // system highlight colour
    bool ToolTips = true;
    bool Contextuel = true;
    bool DoubleClicProprietes = false;
    bool BarreHorizontale = false;
    bool HeureLocale = false;                  // key LocalTime
    qint16 LignesTexte = 1;                    // 1 to 5
};
