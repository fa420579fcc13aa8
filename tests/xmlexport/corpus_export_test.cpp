// The reader fixtures exported as one tree with the program's own readers:
// each file's blocks hold what the fixture's content says, written out here.
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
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

// Returns the whole XML export of `folder` as text, built in memory: the header lines go first,
// the folder's file elements next, and the closing line last, so the result is one complete
// document. `ctx` keeps pointers to the local `doc` and `etat`, so it must not be used after this
// function returns.
QString exportFolder(const QString& folder)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before `DocumentExportXML` writes to it; `bytes` then
    // holds the UTF-8 output that is decoded at the end.
    buffer.open(QIODevice::WriteOnly);
    DocumentExportXML doc(buffer);
    doc.ecrireLignes(lignesEnTeteXML({"Vardolin", "1.0.0", "", "ext4", "today"}));
    EtatExportXML etat;
    etat.ModeLigneCommande = true;
    etat.ExportXMLEnCours = true;
    ContexteAnalyseXML ctx;
    // The document and state pointers are assigned after the program context has been initialised.
    initialiserContexteProgramme(ctx);
    ctx.document = &doc;
    ctx.etat = &etat;
    // Every reader option is switched on so that each fixture family in the test gets its metadata
    // block written.
    ctx.options.OptXMLOffice = ctx.options.OptXMLOO = ctx.options.OptXMLPDF = true;
    ctx.options.OptXMLIPTC = ctx.options.OptXMLXMP = true;
    // The folder is passed with a trailing slash.
    AnalyserDossierXML(folder + '/', ctx);
    doc.ecrireLigne(ligneFinXML());
    return QString::fromUtf8(bytes);
}

// The text of the file element of `name`, from <file> to </file>.
QString fileElement(const QString& text, const QString& name)
{
    // Only the first file element whose `<name>` matches is found; an unknown name yields an empty
    // string, so the test's `contains` check then fails.
    const qsizetype at = text.indexOf("<name>" + name + "</name>");
    if (at < 0)
        return {};
    const qsizetype start = text.lastIndexOf("<file>", at);
    const qsizetype end = text.indexOf("</file>", at);
    return text.mid(start, end + 7 - start);
}

