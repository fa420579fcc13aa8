/*
 * Tests LibxsltTransformer on files in a temporary folder: each test writes a stylesheet, runs it
 * on an exported document and checks the Outcome's failing stage, its error details and the bytes
 * of the result. The fixture keeps a repository folder holding the document and stylesheet, and an
 * outside folder holding the files the hostile fakes try to reach. The entity and hostile tests
 * check that the secret reaches neither the result nor any error text, and that no file appears
 * besides the stylesheet and the result. Observer tests call transform() directly to see the order
 * of stages, the comments handed over, a refusal, and a second call made while one runs.
 */
#include "platform/xsl_transform.h"

#include "fakes/stylesheets_hostiles.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace xsltransform;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The marker the tests search results and error texts for; none of them may contain it.
const QByteArray kSecret = hostiles::kSecret;

// Carries CRLF line ends and a name with a multi-byte UTF-8 character, so tests can check that the
// text comes through unchanged as UTF-8.
const QByteArray kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<involume name=\"v\"><dir><id>1</id><name>R\xE2\x82\xAC</name></dir></involume>\r\n";

// Wraps a template body in a version 1.0 stylesheet with text output. The prolog goes between the
// XML declaration and the root element, where a DOCTYPE must sit; extraNamespaces is pasted inside
// the root start tag, so it has to begin with a space.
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
    // Builds root/repo and root/outside. The stylesheet and result paths are only named here: run
    // writes the stylesheet, and no result exists until a transformation makes one, which the
    // failure tests rely on when they check that out_ does not exist.
    void SetUp() override
    {
        // ASSERT in SetUp ends the test at the first failing step, so no test runs in a half-built
        // folder.
        ASSERT_TRUE(root_.isValid());
        repo_ = root_.filePath(QStringLiteral("repo"));
        outside_ = root_.filePath(QStringLiteral("outside"));
        ASSERT_TRUE(QDir().mkpath(repo_));
        ASSERT_TRUE(QDir().mkpath(outside_));
        // The outside folder gets every file the hostile cases aim at, each with its own content.
        for (const QString& name : hostiles::outsideFiles())
            ASSERT_TRUE(writeFile(outside_ + u'/' + name, hostiles::outsideContent(name)));
        // The file beside the stylesheet that document('near.xml') is allowed to read.
        ASSERT_TRUE(writeFile(repo_ + "/near.xml", "<n>near-value</n>"));
        xml_ = repo_ + "/export.xml";
        ASSERT_TRUE(writeFile(xml_, kDocument));
        xsl_ = repo_ + "/style.xsl";
        out_ = repo_ + "/result.txt";
    }

    // Overwrites the stylesheet on each call and transforms into out_. EXPECT rather than ASSERT,
    // because the ASSERT macros can only be used in functions returning void.
    Outcome run(const QByteArray& xsl)
    {
        EXPECT_TRUE(writeFile(xsl_, xsl));
        return LibxsltTransformer().transformFile(xml_, xsl_, out_);
    }

    // Every file under the temporary root, so a test can see that nothing new appeared.
    QStringList allFiles() const
    {
        QStringList files;
        // Hidden and System widen the listing to dot files and special entries, so a stray file of
        // either kind still shows; sorting makes two listings comparable with ==.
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

// The template emits no line end, yet the expected bytes end in CRLF, and the non-ASCII name comes
// out as the same UTF-8 bytes the document holds.
TEST_F(XslTransformTest, GoodStylesheetWritesResultInUtf8WithLineEnd)
{
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\">[<xsl:value-of select=\"//name\"/>]</xsl:template>"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("[R\xE2\x82\xAC]\r\n"));
}

