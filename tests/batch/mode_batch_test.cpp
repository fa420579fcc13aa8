/*
 * Runs the batch mode end to end and checks what it leaves behind. Each test builds a small tree
 * under a temporary folder and runs batch::runBatch with a command line whose %1 markers become
 * that folder. It then checks the exit status, the messages passed to the report callback, the
 * exported XML, the transformed result and the HTML log written in the program folder. BatchTest
 * prepares the tree and an environment whose report callback collects messages into reports_, so
 * failures are read from there and not from a display. BatchBinaryTest starts the built program
 * instead, with no display variables and the program folder given through the environment, and
 * reads its exit code and standard error. The last test checks batchModeRequested on its own.
 */
#include "batch/mode_batch.h"

#include "fakes/fake_property_component.h"
#include "batch/ligne_commande.h"
#include "platform/volumes.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The log file must begin with these bytes; linesOf drops the matching character before it splits
// the text.
const QByteArray kBom = "\xEF\xBB\xBF";

// Asks the external xmllint to parse the file without printing it. The result is false if xmllint
// does not finish within 60 seconds, does not start, crashes or exits non-zero, so a missing
// xmllint counts as a rejection too.
bool xmllintAccepts(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Decodes UTF-8, drops one leading U+FEFF and splits on CRLF only, so a bare LF stays inside its
// line. The empty piece after a final CRLF is dropped: both "a\r\nb\r\n" and "a\r\nb" give {"a",
// "b"}.
QStringList linesOf(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class BatchTest : public ::testing::Test {
protected:
    // The tree has a name with a blank and a folder with an ampersand, so escaping is exercised in
    // the XML and in the log. names.xsl prints each file's name followed by ';', and broken.xsl is
    // not well-formed XML. The program folder is moved under root_ so the log can be read back,
    // and the properties point at the fake component.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        ASSERT_TRUE(writeFile(root_ + "/docs/a b.txt", "a"));
        ASSERT_TRUE(writeFile(root_ + "/docs/R&D/c.txt", "c"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/out"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/prog"));
        ASSERT_TRUE(writeFile(root_ + "/xsl/names.xsl",
                              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                              "<xsl:for-each select=\"//file\"><xsl:value-of select=\"name\"/>;</xsl:for-each>"
                              "</xsl:template></xsl:stylesheet>"));
        ASSERT_TRUE(writeFile(root_ + "/xsl/broken.xsl", "<xsl:stylesheet version=\"1.0\"\n<oops"));
        env_ = batch::programEnvironment(QString());
        env_.programFolder = root_ + "/prog";
        env_.properties = &ole_;
        env_.report = [this](const QString& title, const QString& message) { reports_ << title + '|' + message; };
    }

    // QString::arg replaces every %1 in the line, so each place the folder is named becomes root_.
    int run(const QString& line) { return batch::runBatch(line.arg(root_), env_); }
    QStringList log() const { return linesOf(readFile(root_ + "/prog/Vardolin Log.htm")); }
    // Hidden files are listed too, so a temporary file left in out by a run makes the emptiness
    // and single-name checks fail.
    QStringList outFiles() const { return QDir(root_ + "/out").entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
    QString root_;
    FakePropertyComponent ole_;
    batch::BatchEnvironment env_;
    QStringList reports_;
};

// A successful export gives a log of exactly 11 lines. These are the five head lines, the title,
// the command line, the start and end of XML generation, and the closing body and html tags.
TEST_F(BatchTest, ExportWritesAWellFormedDocumentAndACompleteLog)
{
    ASSERT_EQ(run("-d %1/docs -x %1/out/docs.xml"), 0) << reports_.join('\n').toStdString();
    EXPECT_TRUE(reports_.isEmpty());
    const QString xml = root_ + "/out/docs.xml";
    EXPECT_TRUE(xmllintAccepts(xml));
    const QStringList lines = linesOf(readFile(xml));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    EXPECT_EQ(lines[1], "<!-- Created with Vardolin version " VARDOLIN_VERSION " [Quendal] -->");
    EXPECT_TRUE(lines[2].startsWith("<involume name=\"")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains("\" dategeneration = \"")) << lines[2].toStdString();
    EXPECT_EQ(lines.last(), "</involume>");
    // The blank in "a b.txt" appears as %20 inside fullname, and the folder part is compared in
    // its encoded byte form.
    EXPECT_TRUE(readFile(xml).contains("<fullname>" + QFile::encodeName(root_) + "/docs/a%20b.txt</fullname>"));

    EXPECT_TRUE(readFile(root_ + "/prog/Vardolin Log.htm").startsWith(kBom));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 11) << l.join('\n').toStdString();
    EXPECT_EQ(l.mid(0, 5), (QStringList{"<html>", "<head>", "<title>Log for Vardolin</title>", "</head>", "<body>"}));
    EXPECT_TRUE(l[5].startsWith("<center><h2>Log for Vardolin ") && l[5].endsWith("</h2></center><br>"));
    EXPECT_EQ(l[6], "command line: " + QString("-d %1/docs -x %1/out/docs.xml").arg(root_) + "<br>");
    EXPECT_TRUE(l[7].startsWith("start XML generation at "));
    EXPECT_TRUE(l[8].startsWith("end XML generation at "));
    EXPECT_EQ(l.mid(9), (QStringList{"</body>", "</html>"}));
}

// Where the system lists no mount above the folder (a root that is no mount
// point: a chroot, some containers), the root holds it, and the export names
// the root's file system.
TEST_F(BatchTest, AFolderOnARootThatIsNoMountPointExportsItsFileSystem)
{
    // The expected name comes from the volumes module itself for the root's file-system type, so
    // the check holds on whatever file system the machine uses.
    const QString racine = volumes::shownFileSystemName(volumes::fileSystemTypeOf(QStringLiteral("/")));
    ASSERT_FALSE(racine.isEmpty());
    // A volume list with no entries leaves no mount above docs, so the export has to fall back to
    // the root.
    const volumes::SystemVolumes sansRacine([] { return QList<volumes::MountedVolume>{}; });
    env_.volumes = &sansRacine;
    ASSERT_EQ(run("-d %1/docs -x %1/out/docs.xml"), 0) << reports_.join('\n').toStdString();
    const QStringList lines = linesOf(readFile(root_ + "/out/docs.xml"));
    ASSERT_GE(lines.size(), 3);
    // The name attribute is empty and the file-system name is HTML-escaped.
    EXPECT_TRUE(lines[2].startsWith("<involume name=\"\" filesystem=\"" + racine.toHtmlEscaped() + "\" "))
        << lines[2].toStdString();
}

// Each case breaks one rule of the command line. The message is expected once in the report, under
// the program title and version, and as the last log line. Some cases show which input counts as
// wrong: "-D" in capitals is no -d, a relative -x or -h name is invalid, and so is the log file
// itself as XML output. A -h naming the XML output or the stylesheet is also refused.
TEST_F(BatchTest, EachFailingOptionExitsOneWithItsMessageAndWritesNoXml)
{
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"-x %1/out/a.xml", "Missing directory to analyze [option -d]"},
        {"-D %1/docs -x %1/out/a.xml", "Missing directory to analyze [option -d]"},
        {"-d \"%1/docs -x %1/out/a.xml", "Unknown directory to analyze:\r\n"},
        {"-d %1/none -x %1/out/a.xml", "Unknown directory to analyze:\r\n%1/none"},
        {"-d %1/docs", "XML output filename missing [option -x]"},
        {"-d %1/docs -x docs.xml", "Invalid XML output filename\r\ndocs.xml"},
        {"-d %1/docs -x %1/gone/a.xml", "Unknown directory to store XML output file\r\n%1/gone"},
        {"-d %1/docs -x %1/out/a?.xml", "Invalid XML output filename: \r\na?.xml"},
        {"-d %1/docs -x \"%1/prog/Vardolin Log.htm\"", "Invalid XML output filename\r\n%1/prog/Vardolin Log.htm"},
        {"-d %1/docs -x %1/out/a.xml -t %1/none.xsl", "Unknown XSL transformation:\r\n%1/none.xsl"},
        {"-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h a.txt", "Invalid transformed output filename\r\na.txt"},
        {"-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/gone/a.txt",
         "Unknown directory to store transformed output file\r\n%1/gone"},
        {"-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/out/a|b.txt",
         "Invalid transformed output filename: \r\na|b.txt"},
        {"-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/out/a.xml",
         "Invalid transformed output filename\r\n%1/out/a.xml"},
        {"-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/xsl/names.xsl",
         "Invalid transformed output filename\r\n%1/xsl/names.xsl"},
    };
    for (const Case& c : cases) {
        reports_.clear();
        // Some messages name the folder through %1, so each expected message is filled in the same
        // way as the command line.
        const QString message = QString::fromUtf8(c.message).arg(root_);
        EXPECT_EQ(run(QString::fromUtf8(c.line)), 1) << c.line;
        EXPECT_EQ(reports_, QStringList{"Vardolin - " VARDOLIN_VERSION "|" + message}) << c.line;
        // The log shows the message HTML-escaped with each CRLF as <br>, plus a final <br>. For
        // example, "Unknown directory to analyze:\r\nR/none" is logged as "Unknown directory to
        // analyze:<br>R/none<br>".
        QString logged = message.toHtmlEscaped();
        logged.replace("\r\n", "<br>");
        EXPECT_EQ(log().last(), logged + "<br>") << c.line;
        EXPECT_FALSE(log().contains("start XML generation at ", Qt::CaseSensitive));
        // A failed option leaves nothing in out, not even an empty or partial XML file.
        EXPECT_TRUE(outFiles().isEmpty()) << c.line << outFiles().join(',').toStdString();
    }
}

