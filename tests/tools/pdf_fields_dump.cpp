// Prints, for each path read from standard input (one a line, its bytes as
// they are), one line of JSON with what the PDF reader gives: version,
// encryption flag, the text fields and the page count. The comparison with
// pdfinfo over a folder of real files (compare_pdf_readers.py) runs it.
#include "platform/native_path.h"
#include "readers/metadonnees_fichier.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray name = QByteArray::fromStdString(line);
        MetadonneesFichier m;
        const QString path = nativepath::fromBytes(name);
        runReaderOnFile(path, LireMetaPDF, m, ReaderContext{});
        const GroupePDF& g = m.Pdf;
        QJsonObject o;
        o[QStringLiteral("path")] = nativepath::shown(path);
        o[QStringLiteral("version")] = g.VersionPDF;
        o[QStringLiteral("encrypted")] = g.ChiffrePDF;
        o[QStringLiteral("Title")] = g.ValeursPDF.Title;
        o[QStringLiteral("Author")] = g.AuteurPDF;
        o[QStringLiteral("Subject")] = g.ValeursPDF.Subject;
        o[QStringLiteral("Keywords")] = g.ValeursPDF.Keywords;
        o[QStringLiteral("Creator")] = g.ValeursPDF.Creator;
        o[QStringLiteral("Producer")] = g.ValeursPDF.Producer;
        o[QStringLiteral("Pages")] = g.ValeursPDF.Pages;
        std::cout << QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    }
    return 0;
}
