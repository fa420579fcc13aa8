/*
 * Runs the XMP reader `LireMetaXMP` over in-memory bytes and checks what it leaves in `m.Xmp`: the
 * values as `groupdesc::describe` prints them, the found flag, the packet text and the buffer
 * text. Most cases are table rows of `Case` run through `check`, built either from fixture files
 * or from a body wrapped by `packet`. The trimming and control-character helpers are also called
 * directly. A final test feeds a very long item list, with 200000 items.
 */
#include "readers/xmp_reader.h"
#include "readers/reader_file.h"

#include "group_description.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

QByteArray fixture(const char* name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/xmp/") + QLatin1StringView(name)));
}

// A file holding one packet with the given UTF-8 body, and bytes after it.
QByteArray packet(const QByteArray& body)
{
    // The junk before the begin instruction and the 16 blanks after the end instruction put the
    // packet inside the file rather than at its edges, so the reader has to search for both
    // instructions.
    return QByteArray("junk<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>") + body
           + QByteArray("<?xpacket end='w'?>") + QByteArray(16, ' ');
}

// `values` is compared on every run. A null `paquet` or `tampon` means "not checked", while
// `QStringLiteral("")` means "must be empty", so keep the two forms apart when adding rows.
struct Case {
    const char* name;
    QByteArray bytes;
    QString values;
    bool found;
    QString paquet; // checked when not null
    QString tampon; // checked when not null
};

void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    MetadonneesFichier m;
    // Presetting the packet text makes the rows that expect "" prove the reader empties it, rather
    // than leaving the caller's value in place.
    m.Xmp.PaquetXMP = QStringLiteral("preset by the caller");
    runReaderOnBytes(c.bytes, LireMetaXMP, m, ReaderContext());
    EXPECT_EQ(groupdesc::describe(m.Xmp.ValeursXMP), c.values);
    EXPECT_EQ(m.Xmp.XMPTrouve, c.found);
    if (!c.paquet.isNull()) {
        EXPECT_EQ(m.Xmp.PaquetXMP, c.paquet);
    }
    if (!c.tampon.isNull()) {
        EXPECT_EQ(m.Xmp.TamponXMP, c.tampon);
    }
}

} // namespace

TEST(XmpReader, Fixtures)
{
    // Expected description of the PSD fixture: one `key=value` per line, with list items joined by
    // "; ". The `DcDescription` Alt and the `&amp;` in `DcSubject` stay as raw markup.
    const QString psd = QString::fromUtf8(
        "Headline=Storm \xE2\x80\x93 coast\nCity=Brest\nCreateDate=2004-03-05\nAuthor=Attr Author\n"
        "Keywords=sea; wind\nProducer=Distiller 5\nTitle=\xC3\x89t\xC3\xA9\nCreatorTool=Photoshop 7.0\n"
        "DcCreator=Ann\n"
        "DcDescription=<rdf:Alt><rdf:li xml:lang='fr'>Temp\xC3\xAAte</rdf:li><rdf:li xml:lang='x-default'>Storm</rdf:li></rdf:Alt>\n"
        "DcSubject=a; b &amp; c; c");
    const Case cases[] = {
        {"photoshop.psd", fixture("photoshop.psd"), psd, true, QString(), QStringLiteral("\n   </rdf:Bag>\n  ")},
        // The end instruction is two bytes from the end of the file.
        {"near-end.eps", fixture("near-end.eps"), QStringLiteral("Producer=gs"), true,
         QStringLiteral("<x:xmpmeta><pdf:Producer>gs</pdf:Producer></x:xmpmeta>"), QString()},
        {"double-quote-begin.ai", fixture("double-quote-begin.ai"), QString(), false, QStringLiteral(""), QString()},
    };
    for (const Case& c : cases)
        check(c);

    // A second run on the same fixture inspects only the start, end and one element of the long
    // packet instead of comparing it whole.
    MetadonneesFichier m;
    runReaderOnBytes(fixture("photoshop.psd"), LireMetaXMP, m, ReaderContext());
    // The packet loses its trailing line ends and blanks; the en dash becomes "-" in it only.
    EXPECT_TRUE(m.Xmp.PaquetXMP.startsWith(QStringLiteral("\n<x:xmpmeta xmlns:x='adobe:ns:meta/'>")));
    EXPECT_TRUE(m.Xmp.PaquetXMP.endsWith(QStringLiteral("</rdf:RDF>\n</x:xmpmeta>")));
    EXPECT_TRUE(m.Xmp.PaquetXMP.contains(QStringLiteral("<photoshop:Headline>Storm - coast</photoshop:Headline>")));
}

