/*
 * Checks the text-building parts of the XML export against exact expected strings: the header and
 * closing lines, DocumentExportXML's line writer, and free functions formatting folder ids, full
 * names, attribute letters, dates, editing times, OLE date and summary blocks and comments. Most
 * are pure functions from values to QString, so any change in escaping, order or spacing shows at
 * once. DocumentExportXML writes to any QIODevice, here a QBuffer, and records a failed write in a
 * flag that the caller checks afterwards.
 */
#include "xmlexport/export_document.h"

#include <QBuffer>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(ExportDocument, HeaderDeclaresUtf8AndEscapesTheVolumeFacts)
{
    EnTeteExportXML h;
    h.TitreProgramme = QStringLiteral("Vardolin");
    h.VersionProgramme = QStringLiteral("1.2.3");
    // The quote, ampersand and angle brackets each become an entity in the involume attribute.
    h.NomVolume = QStringLiteral("My \"disk\" & <co>");
    h.SystemeFichiers = QStringLiteral("ext4");
    // DateGeneration is copied as given; only this attribute has spaces around its "=".
    h.DateGeneration = QStringLiteral("December 14, 2026 09:05");
    const QStringList lines = lignesEnTeteXML(h);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
    EXPECT_EQ(lines[1], QStringLiteral("<!-- Created with Vardolin version 1.2.3 [Quendal] -->"));
    EXPECT_EQ(lines[2], QStringLiteral("<involume name=\"My &quot;disk&quot; &amp; &lt;co&gt;\" filesystem=\"ext4\" "
                                       "dategeneration = \"December 14, 2026 09:05\">"));
    // The closing line carries no line end; ecrireLigne adds CR LF when it writes it.
    EXPECT_EQ(ligneFinXML(), QStringLiteral("</involume>"));
}

TEST(ExportDocument, LinesEndWithCrLfInUtf8AndAFailedWriteIsRemembered)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    DocumentExportXML doc(buffer);
    // The line holds a character outside ASCII, so the bytes show UTF-8 encoding followed by CR
    // LF.
    doc.ecrireLigne(QStringLiteral("<name>\u20AC</name>"));
    EXPECT_FALSE(doc.ecritureEchouee());
    EXPECT_EQ(bytes, QByteArray("<name>\xE2\x82\xAC</name>\r\n"));

    // Closing the buffer makes every later write fail, which turns the flag on.
    buffer.close(); // writes now fail
    doc.ecrireLigne(QStringLiteral("</dir>"));
    EXPECT_TRUE(doc.ecritureEchouee());
}

// Lines are copied several units at a time while they are ASCII: a
// character outside ASCII is encoded wherever it stands in a long line.
TEST(ExportDocument, LongLinesAreEncodedWhereverTheirFirstNonAsciiCharacterStands)
{
    const QString plain = QStringLiteral("<comments>Line 0001 of a long comment</comments>");
    const QString others[] = {QString(QChar(0xE9)), QString(QChar(0x80)), QString::fromUtf8("\xE2\x82\xAC"),
                              QString::fromUtf8("\xF0\x9F\x98\x80")};
    for (const QString& other : others) {
        // at runs from 0 through plain.size() inclusive, putting the character at the start, at
        // the end and at every position between, whatever block of ASCII units is being copied
        // when it comes.
        for (qsizetype at = 0; at <= plain.size(); ++at) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
            DocumentExportXML doc(buffer);
            const QString line = plain.left(at) + other + plain.mid(at);
            // A pure ASCII line goes first, so each mixed line follows an earlier line in the same
            // writer.
            doc.ecrireLigne(plain);
            doc.ecrireLigne(line);
            // The list overload writes its parts back to back with a single CR LF after the last.
            doc.ecrireLigne({u"<a>", line, plain, u"</a>"});
            EXPECT_EQ(bytes, plain.toUtf8() + "\r\n" + line.toUtf8() + "\r\n<a>" + line.toUtf8() + plain.toUtf8()
                                 + "</a>\r\n")
                << at;
        }
    }
}

