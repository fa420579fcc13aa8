/*
 * Resets the per-file metadata record between files and derives a file name's extension for
 * choosing a reader. The scan's reset keeps the tagged texts and presets the page count, while
 * each per-group reset empties that whole group.
 */
#include "readers/metadonnees_fichier.h"

#include "platform/vb_strings.h"

void MetadonneesFichier::clearForScan()
{
    Html.ValeursHTML = {};
    Html.ValeurPerso = {};
    OpenOffice.ValeursOpenOffice = {};
    OpenOffice.NomsUtilisateurOpenOffice = {};
    OpenOffice.ValeursUtilisateurOpenOffice = {};
    Pdf.ChiffrePDF = false;
    Pdf.VersionPDF.clear();
    Pdf.AuteurPDF.clear();
    Pdf.ValeursPDF = {};
    // Set after the group reset, so the scan starts from "1" page where clearPdf leaves the empty
    // text.
    Pdf.ValeursPDF.Pages = QStringLiteral("1");
    Iptc.ValeursIPTC = {};
    Iptc.datasetsFound = false;
    Xmp.XMPTrouve = false;
    Xmp.ValeursXMP = {};
    Xmp.TamponXMP.clear();
}

void MetadonneesFichier::clearIptcTaggedText()
{
    Iptc.XmlIPTC.clear();
    Iptc.datasetsFound = false;
}

void MetadonneesFichier::clearOpenOffice()
{
    OpenOffice = {};
}

void MetadonneesFichier::clearHtml()
{
    Html = {};
}

void MetadonneesFichier::clearPdf()
{
    Pdf = {};
}

void MetadonneesFichier::clearIptc()
{
    Iptc = {};
}

void MetadonneesFichier::clearXmp()
{
    Xmp = {};
}

std::optional<QString> nameExtension(QStringView name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name: "dir.d/file" has no extension.
    if (dot < 0 || dot < slash)
        return std::nullopt;
    return name.sliced(dot + 1).toString();
}

QString upperExtension(QStringView name)
{
    const std::optional<QString> extension = nameExtension(name);
    return extension ? vb::ucase(*extension) : QString();
}
