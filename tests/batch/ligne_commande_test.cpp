/*
 * Tests the batch command line's helpers by their results: rebuildCommandLine joins arguments into
 * one line, optionValue pulls one option's value out of such a line, forbiddenNameCharacter
 * screens a file name, and checkOptions validates a whole line against real folders. The fixture
 * builds a temporary tree whose %1 path fills each line template. The last test feeds
 * rebuildCommandLine's output to checkOptions, so both must agree on quoting.
 */
#include "batch/ligne_commande.h"

#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace batch;

namespace {

// An argument is quoted only when it holds a blank or is empty; when the option letter is glued to
// its value, as in "-d/My Docs", the quotes open after the two-character option.
TEST(RebuildCommandLine, QuotesOnlyArgumentsThatHoldBlanks)
{
    struct Case {
        QStringList args;
        QString line;
    } cases[] = {
        {{"-d", "/docs", "-x", "/out/a.xml"}, "-d /docs -x /out/a.xml"},
        {{"-d", "/My Docs", "-x", "/out/a b.xml"}, "-d \"/My Docs\" -x \"/out/a b.xml\""},
        {{"-d/My Docs", "-x/o/a.xml"}, "-d\"/My Docs\" -x/o/a.xml"},
        {{"-d", ""}, "-d \"\""},
        {{"-o", "pi"}, "-o pi"},
        {{"-d", "-o -", "-x", "/o/a.xml"}, "-d \"-o -\" -x /o/a.xml"}, // a value that looks like an option
    };
    for (const Case& c : cases)
        EXPECT_EQ(rebuildCommandLine(c.args), c.line) << c.line.toStdString();
}

// The option is passed with a leading blank yet still matches at the very start of the line. An
// open quote yields an empty value, an absent option std::nullopt. Quoted text is not skipped: in
// the seventh case " -d" is first found inside the quoted -x value, so the value runs to the next
// blank and keeps the closing quote.
TEST(OptionValue, FollowsTheFirstOccurrenceAndTheQuotingRules)
{
    struct Case {
        const char* line;
        const char* option;
        std::optional<QString> value;
    } cases[] = {
        {"-d /docs -x /o/a.xml", " -d", QStringLiteral("/docs")},
        {"-d /docs -x /o/a.xml", " -x", QStringLiteral("/o/a.xml")},
        {"-d \"/My Docs\" -x /o/a.xml", " -d", QStringLiteral("/My Docs")},
        {"-d \"/My Docs -x /o/a.xml", " -d", QString()},            // never closed: empty
        {"-D /docs -x /o/a.xml", " -d", std::nullopt},              // case-sensitive
        {"-d/docs -x /o/a.xml", " -d", QStringLiteral("/docs")},    // value glued to the letter
        {"-x \"/o/x -d y/a.xml\" -d /docs", " -d", QStringLiteral("y/a.xml\"")}, // first occurrence wins
        {"-o \"pi -d /docs", " -o", QString()},
        {"-d    /docs   ", " -d", QStringLiteral("/docs")},
        {"-x /o/a.xml", " -d", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(optionValue(QString::fromUtf8(c.line), QString::fromUtf8(c.option)), c.value) << c.line;
}

TEST(ForbiddenNameCharacter, FindsTheFirstInTheFixedOrder)
{
    EXPECT_EQ(forbiddenNameCharacter(QStringLiteral("a?.xml")), QChar(u'?'));
    // The order checked is the function's own, not the name's: '*' is reported though '|' comes
    // first.
    EXPECT_EQ(forbiddenNameCharacter(QStringLiteral("a|b*c")), QChar(u'*'));
    // Non-ASCII characters, ampersands, blanks and apostrophes all pass.
    EXPECT_EQ(forbiddenNameCharacter(QStringLiteral("\xE2\x82\xAC & 'x'.xml")), std::nullopt);
}

class CheckOptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        root_ = dir_.path();
        ASSERT_TRUE(QDir().mkpath(root_ + "/docs"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/My Docs"));
        ASSERT_TRUE(QDir().mkpath(root_ + "/out"));
        ASSERT_TRUE(testsupport::writeFile(root_ + "/style.xsl", "<x/>"));
        ASSERT_TRUE(testsupport::writeFile(root_ + "/plain.txt", "x"));
        // The log's name holds a blank, so lines naming it must quote it; neither output may be
        // this file.
        log_ = root_ + "/Vardolin Log.htm";
    }
    // QString::arg replaces every %1 in the template with the temporary root, so one line can name
    // it several times.
    CheckResult check(const QString& line) { return checkOptions(line.arg(root_), log_); }

    QTemporaryDir dir_;
    QString root_, log_;
};

// Each message puts "\r\n" before the offending value. A forbidden character names only the file
// name after ": ", a missing parent names its folder, and other refusals repeat the path as given,
// such as the ".." path that reaches the stylesheet. An open quote on -d names an empty folder.
TEST_F(CheckOptionsTest, EachFailingCaseGivesItsMessage)
{
    struct Case {
        const char* line; // %1 stands for the temporary folder
        const char* message;
    } cases[] = {
        {"-x %1/out/a.xml", "Missing directory to analyze [option -d]"},
        {"-D %1/docs -x %1/out/a.xml", "Missing directory to analyze [option -d]"},
        {"-d %1/nowhere -x %1/out/a.xml", "Unknown directory to analyze:\r\n%1/nowhere"},
        {"-d %1/plain.txt -x %1/out/a.xml", "Unknown directory to analyze:\r\n%1/plain.txt"},
        {"-d \"%1/My Docs -x %1/out/a.xml", "Unknown directory to analyze:\r\n"},
        {"-d %1/docs", "XML output filename missing [option -x]"},
        {"-d %1/docs -x docs.xml", "Invalid XML output filename\r\ndocs.xml"},
        {"-d %1/docs -x %1/none/a.xml", "Unknown directory to store XML output file\r\n%1/none"},
        {"-d %1/docs -x %1/out/a?.xml", "Invalid XML output filename: \r\na?.xml"},
        {"-d %1/docs -x %1/out/", "Invalid XML output filename: \r\n"},
        {"-d %1/docs -x \"%1/Vardolin Log.htm\"", "Invalid XML output filename\r\n%1/Vardolin Log.htm"},
        {"-d %1/docs -x %1/out/../style.xsl -t %1/style.xsl",
         "Invalid XML output filename\r\n%1/out/../style.xsl"},
        {"-d %1/docs -x %1/out/a.xml -t %1/missing.xsl", "Unknown XSL transformation:\r\n%1/missing.xsl"},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h result.html",
         "Invalid transformed output filename\r\nresult.html"},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h %1/none/r.html",
         "Unknown directory to store transformed output file\r\n%1/none"},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h %1/out/r<.html",
         "Invalid transformed output filename: \r\nr<.html"},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h %1/style.xsl",
         "Invalid transformed output filename\r\n%1/style.xsl"},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h %1/out/a.xml",
         "Invalid transformed output filename\r\n%1/out/a.xml"},
        {"-d %1/docs -x %1/out/a.xml -h \"%1/Vardolin Log.htm\"",
         "Invalid transformed output filename\r\n%1/Vardolin Log.htm"},
    };
    // Every failing line must give no options at all, not only a message.
    for (const Case& c : cases) {
        const CheckResult r = check(QString::fromUtf8(c.line));
        EXPECT_FALSE(r.options.has_value()) << c.line;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message).arg(root_)) << c.line;
    }
}

