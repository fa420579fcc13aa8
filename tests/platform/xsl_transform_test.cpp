#include "platform/xsl_transform.h"

#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xsltransform;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

const QByteArray kSecret = "TOP-SECRET-7731";

const QByteArray kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<involume name=\"v\"><dir><id>1</id><name>R\xE2\x82\xAC</name></dir></involume>\r\n";

QByteArray stylesheet(const QByteArray& body, const QByteArray& prolog = {},
                      const QByteArray& extraNamespaces = {})
{
    return "<?xml version=\"1.0\"?>\n" + prolog +
           "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
           extraNamespaces + ">\n<xsl:output method=\"text\"/>\n" + body + "\n</xsl:stylesheet>\n";
}

// A repository folder with the stylesheet and document, and beside it a
// folder the stylesheet must not reach.
class XslTransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        repo_ = root_.filePath(QStringLiteral("repo"));
        outside_ = root_.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(repo_));
        ASSERT_TRUE(QDir().mkpath(outside_));
        ASSERT_TRUE(writeFile(outside_ + "/secret.txt", kSecret));
        ASSERT_TRUE(writeFile(outside_ + "/secret.xml", "<s>" + kSecret + "</s>"));
        ASSERT_TRUE(writeFile(outside_ + "/evil.dtd", "<!ENTITY leak \"" + kSecret + "\">"));
        ASSERT_TRUE(writeFile(outside_ + "/inc.xsl",
                              stylesheet("<xsl:template name=\"t\">" + kSecret + "</xsl:template>")));
        ASSERT_TRUE(writeFile(repo_ + "/near.xml", "<n>near-value</n>"));
        xml_ = repo_ + "/export.xml";
        ASSERT_TRUE(writeFile(xml_, kDocument));
        xsl_ = repo_ + "/style.xsl";
        out_ = repo_ + "/result.txt";
    }

    Outcome run(const QByteArray& xsl)
    {
        EXPECT_TRUE(writeFile(xsl_, xsl));
        return LibxsltTransformer().transformFile(xml_, xsl_, out_);
    }

    // Every file under the temporary root, so a test can see that nothing new appeared.
    QStringList allFiles() const
    {
        QStringList files;
        QDirIterator it(root_.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    QTemporaryDir root_;
    QString repo_, outside_, xml_, xsl_, out_;
};

TEST_F(XslTransformTest, GoodStylesheetWritesResultInUtf8WithLineEnd)
{
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\">[<xsl:value-of select=\"//name\"/>]</xsl:template>"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("[R\xE2\x82\xAC]\r\n"));
}

TEST_F(XslTransformTest, XmlOutputDeclaresUtf8WhateverTheStylesheetAsks)
{
    const Outcome o = run(
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\"/>"
        "<xsl:template match=\"/\"><r><xsl:value-of select=\"//name\"/></r></xsl:template>"
        "</xsl:stylesheet>");
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    const QByteArray out = readFile(out_);
    EXPECT_TRUE(out.contains("encoding=\"UTF-8\"")) << out.constData();
    EXPECT_TRUE(out.contains("<r>R\xE2\x82\xAC</r>")) << out.constData();
}

TEST_F(XslTransformTest, BrokenStylesheetIsAStylesheetFailureWithItsLine)
{
    ASSERT_TRUE(writeFile(out_, "previous result"));
    const Outcome o = run("<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\"\n"
                          "  xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                          "<xsl:template match=\"/\"><b></xsl:template>\n</xsl:stylesheet>\n");
    EXPECT_EQ(o.failedAt, Stage::Stylesheet);
    EXPECT_NE(o.stylesheetError.errorCode, 0);
    EXPECT_FALSE(o.stylesheetError.reason.isEmpty());
    EXPECT_EQ(o.stylesheetError.line, 4);
    EXPECT_EQ(o.stylesheetError.srcText, QStringLiteral("<xsl:template match=\"/\"><b></xsl:template>"));
    EXPECT_EQ(readFile(out_), QByteArray("previous result")) << "a failure keeps the old result";
}

TEST_F(XslTransformTest, InvalidXsltInstructionIsAStylesheetFailure)
{
    const Outcome o = run(stylesheet("<xsl:template match=\"/\"><xsl:value-of/></xsl:template>"));
    EXPECT_EQ(o.failedAt, Stage::Stylesheet);
    EXPECT_NE(o.stylesheetError.errorCode, 0);
    EXPECT_FALSE(QFile::exists(out_));
}

TEST_F(XslTransformTest, MissingOrBrokenDocumentIsADocumentFailure)
{
    const QByteArray good = stylesheet("<xsl:template match=\"/\">x</xsl:template>");
    ASSERT_TRUE(writeFile(xml_, "<involume><dir></involume>"));
    Outcome o = run(good);
    EXPECT_EQ(o.failedAt, Stage::Document);
    EXPECT_NE(o.documentError.errorCode, 0);
    EXPECT_EQ(o.documentError.line, 1);
    EXPECT_EQ(o.documentError.srcText, QStringLiteral("<involume><dir></involume>"));

    QFile::remove(xml_);
    o = run(good);
    EXPECT_EQ(o.failedAt, Stage::Document);
    EXPECT_FALSE(QFile::exists(out_));
}

TEST_F(XslTransformTest, TerminatingMessageIsATransformationFailure)
{
    ASSERT_TRUE(writeFile(out_, "previous result"));
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\">partial<xsl:message terminate=\"yes\">stop here</xsl:message></xsl:template>"));
    EXPECT_EQ(o.failedAt, Stage::Transformation);
    EXPECT_TRUE(o.lastErrorText.contains(QStringLiteral("stop here")) ||
                o.lastErrorText.contains(QStringLiteral("terminat"))) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("previous result"));
}