// With "." as the folder, the export still writes the folder's own name and its absolute path, so
// the relative name is resolved against the current folder at run time.
TEST_F(BatchTest, RelativeFolderGivesFullNames)
{
    ASSERT_TRUE(QDir::setCurrent(root_ + "/docs"));
    ASSERT_EQ(run("-d . -x %1/out/a.xml"), 0) << reports_.join('\n').toStdString();
    // The current folder belongs to the whole process, so it is set back before the checks.
    ASSERT_TRUE(QDir::setCurrent(root_));
    EXPECT_TRUE(readFile(root_ + "/out/a.xml")
                    .contains("<name>docs</name><fullname>" + QFile::encodeName(root_) + "/docs</fullname>"));
}

// What a killed save, export or report left at a temporary name is the
// program's own working file: the export names none, hidden files being
// exported all the same.
TEST_F(BatchTest, TheExportNamesNoFileAnInterruptedSaveLeft)
{
    // These names have the shape of the program's temporary files, one in the top folder and one
    // in a subfolder. They sit beside an ordinary hidden file that must still be exported.
    ASSERT_TRUE(writeFile(root_ + "/docs/.a b.txt.vardolin-swap-Qw12Er", "a and more"));
    ASSERT_TRUE(writeFile(root_ + "/docs/R&D/.c.txt.vardolin-tmp-Ab12Cd", "<half"));
    ASSERT_TRUE(writeFile(root_ + "/docs/.hidden.txt", "h"));
    ASSERT_EQ(run("-d %1/docs -x %1/out/docs.xml"), 0) << reports_.join('\n').toStdString();
    const QByteArray xml = readFile(root_ + "/out/docs.xml");
    EXPECT_TRUE(xml.contains("<name>.hidden.txt</name>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<name>c.txt</name>"));
    EXPECT_FALSE(xml.contains(".vardolin-swap-"));
    EXPECT_FALSE(xml.contains(".vardolin-tmp-"));
}

