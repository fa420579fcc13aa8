// State of the main window that the scan, the menus and the reports share.
#pragma once

#include <QString>

struct EtatPrincipal {
    QString FichierChoixConfiguration;  // program folder / ChoixConfiguration.ini
    bool ForcerRelecture = false;        // next scan ignores the row cache
    bool MAJAutomatique = false;         // a folder change scans the folder
    int OngletProprietes = 1;            // tab shown first by the displayed-properties dialog
    int TypeTri = 7;                     // last sort kind (3, 4 numeric; 7, 8 text)
    bool PoliceWebdings = false;
    QString NomOrdinateur;
    QString NomUtilisateur;
    QString VersionWindows;              // operating system text, as %Version of reports
    bool PremiereActivation = false;     // the first activation opens the last folder
    QString NomVolume;
    QString SystemeFichiers;
    bool EstNTFS = false;
    bool Interrompre = false;            // set by Escape, read by the scan after each file
    QString NomConfiguration;            // current configuration (ChoixConfiguration.ini, Nom)
    QString NomFichierConditions;        // current condition set (ChoixConfiguration.ini, NomConditions)
    QString FichierINI;                  // program folder / NomConfiguration.ini
    QString DernierRepertoire;           // last folder shown (Repertoire)
};

// The program-wide state.
EtatPrincipal& etatPrincipal();
