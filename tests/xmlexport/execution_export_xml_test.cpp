/*
 * Runs ExecuterExportXML end to end over a temporary tree of 30 small files and writes into a
 * separate repository folder. Each test checks how the run ended (Complet, Arrete or Echec), what
 * export.xml holds afterwards, and that no other file, hidden or not, is left beside it. The
 * fixture attaches its own EtatExportXML to the analysis context, so the counters are read from
 * etat_ after run(). Tests first change out_, the context's progression or thread count, the umask
 * or the process's file-size limit.
 */
#include "xmlexport/execution_export_xml.h"

#include "fakes/arret_apres.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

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
        // i % 3 spreads the files over sub0, sub1 and sub2, ten in each; with the tree's root that
        // makes the four folders counted later.
        for (int i = 0; i < 30; ++i)
            ASSERT_TRUE(writeFile(tree_ + QStringLiteral("/sub%1/file%2.txt").arg(i % 3).arg(i), "x"));
        out_ = repo_ + QStringLiteral("/export.xml");
        initialiserContexteProgramme(ctx_);
        // The state is attached after the context is initialised, so the counters the tests read
        // are this fixture's own.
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
    // Four folders: the tree's root plus sub0, sub1 and sub2.
    EXPECT_EQ(etat_.NbDossiersXML, 4);
    EXPECT_FALSE(etat_.ExportXMLEnCours);
    // Hidden files are listed too, so a temporary file left beside the output would fail this
    // check.
    EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
}

TEST_F(ExecutionExport, StoppedRunLeavesTheCutDocumentInPlace)
{
    ASSERT_TRUE(writeFile(out_, "earlier"));
    // StopAfter, given the state and 6, becomes the run's progression, so the run is stopped
    // partway through the 30 files.
    StopAfter stop(etat_, 6);
    ctx_.progression = &stop;
    const ResultatExportXML r = run();
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Arrete);
    const QByteArray doc = readFile(out_);
    EXPECT_TRUE(doc.startsWith("<?xml"));
    // The cut document starts with the XML declaration but has no closing tag, and it has replaced
    // "earlier" rather than being left in a temporary file.
    EXPECT_FALSE(doc.contains("</involume>"));
    EXPECT_LT(doc.count("<file>"), 30);
    EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
}

// The longest names a file may have are written: the temporary file beside
// them keeps within the same limit.
TEST_F(ExecutionExport, LongestLegalNamesAreWritten)
{
    const QString names[] = {
        QString(250, u'n') + QStringLiteral(".xml"),       // 254 bytes
        QString(251, u'n') + QStringLiteral(".xml"),       // 255 bytes
        QString(125, QChar(0xE9)) + QStringLiteral(".xml"), // 250 characters of two bytes each, 254 bytes
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Each name is written over an earlier file of the same name, so the run replaces an
        // existing file at each length.
        out_ = repo_ + u'/' + name;
        ASSERT_TRUE(writeFile(out_, "earlier"));
        const ResultatExportXML r = run();
        EXPECT_EQ(r.fin, ResultatExportXML::Fin::Complet) << r.erreur.toStdString();
        EXPECT_TRUE(readFile(out_).endsWith("</involume>\r\n"));
        EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Removing the output lets the next name's listing see only its own file.
        QFile::remove(out_);
    }
}

TEST_F(ExecutionExport, RootFolderIsAnalysedAsItself)
{
    // Only the root keeps a single slash; any other path gets exactly one trailing slash, never a
    // second.
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/home/a")), QStringLiteral("/home/a/"));
    EXPECT_EQ(dossierPourAnalyse(QStringLiteral("/home/a/")), QStringLiteral("/home/a/"));
}

TEST_F(ExecutionExport, VanishedRepositoryFailsWithAReasonAndWritesNothing)
{
    // The output's parent folder "gone" does not exist; the run must fail without creating it.
    out_ = dir_.filePath(QStringLiteral("gone/export.xml"));
    const ResultatExportXML r = run();
    EXPECT_EQ(r.fin, ResultatExportXML::Fin::Echec);
    EXPECT_FALSE(r.erreur.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(etat_.NbFichiersXML, 0) << "no analysis without a file to write";
}

// A file-size limit stands in for a full disk: writes past it fail. The run
// ends at the first failed write, whether one thread or several read the
// files, and the message names the file and the system's reason.
TEST_F(ExecutionExport, WriteFailureStopsTheRunKeepsTheEarlierFileWholeAndIsReported)
{
    // Another 400 files make the document far larger than the 16 KiB limit set below.
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(writeFile(tree_ + QStringLiteral("/many/f%1.txt").arg(i), "y"));
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        ctx_.threadsLecture = threads;
        ASSERT_TRUE(writeFile(out_, "earlier"));
        struct rlimit old {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process. The old limit and handler are restored right after run(), before any assertion
        // can leave the loop.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 16 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const ResultatExportXML r = run();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(r.fin, ResultatExportXML::Fin::Echec);
        // The reason is exactly the system's text for EFBIG.
        EXPECT_EQ(r.erreur, QString::fromLocal8Bit(std::strerror(EFBIG)));
        // The tree now holds 430 files, so fewer than 200 counted shows the analysis stopped soon
        // after the write failed.
        EXPECT_LT(etat_.NbFichiersXML, 200) << "the analysis went on after the failed write";
        EXPECT_EQ(readFile(out_), QByteArray("earlier"));
        EXPECT_EQ(QDir(repo_).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("export.xml")});
        const QString message = messageEcritureImpossible(out_, r.erreur);
        EXPECT_TRUE(message.contains(out_));
        EXPECT_TRUE(message.contains(r.erreur));
    }
}

} // namespace

// An export written over an earlier one keeps that file's permissions and
// extended attributes (it used to get the permissions of a new file and lose
// its attributes); a new export gets the permissions of any new file.
TEST_F(ExecutionExport, AnExportWrittenOverAnEarlierOneKeepsItsModeAndAttributes)
{
    ASSERT_TRUE(writeFile(out_, "earlier"));
    const QByteArray native = QFile::encodeName(out_);
    ASSERT_EQ(::chmod(native.constData(), 0604), 0);
    // Extended attributes may be unsupported where the temporary folder lives, so their checks run
    // only when setxattr succeeded.
    const bool attributes = ::setxattr(native.constData(), "user.note", "kept", 4, 0) == 0;
    ASSERT_EQ(run().fin, ResultatExportXML::Fin::Complet);
    struct stat st {};
    ASSERT_EQ(::stat(native.constData(), &st), 0);
    // 07777 keeps the permission bits together with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    if (attributes) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(native.constData(), "user.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
    EXPECT_TRUE(readFile(out_).endsWith("</involume>\r\n"));

    // A new file opened with mode 0666 under umask 027 gets 0640, which is what the last check
    // expects; the old umask is restored before any assertion.
    const mode_t mask = ::umask(027);
    out_ = repo_ + QStringLiteral("/new.xml");
    const ResultatExportXML r = run();
    ::umask(mask);
    ASSERT_EQ(r.fin, ResultatExportXML::Fin::Complet);
    ASSERT_EQ(::stat(QFile::encodeName(out_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
