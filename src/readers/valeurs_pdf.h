// The PDF group of the per-file metadata record, filled by the PDF reader.
#pragma once

#include <QString>

struct ValeursPDFType {
    QString CreationDate; // "/CreationDate" as "YYYY/MM/DD HH:MM:SS"
    QString ModDate;      // "/ModDate", same form
    QString Creator;
    QString Producer;
    QString Title;
    QString Subject;
    QString Keywords;
    QString Pages;        // page count
};

struct GroupePDF {
    bool ChiffrePDF = false; // an "/Encrypt" key was met
    QString VersionPDF;      // from the file header, such as 1.4
    QString AuteurPDF;       // "/Author"
    ValeursPDFType ValeursPDF;
};
