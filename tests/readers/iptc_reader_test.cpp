/*
 * Tests the IPTC reader by running LireMetaIPTC over byte buffers and checking three results: the
 * field values as groupdesc::describe prints them, the tagged text in XmlIPTC, and the
 * datasetsFound flag. Fixture files cover real layouts. The helpers dataset, resource and jpeg
 * build JPEG input byte by byte, so a single size, marker or offset can be changed. Each case gets
 * a fresh MetadonneesFichier and ReaderContext. The one exception is the test that reads two files
 * into one group, calling the same clearing functions between them that the scan calls.
 */
#include "readers/iptc_reader.h"
#include "readers/reader_file.h"

#include "group_description.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// Builds one IPTC dataset: the 0x1C marker, the record and dataset numbers, then the value's
// length as two big-endian bytes. For example, a 3-byte value gives a header ending in 00 03.
QByteArray dataset(int record, int number, const QByteArray& value)
{
    QByteArray d;
    d.append(char(0x1C)).append(char(record)).append(char(number));
    d.append(char((value.size() >> 8) & 0xFF)).append(char(value.size() & 0xFF));
    return d + value;
}

// Photoshop resource 0x0404 with an empty name and the given 4-byte size.
QByteArray resource(const QByteArray& iptc, quint32 size)
{
    // Resource header: the 8BIM signature, id 0x0404, two zero bytes for the empty padded name,
    // then a four-byte big-endian size. The one-argument overload passes the real length; this one
    // lets a case claim a different size.
    QByteArray b("8BIM\x04\x04\x00\x00", 8);
    b.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    return b + iptc;
}

QByteArray resource(const QByteArray& iptc)
{
    return resource(iptc, quint32(iptc.size()));
}

// Wraps the payload in a minimal JPEG: start-of-image, one APP13 segment holding the "Photoshop
// 3.0" identifier with its terminating zero byte, then end-of-image. The segment length counts its
// own two bytes, so a 20-byte payload gives 34 bytes of data and a length of 36 (00 24).
QByteArray jpeg(const QByteArray& payload)
{
    const QByteArray data = QByteArray("Photoshop 3.0", 14) + payload;
    QByteArray j("\xFF\xD8\xFF\xED", 4);
    const int len = int(data.size()) + 2;
    j.append(char(len >> 8)).append(char(len & 0xFF));
    return j + data + QByteArray("\xFF\xD9");
}

// Every field's empty element, in the order the reader writes them when OptXMLVides is set. A file
// with no values gives exactly this text. A filled field's element is placed ahead of these empty
// ones, as the caption-only case shows.
const char* kAllEmpty =
    "<objectname/><editstatus/><priority/><category/><supplementalcategory/><fixtureidentifier/><keyword/>"
    "<releasedate/><releasetime/><specialinstructions/><referenceservice/><referencedate/><referencenumber/>"
    "<createddate/><createdtime/><originatingprogram/><programversion/><objectcycle/><byline/><bylinetitle/>"
    "<city/><province-state/><countrycode/><country/><originaltransmissionreference/><credit/><headline/>"
    "<source/><copyright/><contact/><caption/><localcaption/><captionwriter/><imagetype/>";

// One expectation per input. vides and mac are copied into OptXMLVides and OptAccentsMac. values
// is the describe text, one Name=value line per filled field; xml is the exact XmlIPTC text; found
// is the expected datasetsFound.
struct Case {
    const char* name;
    QByteArray bytes;
    bool vides;
    bool mac;
    QString values;
    QString xml;
    bool found;
};

void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    MetadonneesFichier m;
    ReaderContext ctx;
    ctx.OptXMLVides = c.vides;
    ctx.OptAccentsMac = c.mac;
    runReaderOnBytes(c.bytes, LireMetaIPTC, m, ctx);
    EXPECT_EQ(groupdesc::describe(m.Iptc.ValeursIPTC), c.values);
    EXPECT_EQ(m.Iptc.XmlIPTC, c.xml);
    EXPECT_EQ(m.Iptc.datasetsFound, c.found);
}

QByteArray fixture(const char* name)
{
    return testsupport::readFile(testsupport::fixturePath(QStringLiteral("readers/iptc/") + QLatin1StringView(name)));
}

} // namespace