TEST_F(BatchTest, CommandLineAndMessagesAreEscapedInTheLog)
{
    // A name holding <, > and & fails the output filename check, so the run ends with status 1
    // after writing the command line to the log.
    EXPECT_EQ(run("-d %1/docs -x \"%1/out/<b>&.xml\""), 1);
    const QStringList l = log();
    // In the logged command line, quotes, angle brackets and the ampersand become entities. The
    // message that follows names only the file part of the path, escaped the same way.
    EXPECT_EQ(l[6], "command line: " + QString("-d %1/docs -x &quot;%1/out/&lt;b&gt;&amp;.xml&quot;").arg(root_) + "<br>");
    EXPECT_EQ(l.last(), "Invalid XML output filename: <br>&lt;b&gt;&amp;.xml<br>");
}

// The result lists "a b.txt" then "c.txt", each followed by ';', and ends with CRLF. The log gains
// two lines, 13 in all, with the start and end of the XSL transformation after the end of XML
// generation.
TEST_F(BatchTest, GoodStylesheetGivesTheTransformedResult)
{
    ASSERT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/out/names.txt"), 0)
        << reports_.join('\n').toStdString();
    EXPECT_EQ(readFile(root_ + "/out/names.txt"), QByteArray("a b.txt;c.txt;\r\n"));
    const QStringList l = log();
    ASSERT_EQ(l.size(), 13);
    EXPECT_TRUE(l[9].startsWith("start XSL transformation at "));
    EXPECT_TRUE(l[10].startsWith("end XSL transformation at "));
}

// A stylesheet that does not parse gives status 1 and one report titled "Error loading the
// Transform". Its message starts with the stylesheet's path and names a line. The XML made before
// it stays valid, no result file appears, and the log is left without its closing tags.
TEST_F(BatchTest, BrokenStylesheetFailsAndKeepsTheXml)
{
    EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/broken.xsl -h %1/out/r.txt"), 1);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].startsWith("Error loading the Transform|XSL file: " + root_ + "/xsl/broken.xsl\r\n"))
        << reports_[0].toStdString();
    EXPECT_TRUE(reports_[0].contains(" line: ")) << reports_[0].toStdString();
    EXPECT_TRUE(xmllintAccepts(root_ + "/out/a.xml"));
    EXPECT_FALSE(QFile::exists(root_ + "/out/r.txt"));
    EXPECT_TRUE(log().last().startsWith("XSL file: "));
    EXPECT_TRUE(log().last().endsWith("<br>"));
    EXPECT_FALSE(log().contains("</html>"));
}

