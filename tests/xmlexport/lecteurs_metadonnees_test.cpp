#include "xmlexport/lecteurs_metadonnees.h"

#include "readers/iptc_reader.h"
#include "readers/pdf_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fixture(const QString& relative)
{
    QFile f(testsupport::fixturePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A PDF file with its Info dictionary and `body` in a stream after it.
QByteArray pdfFile(const QByteArray& title, const QByteArray& body)
{
    const QByteArray head = "%PDF-1.4\n";
    const QByteArray obj1 = "1 0 obj\n<< /Title (" + title + ") /Author (Ann) >>\nendobj\n";
    const QByteArray obj2 = "2 0 obj\n<< /Length " + QByteArray::number(body.size()) + " >>\nstream\n" + body +
                            "\nendstream\nendobj\n";
    const qsizetype off1 = head.size();
    const qsizetype off2 = off1 + obj1.size();
    const qsizetype xref = off2 + obj2.size();
    const QByteArray table = "xref\n0 3\n0000000000 65535 f \n" +
                             QByteArray::number(off1).rightJustified(10, '0') + " 00000 n \n" +
                             QByteArray::number(off2).rightJustified(10, '0') + " 00000 n \n";
    return head + obj1 + obj2 + table + "trailer\n<< /Size 3 /Info 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
}

// What the readers left that the export writes.
QString seen(const MetadonneesFichier& m)
{
    return m.Pdf.VersionPDF + u'|' + m.Pdf.AuteurPDF + u'|' + m.Pdf.ValeursPDF.Title + u'|' + m.Iptc.XmlIPTC + u'|' +
           m.Xmp.PaquetXMP;
}

// The readers of a file begun, then of the same path as the free readers see it.
QString throughProgram(const QString& path, bool pdf, int* shortReads = nullptr)
{
    ReaderContext ctx;
    if (shortReads != nullptr)
        ctx.onShortRead = [shortReads](const QString&) { ++*shortReads; };
    MetadonneesFichier m;
    LecteursMetadonnees& r = lecteursProgramme();
    r.commencerFichier(path);
    r.lire(descripteurGenre(pdf ? ReaderKind::Pdf : ReaderKind::Iptc), path, m, ctx);
    r.lire(descripteurGenre(ReaderKind::Xmp), path, m, ctx);
    r.terminerFichier();
    return seen(m);
}

QString throughFreeReaders(const QString& path, bool pdf)
{
    ReaderContext ctx;
    MetadonneesFichier m;
    runReaderOnFile(path, pdf ? LireMetaPDF : LireMetaIPTC, m, ctx);
    runReaderOnFile(path, LireMetaXMP, m, ctx);
    return seen(m);
}

} // namespace

// Two readers of one file share one read of it and find what each finds
// reading the file alone; the next file, or the same path rewritten, is read anew.
TEST(LecteursMetadonnees, ReadersOfOneFileShareItsBytesAndNeverKeepThem)
{
    const QByteArray xmp = fixture("readers/xmp/near-end.eps");
    ASSERT_FALSE(xmp.isEmpty());
    const QByteArray pdf = pdfFile("Shared", xmp);
    QTemporaryDir dir;
    const QString p = dir.filePath("a.pdf");
    const QString j = dir.filePath("b.jpg");
    writeFile(p, pdf);
    writeFile(j, fixture("readers/iptc/keywords.jpg"));

    struct Case {
        QString path;
        bool pdf;
    };
    for (const Case& c : {Case{p, true}, Case{j, false}}) {
        const QString alone = throughFreeReaders(c.path, c.pdf);
        EXPECT_EQ(throughProgram(c.path, c.pdf), alone) << c.path.toStdString();
    }
    EXPECT_TRUE(throughProgram(p, true).contains("Shared"));
    EXPECT_TRUE(throughProgram(p, true).contains("xmpmeta"));
    EXPECT_TRUE(throughProgram(j, false).contains("<"));

    // The same path, rewritten between two files' readings: never the old bytes.
    writeFile(p, pdfFile("Other", "no packet"));
    const QString rewritten = throughProgram(p, true);
    EXPECT_EQ(rewritten, throughFreeReaders(p, true));
    EXPECT_TRUE(rewritten.contains("Other"));
    EXPECT_FALSE(rewritten.contains("Shared"));

    // A reading of another path while a file is begun is its own.
    LecteursMetadonnees& r = lecteursProgramme();
    ReaderContext ctx;
    MetadonneesFichier m;
    r.commencerFichier(j);
    r.lire(descripteurGenre(ReaderKind::Pdf), p, m, ctx);
    r.terminerFichier();
    EXPECT_EQ(m.Pdf.ValeursPDF.Title, "Other");
}
