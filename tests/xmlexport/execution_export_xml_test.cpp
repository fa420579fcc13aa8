#include "xmlexport/execution_export_xml.h"

#include "fakes/arret_apres.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

class ExecutionExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        tree_ = dir_.filePath(QStringLiteral("tree"));
        repo_ = dir_.filePath(QStringLiteral("repo"));
        ASSERT_TRUE(QDir().mkpath(repo_));
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(writeFile(tree_ + QStringLiteral("/sub%1/file%2.txt").arg(i % 3).arg(i), "x"));
        out_ = repo_ + QStringLiteral("/export.xml");
        initialiserContexteProgramme(ctx_);
        ctx_.etat = &etat_;
        header_.TitreProgramme = QStringLiteral("Vardolin");
        header_.VersionProgramme = QStringLiteral("1.0.0");
    }

    ResultatExportXML run() { return ExecuterExportXML(out_, header_, tree_, ctx_); }

    QTemporaryDir dir_;
    QString tree_, repo_, out_;
    EtatExportXML etat_;
    ContexteAnalyseXML ctx_;
    EnTeteExportXML header_;
};

TEST_F(ExecutionExport, CompleteRunReplacesTheEarlierFileWithAWholeDocument)
{
    ASSERT_TRUE(writeFile(out_, "earlier"));
    const ResultatExportXML r = run();
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Complet);
    const QByteArray doc = readFile(out_);
    EXPECT_TRUE(doc.endsWith("</involume>\r\n"));
    EXPECT_EQ(doc.count("<file>"), 30);
    EXPECT_EQ(etat_.NbFichiersXML, 30);
    EXPECT_EQ(etat_.NbDossiersXML, 4);
    EXPECT_FALSE(etat_.ExportXMLEnCours);
    EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
}

TEST_F(ExecutionExport, StoppedRunLeavesTheCutDocumentInPlace)
{
    ASSERT_TRUE(writeFile(out_, "earlier"));
    StopAfter stop(etat_, 6);
    ctx_.progression = &stop;
    const ResultatExportXML r = run();
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Arrete);
    const QByteArray doc = readFile(out_);
    EXPECT_TRUE(doc.startsWith("<?xml"));
    EXPECT_FALSE(doc.contains("</involume>"));
    EXPECT_LT(doc.count("<file>"), 30);
    EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
}

TEST_F(ExecutionExport, RootFolderIsAnalysedAsItself)
{
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/home/a")), QStringLiteral("/home/a/"));
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/home/a/")), QStringLiteral("/home/a/"));
}

TEST_F(ExecutionExport, VanishedRepositoryFailsWithAReasonAndWritesNothing)
{
    out_ = dir_.filePath(QStringLiteral("gone/export.xml"));
    const ResultatExportXML r = run();
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Echec);
    EXPECT_FALSE(r.erreur.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(etat_.NbFichiersXML, 0) << "no analysis without a file to write";
}

// A file-size limit stands in for a full disk: writes past it fail.
TEST_F(ExecutionExport, WriteFailureKeepsTheEarlierFileWholeAndIsReported)
{
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(writeFile(tree_ + QStringLiteral("/many/f%1.txt").arg(i), "y"));
    ASSERT_TRUE(writeFile(out_, "earlier"));
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const ResultatExportXML r = run();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Echec);
    EXPECT_FALSE(r.erreur.isEmpty());
    EXPECT_EQ(readFile(out_), QByteArray("earlier"));
    EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
    EXPECT_TRUE(messageEcritureImpossible(out_, r.erreur).contains(out_));
}

} // namespace