// A failing stylesheet is reported with everything the engine said, each
// line once: not only its last line, and a parse error's reason not twice.
TEST_F(BatchTest, FailedTransformationGivesTheEngineWholeReportOnce)
{
    const char* const kHead = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    struct Cas {
        const char* name;
        QByteArray stylesheet;
        const char* title;
        QStringList expected; // lines the report holds, each once
    };
    // The first two stylesheets fail while running, through endless recursion and an undeclared
    // variable. The third is unclosed and fails while loading.
    const Cas cases[] = {
        {"deep recursion",
         QByteArray(kHead) + "<xsl:template match=\"/\"><xsl:call-template name=\"n\"/></xsl:template>"
                             "<xsl:template name=\"n\"><xsl:call-template name=\"n\"/></xsl:template></xsl:stylesheet>",
         "Error executing the XSL transformation",
         {"xsltApplySequenceConstructor: A potential infinite template recursion was detected."}},
        {"undeclared variable",
         QByteArray(kHead) + "<xsl:template match=\"/\"><xsl:value-of select=\"$nope\"/></xsl:template></xsl:stylesheet>",
         "Error executing the XSL transformation",
         {"Variable 'nope' has not been declared.", "XPath evaluation returned no result."}},
        {"parse error", QByteArray(kHead) + "<xsl:template match=\"/\">", "Error loading the Transform",
         {"XSL file: " + root_ + "/xsl/failing.xsl"}},
    };
    for (const Cas& c : cases) {
        SCOPED_TRACE(c.name);
        reports_.clear();
        ASSERT_TRUE(writeFile(root_ + "/xsl/failing.xsl", c.stylesheet));
        EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/failing.xsl -h %1/out/r.txt"), 1);
        ASSERT_EQ(reports_.size(), 1);
        // A report is collected as "title|message": the title is the text before the first bar,
        // and the message is split into its CRLF lines.
        const QString title = reports_[0].section(u'|', 0, 0);
        const QStringList lines = reports_[0].section(u'|', 1).split(QStringLiteral("\r\n"));
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        for (const QString& line : c.expected)
            EXPECT_EQ(lines.count(line), 1) << reports_[0].toStdString();
        // No line is the same as the one before, and no reason is repeated at
        // the head of its place.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            EXPECT_NE(lines[i], lines[i - 1]) << reports_[0].toStdString();
            // The text before " line: " is the line's reason, and no earlier line may be that
            // reason alone. For example, "X" followed by "X line: 3" fails.
            const qsizetype at = lines[i].indexOf(QStringLiteral(" line: "));
            if (at > 0) {
                EXPECT_FALSE(lines.mid(0, i).contains(lines[i].left(at))) << reports_[0].toStdString();
            }
        }
        // Whatever the failure, the log ends on a finished line.
        EXPECT_TRUE(log().last().endsWith("<br>"));
    }
}