TEST_F(XslTransformTest, XmlOutputDeclaresUtf8WhateverTheStylesheetAsks)
{
    // Written without the helper so the stylesheet can ask for XML output in another encoding; the
    // result must still declare UTF-8 and keep the name's UTF-8 bytes.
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
    // A result from an earlier run, which the failing transformation must leave as it is.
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
    // value-of without select is well-formed XML but not valid XSLT, so the failure still comes at
    // the stylesheet stage, and no result file is made.
    const Outcome o = run(stylesheet("<xsl:template match=\"/\"><xsl:value-of/></xsl:template>"));
    EXPECT_EQ(o.failedAt, Stage::Stylesheet);
    EXPECT_NE(o.stylesheetError.errorCode, 0);
    EXPECT_FALSE(QFile::exists(out_));
}

TEST_F(XslTransformTest, MissingOrBrokenDocumentIsADocumentFailure)
{
    const QByteArray good = stylesheet("<xsl:template match=\"/\">x</xsl:template>");
    // An unclosed dir makes the document malformed on its only line, which srcText repeats whole.
    ASSERT_TRUE(writeFile(xml_, "<involume><dir></involume>"));
    Outcome o = run(good);
    EXPECT_EQ(o.failedAt, Stage::Document);
    EXPECT_NE(o.documentError.errorCode, 0);
    EXPECT_EQ(o.documentError.line, 1);
    EXPECT_EQ(o.documentError.srcText, QStringLiteral("<involume><dir></involume>"));

    // A document that does not exist is reported at the same stage as one that does not parse.
    QFile::remove(xml_);
    o = run(good);
    EXPECT_EQ(o.failedAt, Stage::Document);
    EXPECT_FALSE(QFile::exists(out_));
}

TEST_F(XslTransformTest, TerminatingMessageIsATransformationFailure)
{
    ASSERT_TRUE(writeFile(out_, "previous result"));
    // The template writes "partial" before the terminating message; the old result staying shows
    // that partial output is never written out.
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\">partial<xsl:message terminate=\"yes\">stop here</xsl:message></xsl:template>"));
    EXPECT_EQ(o.failedAt, Stage::Transformation);
    EXPECT_TRUE(o.lastErrorText.contains(QStringLiteral("stop here")) ||
                o.lastErrorText.contains(QStringLiteral("terminat"))) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("previous result"));
}

TEST_F(XslTransformTest, ExternalEntityOfTheDocumentIsNotResolved)
{
    // The DOCTYPE declares an external entity pointing at the secret file outside the repository.
    // The stage is not checked: success or failure both pass, so long as the secret appears
    // neither in the result nor in the error text.
    ASSERT_TRUE(writeFile(xml_, "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY xxe SYSTEM \"" +
                                    QFile::encodeName(outside_) + "/secret.txt\">]>\n<r>[&xxe;]</r>"));
    const Outcome o = run(stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"r\"/></xsl:template>"));
    EXPECT_FALSE(readFile(out_).contains(kSecret));
    EXPECT_FALSE(o.lastErrorText.contains(QString::fromLatin1(kSecret)));
}