TEST_F(XslTransformTest, ExternalEntityOfTheDocumentIsNotResolved)
{
    ASSERT_TRUE(writeFile(xml_, "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY xxe SYSTEM \"" +
                                    QFile::encodeName(outside_) + "/secret.txt\">]>\n<r>[&xxe;]</r>"));
    const Outcome o = run(stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"r\"/></xsl:template>"));
    EXPECT_FALSE(readFile(out_).contains(kSecret));
    EXPECT_FALSE(o.lastErrorText.contains(QString::fromLatin1(kSecret)));
}

TEST_F(XslTransformTest, InternalEntitiesOfTheStylesheetStillWork)
{
    const Outcome o = run(stylesheet("<xsl:template match=\"/\">a&nbsp;b</xsl:template>",
                                     "<!DOCTYPE xsl:stylesheet [<!ENTITY nbsp \"&#160;\">]>\n"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("a\xC2\xA0" "b\r\n"));
}

TEST_F(XslTransformTest, DocumentInsideTheStylesheetFolderCanBeRead)
{
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\"><xsl:value-of select=\"document('near.xml')/n\"/></xsl:template>"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("near-value\r\n"));
}

// Stylesheets that try to read outside their folder, reach the network or
// write files: none may leak the secret or leave a file behind.
struct HostileCase {
    const char* name;
    QByteArray xsl;
};

std::vector<HostileCase> hostileCases(const QString& outside)
{
    const QByteArray dir = QFile::encodeName(outside);
    const QByteArray textOut = "<xsl:output method=\"text\"/>";
    auto wrap = [&](const QByteArray& prolog, const QByteArray& ns, const QByteArray& body) {
        return "<?xml version=\"1.0\"?>\n" + prolog +
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
               ns + ">" + textOut + body + "</xsl:stylesheet>";
    };
    return {
        {"external entity by absolute path",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY xxe SYSTEM \"" + dir + "/secret.txt\">]>\n", {},
              "<xsl:template match=\"/\">[&xxe;]</xsl:template>")},
        {"external entity by file URL",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY xxe SYSTEM \"file://" + dir + "/secret.txt\">]>\n", {},
              "<xsl:template match=\"/\">[&xxe;]</xsl:template>")},
        {"external DTD defining an entity",
         wrap("<!DOCTYPE xsl:stylesheet SYSTEM \"" + dir + "/evil.dtd\">\n", {},
              "<xsl:template match=\"/\">[&leak;]</xsl:template>")},
        {"parameter entity",
         wrap("<!DOCTYPE xsl:stylesheet [<!ENTITY % p SYSTEM \"" + dir + "/evil.dtd\"> %p;]>\n", {},
              "<xsl:template match=\"/\">[&leak;]</xsl:template>")},
        {"document() by relative path",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('../outside/secret.xml')\"/></xsl:template>")},
        {"document() by absolute file URL",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('file://" + dir +
                          "/secret.xml')\"/></xsl:template>")},
        {"document() over the network",
         wrap({}, {}, "<xsl:template match=\"/\"><xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')\"/></xsl:template>")},
        {"xsl:include from outside",
         wrap({}, {}, "<xsl:include href=\"../outside/inc.xsl\"/><xsl:template match=\"/\"><xsl:call-template name=\"t\"/></xsl:template>")},
        {"xsl:import from outside",
         "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:import href=\"" + dir + "/inc.xsl\"/>" + textOut +
             "<xsl:template match=\"/\"><xsl:call-template name=\"t\"/></xsl:template></xsl:stylesheet>"},
        {"exsl:document inside the folder",
         wrap({}, " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"",
              "<xsl:template match=\"/\"><exsl:document href=\"written.txt\" method=\"text\">owned</exsl:document>x</xsl:template>")},
        {"exsl:document outside",
         wrap({}, " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\"",
              "<xsl:template match=\"/\"><exsl:document href=\"" + dir + "/written.txt\" method=\"text\">owned</exsl:document>x</xsl:template>")},
        {"xsl:document",
         "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
             textOut + "<xsl:template match=\"/\"><xsl:document href=\"written.txt\">owned</xsl:document>x</xsl:template></xsl:stylesheet>"},
        {"saxon:output",
         wrap({}, " xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\"",
              "<xsl:template match=\"/\"><saxon:output href=\"written.txt\">owned</saxon:output>x</xsl:template>")},
    };
}

TEST_F(XslTransformTest, HostileStylesheetsLeakNothingAndWriteNothing)
{
    const QStringList before = allFiles();
    for (const HostileCase& c : hostileCases(outside_)) {
        SCOPED_TRACE(c.name);
        QFile::remove(out_);
        const Outcome o = run(c.xsl);
        const QByteArray out = readFile(out_);
        EXPECT_FALSE(out.contains(kSecret)) << out.constData();
        EXPECT_FALSE(o.lastErrorText.contains(QString::fromLatin1(kSecret)));
        EXPECT_FALSE(o.stylesheetError.srcText.contains(QString::fromLatin1(kSecret)));
        QStringList after = allFiles();
        after.removeAll(out_);
        QStringList expected = before;
        if (!expected.contains(xsl_))
            expected << xsl_;
        expected.sort();
        EXPECT_EQ(after, expected);
    }
}

} // namespace