// A result file that cannot be written is reported with its name and the
// system's reason.
TEST_F(BatchTest, UnwritableResultNamesTheFileAndTheReason)
{
    ASSERT_TRUE(QDir().mkpath(root_ + "/locked"));
    ASSERT_TRUE(QFile::setPermissions(root_ + "/locked", QFile::ReadOwner | QFile::ExeOwner));
    // When the locked folder still accepts writes, as for root, permissions cannot make the write
    // fail. A file-size limit does it instead.
    if (QFileInfo(root_ + "/locked").isWritable() || ::geteuid() == 0) {
        // Permissions do not hold for this user: a file-size limit fails the write instead.
        QFile::setPermissions(root_ + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // big.xsl recurses 700 times and writes 120 digits each time, which makes 84,000 bytes.
        // That is above the 40,960-byte limit set below, while the export of the small tree stays
        // under it.
        ASSERT_TRUE(writeFile(root_ + "/xsl/big.xsl",
                              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                              "<xsl:call-template name=\"r\"><xsl:with-param name=\"n\" select=\"700\"/></xsl:call-template>"
                              "</xsl:template><xsl:template name=\"r\"><xsl:param name=\"n\"/>"
                              "<xsl:if test=\"$n &gt; 0\">0123456789012345678901234567890123456789"
                              "0123456789012345678901234567890123456789"
                              "0123456789012345678901234567890123456789"
                              "<xsl:call-template name=\"r\"><xsl:with-param name=\"n\" select=\"$n - 1\"/>"
                              "</xsl:call-template></xsl:if></xsl:template></xsl:stylesheet>"));
        // An export with no limit set must succeed before the limit is applied.
        ASSERT_EQ(run("-d %1/docs -x %1/out/a.xml"), 0);
        reports_.clear();
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of the signal
        // ending the test process.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 40 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // The export itself fits; the result of 84 kB does not.
        const int status = run("-d %1/docs -x %1/out/a.xml -t %1/xsl/big.xsl -h %1/locked/r.txt");
        // The limit and the signal handler are restored before any assertion can return early.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(status, 1);
        ASSERT_EQ(reports_.size(), 1);
        EXPECT_TRUE(reports_[0].contains(root_ + "/locked/r.txt")) << reports_[0].toStdString();
        // The report must carry the system's own text for EFBIG.
        EXPECT_TRUE(reports_[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << reports_[0].toStdString();
        EXPECT_FALSE(reports_[0].contains("Unknown error")) << reports_[0].toStdString();
        // The failed write leaves no partial result at the name.
        EXPECT_FALSE(QFile::exists(root_ + "/locked/r.txt"));
        return;
    }
    // Here the read-only folder refuses the result. Its permissions are restored at once so that
    // the temporary folder can be removed.
    EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/locked/r.txt"), 1);
    QFile::setPermissions(root_ + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].contains(root_ + "/locked/r.txt")) << reports_[0].toStdString();
    EXPECT_FALSE(reports_[0].contains("Unknown error")) << reports_[0].toStdString();
}

TEST_F(BatchTest, StylesheetWithoutOutputTransformsNothing)
{
    // With -t but no -h, no transformation runs and the run still succeeds. The stylesheet's
    // existence is checked all the same, as a missing -t file fails even without -h.
    ASSERT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl"), 0);
    EXPECT_EQ(outFiles(), QStringList{"a.xml"});
    EXPECT_TRUE(log().filter("XSL transformation").isEmpty());
}

TEST_F(BatchTest, UnwritableXmlOrLogIsAFailure)
{
    // /proc refuses new files, so it serves as a place that cannot be written: first for the XML
    // output, then as the program folder that holds the log.
    EXPECT_EQ(run("-d %1/docs -x /proc/vardolin-export.xml"), 1);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].contains("Unable to write XML output file\r\n/proc/vardolin-export.xml"))
        << reports_[0].toStdString();
    // A failed XML write leaves the log unclosed.
    EXPECT_FALSE(log().contains("</html>"));

    reports_.clear();
    env_.programFolder = QStringLiteral("/proc");
    EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml"), 1);
    ASSERT_EQ(reports_.size(), 1);
    EXPECT_TRUE(reports_[0].contains("Unable to write the log file")) << reports_[0].toStdString();
}

// A settings folder that can be neither found nor made (a home folder that
// is a file, or on a read-only system) is said as such, with the system's
// reason, before anything is written.
TEST_F(BatchTest, ASettingsFolderThatCannotBeMadeIsSaidWithTheReason)
{
    // A plain file named home stands where a folder of the program path should be, so that path
    // can be neither found nor made. The report ends with the system's reason, and the file is
    // left as it was.
    ASSERT_TRUE(writeFile(root_ + "/home", "a file"));
    env_.programFolder = root_ + "/home/.config/vardolin";
    EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml"), 1);
    EXPECT_EQ(reports_, QStringList{env_.TitreProgramme + " - " + env_.VersionProgramme
                                    + "|No settings folder could be found or made:\r\n" + env_.programFolder
                                    + "\r\nNot a directory"});
    EXPECT_TRUE(outFiles().isEmpty());
    EXPECT_EQ(readFile(root_ + "/home"), "a file");
}

// The export writes through a symbolic link at its name, as the export
// dialog does: the file the link leads to takes the document, the link stays.
TEST_F(BatchTest, ExportWritesThroughALinkAtItsName)
{
    // target.xml lies in prog, and out/docs.xml is a link to it. After the run, the link is still
    // there and target.xml holds the export.
    ASSERT_TRUE(writeFile(root_ + "/prog/target.xml", "earlier"));
    ASSERT_TRUE(QFile::link(root_ + "/prog/target.xml", root_ + "/out/docs.xml"));
    ASSERT_EQ(run("-d %1/docs -x %1/out/docs.xml"), 0) << reports_.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo(root_ + "/out/docs.xml").isSymLink());
    EXPECT_TRUE(xmllintAccepts(root_ + "/prog/target.xml"));
    // Only the link is in out, so no temporary file stayed beside it.
    EXPECT_EQ(outFiles(), QStringList{"docs.xml"}) << "no temporary file left";
    EXPECT_EQ(QDir(root_ + "/prog").entryList(QDir::Files | QDir::Hidden).filter("target.xml"),
              QStringList{"target.xml"});
}

