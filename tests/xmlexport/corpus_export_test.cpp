// The reader fixtures exported as one tree with the program's own readers:
// each file's blocks hold exactly what its reader gives for that file.
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "platform/vb_strings.h"
#include "platform/xml_escape.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"
#include "test_support.h"
#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <libxml/parser.h>

namespace {

QString exportFolder(const QString& folder)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    DocumentExportXML doc(buffer);
    doc.ecrireLignes(lignesEnTeteXML({"Vardolin", "1.0.0", "", "ext4", "today"}));
    EtatExportXML etat;
    etat.ModeLigneCommande = true;
    etat.ExportXMLEnCours = true;
    ContexteAnalyseXML ctx;
    initialiserContexteProgramme(ctx);
    ctx.document = &doc;
    ctx.etat = &etat;
    ctx.options.OptXMLOffice = ctx.options.OptXMLOO = ctx.options.OptXMLPDF = true;
    ctx.options.OptXMLIPTC = ctx.options.OptXMLXMP = true;
    AnalyserDossierXML(folder + '/', ctx);
    doc.ecrireLigne(ligneFinXML());
    return QString::fromUtf8(bytes);
}

// The text of the file element of `name`, from <file> to </file>.
QString fileElement(const QString& text, const QString& name)
{
    const qsizetype at = text.indexOf("<name>" + name + "</name>");
    if (at < 0)
        return {};
    const qsizetype start = text.lastIndexOf("<file>", at);
    const qsizetype end = text.indexOf("</file>", at);
    return text.mid(start, end + 7 - start);
}

TEST(CorpusExport, EveryFamilyCarriesWhatItsReaderGives)
{
    const QStringList fixtures = {"html/windows-1252.html", "openoffice/meta-stored.sxw",
                                  "pdf/info-all-fields.pdf", "pdf/encrypted.pdf",
                                  "iptc/keywords.jpg",       "xmp/photoshop.psd",
                                  "../ole/writer-long-comment.doc", "../ole/calc-short.xls"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& f : fixtures)
        ASSERT_TRUE(QFile::copy(testsupport::fixturePath("readers/" + f), dir.filePath(QFileInfo(f).fileName())))
            << f.toStdString();

    const QString text = exportFolder(dir.path());
    const QByteArray utf8 = text.toUtf8();
    xmlDocPtr parsed = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(parsed, nullptr) << text.toStdString();
    xmlFreeDoc(parsed);

    const ReaderContext ctx;
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };

    {
        MetadonneesFichier m;
        QString title;
        LireMetaHTML(path("windows-1252.html"), title, m, ctx);
        ASSERT_FALSE(m.Html.XmlHTML.isEmpty());
        EXPECT_TRUE(fileElement(text, "windows-1252.html").contains(blocHTML(m.Html.XmlHTML, false)));
    }
    {
        MetadonneesFichier m;
        LireMetaOpenOffice(path("meta-stored.sxw"), m, ctx);
        ASSERT_FALSE(m.OpenOffice.XmlOpenOffice.isEmpty());
        const QString element = fileElement(text, "meta-stored.sxw");
        EXPECT_TRUE(element.contains("<datetime>\r\n" + m.OpenOffice.XmlOpenOfficeDates + "\r\n</datetime>"))
            << element.toStdString();
        EXPECT_TRUE(element.contains("<summary>" + m.OpenOffice.XmlOpenOffice + "</summary>"));
    }
    for (const char* pdfName : {"info-all-fields.pdf", "encrypted.pdf"}) {
        GroupePDF pdf;
        LireMetaPDF(path(pdfName), pdf, ctx);
        ASSERT_FALSE(pdf.VersionPDF.isEmpty()) << pdfName;
        EXPECT_TRUE(fileElement(text, pdfName).contains(blocPDF(pdf, false).join("\r\n"))) << pdfName;
    }
    {
        MetadonneesFichier m;
        LireMetaIPTC(path("keywords.jpg"), m, ctx);
        ASSERT_FALSE(m.Iptc.XmlIPTC.isEmpty());
        EXPECT_TRUE(fileElement(text, "keywords.jpg").contains(blocIPTC(m.Iptc.XmlIPTC)));
    }
    for (const char* oleName : {"writer-long-comment.doc", "calc-short.xls"}) {
        PropertyComponent& c = ProprietesOLE();
        ASSERT_TRUE(c.OpenFile(path(oleName), PropertyComponent::OpenRead)) << oleName;
        ASSERT_NE(c.ReadSummaryInfo(), 0u) << oleName;
        const QString title = vb::trim(c.GetTitle().value_or(QString()));
        const QString author = vb::trim(c.GetAuthor().value_or(QString()));
        c.ReleaseFile();
        const QString element = fileElement(text, oleName);
        EXPECT_TRUE(element.contains("<summary>")) << element.toStdString();
        EXPECT_TRUE(element.contains("<lastaccess>")) << element.toStdString();
        if (!title.isEmpty()) {
            EXPECT_TRUE(element.contains("<title>" + EchapperXML(title) + "</title>")) << element.toStdString();
        }
        if (!author.isEmpty()) {
            EXPECT_TRUE(element.contains("<author>" + EchapperXML(author) + "</author>")) << element.toStdString();
        }
        EXPECT_FALSE(title.isEmpty() && author.isEmpty()) << oleName << " shows no property at all";
    }
    {
        MetadonneesFichier m;
        LireMetaXMP(path("photoshop.psd"), m, ctx);
        ASSERT_FALSE(m.Xmp.PaquetXMP.isEmpty());
        EXPECT_TRUE(fileElement(text, "photoshop.psd").contains(blocXMP(m.Xmp.PaquetXMP)));
    }
}

} // namespace