TEST(XmpReader, EdgeCases)
{
    // The packet is the City element followed by 50000 'x' bytes. Since the expected packet equals
    // `big` exactly, the trailing "\r\n   \r\n " must be removed even after such a long body.
    QByteArray big(50000, 'x');
    big.prepend("<photoshop:City>C</photoshop:City>");
    // In these rows, the apostrophe form of `xml:lang='x-default'` is the only one picked out of
    // an Alt. The double-quote form keeps the whole Alt as the value and leaves the flag false.
    const Case cases[] = {
        {"x-default item in apostrophes",
         packet("<xap:Title><rdf:Alt><rdf:li xml:lang='x-default'>T</rdf:li></rdf:Alt></xap:Title>"),
         QStringLiteral("Title=T"), true, QString(), QString()},
        {"x-default item in double quotes",
         packet("<xap:Title><rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt></xap:Title>"),
         QStringLiteral("Title=<rdf:Alt><rdf:li xml:lang=\"x-default\">T</rdf:li></rdf:Alt>"), false, QString(),
         QString()},
        {"attribute with empty value", packet("<rdf:Description pdf:Producer=''/>"), QString(), true, QString(),
         QString()},
        {"attribute wins over the element",
         packet("<rdf:Description pdf:Author='A'><pdf:Author>E</pdf:Author></rdf:Description>"),
         QStringLiteral("Author=A"), true, QString(), QString()},
        {"attribute without closing quote stops the search",
         packet("<rdf:Description pdf:Author=\"x\" pdf:Title='T><pdf:Title>E</pdf:Title>"), QString(), false,
         QString(), QString()},
        {"empty keyword element wins", packet("<xap:Keywords></xap:Keywords><r pdf:Keywords='k'/>"), QString(), false,
         QString(), QString()},
        {"keyword list", packet("<xap:Keywords><rdf:Bag><rdf:li>a</rdf:li><rdf:li>b</rdf:li></rdf:Bag></xap:Keywords>"),
         QStringLiteral("Keywords=a; b"), true, QString(), QStringLiteral("</rdf:Bag>")},
        {"keyword list without items sets the flag", packet("<xap:Keywords>k</xap:Keywords>"), QString(), true,
         QString(), QStringLiteral("k")},
        {"item with attributes not recognised",
         packet("<dc:subject><rdf:Bag><rdf:li a='1'>a</rdf:li></rdf:Bag></dc:subject>"), QString(), false,
         QString(), QString()},
        {"entities kept", packet("<photoshop:Credit>A &amp; B</photoshop:Credit>"),
         QStringLiteral("Credit=A &amp; B"), true, QString(), QString()},
        {"closing tag before the value", packet("</photoshop:City><photoshop:City>x"), QString(), false, QString(),
         QString()},
        {"dc:rights first item, xapRights first",
         packet("<xapRights:Copyright>R</xapRights:Copyright><dc:rights>D</dc:rights>"), QStringLiteral("Rights=R"),
         true, QString(), QString()},
        {"dc:title without items keeps the value, no flag", packet("<dc:title>plain</dc:title>"),
         QStringLiteral("DcTitle=plain"), false, QString(), QString()},
        {"long packet ending in blanks", packet(big + "\r\n   \r\n "), QStringLiteral("City=C"), true,
         QString::fromLatin1(big), QString()},
        {"control characters cleaned in the packet only", packet("<photoshop:City>a\x01" "b</photoshop:City>"),
         QStringLiteral("City=a\x01" "b"), true, QStringLiteral("<photoshop:City>a b</photoshop:City>"), QString()},
        {"empty packet", packet(""), QString(), false, QStringLiteral(""), QString()},
        {"packet of blanks", packet(" \r\n "), QString(), false, QStringLiteral(""), QString()},
        {"end instruction not closed", QByteArray("<?xpacket begin='' id=''?><photoshop:City>C</photoshop:City><?xpacket end='w'"),
         QString(), false, QStringLiteral(""), QString()},
        {"no end instruction", QByteArray("<?xpacket begin='' id=''?><photoshop:City>C</photoshop:City>"), QString(),
         false, QStringLiteral(""), QString()},
        {"begin instruction cut", QByteArray("<?xpacket begin='"), QString(), false, QStringLiteral(""), QString()},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(XmpReader, TrailingBlanksAndControls)
{
    // Only spaces, CR and LF count as trailing blanks here: a tab is kept, and an all-blank string
    // becomes empty.
    EXPECT_EQ(SupprimerBlancsFinaux(u"a b \r\n \n"), QStringLiteral("a b"));
    EXPECT_EQ(SupprimerBlancsFinaux(u" \r\n"), QString());
    EXPECT_EQ(SupprimerBlancsFinaux(u"a\t"), QStringLiteral("a\t"));
    // The explicit length of 10 is needed because the string starts with U+0000. Each control
    // character becomes a space, the tab survives, and the en dash becomes "-".
    EXPECT_EQ(NettoyerControles(QString::fromUtf16(u"\u0000\u0001\u0002\u0003\u000C\u0015\u001B\u001C\t\u2013", 10)),
              QStringLiteral("        \t-"));
}

TEST(XmpReader, LongListsStayLinear)
{
    // The list walk keeps a position instead of cutting the buffer each time.
    QByteArray items;
    // With 200000 one-letter items joined by "; ", `DcSubject` holds 200000 letters plus 199999
    // separators of 2 characters: 200000 + 399998 = 599998, which is 200000 * 3 - 2.
    for (int i = 0; i < 200000; ++i)
        items += "<rdf:li>k</rdf:li>";
    MetadonneesFichier m;
    runReaderOnBytes(packet("<dc:subject><rdf:Bag>" + items + "</rdf:Bag></dc:subject>"), LireMetaXMP, m, ReaderContext());
    EXPECT_EQ(m.Xmp.ValeursXMP.DcSubject.size(), 200000 * 3 - 2);
    // After the list, the buffer holds only the closing Bag tag, as in the short keyword-list row.
    EXPECT_EQ(m.Xmp.TamponXMP, QStringLiteral("</rdf:Bag>"));
    EXPECT_TRUE(m.Xmp.XMPTrouve);
}
