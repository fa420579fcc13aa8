/*
 * Tests the per-file metadata container: how a name's extension is found and upper-cased, and
 * which fields each clearing call empties. clearForScan resets the group values but leaves the
 * tagged export texts. XmlIPTC has its own call, clearIptcTaggedText. The export calls clearPdf,
 * clearIptc and clearXmp each empty one whole group, texts included.
 */
#include "readers/metadonnees_fichier.h"

#include "platform/native_path.h"

#include <gtest/gtest.h>


// A name's extension: the text after the last "." of the name, none without
// a "."; upper-cased letter by letter with the length kept, a byte of a name
// that is not UTF-8 (held escaped, or shown as U+FFFD) left as it is.
TEST(MetadonneesFichier, ExtensionOfAName)
{
    // extension is nullopt when the name has no dot, and an empty string when the dot ends the
    // name, as in "a.". majuscules is the expected upper-cased form, empty in both cases. A dot in
    // a directory, as in /data/v1.pdf/readme, gives no extension. A letter whose upper case would
    // change the length is kept as it is.
    const struct {
        QString nom;
        std::optional<QString> extension;
        QString majuscules;
    } cases[] = {
        {"noextension", std::nullopt, ""},
        {".profile", "profile", "PROFILE"},
        {".PDF", "PDF", "PDF"},
        {"a.", "", ""},
        {"a.tar.sxw", "sxw", "SXW"},
        {"a.b.c.Pdf", "Pdf", "PDF"},
        {"a. pdf", " pdf", " PDF"},
        {"/data/v1.pdf/readme", std::nullopt, ""},
        {"/data/v1/scan.jpg", "jpg", "JPG"},
        {QStringLiteral("x.pdf"), "pdf", "PDF"},
        {QStringLiteral("r\u00e9sum\u00e9.\u00e9t\u00e9"), QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u00c9T\u00c9")},
        {QStringLiteral("x.\u00c9T\u00c9"), QStringLiteral("\u00c9T\u00c9"), QStringLiteral("\u00c9T\u00c9")},
        {QStringLiteral("stra\u00dfe.\u00df"), QStringLiteral("\u00df"), QStringLiteral("\u00df")},
        {QStringLiteral("x.\u0131nDD"), QStringLiteral("\u0131nDD"), "INDD"},
        {nativepath::fromBytes("caf\xe9.pdf"), "pdf", "PDF"},
        {nativepath::fromBytes("caf\xe9.p\xe9" "f"), nativepath::fromBytes("p\xe9" "f"), nativepath::fromBytes("P\xe9" "F")},
        {QStringLiteral("caf\ufffd.p\ufffdf"), QStringLiteral("p\ufffdf"), QStringLiteral("P\ufffdF")},
        {nativepath::fromBytes("d\xe9.d/x"), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // The name as a std::string labels each failing check.
        const std::string nom = c.nom.toStdString();
        EXPECT_EQ(nameExtension(c.nom), c.extension) << nom;
        EXPECT_EQ(upperExtension(c.nom), c.majuscules) << nom;
        // The upper-cased form never changes the length. For nullopt, value_or gives an empty
        // string, so the expected size is zero.
        EXPECT_EQ(upperExtension(c.nom).size(), c.extension.value_or(QString()).size()) << nom;
    }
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

    // After this call Pages reads "1" rather than empty; clearPdf, by contrast, empties it.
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
    // The IPTC tagged text has its own clearing call, made apart from clearForScan.
    m.clearIptcTaggedText();
    EXPECT_TRUE(m.Iptc.XmlIPTC.isEmpty());
}

// Each export clearing call empties one group and leaves the next one untouched, checked in turn
// for PDF, IPTC and XMP.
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
