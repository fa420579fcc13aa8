// The state one XML export run shares between its starter (the export dialog
// or the batch mode) and the folder analysis, and the options it runs with.
#pragma once

#include "config/options_xml.h"

#include <QString>
#include <cstdint>

struct EtatExportXML {
    bool ModeLigneCommande = false; // batch mode: no dialog updates
    bool ExportXMLEnCours = false;  // the run goes on; cleared by STOP
    std::int32_t CompteurIdXML = 0; // the last id written
    std::int32_t NbDossiersXML = 0; // folders written in this run
    std::int32_t NbFichiersXML = 0; // files written in this run
    QString NomFichierCourant;      // name of the file being written
    // The analysed volume keeps extended attributes; chooses the property
    // component's open flags.
    bool EstNTFSXML = false;
};