TEST(IptcReader, Fixtures)
{
    // In keywords.jpg the object name occurs twice: the values keep the last one while the XML
    // lists both. The customfield, imagenotes and segment12 elements reach the XML with no
    // counterpart in the values. With the mac-accents fixture, the same bytes give different text
    // depending on OptAccentsMac.
    const Case cases[] = {
        {"keywords.jpg", fixture("keywords.jpg"), false, false,
         QString::fromUtf8("ObjectName=y\nKeywords=a; b & c\nCity=Paris\nCaption=Caf\xC3\xA9 <noir>"),
         QString::fromUtf8("<objectname>x</objectname><objectname>y</objectname><keyword>a</keyword>"
                           "<keyword>b &amp; c</keyword><caption>Caf\xC3\xA9 &lt;noir&gt;</caption>"
                           "<customfield1>one</customfield1><customfield20>twenty</customfield20>"
                           "<imagenotes>notes</imagenotes><segment12>seg</segment12><city>Paris</city>"),
         true},
        {"no-iptc.jpg", fixture("no-iptc.jpg"), false, false, QString(), QString(), false},
        // Empty elements do not make a file without IPTC count as one with IPTC.
        {"no-iptc.jpg, empty elements", fixture("no-iptc.jpg"), true, false, QString(), QLatin1StringView(kAllEmpty),
         false},
        // Dataset 1:90 = ESC % G declares UTF-8 values.
        {"utf8-declared.jpg", fixture("utf8-declared.jpg"), false, true,
         QString::fromUtf8("Byline=Zo\xC3\xAB\nCaption=\xC3\x89t\xC3\xA9 \xC3\xA0 Paris"),
         QString::fromUtf8("<caption>\xC3\x89t\xC3\xA9 \xC3\xA0 Paris</caption><byline>Zo\xC3\xAB</byline>"), true},
        // 1C 02 inside a value is data, not a dataset.
        {"marker-in-value.jpg", fixture("marker-in-value.jpg"), false, false,
         QString::fromUtf8("Headline=Headline\nCaption=ab\x1C\x02\x05"),
         QString::fromUtf8("<caption>ab   </caption><headline>Headline</headline>"), true},
        {"mac-accents.jpg, option on", fixture("mac-accents.jpg"), false, true,
         QString::fromUtf8("Caption=\xC3\xA9\xC3\x88t\xC3\xA9"),
         QString::fromUtf8("<caption>\xC3\xA9\xC3\x88t\xC3\xA9</caption>"), true},
        {"mac-accents.jpg, option off", fixture("mac-accents.jpg"), false, false,
         QString::fromUtf8("Caption=\xC5\xBD\xC3\xA9t\xC5\xBD"),
         QString::fromUtf8("<caption>\xC5\xBD\xC3\xA9t\xC5\xBD</caption>"), true},
        {"name-two-chars.tif", fixture("name-two-chars.tif"), false, false,
         QStringLiteral("Keywords=k1\nHeadline=Tiff headline"),
         QStringLiteral("<keyword>k1</keyword><headline>Tiff headline</headline>"), true},
        {"truncated.jpg", fixture("truncated.jpg"), false, false, QStringLiteral("ObjectName=Kept"),
         QStringLiteral("<objectname>Kept</objectname>"), true},
        {"empty-dataset.jpg", fixture("empty-dataset.jpg"), false, false, QStringLiteral("ObjectName=First"),
         QStringLiteral("<objectname>First</objectname>"), true},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(IptcReader, EdgeCases)
{
    // Record 2, dataset 120 is read as the caption, so this dataset is the known-good payload that
    // the cases below place at different offsets and behind different headers.
    const QByteArray caption = dataset(2, 120, "Cap");
    // Dataset 2:0 adds nothing to the values or the XML. The value "ab", zero, "cd" keeps only
    // "ab". In the out-of-segment case the APP13 length of 3 ends the segment after one content
    // byte, so the resource lies inside a later APP1 segment and is not read. The cut case holds
    // one of the four size bytes. Repeated bylines are joined with "; " in the values but get one
    // XML element each.
    const Case cases[] = {
        {"record version skipped", jpeg(resource(dataset(2, 0, QByteArray("\x00\x04", 2)) + caption)), false, false,
         QStringLiteral("Caption=Cap"), QStringLiteral("<caption>Cap</caption>"), true},
        {"zero byte ends a value", jpeg(resource(dataset(2, 120, QByteArray("ab\0cd", 5)))), false, false,
         QStringLiteral("Caption=ab"), QStringLiteral("<caption>ab</caption>"), true},
        {"caption only, empty elements", jpeg(resource(caption)), true, false, QStringLiteral("Caption=Cap"),
         QStringLiteral("<caption>Cap</caption>") + QString::fromLatin1(kAllEmpty).remove(QStringLiteral("<caption/>")),
         true},
        // Only the low 16 bits of the size are walked: 0x10000 covers nothing,
        // 0x10001 only the first dataset's marker.
        {"size of 64 KiB", jpeg(resource(dataset(2, 5, "abc") + caption, 0x10000)), false, false, QString(),
         QString(), false},
        {"size over 64 KiB", jpeg(resource(dataset(2, 5, "abc") + caption, 0x10001)), false, false,
         QStringLiteral("ObjectName=abc"), QStringLiteral("<objectname>abc</objectname>"), true},
        // The block must start within the APP13 segment's length.
        {"block outside the segment",
         QByteArray("\xFF\xD8\xFF\xED\x00\x03xx\xFF\xE1\x00\x30", 12) + resource(caption), false, false, QString(),
         QString(), false},
        {"APP13 marker at the very end", QByteArray("\xFF\xD8\xFF\xED", 4), false, false, QString(), QString(), false},
        {"size field cut", QByteArray("\xFF\xD8\xFF\xED\x00\x20" "8BIM\x04\x04\x00\x00\x00", 15), false, false,
         QString(), QString(), false},
        // Not a JPEG: the block is searched from the fifth byte on.
        {"other file, block at start", resource(caption), false, false, QString(), QString(), false},
        {"other file, block after 4 bytes", QByteArray("MM\0*", 4) + resource(caption), false, false,
         QStringLiteral("Caption=Cap"), QStringLiteral("<caption>Cap</caption>"), true},
        {"repeatable joined", jpeg(resource(dataset(2, 80, "A") + dataset(2, 80, "B") + dataset(2, 122, "C"))), false,
         false, QStringLiteral("Byline=A; B\nCaptionWriter=C"),
         QStringLiteral("<byline>A</byline><byline>B</byline><captionwriter>C</captionwriter>"), true},
        {"empty data", QByteArray(), false, false, QString(), QString(), false},
    };
    for (const Case& c : cases)
        check(c);
}

// A second file read into the same group shows only its own keywords, k1, and not k1 joined to the
// first file's "a; b & c".
TEST(IptcReader, AppendsToWhatTheCallerLeft)
{
    // The scan clears the values before each file, so a second image without
    // keywords shows none.
    MetadonneesFichier m;
    ReaderContext ctx;
    runReaderOnBytes(fixture("keywords.jpg"), LireMetaIPTC, m, ctx);
    EXPECT_EQ(m.Iptc.ValeursIPTC.Keywords, QStringLiteral("a; b & c"));
    // clearForScan leaves XmlIPTC alone, so clearIptcTaggedText has to follow it for the second
    // file's XML to start empty.
    m.clearForScan();
    m.clearIptcTaggedText();
    runReaderOnBytes(fixture("name-two-chars.tif"), LireMetaIPTC, m, ctx);
    EXPECT_EQ(m.Iptc.ValeursIPTC.Keywords, QStringLiteral("k1"));
}

TEST(IptcReader, ManyLongSegmentsWithoutBlockStayLinear)
{
    // APP13 markers every few bytes, each claiming 64 KiB: looking through
    // each segment anew would read every byte thousands of times.
    QByteArray bytes("\xFF\xD8", 2);
    // 400,000 copies of an 8-byte APP13 header make 3,200,000 bytes. Each segment claims 0xFFFF
    // bytes, and its 8BIM is followed by another marker rather than resource 0x0404, so no block
    // matches until the real one appended after them.
    for (int i = 0; i < 400000; ++i)
        bytes += QByteArray("\xFF\xED\xFF\xFF" "8BIM", 8);
    bytes += resource(dataset(2, 120, "Late"));
    MetadonneesFichier m;
    runReaderOnBytes(bytes, LireMetaIPTC, m, ReaderContext());
    // The caption is still found after all the empty segments, at the very end of the buffer.
    EXPECT_TRUE(m.Iptc.datasetsFound);
    EXPECT_EQ(m.Iptc.ValeursIPTC.Caption, QStringLiteral("Late"));
}