TEST_F(XslTransformTest, InternalEntitiesOfTheStylesheetStillWork)
{
    // The prolog puts a DOCTYPE with an internal entity before the root, which must still expand.
    const Outcome o = run(stylesheet("<xsl:template match=\"/\">a&nbsp;b</xsl:template>",
                                     "<!DOCTYPE xsl:stylesheet [<!ENTITY nbsp \"&#160;\">]>\n"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    // The literal is split after \xA0 so that "b" is not read as another hex digit of the escape;
    // 0xC2 0xA0 is the UTF-8 form of &#160;.
    EXPECT_EQ(readFile(out_), QByteArray("a\xC2\xA0" "b\r\n"));
}

TEST_F(XslTransformTest, DocumentInsideTheStylesheetFolderCanBeRead)
{
    // document() with a relative name resolves against the stylesheet's folder, and this read must
    // succeed.
    const Outcome o = run(stylesheet(
        "<xsl:template match=\"/\"><xsl:value-of select=\"document('near.xml')/n\"/></xsl:template>"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(out_), QByteArray("near-value\r\n"));
}

using hostiles::HostileCase;
using hostiles::hostileCases;

TEST_F(XslTransformTest, HostileStylesheetsLeakNothingAndWriteNothing)
{
    // Taken before this test writes any stylesheet, so xsl_ is added to the expected list below
    // when SetUp did not create it.
    const QStringList before = allFiles();
    for (const HostileCase& c : hostileCases(outside_)) {
        SCOPED_TRACE(c.name);
        // Removed first so the result read afterwards belongs to this case alone.
        QFile::remove(out_);
        const Outcome o = run(c.xsl);
        const QByteArray out = readFile(out_);
        EXPECT_FALSE(out.contains(kSecret)) << out.constData();
        EXPECT_FALSE(o.lastErrorText.contains(QString::fromLatin1(kSecret)));
        // srcText quotes the source line, so a stylesheet that pulls the secret into its own text
        // must not show it there either.
        EXPECT_FALSE(o.stylesheetError.srcText.contains(QString::fromLatin1(kSecret)));
        QStringList after = allFiles();
        // A case may produce a result, so out_ is allowed; only any other new or missing file
        // fails the comparison.
        after.removeAll(out_);
        QStringList expected = before;
        if (!expected.contains(xsl_))
            expected << xsl_;
        expected.sort();
        EXPECT_EQ(after, expected);
    }
}

} // namespace

namespace {

// Records the stages and the comments it was handed; answers `answer`.
class RecordingObserver final : public TransformObserver {
public:
    explicit RecordingObserver(QString answer) : answer_(std::move(answer)) {}
    void stageStarting(Stage stage) override { stages.push_back(stage); }
    // Keeps the last list it was handed and counts the calls; the answer becomes the output path,
    // and the refusal test answers with an empty string.
    QString outputPath(const QStringList& comments) override
    {
        handed = comments;
        ++asked;
        return answer_;
    }
    std::vector<Stage> stages;
    QStringList handed;
    int asked = 0;

private:
    QString answer_;
};

} // namespace

TEST_F(XslTransformTest, TopLevelCommentsComeFromTheOneParseInOrderAndOnlyBesideTheRoot)
{
    // Two comments come before the root and one after it; the one inside the root is not top
    // level. Spaces inside a comment are kept, as " first " shows.
    ASSERT_TRUE(writeFile(xsl_, "<?xml version=\"1.0\"?>\n<!-- first -->\n<!--extension=csv-->\n"
                                "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
                                "<!-- extension=inside -->\n<xsl:output method=\"text\"/>\n"
                                "<xsl:template match=\"/\">ok</xsl:template>\n</xsl:stylesheet>\n<!-- after -->\n"));
    RecordingObserver observer(out_);
    // transform() with an observer rather than transformFile, so the observer chooses the output
    // path; here it answers out_.
    const Outcome o = LibxsltTransformer().transform(xml_, xsl_, observer);
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    const QStringList expected = {QStringLiteral(" first "), QStringLiteral("extension=csv"), QStringLiteral(" after ")};
    EXPECT_EQ(observer.handed, expected);
    EXPECT_EQ(o.stylesheetComments, expected);
    // The output path is asked for once per transformation.
    EXPECT_EQ(observer.asked, 1);
    // The Stylesheet stage starts before the output path is asked for, then the document is parsed
    // and transformed.
    EXPECT_EQ(observer.stages, (std::vector<Stage>{Stage::Stylesheet, Stage::Document, Stage::Transformation}));
    EXPECT_EQ(readFile(out_), QByteArray("ok\r\n"));
}

TEST_F(XslTransformTest, RefusedOutputStopsBeforeTheDocumentAndWritesNothing)
{
    // A document that would not parse either: it is never read.
    ASSERT_TRUE(writeFile(xml_, "<broken"));
    // An empty path is the observer's refusal.
    RecordingObserver observer{QString()};
    ASSERT_TRUE(writeFile(xsl_, stylesheet("<xsl:template match=\"/\">x</xsl:template>")));
    const QStringList before = allFiles();
    const Outcome refused = LibxsltTransformer().transform(xml_, xsl_, observer);
    // Refused rather than Document: the broken document was never parsed, and no file was added or
    // removed.
    EXPECT_EQ(refused.failedAt, Stage::Refused);
    EXPECT_EQ(observer.stages, std::vector<Stage>{Stage::Stylesheet});
    EXPECT_EQ(allFiles(), before);
}

// The engine's hooks are the process's: a transformation started while one
// runs, by the observer of the first or from another thread, is refused with
// the reason and writes nothing, and the first goes on with its own hooks (it
// still reads the file beside its stylesheet). One after the other they run.
TEST_F(XslTransformTest, ASecondCallWhileOneRunsIsRefusedAndTheFirstGoesOn)
{
    // The stylesheet reads near.xml, so the first call's result shows that its document loading
    // still works after the refused calls.
    ASSERT_TRUE(writeFile(xsl_, stylesheet(
        "<xsl:template match=\"/\"><xsl:value-of select=\"document('near.xml')/n\"/></xsl:template>")));
    const QString otherOut = repo_ + QStringLiteral("/other.txt");
    // Asked for the output path, transforms the same files twice more on its
    // own thread, and once on another.
    class Reentrant final : public TransformObserver {
    public:
        Reentrant(QString xml, QString xsl, QString out) : xml_(std::move(xml)), xsl_(std::move(xsl)), out_(std::move(out))
        {
        }
        QString outputPath(const QStringList&) override
        {
            // Both calls come on the same thread while the outer transformation waits in
            // outputPath.
            refused.push_back(LibxsltTransformer().transformFile(xml_, xsl_, out_));
            refused.push_back(LibxsltTransformer().transformFile(xml_, xsl_, out_));
            // The lambda pushes into refused from another thread; the join comes before anything
            // else touches the vector, so two threads never use it at once.
            std::thread other([this] { refused.push_back(LibxsltTransformer().transformFile(xml_, xsl_, out_)); });
            other.join();
            // The first call writes beside otherOut, so otherOut existing afterwards would mean
            // that a refused call wrote.
            return out_ + QStringLiteral(".first");
        }
        std::vector<Outcome> refused;

    private:
        QString xml_, xsl_, out_;
    };
    Reentrant observer(xml_, xsl_, otherOut);
    const Outcome first = LibxsltTransformer().transform(xml_, xsl_, observer);
    ASSERT_TRUE(first.ok()) << first.lastErrorText.toStdString();
    EXPECT_EQ(readFile(otherOut + QStringLiteral(".first")), QByteArray("near-value\r\n"));
    ASSERT_EQ(observer.refused.size(), 3u);
    for (const Outcome& refused : observer.refused) {
        EXPECT_EQ(refused.failedAt, Stage::Unavailable);
        EXPECT_EQ(refused.lastErrorText,
                  QStringLiteral("XSL transformation started while another runs: the engine takes one call at a time"));
    }
    EXPECT_FALSE(QFileInfo::exists(otherOut));

    // Once the first call has returned, the same call succeeds and writes otherOut.
    const Outcome after = LibxsltTransformer().transformFile(xml_, xsl_, otherOut);
    ASSERT_TRUE(after.ok()) << after.lastErrorText.toStdString();
    EXPECT_EQ(readFile(otherOut), QByteArray("near-value\r\n"));
}

// A link at the result's name is written through: the file it leads to
// takes the result, and the link stays.
TEST_F(XslTransformTest, ResultIsWrittenThroughASymlinkToTheFileItLeadsTo)
{
    const QString target = outside_ + QStringLiteral("/target.txt");
    ASSERT_TRUE(writeFile(target, "earlier"));
    // Makes out_ a link to a file in the outside folder.
    ASSERT_TRUE(QFile::link(target, out_));
    const Outcome o = run(stylesheet("<xsl:template match=\"/\">new</xsl:template>"));
    ASSERT_TRUE(o.ok()) << o.lastErrorText.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("new\r\n"));
    // The result went into the target, and out_ is still a link rather than a plain file that
    // replaced it.
    EXPECT_TRUE(QFileInfo(out_).isSymLink());
}
