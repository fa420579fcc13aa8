/*
 * Tests the helpers that build XML fragments of the export: an optional element, and the PDF, XMP,
 * IPTC, HTML and OpenOffice date blocks. An empty value gives nothing unless the flag asks for an
 * empty element. The PDF block escapes its text, while elementOptionnel takes its value as already
 * escaped.
 */
#include "readers/blocs_export.h"

#include <gtest/gtest.h>

namespace {

TEST(BlocsExport, OptionalElementIsEmptyFormOnlyWithTheOption)
{
    // The value is written as given, so &amp; stays as it is.
    EXPECT_EQ(elementOptionnel("title", "R&amp;D", false), "<title>R&amp;D</title>");
    EXPECT_EQ(elementOptionnel("title", "R&amp;D", true), "<title>R&amp;D</title>");
    EXPECT_EQ(elementOptionnel("title", QString(), true), "<title/>");
    EXPECT_EQ(elementOptionnel("title", QString(), false), QString());
}

TEST(BlocsExport, PdfBlockForEachCase)
{
    GroupePDF none;
    // An empty group gives nothing, or with the flag a block whose version is "?".
    EXPECT_EQ(blocPDF(none, false), QStringList{});
    EXPECT_EQ(blocPDF(none, true), QStringList{"<pdf><version>?</version></pdf>"});

    GroupePDF encrypted;
    encrypted.VersionPDF = QStringLiteral("1.4");
    encrypted.ChiffrePDF = true;
    encrypted.AuteurPDF = QStringLiteral("hidden");
    // When encrypted, the block stops after the encrypted flag, and the author set above is left
    // out.
    EXPECT_EQ(blocPDF(encrypted, true),
              (QStringList{"<pdf><version>1.4</version>", "<encrypted>true</encrypted>", "</pdf>"}));

    GroupePDF plain;
    plain.VersionPDF = QStringLiteral("<&");
    plain.AuteurPDF = QStringLiteral("Ann & Bo");
    plain.ValeursPDF.Title = QStringLiteral("T");
    plain.ValeursPDF.Pages = QStringLiteral("12");
    // Unencrypted, the version and author are escaped, and the block lists the encrypted flag,
    // author, title and pages in that order, closing on its own item.
    EXPECT_EQ(blocPDF(plain, false),
              (QStringList{"<pdf><version>&lt;&amp;</version>", "<encrypted>false</encrypted>",
                           "<author>Ann &amp; Bo</author>", "<title>T</title>", "<pages>12</pages>", "</pdf>"}));
}

TEST(BlocsExport, ReaderFragmentsStayRawOnlyWhenWellFormed)
{
    struct Case {
        const char* packet;
        const char* block;
    } cases[] = {
        {"<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><a>1</a></x:xmpmeta>",
         "<xmp><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><a>1</a></x:xmpmeta></xmp>"},
        {"<x:xmpmeta><a>1</a></x:xmpmeta>", "<xmp>&lt;x:xmpmeta&gt;&lt;a&gt;1&lt;/a&gt;&lt;/x:xmpmeta&gt;</xmp>"},
        {"<a>1</b>", "<xmp>&lt;a&gt;1&lt;/b&gt;</xmp>"},
        {"</xmp></file></dir>", "<xmp>&lt;/xmp&gt;&lt;/file&gt;&lt;/dir&gt;</xmp>"},
        {"</fragment><fragment>", "<xmp>&lt;/fragment&gt;&lt;fragment&gt;</xmp>"},
        {"<a>&nbsp;</a>", "<xmp>&lt;a&gt;&amp;nbsp;&lt;/a&gt;</xmp>"},
        {"<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>",
         "<xmp>&lt;!DOCTYPE a [&lt;!ENTITY e SYSTEM &quot;/etc/passwd&quot;&gt;]&gt;&lt;a&gt;&amp;e;&lt;/a&gt;</xmp>"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(blocXMP(QString::fromUtf8(c.packet)), QString::fromUtf8(c.block)) << c.packet;
    EXPECT_EQ(blocIPTC(QStringLiteral("<city>Paris</city>")), QStringLiteral("<iptc><city>Paris</city></iptc>"));
    EXPECT_EQ(blocIPTC(QString()), QString());
    EXPECT_EQ(blocHTML(QString(), true), QStringLiteral("<html/>"));
    EXPECT_EQ(blocHTML(QString(), false), QString());
}

TEST(BlocsExport, OpenOfficeDatesBlockKeepsItsThreeWrites)
{
    EXPECT_EQ(blocDateHeureOpenOffice(QString(), false), QStringList{});
    EXPECT_EQ(blocDateHeureOpenOffice(QString(), true), QStringList{"<datetime/>"});
    const QString dates = QStringLiteral("<creation>2004-01-02T03:04:05</creation>\r\n");
    // The opening tag, the dates as given, and the closing tag are three separate items.
    EXPECT_EQ(blocDateHeureOpenOffice(dates, false), (QStringList{"<datetime>", dates, "</datetime>"}));
}

} // namespace