// Without -o all five families are on, spelled "MOPIX"; -o letters come back upper-cased in their
// given order, and Z is kept in the string while setting no flag. An open quote on -o gives no
// family. The transform flag needs both -t and -h; either alone still succeeds without
// transforming.
TEST_F(CheckOptionsTest, FamiliesAndTransformationFollowTheOptions)
{
    struct Case {
        const char* line;
        const char* families;
        bool M, O, P, I, X, transform;
    } cases[] = {
        {"-d %1/docs -x %1/out/a.xml", "MOPIX", true, true, true, true, true, false},
        {"-d %1/docs -x %1/out/a.xml -o pi", "PI", false, false, true, true, false, false},
        {"-d %1/docs -x %1/out/a.xml -o \"pi", "", false, false, false, false, false, false},
        {"-d %1/docs -x %1/out/a.xml -o xZm", "XZM", true, false, false, false, true, false},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl", "MOPIX", true, true, true, true, true, false},
        {"-d %1/docs -x %1/out/a.xml -h %1/out/r.html", "MOPIX", true, true, true, true, true, false},
        {"-d %1/docs -x %1/out/a.xml -t %1/style.xsl -h %1/out/r.html", "MOPIX", true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        const CheckResult r = check(QString::fromUtf8(c.line));
        ASSERT_TRUE(r.options.has_value()) << c.line << " " << r.message.toStdString();
        const BatchOptions& o = *r.options;
        EXPECT_EQ(o.families, QString::fromUtf8(c.families)) << c.line;
        EXPECT_EQ(o.familles.OptXMLOffice, c.M) << c.line;
        EXPECT_EQ(o.familles.OptXMLOO, c.O) << c.line;
        EXPECT_EQ(o.familles.OptXMLPDF, c.P) << c.line;
        EXPECT_EQ(o.familles.OptXMLIPTC, c.I) << c.line;
        EXPECT_EQ(o.familles.OptXMLXMP, c.X) << c.line;
        EXPECT_EQ(o.transform, c.transform) << c.line;
        EXPECT_EQ(o.xmlPath, root_ + "/out/a.xml");
    }
}

// The quotes rebuildCommandLine puts around blanks must be read back by checkOptions as one value
// each for -d and -x.
TEST_F(CheckOptionsTest, QuotedFolderWithBlanksIsOneValue)
{
    const CheckResult r = check(rebuildCommandLine({"-d", root_ + "/My Docs", "-x", root_ + "/out/a b.xml"}));
    ASSERT_TRUE(r.options.has_value()) << r.message.toStdString();
    EXPECT_EQ(r.options->folder, root_ + "/My Docs");
    EXPECT_EQ(r.options->xmlPath, root_ + "/out/a b.xml");
}

} // namespace