// The transformed result is written as every other file: a failed run,
// whether the stylesheet is no XML or the name is a loop of links, says so
// and keeps what stood at the name; a good run replaces it whole.
TEST_F(BatchTest, FailedTransformationKeepsTheEarlierResult)
{
    struct Cas {
        const char* nom;
        const char* feuille;
        // The two links point at each other, so opening either one fails with ELOOP.
        bool boucle; // r.txt and r2.txt lead to each other
        QString raison;
    };
    const Cas cas[] = {
        {"stylesheet not XML", "broken.xsl", false, QStringLiteral("Error loading the Transform")},
        {"loop of links", "names.xsl", true, QString::fromLocal8Bit(std::strerror(ELOOP))},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        reports_.clear();
        const QString r = root_ + "/out/r.txt";
        if (c.boucle) {
            // The link targets are relative, so each link is resolved inside out.
            ASSERT_EQ(::symlink("r2.txt", QFile::encodeName(r).constData()), 0);
            ASSERT_EQ(::symlink("r.txt", QFile::encodeName(root_ + "/out/r2.txt").constData()), 0);
        } else {
            ASSERT_TRUE(writeFile(r, "earlier result"));
        }
        EXPECT_EQ(run(QStringLiteral("-d %1/docs -x %1/out/a.xml -t %1/xsl/") + QLatin1String(c.feuille) +
                      QStringLiteral(" -h %1/out/r.txt")),
                  1);
        ASSERT_EQ(reports_.size(), 1);
        EXPECT_TRUE(reports_[0].contains(c.raison)) << reports_[0].toStdString();
        EXPECT_TRUE(xmllintAccepts(root_ + "/out/a.xml")) << "the export itself succeeded";
        if (c.boucle) {
            EXPECT_TRUE(reports_[0].contains(r)) << reports_[0].toStdString();
            EXPECT_TRUE(QFileInfo(r).isSymLink());
            EXPECT_TRUE(QFileInfo(root_ + "/out/r2.txt").isSymLink());
            // QDir::System also lists broken links. A temporary file left behind would show as a
            // third name containing "r".
            EXPECT_EQ(QDir(root_ + "/out").entryList(QDir::Files | QDir::Hidden | QDir::System).filter("r"),
                      (QStringList{"r.txt", "r2.txt"}))
                << "no temporary file left";
            ASSERT_TRUE(QFile::remove(r));
            ASSERT_TRUE(QFile::remove(root_ + "/out/r2.txt"));
        } else {
            EXPECT_EQ(readFile(r), QByteArray("earlier result"));
            EXPECT_EQ(outFiles().filter("r"), QStringList{"r.txt"}) << "no temporary file left";
            ASSERT_TRUE(QFile::remove(r));
        }
        // Both failures leave the log without its closing tags.
        EXPECT_FALSE(log().contains("</html>"));
    }
    // A good run writes the result whole in its place.
    ASSERT_TRUE(writeFile(root_ + "/out/r.txt", "earlier result"));
    EXPECT_EQ(run("-d %1/docs -x %1/out/a.xml -t %1/xsl/names.xsl -h %1/out/r.txt"), 0);
    EXPECT_EQ(readFile(root_ + "/out/r.txt"), QByteArray("a b.txt;c.txt;\r\n"));
}

// Times in the log are in the locale's short time format.
TEST_F(BatchTest, LogTimesFollowTheLocaleShortFormat)
{
    // The default locale belongs to the whole process, so it is saved and restored. env_.now fixes
    // the clock at 15:04:05, so every time the run writes is the same.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    env_.now = [] { return QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5)); };
    const int status = run("-d %1/docs -x %1/out/t.xml -t %1/xsl/names.xsl -h %1/out/t.txt");
    // In US English this time is afternoon and the short format drops the seconds. The two checks
    // below confirm both points before the log is searched for the text.
    const QString attendu = QLocale().toString(QTime(15, 4, 5), QLocale::ShortFormat);
    QLocale::setDefault(avant);
    ASSERT_EQ(status, 0);
    // The short format has no seconds.
    EXPECT_FALSE(attendu.contains(QStringLiteral(":05")));
    EXPECT_TRUE(attendu.contains(QStringLiteral("PM"))) << attendu.toStdString();
    const QStringList l = log();
    for (const char* debut : {"start XML generation at ", "end XML generation at ", "start XSL transformation at ",
                              "end XSL transformation at "})
        EXPECT_TRUE(l.contains(QLatin1StringView(debut) + attendu + QStringLiteral("<br>"))) << debut << "\n"
                                                                                            << l.join('\n').toStdString();
}