TEST(ExportDocument, FolderIdLineTakesNameAndPath)
{
    // The name is the last folder component and the full name drops the trailing slash, except for
    // the root, which is "/" in both; a carriage return becomes &#13;.
    struct Case {
        const char* folder;
        const char* line;
    } cases[] = {
        {"/home/me/My Docs/", "<id>7</id><name>My Docs</name><fullname>/home/me/My Docs</fullname>"},
        {"/", "<id>7</id><name>/</name><fullname>/</fullname>"},
        {"/a&b/c<d>/", "<id>7</id><name>c&lt;d&gt;</name><fullname>/a&amp;b/c&lt;d&gt;</fullname>"},
        {"/x/cr\rname/", "<id>7</id><name>cr&#13;name</name><fullname>/x/cr&#13;name</fullname>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ligneIdDossier(7, QString::fromUtf8(c.folder)), QString::fromUtf8(c.line)) << c.folder;
}

TEST(ExportDocument, FullNameGetsPercentTwentyExceptForPdf)
{
    // Spaces become %20 unless the second argument is "PDF", whatever the case of the path's own
    // extension; "&" and "'" are escaped either way.
    EXPECT_EQ(texteNomComplet(QStringLiteral("/my docs/a b.doc"), QStringLiteral("DOC")),
              QStringLiteral("/my%20docs/a%20b.doc"));
    EXPECT_EQ(texteNomComplet(QStringLiteral("/my docs/a b.Pdf"), QStringLiteral("PDF")),
              QStringLiteral("/my docs/a b.Pdf"));
    EXPECT_EQ(texteNomComplet(QStringLiteral("/d/R&D 'x'.txt"), QStringLiteral("TXT")),
              QStringLiteral("/d/R&amp;D%20&apos;x&apos;.txt"));
}

TEST(ExportDocument, AttributeLettersKeepTheirOrder)
{
    AttributsFichier a;
    // With every flag off there are no letters.
    EXPECT_EQ(lettresAttributs(a), QString());
    a.archive = a.cache = a.lectureSeule = true;
    // The letters come out sorted, a, h, r and then a, c, e, h, r, s, whatever order the flags
    // were set in.
    EXPECT_EQ(lettresAttributs(a), QStringLiteral("ahr"));
    a.compresse = a.chiffre = a.systeme = true;
    EXPECT_EQ(lettresAttributs(a), QStringLiteral("acehrs"));
}

TEST(ExportDocument, DatesAndEditingTimes)
{
    // Year 987 is not padded to four digits, and year 10000 is printed in full.
    const QDateTime t(QDate(987, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    EXPECT_EQ(dateSansSecondes(t), QStringLiteral("987/03/04 05:06"));
    EXPECT_EQ(dateAvecSecondes(t), QStringLiteral("987/03/04 05:06:07"));
    EXPECT_EQ(dateAvecSecondes(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 8), Qt::LocalTime)),
              QStringLiteral("2024/12/31 23:59:08"));
    EXPECT_EQ(dateSansSecondes(QDateTime(QDate(10000, 1, 2), QTime(0, 0), Qt::LocalTime)),
              QStringLiteral("10000/01/02 00:00"));
    struct Case {
        int minutes;
        const char* text;
    } cases[] = {{307, "05:07"}, {123 * 60 + 40, "123:40"}, {125, "02:05"}, {0, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(dureeEdition(c.minutes), QString::fromLatin1(c.text));
}

TEST(ExportDocument, OleBlockFallsBackToFileSystemDatesWithSeconds)
{
    const QDateTime fsCreated(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    const QDateTime fsWritten(QDate(2021, 6, 7), QTime(8, 9, 10), Qt::LocalTime);
    ValeursOLE v;
    v.lastSave = QDateTime(QDate(2022, 12, 31), QTime(23, 59, 58), Qt::UTC);
    v.totalEdit = 125;
    // Creation comes from fsCreated and last access from the third date, both with seconds;
    // lastsave comes from the OLE value; 125 minutes gives 02:05. With false, the missing print
    // date leaves no tag at all.
    const QStringList withoutEmpty = blocDateHeureOLE(v, fsCreated, fsWritten, fsWritten, false);
    EXPECT_EQ(withoutEmpty, (QStringList{"<datetime>", "<creation>2020/01/02 03:04:05</creation>",
                                         "<lastsave>2022/12/31 23:59:58</lastsave>",
                                         "<lastaccess>2021/06/07 08:09:10</lastaccess>",
                                         "<totaledit>02:05</totaledit>", "</datetime>"}));
    v.totalEdit = 0;
    // With true, a missing print date and a zero editing time become empty self-closing tags.
    const QStringList withEmpty = blocDateHeureOLE(v, fsCreated, fsWritten, fsWritten, true);
    EXPECT_TRUE(withEmpty.contains(QStringLiteral("<lastprint/>")));
    EXPECT_TRUE(withEmpty.contains(QStringLiteral("<totaledit/>")));
}

TEST(ExportDocument, OleSummaryItemsInOrderEscapedAndOptional)
{
    ValeursOLE v;
    v.application = QStringLiteral("Microsoft Word 9.0");
    v.title = QStringLiteral("  R&D <plan>  ");
    v.pages = 3;
    v.security = 0;
    v.perso = {{QStringLiteral("Client"), QStringLiteral("A\"B")}, {QString(), QStringLiteral("skipped")},
               {QStringLiteral("Empty"), QString()}};
    // The leading "Microsoft " is dropped and the title trimmed and escaped; security 0 gives no
    // item, a custom property without a name is skipped, and one without a value keeps an open and
    // close pair.
    EXPECT_EQ(resumeOLE(v, false),
              QStringLiteral("<application>Word 9.0</application><title>R&amp;D &lt;plan&gt;</title><pages>3</pages>"
                             "<userprop><nameprop>Client</nameprop><valueprop>A&quot;B</valueprop></userprop>"
                             "<userprop><nameprop>Empty</nameprop><valueprop></valueprop></userprop>"));
    ValeursOLE bare;
    bare.application = QStringLiteral("Microsoft ");
    // With nothing after it, "Microsoft " is only trimmed.
    EXPECT_EQ(resumeOLE(bare, false), QStringLiteral("<application>Microsoft</application>"));
    // With true, every missing item becomes a self-closing tag, application first and security
    // last.
    EXPECT_TRUE(resumeOLE(ValeursOLE{}, true).startsWith(QStringLiteral("<application/><title/><author/>")));
    EXPECT_TRUE(resumeOLE(ValeursOLE{}, true).endsWith(QStringLiteral("<category/><security/>")));
}

TEST(ExportDocument, CommentsLine)
{
    EXPECT_EQ(ligneCommentaires(QStringLiteral("a-b & c"), false), QStringLiteral("<maccomments>a-b &amp; c</maccomments>"));
    // An empty comment gives an empty string with false and a self-closing tag with true.
    EXPECT_EQ(ligneCommentaires(QString(), false), QString());
    EXPECT_EQ(ligneCommentaires(QString(), true), QStringLiteral("<maccomments/>"));
}

} // namespace
