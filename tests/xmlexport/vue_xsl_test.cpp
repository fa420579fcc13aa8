/*
 * Checks the helpers behind XSL views and export names. The extension a stylesheet asks for is
 * read from its top-level comments and then filtered. Result paths join the XML base name with the
 * stylesheet name in braces. The SVG wrapper page percent-encodes the result name inside its
 * OBJECT tag. Export file names keep their prefix exactly as typed.
 */
#include "xmlexport/vue_xsl.h"

#include "config/textes_interface.h"
#include "xmlexport/nom_export_xml.h"

#include <gtest/gtest.h>

namespace {

// demandee is what extensionDemandee must return. autorisee is what extensionAutorisee must make
// of it, with nullopt meaning refused.
struct CasExtension {
    const char* nom;
    QStringList commentaires;
    QString demandee;
    std::optional<QString> autorisee;
};

TEST(VueXSL, ExtensionFromTheTopLevelComments)
{
    // Only the last comment carrying the case-sensitive "extension=" marker counts, trimmed of
    // blanks. The filter lower-cases the value and refuses empty values, slashes, dots, unlisted
    // extensions and xsl.
    const CasExtension cas[] = {
        {"no comment", {}, "htm", QStringLiteral("htm")},
        {"comments without the marker", {" generated ", "by hand"}, "htm", QStringLiteral("htm")},
        {"svg with blanks", {" extension= svg "}, "svg", QStringLiteral("svg")},
        {"the last marker wins", {"extension=txt", "note", "extension=csv"}, "csv", QStringLiteral("csv")},
        {"a later comment without marker changes nothing", {"extension=txt", "plain"}, "txt", QStringLiteral("txt")},
        {"text before the marker", {"result extension=xml"}, "xml", QStringLiteral("xml")},
        {"upper case is written in lower case", {"extension=SVG"}, "SVG", QStringLiteral("svg")},
        {"marker is case-sensitive", {"Extension=csv"}, "htm", QStringLiteral("htm")},
        {"a path is refused", {"extension=../x"}, "../x", std::nullopt},
        {"a slash is refused", {"extension=htm/x"}, "htm/x", std::nullopt},
        {"empty is refused", {"extension="}, "", std::nullopt},
        {"an unlisted extension is refused", {"extension=sh"}, "sh", std::nullopt},
        {"a stylesheet is never a result", {"extension=xsl"}, "xsl", std::nullopt},
        {"trailing dot is refused", {"extension=htm."}, "htm.", std::nullopt},
    };
    for (const CasExtension& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(extensionDemandee(c.commentaires), c.demandee);
        // The filter is fed the extracted value, so each row checks both steps in sequence.
        EXPECT_EQ(extensionAutorisee(extensionDemandee(c.commentaires)), c.autorisee);
    }
}

TEST(VueXSL, BaseNamesAndResultPath)
{
    // Only the last extension is stripped: "a.b.xml" keeps "a.b", and a name without a dot is
    // returned unchanged.
    EXPECT_EQ(nomDeBase(QStringLiteral("report.xml")), QStringLiteral("report"));
    EXPECT_EQ(nomDeBase(QStringLiteral("a.b.xml")), QStringLiteral("a.b"));
    EXPECT_EQ(nomDeBase(QStringLiteral("noext")), QStringLiteral("noext"));
    // "/r" + "report" + " {list}" + ".htm" gives "/r/report {list}.htm", with the stylesheet's own
    // extension dropped.
    EXPECT_EQ(cheminResultat(QStringLiteral("/r"), QStringLiteral("report.xml"), QStringLiteral("list.xsl"),
                             QStringLiteral("htm")),
              QStringLiteral("/r/report {list}.htm"));
}

TEST(VueXSL, WrapperPageHasItsEightLinesAndEscapesTheName)
{
    // Every line of the page ends in CRLF. The data attribute is the result name "plan {draw}.svg"
    // percent-encoded, so space, { and } become %20, %7B and %7D.
    EXPECT_EQ(pageEnveloppeSVG(QStringLiteral("plan.xml"), QStringLiteral("draw.xsl")),
              QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML>\r\n"
                             "<HEAD></HEAD>\r\n<BODY>\r\n"
                             "<OBJECT data=\"plan%20%7Bdraw%7D.svg\" height=\"16300\" width=\"980\" "
                             "type=\"image/svg-xml\">\r\n</OBJECT>\r\n</BODY>\r\n</HTML>\r\n"));
    // Quotes, angle brackets, slash, & and # in the name are all encoded, so the name cannot close
    // the attribute or open a tag.
    const QString page = pageEnveloppeSVG(QStringLiteral("a\"><script>x</script>&#.xml"), QStringLiteral("s.xsl"));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("\"><")));
    EXPECT_TRUE(page.contains(QStringLiteral("data=\"a%22%3E%3Cscript%3Ex%3C%2Fscript%3E%26%23%20%7Bs%7D.svg\"")))
        << page.toStdString();
}

TEST(NomExportXML, NameAndExampleKeepThePrefixAsTyped)
{
    TextesInterface textes;
    const QDateTime quand(QDate(2004, 3, 5), QTime(9, 5));
    // The trailing space of the prefix is kept as typed. With the date flag set, the date and time
    // follow the prefix after one space.
    EXPECT_EQ(nomFichierExportXML(QStringLiteral("Vardolin "), false, quand, textes), QStringLiteral("Vardolin .xml"));
    EXPECT_EQ(nomFichierExportXML(QStringLiteral("x"), true, quand, textes),
              QStringLiteral("x March 5, 2004 - 09 h 05.xml"));
    EXPECT_EQ(exempleNomXML(QString(), false, quand, textes), QStringLiteral("XML export name example: .xml"));
    // Only the backslash is removed here while the colon stays. A name with nothing to remove
    // gives nullopt.
    EXPECT_EQ(sansPremierInterdit(QStringLiteral("a:b\\c")), QStringLiteral("a:bc"));
    EXPECT_EQ(sansPremierInterdit(QStringLiteral("abc")), std::nullopt);
}

} // namespace