// A file that gives fewer bytes than its size says is told as every reader
// tells it, "Error reading file ..." and its name, on standard error and in
// the log, and the export goes on.
TEST_F(BatchTest, AShortReadIsToldWithTheFilesName)
{
    // The file made by linkShortFile gives a short read. The run still ends with status 0, reports
    // the file once with its full path as the message, and lists it in the export.
    ASSERT_TRUE(testsupport::linkShortFile(QFile::encodeName(root_ + "/docs/cut.html")));
    ASSERT_EQ(run("-d %1/docs -x %1/out/docs.xml"), 0) << reports_.join('\n').toStdString();
    const QString path = root_ + "/docs/cut.html";
    EXPECT_EQ(reports_, QStringList{"Error reading file ...|" + path});
    // In the log, the title and the escaped path each end with <br>, on one line.
    EXPECT_TRUE(log().contains("Error reading file ...<br>" + path.toHtmlEscaped() + "<br>")) << log().join('\n').toStdString();
    EXPECT_TRUE(xmllintAccepts(root_ + "/out/docs.xml"));
    EXPECT_TRUE(readFile(root_ + "/out/docs.xml").contains("<name>cut.html</name>"));
}

// The built program, without a display.
class BatchBinaryTest : public BatchTest {
protected:
    // The display variables are removed so the program cannot reach a window system. The program
    // folder is set to root_/prog so log() reads its log. A run longer than two minutes is killed
    // and gives -1, as does a crash. Otherwise standard error goes into errors and the exit code
    // is returned.
    int runBinary(const QStringList& args, QByteArray* errors)
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("DISPLAY");
        e.remove("WAYLAND_DISPLAY");
        e.remove("QT_QPA_PLATFORM");
        e.insert("VARDOLIN_HOME", root_ + "/prog");
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(VARDOLIN_BINARY), args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        *errors = p.readAllStandardError();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(BatchBinaryTest, RunsWithoutDisplayAndExitsWithItsStatus)
{
    QByteArray errors;
    // The output name with a blank is passed as one argument.
    EXPECT_EQ(runBinary({"-d", root_ + "/docs", "-x", root_ + "/out/with blank.xml"}, &errors), 0)
        << errors.constData();
    EXPECT_TRUE(xmllintAccepts(root_ + "/out/with blank.xml"));
    // On success the log is closed with </html> as its last line.
    EXPECT_EQ(log().last(), "</html>");

    // A missing folder gives status 1, its message on standard error and no XML file.
    EXPECT_EQ(runBinary({"-d", root_ + "/nowhere", "-x", root_ + "/out/b.xml"}, &errors), 1);
    EXPECT_TRUE(errors.contains("Unknown directory to analyze:")) << errors.constData();
    EXPECT_FALSE(QFile::exists(root_ + "/out/b.xml"));
}

// The batch mode reads IPTC texts with the configuration the start-up chose:
// a configuration name whose case differs from its file's still gives the
// file's Macintosh-accents switch.
TEST_F(BatchBinaryTest, MacintoshAccentsComeFromTheConfigurationTheStartUpChose)
{
    // The choice file names "vardolin" in lower case, while the settings file starts with a
    // capital and turns the Macintosh-accents switch on.
    ASSERT_TRUE(writeFile(root_ + "/prog/ChoixConfiguration.ini", "[Configuration]\r\nNom=vardolin\r\n"));
    ASSERT_TRUE(writeFile(root_ + "/prog/Vardolin.ini", "[XML]\r\nIPTCMacXML=1\r\n"));
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath("readers/iptc/mac-accents.jpg"), root_ + "/docs/photo.jpg"));
    QByteArray errors;
    ASSERT_EQ(runBinary({"-d", root_ + "/docs", "-x", root_ + "/out/e.xml", "-o", "I"}, &errors), 0)
        << errors.constData();
    const QString xml = QString::fromUtf8(readFile(root_ + "/out/e.xml"));
    // Macintosh Roman 8E E9 74 8E.
    EXPECT_TRUE(xml.contains(QString::fromUtf8("\xC3\xA9\xC3\x88t\xC3\xA9"))) << xml.toStdString();
}

