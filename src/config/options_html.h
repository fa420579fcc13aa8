// HTML report layout of the current configuration (section HTML of N.ini), loaded by
// ChargerConfiguration and written by the HTML options dialog.
#pragma once

#include <QString>

struct OptionsHTML {
    QString PrefixeTableau = QStringLiteral("Vardolin");
    bool AjouterDate = false;
    bool EffacerAnciensTableaux = true;
    bool ImagesSuivent = false;
    QString PathListeTableaux;                 // default: the program folder
    bool IndexListes = true;
    bool IndexType = true;                     // true: drop-down list; false: ordered list
    QString TexteEnTete;                       // whole text (stored as two keys)
    QString ImageEnTete;
    bool RenvoiALaLigne = false;
    qint32 CouleurTitre = 65535;
    QString ImageFond;
    QString ImageDebutTableau;
    bool TotalDocuments = true;
    bool DisplayDirectory = true;
    QString TextePied;                         // whole text (stored as two keys)
    QString ImagePied;

    bool operator==(const OptionsHTML&) const = default;
};
