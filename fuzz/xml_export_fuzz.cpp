// Feeds arbitrary names, volume facts, PDF values and reader fragments to the
// XML export document's line builders and checks that the document they
// make is always well-formed XML.
#include "xmlexport/export_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(void*, const char*, ...) {}

// Pieces separated by 0xFE bytes; the odd ones are taken as UTF-16 code
// units (unpaired surrogates included), the even ones as UTF-8.
QList<QString> pieces(const std::uint8_t* data, std::size_t size)
{
    QList<QString> out;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = all.split('\xFE');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray& p = parts[i];
        if (i % 2 == 1)
            out << QString(reinterpret_cast<const QChar*>(p.constData()), p.size() / 2);
        else
            out << QString::fromUtf8(p);
    }
    while (out.size() < 8)
        out << QString();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    xmlSetGenericErrorFunc(nullptr, quiet);
    const QList<QString> p = pieces(data, size);

    EnTeteExportXML h{p[0], QStringLiteral("1.0.0"), p[1], p[2], p[3]};
    h.TitreProgramme = QStringLiteral("Vardolin");
    QStringList lines = lignesEnTeteXML(h);
    lines << QStringLiteral("<dir>") << ligneIdDossier(1, QStringLiteral("/") + p[4] + QStringLiteral("/"));
    lines << QStringLiteral("<file>") << QStringLiteral("<name>") + echapperNomXML(p[4]) + QStringLiteral("</name>");
    lines << QStringLiteral("<fullname>") + texteNomComplet(p[4], QStringLiteral("TXT")) + QStringLiteral("</fullname>");
    GroupePDF pdf;
    pdf.VersionPDF = p[5].left(3);
    pdf.AuteurPDF = p[5];
    pdf.ValeursPDF.Pages = p[6];
    lines << blocPDF(pdf, true);
    lines << blocXMP(p[5]) << blocHTML(p[6], true) << blocIPTC(p[7]);
    lines << blocDateHeureOpenOffice(p[7], true);
    lines << QStringLiteral("<summary>") + fragmentSur(p[6]) + QStringLiteral("</summary>");
    lines << ligneCommentaires(p[7], true);
    lines << QStringLiteral("</file>") << QStringLiteral("</dir>") << ligneFinXML();

    const QByteArray doc = lines.join(QStringLiteral("\r\n")).toUtf8();
    xmlDocPtr parsed = xmlReadMemory(doc.constData(), int(doc.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (parsed == nullptr)
        std::abort(); // the export wrote a document that is not well-formed
    xmlFreeDoc(parsed);
    return 0;
}
