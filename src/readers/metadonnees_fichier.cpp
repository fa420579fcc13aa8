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

namespace {

constexpr ReaderExtension kReaderExtensions[] = {
    {"SXW", ReaderKind::OpenOffice}, {"SXC", ReaderKind::OpenOffice},
    {"SXD", ReaderKind::OpenOffice}, {"SXI", ReaderKind::OpenOffice},
    {"SXM", ReaderKind::OpenOffice}, {"SXG", ReaderKind::OpenOffice},
    {"PDF", ReaderKind::Pdf},
    {"HTM", ReaderKind::Html},       {"HTML", ReaderKind::Html},
    {"JPG", ReaderKind::Iptc},       {"JPEG", ReaderKind::Iptc},
    {"TIF", ReaderKind::Iptc},       {"TIFF", ReaderKind::Iptc},
    {"AI", ReaderKind::Xmp},         {"EPS", ReaderKind::Xmp},
    {"FM", ReaderKind::Xmp},         {"INDD", ReaderKind::Xmp},
    {"PM7", ReaderKind::Xmp},        {"PSD", ReaderKind::Xmp},
};

} // namespace

std::span<const ReaderExtension> readerExtensions()
{
    return kReaderExtensions;
}

std::optional<QString> nameExtension(QStringView name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return std::nullopt;
    return name.sliced(dot + 1).toString();
}

QString upperExtension(QStringView name)
{
    const std::optional<QString> extension = nameExtension(name);
    return extension ? vb::ucase(*extension) : QString();
}

ReaderKind readerForFileName(QStringView name)
{
    const QString extension = upperExtension(name);
    for (const ReaderExtension& e : kReaderExtensions) {
        if (extension == QLatin1StringView(e.extension))
            return e.kind;
    }
    return ReaderKind::None;
}
