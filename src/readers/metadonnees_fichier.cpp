#include "readers/metadonnees_fichier.h"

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

QString fileExtension(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return {};
    return fileName.mid(dot + 1);
}

ReaderKind readerForFileName(const QString& fileName)
{
    return readerForExtension(fileExtension(fileName));
}

ReaderKind readerForExtension(const QString& extension)
{
    // Only ASCII letters are upper-cased: the lists below are ASCII, and no
    // other letter may turn into one of theirs.
    QString ext = extension;
    for (QChar& c : ext) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    struct Entry {
        const char* extension;
        ReaderKind kind;
    };
    static constexpr Entry kTable[] = {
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
    for (const Entry& e : kTable) {
        if (ext == QLatin1StringView(e.extension))
            return e.kind;
    }
    return ReaderKind::None;
}
