// The readers over a file at a path: what they load and what they refuse.
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/reader_file.h"
#include "readers/xmp_reader.h"

#include "group_description.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Runs every reader on the path and describes everything it wrote.
QString readAll(const QString& path, const ReaderContext& ctx)
{
    MetadonneesFichier m;
    for (LecteurMeta lire : {LireMetaOpenOffice, LireMetaIPTC, LireMetaHTML, LireMetaXMP})
        lireFichier(path, lire, m, ctx);
    QStringList parts = {groupdesc::describe(m.OpenOffice.ValeursOpenOffice), m.OpenOffice.XmlOpenOffice,
                         m.OpenOffice.XmlOpenOfficeDates, groupdesc::describe(m.Iptc.ValeursIPTC), m.Iptc.XmlIPTC,
                         groupdesc::describe(m.Html.ValeursHTML), m.Html.XmlHTML, m.Html.TitrePage,
                         groupdesc::describe(m.Xmp.ValeursXMP), m.Xmp.PaquetXMP};
    if (m.Iptc.datasetsFound)
        parts << QStringLiteral("iptc");
    if (m.Xmp.XMPTrouve)
        parts << QStringLiteral("xmp");
    parts.removeAll(QString());
    return parts.join(QLatin1Char('|'));
}

} // namespace

TEST(ReaderPaths, SpecialFilesGiveNothingAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int shortReads = 0;
    ReaderContext ctx;
    ctx.onShortRead = [&](const QString&) { ++shortReads; };
    for (const char* name : {"pipe.jpg", "pipe.sxw", "pipe.html", "pipe.psd"}) {
        const QString path = dir.filePath(QLatin1StringView(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // A FIFO without a writer must not block the reader.
        EXPECT_EQ(readAll(path, ctx), QString()) << name;
    }
    for (const char* name : {"zero.jpg", "zero.sxw", "zero.htm", "zero.eps"}) {
        const QString path = dir.filePath(QLatin1StringView(name));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        EXPECT_EQ(readAll(path, ctx), QString()) << name;
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("missing.jpg")), ctx), QString());
    EXPECT_EQ(readAll(dir.path(), ctx), QString());
    EXPECT_EQ(shortReads, 0);
}

TEST(ReaderPaths, UnreadableFilesStillGetEmptyElements)
{
    // As for a file without metadata: the IPTC and HTML readers write their
    // empty elements, and nothing counts as found.
    ReaderContext ctx;
    ctx.OptXMLVides = true;
    MetadonneesFichier m;
    lireFichier(QStringLiteral("/nonexistent/a.jpg"), LireMetaIPTC, m, ctx);
    EXPECT_FALSE(m.Iptc.datasetsFound);
    EXPECT_TRUE(m.Iptc.XmlIPTC.startsWith(QStringLiteral("<objectname/>")));
    lireFichier(QStringLiteral("/nonexistent/a.htm"), LireMetaHTML, m, ctx);
    EXPECT_TRUE(m.Html.XmlHTML.startsWith(QStringLiteral("<title/><dc.title/>")));
}

TEST(ReaderPaths, FilesAreReadWhole)
{
    ReaderContext ctx;
    MetadonneesFichier m;
    lireFichier(testsupport::fixturePath(QStringLiteral("readers/iptc/keywords.jpg")), LireMetaIPTC, m, ctx);
    EXPECT_TRUE(m.Iptc.datasetsFound);
    lireFichier(testsupport::fixturePath(QStringLiteral("readers/openoffice/meta-stored.sxw")), LireMetaOpenOffice, m,
                ctx);
    lireFichier(testsupport::fixturePath(QStringLiteral("readers/html/lf-lines.html")), LireMetaHTML, m, ctx);
    lireFichier(testsupport::fixturePath(QStringLiteral("readers/xmp/near-end.eps")), LireMetaXMP, m, ctx);
    EXPECT_EQ(m.Iptc.ValeursIPTC.City, QStringLiteral("Paris"));
    EXPECT_EQ(m.OpenOffice.ValeursOpenOffice.Creator, QStringLiteral("Bob Stone"));
    EXPECT_EQ(m.Html.TitrePage, QStringLiteral("One line"));
    EXPECT_EQ(m.Xmp.ValeursXMP.Producer, QStringLiteral("gs"));
}
