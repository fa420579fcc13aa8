// The state one XML export run shares between its starter (the export dialog
// or the batch mode) and the folder analysis, and the options it runs with.
#pragma once

#include <QString>
#include <cstdint>

// Which metadata families the export writes (batch letters M, O, P, I, X),
// whether it writes empty elements, and how IPTC texts are decoded.
struct OptionsExportXML {
    bool OptXMLOffice = false; // M: OLE property sets and HTML pages
    bool OptXMLOO = false;     // O: OpenOffice.org documents
    bool OptXMLPDF = false;    // P: PDF information dictionaries
    bool OptXMLIPTC = false;   // I: IPTC records of JPEG and TIFF images
    bool OptXMLXMP = false;    // X: XMP packets
    bool OptXMLVides = false;  // an optional element without a value is written empty
    bool OptAccentsMac = false; // IPTC texts hold Macintosh accented letters
};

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
