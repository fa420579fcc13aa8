/*
 * Builds the XML pieces the export writes for the groups of the per-file record. Reader fragments
 * go through fragmentSur, which keeps a fragment unchanged when isWellFormedFragment accepts it
 * and otherwise escapes it into plain text. Single values go through EchapperXML. An empty input
 * writes nothing, or an empty element where the function takes the empty-elements flag and it is
 * set.
 */
#include "readers/blocs_export.h"

#include "platform/xml_escape.h"
#include "platform/xml_wellformed.h"

#include <utility>

QString elementOptionnel(const QString& tag, const QString& escapedValue, bool OptXMLVides)
{
    if (!escapedValue.isEmpty())
        return u'<' + tag + u'>' + escapedValue + QLatin1StringView("</") + tag + u'>';
    // Without the flag an empty value gives an empty string, which blocPDF drops rather than
    // writing it as a line.
    if (OptXMLVides)
        return u'<' + tag + QLatin1StringView("/>");
    return {};
}

QStringList blocDateHeureOpenOffice(const QString& XmlOpenOfficeDates, bool OptXMLVides)
{
    if (XmlOpenOfficeDates.isEmpty())
        return OptXMLVides ? QStringList{QStringLiteral("<datetime/>")} : QStringList{};
    return {QStringLiteral("<datetime>"), fragmentSur(XmlOpenOfficeDates), QStringLiteral("</datetime>")};
}

QStringList blocPDF(const GroupePDF& pdf, bool vides)
{
    // An empty version is taken as no PDF data; with the flag the block is still written, with a
    // question mark as its version.
    if (pdf.VersionPDF.isEmpty())
        return vides ? QStringList{QStringLiteral("<pdf><version>?</version></pdf>")} : QStringList{};
    QStringList lines{QStringLiteral("<pdf><version>") + EchapperXML(pdf.VersionPDF) + QStringLiteral("</version>")};
    // An encrypted PDF gets only its version and the encrypted flag, none of the metadata items.
    if (pdf.ChiffrePDF) {
        lines << QStringLiteral("<encrypted>true</encrypted>");
    } else {
        lines << QStringLiteral("<encrypted>false</encrypted>");
        const ValeursPDFType& v = pdf.ValeursPDF;
        // The array order is the order the elements are written, author first and pages last.
        const std::pair<const char*, QString> items[] = {
            {"author", pdf.AuteurPDF}, {"creationdate", v.CreationDate}, {"moddate", v.ModDate},
            {"creator", v.Creator},    {"producer", v.Producer},         {"title", v.Title},
            {"subject", v.Subject},    {"keywords", v.Keywords},         {"pages", v.Pages},
        };
        for (const auto& [tag, value] : items) {
            const QString line = elementOptionnel(QString::fromLatin1(tag), EchapperXML(value), vides);
            if (!line.isEmpty())
                lines << line;
        }
    }
    lines << QStringLiteral("</pdf>");
    return lines;
}

QString fragmentSur(const QString& fragment)
{
    return isWellFormedFragment(fragment) ? fragment : EchapperXML(fragment);
}

QString blocIPTC(const QString& XmlIPTC)
{
    // Unlike blocHTML this takes no empty-elements flag, so empty IPTC text always gives nothing.
    return XmlIPTC.isEmpty() ? QString() : QStringLiteral("<iptc>") + fragmentSur(XmlIPTC) + QStringLiteral("</iptc>");
}

QString blocHTML(const QString& XmlHTML, bool OptXMLVides)
{
    if (XmlHTML.isEmpty())
        return OptXMLVides ? QStringLiteral("<html/>") : QString();
    return QStringLiteral("<html>") + fragmentSur(XmlHTML) + QStringLiteral("</html>");
}

QString blocXMP(const QString& PaquetXMP)
{
    return PaquetXMP.isEmpty() ? QString() : QStringLiteral("<xmp>") + fragmentSur(PaquetXMP) + QStringLiteral("</xmp>");
}
