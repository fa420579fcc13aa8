// What the export dialog keeps while the program runs besides its settings
// (OptionsXML, which hold the export options): the repository, the folder to
// analyse, the export file name and the volume facts of the folder to
// analyse. They outlive the dialog (the next opening starts from them when a
// key is missing). The volume facts are the dialog's own: the main window
// keeps its drive's facts apart.
#pragma once

#include "xmlexport/etat_export_xml.h"

#include <QString>

struct VariablesExportXML {
    QString RepertoireXML;     // the repository: exports, stylesheets, display results
    QString DossierAnalyseXML; // the folder to analyse, without a trailing "/" (the root stays "/")
    QString NomFichierXML;     // the export file name (the bare name after a Build)
    bool EstNTFSXML = false;   // the analysed volume keeps extended attributes
    QString NomVolume;         // label of the analysed volume
    QString SystemeFichiers;   // its file-system name
};
