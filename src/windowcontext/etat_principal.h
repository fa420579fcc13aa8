// State of the main window that the scan, the menus and the reports share.
#pragma once

#include <QString>

struct EtatPrincipal {
    bool PoliceWebdings = false;
    QString NomOrdinateur;
    QString NomUtilisateur;
    QString VersionWindows;              // operating system text, as %Version of reports
    bool PremiereActivation = false;     // the first activation opens the last folder
    QString NomVolume;
    QString SystemeFichiers;
    bool EstNTFS = false;
    bool SystemeNT = true;
    bool Interrompre = false;            // set by Escape, read by the scan after each file
    // The report set's combined page is being made: its command, started again
    // from the events its run lets through, does nothing meanwhile.
    bool PageEnsembleEnCours = false;
};
