// Files of any size are read: a PDF file or an XMP carrier of more than a
// gibibyte, or of 5 GB, gives its metadata like a small one. The files are
// sparse (real bytes at both ends, a hole between), so they take no disk.
#include "readers/metadonnees_fichier.h"
#include "readers/pdf_reader.h"
#include "readers/reader_context.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

#include "../sparse_files.h"
#include "pdf_group_reading.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file size to test, with the label shown in failure traces.
struct Size {
    const char* name;
    std::int64_t bytes;
};
// One size just past a gibibyte and one of 5 GB, which is beyond what a 32-bit offset can reach.
const Size kSizes[] = {{"1,100 MiB", sparsefiles::kJustOverOneGiB}, {"5 GB", sparsefiles::kFiveGB}};

} // namespace

TEST(LargeFiles, APdfFileOfAnySizeGivesItsVersionAndInformation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString path = dir.filePath(QStringLiteral("large.pdf"));
        const sparsefiles::Pdf pdf = sparsefiles::pdf(size.bytes, "Sparse report");
        // Where the file system cannot hold the sparse file, the whole test is skipped, not
        // failed.
        if (!sparsefiles::write(path, pdf.head, size.bytes, pdf.tail))
            GTEST_SKIP() << "this file system keeps no sparse files";
        GroupePDF g;
        // Pages is preset to 1, so the check for 7 shows that the reader replaced it.
        g.ValeursPDF.Pages = QStringLiteral("1");
        int shortReads = 0;
        ReaderContext ctx;
        // Every short read is counted; a read near the far end that returned fewer bytes than
        // asked would raise the count and fail the test.
        ctx.onShortRead = [&](const QString&) { ++shortReads; };
        lirePDF(path, g, ctx);
        EXPECT_EQ(g.VersionPDF, QStringLiteral("1.4"));
        EXPECT_EQ(g.ValeursPDF.Title, QStringLiteral("Sparse report"));
        EXPECT_EQ(g.AuteurPDF, QStringLiteral("Sparse"));
        EXPECT_EQ(g.ValeursPDF.Pages, QStringLiteral("7"));
        EXPECT_EQ(shortReads, 0);
        // The same path is reused for the next size.
        QFile::remove(path);
    }
}

TEST(LargeFiles, AnXmpPacketAtTheEndOfAFileOfAnySizeIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray head = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n";
    const QByteArray packet =
        "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/'>"
        "<pdf:Producer>Sparse maker</pdf:Producer></rdf:Description></rdf:RDF></x:xmpmeta>\n"
        "<?xpacket end='w'?>\n%%EOF\n";
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const QString path = dir.filePath(QStringLiteral("large.eps"));
        if (!sparsefiles::write(path, head, size.bytes, packet))
            GTEST_SKIP() << "this file system keeps no sparse files";
        MetadonneesFichier m;
        // The packet sits in the tail, past the hole, so finding Producer shows the reader reached
        // the end of the file.
        runReaderOnFile(path, LireMetaXMP, m, ReaderContext());
        EXPECT_EQ(m.Xmp.ValeursXMP.Producer, QStringLiteral("Sparse maker"));
        EXPECT_TRUE(m.Xmp.PaquetXMP.contains(QStringLiteral("<pdf:Producer>")));
        QFile::remove(path);
    }
}
