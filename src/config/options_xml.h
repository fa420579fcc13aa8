// XML export options of the current configuration (section XML of N.ini), read by the
// export dialog each time it opens and, in batch mode, set from the command line.
#pragma once

#include <QString>

struct OptionsXML {
    QString PrefixeXML = QStringLiteral("Vardolin");
    bool AjouterDateXML = false;
    bool OfficeXML = true;
    bool OOXML = true;
    bool PDFXML = true;
    bool IPTCXML = true;
    bool IPTCMacXML = false;
    bool XMPXML = false;
    bool GenerateEmptyElements = false;
    QString FileXSL;
    QString DirectoryFileXML;                  // default: program folder & "/xml"
    QString DirectoryXML;
};

// The program-wide instance.
OptionsXML& optionsXML();