// A program folder whose name is not UTF-8 is that very folder: beside it
// stands the folder its shown name gives ("h" U+FFFD "me"), with settings of
// its own, and the run reads the first one's settings and writes its log
// there, never into the other.
TEST_F(BatchBinaryTest, AProgramFolderNotUtf8IsThatFolderNotItsShownTwin)
{
    // The last component of latin is not valid UTF-8, and jumeau is the name latin shows once
    // decoded. The two folders name different configurations with opposite switches.
    const QByteArray racine = QFile::encodeName(root_);
    const QByteArray latin = racine + "/h\xe9me";
    const QByteArray jumeau = racine + "/h\xef\xbf\xbdme";
    // A name that is not UTF-8 is beyond the temporary folder's own clean-up.
    struct Nettoyage {
        QByteArray chemin;
        ~Nettoyage() { testsupport::removeBytePath(chemin); }
    } nettoyage{latin};
    ASSERT_TRUE(testsupport::writeBytePath(latin + "/ChoixConfiguration.ini", "[Configuration]\r\nNom=Latin\r\n"));
    ASSERT_TRUE(testsupport::writeBytePath(latin + "/Latin.ini", "[XML]\r\nIPTCMacXML=1\r\n"));
    ASSERT_TRUE(testsupport::writeBytePath(jumeau + "/ChoixConfiguration.ini", "[Configuration]\r\nNom=Twin\r\n"));
    ASSERT_TRUE(testsupport::writeBytePath(jumeau + "/Twin.ini", "[XML]\r\nIPTCMacXML=0\r\n"));
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath("readers/iptc/mac-accents.jpg"), root_ + "/docs/photo.jpg"));

    // The variable is set in this process only long enough to be captured into the child's
    // environment, and then put back.
    const QByteArray avant = qgetenv("VARDOLIN_HOME");
    qputenv("VARDOLIN_HOME", latin);
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    qputenv("VARDOLIN_HOME", avant);
    e.remove("DISPLAY");
    e.remove("WAYLAND_DISPLAY");
    e.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(e);
    p.start(QStringLiteral(VARDOLIN_BINARY), {"-d", root_ + "/docs", "-x", root_ + "/out/e.xml", "-o", "I"});
    // Only the child's own exit is awaited here. The environment keeps no display, so the program
    // must run in batch mode.
    ASSERT_TRUE(p.waitForFinished(120000)) << "the batch run does not end";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    // Read from the first: its Macintosh-accents switch is on.
    const QString xml = QString::fromUtf8(readFile(root_ + "/out/e.xml"));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("\xC3\xA9\xC3\x88t\xC3\xA9"))) << xml.toStdString();
    // Written into the first only; the twin keeps its two files, untouched.
    EXPECT_TRUE(testsupport::readBytePath(latin + "/Vardolin Log.htm"));
    EXPECT_FALSE(testsupport::readBytePath(jumeau + "/Vardolin Log.htm"));
    EXPECT_EQ(testsupport::readBytePath(jumeau + "/ChoixConfiguration.ini"),
              QByteArray("[Configuration]\r\nNom=Twin\r\n"));
    EXPECT_EQ(testsupport::readBytePath(jumeau + "/Twin.ini"), QByteArray("[XML]\r\nIPTCMacXML=0\r\n"));
    // The twin holds only its two settings files and no log.
    QDir twin(QFile::decodeName(jumeau));
    EXPECT_EQ(twin.entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A web page that declares charsets no decoder here reads is warned about on
// standard error once, by its name, whatever the labels.
TEST_F(BatchBinaryTest, AWebPagesCharsetWarningNamesThePageOnce)
{
    // labels.html declares one unknown charset twice and iso-2022-kr once, while plain.html
    // declares utf-8. Only one warning line is expected, and it names labels.html.
    ASSERT_TRUE(writeFile(root_ + "/docs/labels.html",
                          "<html><head><meta charset=\"x-bogus\"><meta charset=\"iso-2022-kr\"><meta charset=\"x-bogus\">"
                          "<title>T</title></head><body></body></html>"));
    ASSERT_TRUE(writeFile(root_ + "/docs/plain.html", "<html><head><meta charset=\"utf-8\"><title>P</title></head></html>"));
    QByteArray errors;
    ASSERT_EQ(runBinary({"-d", root_ + "/docs", "-x", root_ + "/out/w.xml"}, &errors), 0) << errors.constData();
    QStringList warnings;
    // Standard error is split into lines, and only the charset warnings are kept.
    for (const QString& line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("declares the charset")))
            warnings << line;
    }
    ASSERT_EQ(warnings.size(), 1) << errors.constData();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("The web page ") + root_ + QStringLiteral("/docs/labels.html declares "
                                                                                              "the charsets \"x-bogus\"")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("\"iso-2022-kr\" (replacement)"))) << warnings[0].toStdString();
    // The page is still exported with its title despite the warning.
    EXPECT_TRUE(readFile(root_ + "/out/w.xml").contains("<title>T</title>"));
}

} // namespace


// Any argument that holds more than blanks asks for the batch mode (a tab is
// no blank); the program and the window's start-up decide alike.
TEST(BatchModeRequested, ArgumentsHoldingMoreThanBlanks)
{
    struct Cas {
        QStringList arguments;
        bool batch;
    };
    // No arguments, an empty argument and arguments made only of spaces do not ask for batch mode.
    // A tab, an option, or " x " beside an empty argument does.
    const Cas cas[] = {
        {{}, false},
        {{QString()}, false},
        {{QStringLiteral(" "), QStringLiteral("  ")}, false},
        {{QStringLiteral("\t")}, true},
        {{QStringLiteral("-d")}, true},
        {{QString(), QStringLiteral(" x ")}, true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(batchModeRequested(c.arguments), c.batch) << c.arguments.join(u'|').toStdString();
}