TEST(CorpusExport, EveryFamilyCarriesWhatItsReaderGives)
{
    // The paths are relative to the `readers/` fixtures; the two OLE files come from the sibling
    // `ole` folder.
    const QStringList fixtures = {"html/windows-1252.html", "openoffice/meta-stored.sxw",
                                  "pdf/info-all-fields.pdf", "pdf/encrypted.pdf",
                                  "iptc/keywords.jpg",       "xmp/photoshop.psd",
                                  "../ole/writer-long-comment.doc", "../ole/calc-short.xls"};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each copy is flattened to its base name, so the export's `<name>` values are these base
    // names. Two fixtures with the same base name would make the copy fail.
    for (const QString& f : fixtures)
        ASSERT_TRUE(QFile::copy(testsupport::fixturePath("readers/" + f), dir.filePath(QFileInfo(f).fileName())))
            << f.toStdString();

    const QString text = exportFolder(dir.path());
    const QByteArray utf8 = text.toUtf8();
    // The export is parsed only to show that it is well formed. `XML_PARSE_NONET` keeps libxml
    // from fetching anything over the network, and the other two flags silence its error and
    // warning reports.
    xmlDocPtr parsed = xmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    EXPECT_NE(parsed, nullptr) << text.toStdString();
    xmlFreeDoc(parsed);

    // Each file's blocks as the fixture's content gives them (the file-system
    // dates of the copies are left out: they are the copying time).
    struct Attendu {
        const char* fichier;
        // The lines are joined with CRLF before the search, so they must appear one after another
        // in the output.
        QStringList lignes; // consecutive lines of the file element
    };
    const QString crlf = QStringLiteral("\r\n");
    QString commentaires;
    // Builds 90 sentences separated by single spaces, each number padded to four digits, e.g. i =
    // 7 gives " Ligne 0007 du commentaire, assez longue pour remplir.". The whole comment is
    // expected on one output line.
    for (int i = 0; i < 90; ++i)
        commentaires += QStringLiteral("%1Ligne %2 du commentaire, assez longue pour remplir.")
                            .arg(i == 0 ? QString() : QStringLiteral(" "))
                            .arg(i, 4, 10, QLatin1Char('0'));
    // This tail is shared by both OLE files and ends with `</summary>`, so it is matched inside
    // the same single line as the title and comments.
    const QString persoOLE = QStringLiteral(
        "<lastauthor>Ana \u03A9mega</lastauthor><revisions>7</revisions>"
        "<userprop><nameprop>Client</nameprop><valueprop>Soci\u00E9t\u00E9 G\u00E9n\u00E9rale</valueprop></userprop>"
        "<userprop><nameprop>Montant</nameprop><valueprop>1234.5</valueprop></userprop>"
        "<userprop><nameprop>Valid\u00E9</nameprop><valueprop>True</valueprop></userprop>"
        "<userprop><nameprop>\u00C9ch\u00E9ance</nameprop><valueprop>5 Mar 2024</valueprop></userprop></summary>");
    // These three elements sit between the title and the comments in both OLE summaries.
    const QString debutOLE = QStringLiteral("<author>Zo\u00E9 Martin</author><subject>Finances</subject><keywords>budget</keywords>");
    // A file may be listed twice to check two separate runs of lines; whatever lies between the
    // two runs is not checked. The XMP packet's lines are joined with LF, so the whole packet
    // counts as one CRLF-separated line.
    const QList<Attendu> attendus = {
        {"windows-1252.html", {"<html><title>Caf\u00E9 - bar</title></html>", "</file>"}},
        {"meta-stored.sxw",
         {"<datetime>", "<creation>2004-03-05T10:20:30</creation>", "<lastsave>2004-03-06T11:00:00</lastsave>",
          "<totaledit>PT1H2M3S</totaledit>", "", "</datetime>",
          "<summary><application>OpenOffice.org 1.1.4 (Linux)</application>",
          "<title>\u00C9t\u00E9 &amp; hiver</title>", "<comments>Notes on &lt;tags&gt;</comments>",
          "<subject>Weather</subject>", "<keywords>snow</keywords>", "<author>Ann Martin</author>",
          "<lastauthor>Bob Stone</lastauthor>", "<language>fr-FR</language>", "<revisions>7</revisions>",
          "<pages>3</pages>", "<tables>1</tables>", "<draws>0</draws>", "<paragraphs>42</paragraphs>",
          "<words>512</words>", "<chars>3001</chars>", "<userprop>", "<nameprop>Client</nameprop>",
          "<valueprop>Acme</valueprop>", "</userprop>", "<userprop>", "<nameprop>Empty</nameprop>",
          "<valueprop></valueprop>", "</userprop>", "<userprop>", "<nameprop>Fourth</nameprop>",
          "<valueprop>4</valueprop>", "</userprop>", "</summary>", "</file>"}},
        {"info-all-fields.pdf",
         {"<pdf><version>1.4</version>", "<encrypted>false</encrypted>", "<author>Ann Example</author>",
          "<creationdate>2004/03/15 10:30:05</creationdate>", "<moddate>2003/12/31 23:59:59</moddate>",
          "<creator>Writer</creator>", "<producer>Maker 1.0</producer>",
          "<title>Quarterly (final) report</title>", "<subject>Caf\u00E9 prices</subject>",
          "<keywords>alpha, beta</keywords>", "<pages>3</pages>", "</pdf>", "</file>"}},
        {"encrypted.pdf", {"<pdf><version>1.4</version>", "<encrypted>true</encrypted>", "</pdf>", "</file>"}},
        {"keywords.jpg",
         {"<iptc><objectname>x</objectname><objectname>y</objectname><keyword>a</keyword>"
          "<keyword>b &amp; c</keyword><caption>Caf\u00E9 &lt;noir&gt;</caption><customfield1>one</customfield1>"
          "<customfield20>twenty</customfield20><imagenotes>notes</imagenotes><segment12>seg</segment12>"
          "<city>Paris</city></iptc>",
          "</file>"}},
        // The packet keeps its own LF line ends.
        {"photoshop.psd",
         {QStringList{"<xmp>", "<x:xmpmeta xmlns:x='adobe:ns:meta/'>",
                      "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>",
                      " <rdf:Description about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Producer='Distiller 5' "
                      "pdf:Author='Attr Author'>",
                      "  <pdf:Author>Element Author</pdf:Author>"}
              .join(u'\n')}},
        {"photoshop.psd",
         {QStringList{"  <dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bob</rdf:li></rdf:Seq></dc:creator>",
                      " </rdf:Description>", "</rdf:RDF>", "</x:xmpmeta></xmp>"}
              .join(u'\n'),
          "</file>"}},
        {"calc-short.xls",
         {"<creation>2003/11/28 16:04:09</creation>", "<lastsave>2004/01/02 03:04:05</lastsave>"}},
        {"calc-short.xls",
         {"<lastprint>2004/02/03 10:20:30</lastprint>", "<totaledit>02:05</totaledit>", "</datetime>",
          "<summary><title>Tableau</title>" + debutOLE + "<comments>Court</comments>" + persoOLE, "</file>"}},
        {"writer-long-comment.doc",
         {"<lastprint>2004/02/03 10:20:30</lastprint>", "<totaledit>02:05</totaledit>", "</datetime>",
          "<summary><title>Rapport annuel \u20AC</title>" + debutOLE + "<comments>" + commentaires + "</comments>"
              + persoOLE,
          "</file>"}},
    };
    for (const Attendu& a : attendus) {
        // The file names are plain ASCII, so Latin-1 decoding gives the same text.
        const QString element = fileElement(text, QString::fromLatin1(a.fichier));
        EXPECT_TRUE(element.contains(a.lignes.join(crlf))) << a.fichier << "\n" << element.toStdString();
        // The file-system dates are written for every file whose reader
        // gives no dates of its own.
        if (QByteArrayView(a.fichier).endsWith(".sxw") || QByteArrayView(a.fichier).endsWith(".xls")
            || QByteArrayView(a.fichier).endsWith(".doc"))
            continue;
        // Expecting exactly one `<lastaccess>` also catches a date block that is written twice.
        EXPECT_EQ(element.count(QStringLiteral("<lastaccess>")), 1) << a.fichier;
    }
}

} // namespace
