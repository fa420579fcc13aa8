// The current configuration's name and the paths of its files (FichiersConfiguration);
// the files themselves are read and written by config/configuration_files.h.
#pragma once

#include <QString>

struct FichiersConfiguration {
    // Program folder & "/ChoixConfiguration.ini"; set at start-up.
    QString FichierChoixConfiguration;
    // Current configuration name N (key Nom of ChoixConfiguration.ini).
    QString NomConfiguration = QStringLiteral("Vardolin");
    // Current condition set name C (key NomConditions of ChoixConfiguration.ini).
    QString NomFichierConditions = QStringLiteral("Vardolin");
    // Program folder & "/" & N & ".ini", ".txt", ".pat"; set by ChargerConfiguration.
    QString FichierINI;
    QString FichierListeTableaux;
    QString FichierSubstitutions;
};
