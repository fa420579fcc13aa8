// XML export options: the families an export writes, the options a run takes,
// and the whole section XML of N.ini (config/cles_reglages.h gives its keys).
#pragma once

#include <QString>

// Which metadata families an export writes (batch letters M, O, P, I, X). Off
// until set: the settings, the export dialog or the command line set them.
struct FamillesXML {
    bool OptXMLOffice = false; // M: OLE property sets and HTML pages
    bool OptXMLOO = false;     // O: OpenOffice.org documents
    bool OptXMLPDF = false;    // P: PDF information dictionaries
    bool OptXMLIPTC = false;   // I: IPTC records of JPEG and TIFF images
    bool OptXMLXMP = false;    // X: XMP packets

    bool operator==(const FamillesXML&) const = default;
};

// What one export run takes: its families, whether it writes empty elements,
// and how IPTC texts are decoded.
struct OptionsExportXML : FamillesXML {
    bool OptXMLVides = false;   // an optional element without a value is written empty
    bool OptAccentsMac = false; // IPTC texts hold Macintosh accented letters

    bool operator==(const OptionsExportXML&) const = default;
};

// Section XML of the current configuration, read by the export dialog each time
// it opens; the export options are its keys OfficeXML to GenerateEmptyElements.
// The defaults are those of a configuration without the section.
struct OptionsXML : OptionsExportXML {
    OptionsXML()
    {
        OptXMLOffice = OptXMLOO = OptXMLPDF = OptXMLIPTC = true;
    }

    QString PrefixeXML = QStringLiteral("Vardolin");
    bool AjouterDateXML = false;
    QString FileXSL;          // stylesheet last displayed
    QString DirectoryFileXML; // the repository; read: program folder & "/xml" when missing
    QString DirectoryXML;     // folder last chosen for analysis

    bool operator==(const OptionsXML&) const = default;
};
