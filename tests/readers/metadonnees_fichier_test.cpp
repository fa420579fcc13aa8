#include "readers/metadonnees_fichier.h"

#include <gtest/gtest.h>

TEST(MetadonneesFichier, ReaderByUpperCaseExtension)
{
    const std::pair<const char*, ReaderKind> cases[] = {
        {"a.sxw", ReaderKind::OpenOffice}, {"a.SXC", ReaderKind::OpenOffice},
        {"a.Sxd", ReaderKind::OpenOffice}, {"a.sxi", ReaderKind::OpenOffice},
        {"a.sxm", ReaderKind::OpenOffice}, {"a.sxg", ReaderKind::OpenOffice},
        {"a.tar.sxw", ReaderKind::OpenOffice},
        {"a.pdf", ReaderKind::Pdf},        {"a.PDF", ReaderKind::Pdf},
        {"page.htm", ReaderKind::Html},    {"page.Html", ReaderKind::Html},
        {"page.html", ReaderKind::Html},
        {"p.jpg", ReaderKind::Iptc},       {"p.JPEG", ReaderKind::Iptc},
        {"p.tif", ReaderKind::Iptc},       {"p.Tiff", ReaderKind::Iptc},
        {"x.ai", ReaderKind::Xmp},         {"x.eps", ReaderKind::Xmp},
        {"x.fm", ReaderKind::Xmp},         {"x.indd", ReaderKind::Xmp},
        {"x.pm7", ReaderKind::Xmp},        {"x.psd", ReaderKind::Xmp},
        {"noextension", ReaderKind::None}, {"a.doc", ReaderKind::None},
        {"a.pdf.bak", ReaderKind::None},   {"a.", ReaderKind::None},
        {"a.pdfx", ReaderKind::None},      {"a. pdf", ReaderKind::None},
        // The dot of a folder is not the file's.
        {"/data/v1.pdf/readme", ReaderKind::None},
        {"/data/v1/scan.JPG", ReaderKind::Iptc},
        // Only ASCII letters are upper-cased (dotless i would become I).
        {"x.\xC4\xB1nDD", ReaderKind::None},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(readerForFileName(QString::fromUtf8(name)), kind) << name;
}

TEST(MetadonneesFichier, ScanClearingKeepsTaggedTexts)
{
    MetadonneesFichier m;
    m.OpenOffice.XmlOpenOffice = QStringLiteral("<title>t</title>\r\n");
    m.OpenOffice.ValeursOpenOffice.Title = QStringLiteral("t");
    m.OpenOffice.NomsUtilisateurOpenOffice[3] = QStringLiteral("n");
    m.Html.ValeursHTML.Rights = QStringLiteral("r");
    m.Html.ValeurPerso[13] = QStringLiteral("p");
    m.Html.XmlHTML = QStringLiteral("<title/>");
    m.Pdf.ChiffrePDF = true;
    m.Pdf.VersionPDF = QStringLiteral("1.4");
    m.Pdf.ValeursPDF.Pages = QStringLiteral("12");
    m.Iptc.ValeursIPTC.Keywords = QStringLiteral("a; b");
    m.Iptc.XmlIPTC = QStringLiteral("<keyword>a</keyword>");
    m.Xmp.XMPTrouve = true;
    m.Xmp.ValeursXMP.DcSubject = QStringLiteral("s");
    m.Xmp.TamponXMP = QStringLiteral("rest");
    m.Xmp.PaquetXMP = QStringLiteral("<x:xmpmeta/>");

    m.clearForScan();
    EXPECT_TRUE(m.OpenOffice.ValeursOpenOffice.Title.isEmpty());
    EXPECT_TRUE(m.OpenOffice.NomsUtilisateurOpenOffice[3].isEmpty());
    EXPECT_TRUE(m.Html.ValeursHTML.Rights.isEmpty());
    EXPECT_TRUE(m.Html.ValeurPerso[13].isEmpty());
    EXPECT_FALSE(m.Pdf.ChiffrePDF);
    EXPECT_TRUE(m.Pdf.VersionPDF.isEmpty());
    EXPECT_EQ(m.Pdf.ValeursPDF.Pages, QStringLiteral("1"));
    EXPECT_TRUE(m.Iptc.ValeursIPTC.Keywords.isEmpty());
    EXPECT_FALSE(m.Xmp.XMPTrouve);
    EXPECT_TRUE(m.Xmp.ValeursXMP.DcSubject.isEmpty());
    EXPECT_TRUE(m.Xmp.TamponXMP.isEmpty());
    // Left to the readers (or cleared just before the IPTC reader).
    EXPECT_FALSE(m.OpenOffice.XmlOpenOffice.isEmpty());
    EXPECT_FALSE(m.Html.XmlHTML.isEmpty());
    EXPECT_FALSE(m.Iptc.XmlIPTC.isEmpty());
    EXPECT_FALSE(m.Xmp.PaquetXMP.isEmpty());
    m.clearIptcTaggedText();
    EXPECT_TRUE(m.Iptc.XmlIPTC.isEmpty());
}

TEST(MetadonneesFichier, ExportClearingTouchesOneGroup)
{
    MetadonneesFichier m;
    m.Pdf.ValeursPDF.Pages = QStringLiteral("3");
    m.Pdf.AuteurPDF = QStringLiteral("a");
    m.Iptc.XmlIPTC = QStringLiteral("<city>x</city>");
    m.Xmp.PaquetXMP = QStringLiteral("p");
    m.clearPdf();
    EXPECT_TRUE(m.Pdf.ValeursPDF.Pages.isEmpty());
    EXPECT_TRUE(m.Pdf.AuteurPDF.isEmpty());
    EXPECT_FALSE(m.Iptc.XmlIPTC.isEmpty());
    m.clearIptc();
    EXPECT_TRUE(m.Iptc.XmlIPTC.isEmpty());
    EXPECT_FALSE(m.Xmp.PaquetXMP.isEmpty());
    m.clearXmp();
    EXPECT_TRUE(m.Xmp.PaquetXMP.isEmpty());
}
