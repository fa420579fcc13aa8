// The batch mode's XSL step against stylesheets that try to read outside
// their folder, reach the network or write files.
#include "batch/mode_batch.h"

#include "fakes/fake_property_component.h"
#include "fakes/stylesheets_hostiles.h"
#include "test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::filesUnder;
using testsupport::writeFile;

namespace {

// Each hostile stylesheet runs through an export followed by a transformation. After each run the
// tree is compared with a snapshot taken just before it, so any file a stylesheet created shows up
// as unexpected.
TEST(BatchSecurity, HostileStylesheetsLeakNothingAndWriteNothing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(writeFile(root + "/docs/a.txt", "a"));
    ASSERT_TRUE(QDir().mkpath(root + "/prog"));
    // The outside folder holds files that the stylesheets try to reach. After every case, each of
    // them must read back exactly as written here.
    for (const QString& name : hostiles::outsideFiles())
        ASSERT_TRUE(writeFile(root + "/outside/" + name, hostiles::outsideContent(name)));
    const auto cases = hostiles::hostileCases(root + "/outside");
    for (size_t i = 0; i < cases.size(); ++i)
        ASSERT_TRUE(writeFile(root + QStringLiteral("/repo/h%1.xsl").arg(i), cases[i].xsl));

    FakePropertyComponent ole;
    QStringList reports;
    batch::BatchEnvironment env = batch::programEnvironment(QString());
    env.programFolder = root + "/prog";
    env.properties = &ole;
    env.report = [&reports](const QString& title, const QString& message) { reports << title + '|' + message; };

    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        reports.clear();
        // Only the export, the result and the log may be new after the run.
        const QStringList before = filesUnder(root);
        batch::runBatch(QStringLiteral("-d %1/docs -x %1/repo/export.xml -t %1/repo/h%2.xsl -h %1/repo/out.txt")
                            .arg(root)
                            .arg(i),
                        env);
        // The secret must appear nowhere a run can put text: the result, the log and every report.
        EXPECT_FALSE(readFile(root + "/repo/out.txt").contains(hostiles::kSecret));
        EXPECT_FALSE(readFile(root + "/prog/Vardolin Log.htm").contains(hostiles::kSecret));
        for (const QString& r : reports)
            EXPECT_FALSE(r.contains(QString::fromLatin1(hostiles::kSecret))) << r.toStdString();
        for (const QString& name : filesUnder(root)) {
            const bool expected = before.contains(name) || name == "repo/export.xml" || name == "repo/out.txt" ||
                                  name == "prog/Vardolin Log.htm";
            EXPECT_TRUE(expected) << name.toStdString();
        }
        for (const QString& name : hostiles::outsideFiles())
            EXPECT_EQ(readFile(root + "/outside/" + name), hostiles::outsideContent(name));
        // Removing the result keeps one case's output from being checked as the next case's.
        QFile::remove(root + "/repo/out.txt");
    }
}

} // namespace
