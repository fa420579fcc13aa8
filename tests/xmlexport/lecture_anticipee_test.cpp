// The analysis with files read ahead by worker threads writes the document
// the calling thread alone writes, and stops as promptly.
#include "xmlexport/analyser_dossier_xml.h"

#include "fakes/arret_apres.h"
#include "fakes/fake_property_component.h"
#include "fakes/one_processor.h"
#include "platform/compound_property_component.h"
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "test_support.h"
#include "xmlexport/export_document.h"
#include "xmlexport/lecteurs_metadonnees.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

#include <sched.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

void copyFixture(const QString& relative, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(relative), to)) << to.toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The store of comments of every run: attributes, and its own folder for
// comments too large for an attribute.
namedstreams::AttributeStreams& streams()
{
    static QTemporaryDir fallback;
    static namedstreams::AttributeStreams store(fallback.path());
    return store;
}

// A tree of every family, several folders of files, one empty file, a FIFO
// and files with comments.
void makeTree(const QString& root)
{
    const QString office[] = {"calc-short.xls", "cp1200-with-links.doc", "cp1252-summary-only.doc",
                              "v4-sectors-no-user-section.xls", "writer-long-comment.doc", "bad-truncated.doc"};
    for (int i = 0; i < 30; ++i) {
        const QString folder = root + QStringLiteral("/part %1/").arg(i % 3);
        copyFixture("ole/" + office[i % 6], folder + QStringLiteral("doc %1 ").arg(i) + office[i % 6]);
        copyFixture("readers/iptc/keywords.jpg", folder + QStringLiteral("photo %1.jpg").arg(i));
        copyFixture("readers/html/utf8-meta-charset.html", folder + QStringLiteral("page %1.html").arg(i));
        copyFixture("readers/pdf/info-all-fields.pdf", folder + QStringLiteral("report %1.pdf").arg(i));
        copyFixture("readers/openoffice/meta-deflated.sxw", folder + QStringLiteral("text %1.sxw").arg(i));
        copyFixture("readers/xmp/photoshop.psd", folder + QStringLiteral("image %1.psd").arg(i));
        writeFile(folder + QStringLiteral("notes %1.txt").arg(i), QByteArray(100 + i, 'n'));
    }
    writeFile(root + "/part 0/empty.doc", {});
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/part 1/pipe.doc").constData(), 0600), 0);
    const QByteArray note = "user.xdg.comment";
    ::setxattr(QFile::encodeName(root + "/part 2/notes 2.txt").constData(), note.constData(), "a note", 6, 0);
    ::setxattr(QFile::encodeName(root + "/part 2").constData(), note.constData(), "a folder", 8, 0);
    // Too large for an attribute: kept in the store's own folder.
    ASSERT_EQ(streams().write(root + "/part 1/notes 1.txt", QStringLiteral("xdg.comment"),
                              "a long note " + QByteArray(70000, 'l')),
              namedstreams::WriteStatus::WrittenFallback);
}

struct Sortie {
    QByteArray document;
    EtatExportXML etat;
    QStringList shortReads;
};

// Exports `root` with every family on, with `threads` threads reading
// files, stopping after a number of yields when asked, with the program's
// readers unless others are given, with a property component of the
// program's for each thread unless one alone is given.
Sortie exportTree(const QString& root, int threads, int stopAfterYields = 0, LecteursMetadonnees* readers = nullptr,
                  PropertyComponent* properties = nullptr)
{
    Sortie run;
    QBuffer buffer(&run.document);
    buffer.open(QIODevice::WriteOnly);
    DocumentExportXML doc(buffer);
    CompoundPropertyComponent component;
    StopAfter stopper(run.etat, stopAfterYields);
    ContexteAnalyseXML ctx;
    initialiserContexteProgramme(ctx);
    ctx.threadsLecture = threads;
    ctx.document = &doc;
    ctx.etat = &run.etat;
    ctx.flux = &streams();
    ctx.proprietes = &component;
    if (readers != nullptr)
        ctx.lecteurs = readers;
    if (properties != nullptr) {
        ctx.proprietes = properties;
        ctx.composantParThread = nullptr;
    }
    ctx.options.OptXMLOffice = ctx.options.OptXMLOO = ctx.options.OptXMLPDF = true;
    ctx.options.OptXMLIPTC = ctx.options.OptXMLXMP = ctx.options.OptXMLVides = true;
    ctx.onShortRead = [&run](const QString& path) { run.shortReads << path; };
    if (stopAfterYields > 0)
        ctx.progression = &stopper;
    run.etat.ModeLigneCommande = true;
    run.etat.ExportXMLEnCours = true;
    AnalyserDossierXML(root + u'/', ctx);
    return run;
}

// A first reading of a file changes its last access: a whole run reads
// every file once before runs are compared.
void makeReadTree(const QString& root)
{
    makeTree(root);
    exportTree(root, 1);
}

} // namespace

TEST(LectureAnticipee, WorkersWriteTheDocumentOneThreadWrites)
{
    QTemporaryDir dir;
    makeReadTree(dir.path());
    const Sortie alone = exportTree(dir.path(), 1);
    ASSERT_GT(alone.etat.NbFichiersXML, 200);
    EXPECT_TRUE(alone.document.contains("<maccomments>a note</maccomments>"));
    EXPECT_TRUE(alone.document.contains("<maccomments>a long note lll"));
    EXPECT_TRUE(alone.document.contains("<summary>"));
    for (const int threads : {2, 3, 8}) {
        SCOPED_TRACE(threads);
        const Sortie parallel = exportTree(dir.path(), threads);
        EXPECT_EQ(parallel.document, alone.document);
        EXPECT_EQ(parallel.etat.NbFichiersXML, alone.etat.NbFichiersXML);
        EXPECT_EQ(parallel.etat.NbDossiersXML, alone.etat.NbDossiersXML);
        EXPECT_EQ(parallel.etat.CompteurIdXML, alone.etat.CompteurIdXML);
        EXPECT_EQ(parallel.shortReads, alone.shortReads);
    }
}

// Files are handed out across folders: a deep tree of small folders, empty
// ones, a folder left out for its dot, a link to a parent and more files
// than the threads look ahead give the document one thread gives, with its
// folder elements closed at the right depths.
TEST(LectureAnticipee, SmallAndNestedFoldersGiveTheDocumentOneThreadGives)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (int i = 0; i < 300; ++i) {
        const QString folder = root + QStringLiteral("/a%1/b%2/c%3").arg(i % 4).arg(i % 7).arg(i);
        writeFile(folder + QStringLiteral("/page %1.html").arg(i), "<html><head><title>t</title></head></html>");
        if (i % 5 == 0)
            copyFixture("readers/pdf/info-all-fields.pdf", folder + QStringLiteral("/../report %1.pdf").arg(i));
    }
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/empty/e%1/deeper").arg(i)));
    writeFile(root + "/.hidden/left out.txt", "x");
    writeFile(root + "/a1/.git/config", "x");
    ASSERT_TRUE(QFile::link(root + "/a1", root + "/a1/b1/up"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/a2/pipe.doc").constData(), 0600), 0);
    exportTree(root, 1); // every file read once
    const Sortie alone = exportTree(root, 1);
    ASSERT_GT(alone.etat.NbDossiersXML, 300);
    EXPECT_FALSE(alone.document.contains("left out"));
    EXPECT_EQ(alone.document.count("<dir>"), alone.document.count("</dir>"));
    for (const int threads : {2, 5}) {
        SCOPED_TRACE(threads);
        const Sortie parallel = exportTree(root, threads);
        EXPECT_EQ(parallel.document, alone.document);
        EXPECT_EQ(parallel.etat.CompteurIdXML, alone.etat.CompteurIdXML);
        EXPECT_EQ(parallel.etat.NbDossiersXML, alone.etat.NbDossiersXML);
    }
}

// A stop after any number of entries leaves the document the calling
// thread alone leaves, with nothing of the files read ahead.
TEST(LectureAnticipee, AStopLeavesWhatOneThreadLeaves)
{
    QTemporaryDir dir;
    makeReadTree(dir.path());
    for (const int yields : {1, 2, 5, 17, 40, 95, 150}) {
        SCOPED_TRACE(yields);
        const Sortie alone = exportTree(dir.path(), 1, yields);
        const Sortie parallel = exportTree(dir.path(), 4, yields);
        EXPECT_FALSE(alone.etat.ExportXMLEnCours);
        EXPECT_EQ(parallel.document, alone.document);
        EXPECT_EQ(parallel.etat.NbFichiersXML, alone.etat.NbFichiersXML);
        EXPECT_EQ(parallel.etat.NomFichierCourant, alone.etat.NomFichierCourant);
    }
}

// Readers or a property component of the caller's own are never used from
// other threads: the analysis reads in the calling thread alone then.
TEST(LectureAnticipee, OtherReadersAreUsedFromTheCallingThreadOnly)
{
    class ThreadCheckingReaders : public LecteursMetadonnees {
    public:
        Qt::HANDLE caller = QThread::currentThreadId();
        int otherThread = 0;
        void check()
        {
            if (QThread::currentThreadId() != caller)
                ++otherThread;
        }
        void lire(const DescripteurGenre&, const QString&, MetadonneesFichier&, const ReaderContext&) override
        {
            check();
        }
    } readers;
    QTemporaryDir dir;
    makeTree(dir.path());
    const Sortie run = exportTree(dir.path(), 4, 0, &readers);
    EXPECT_GT(run.etat.NbFichiersXML, 200);
    EXPECT_EQ(readers.otherThread, 0);
}

TEST(LectureAnticipee, AComponentWithoutOnePerThreadIsUsedFromTheCallingThreadOnly)
{
    class ThreadCheckingComponent : public FakePropertyComponent {
    public:
        Qt::HANDLE caller = QThread::currentThreadId();
        std::atomic<int> opened{0};
        std::atomic<int> otherThread{0};
        bool OpenFile(const QString& path, std::uint32_t flags) override
        {
            ++opened;
            if (QThread::currentThreadId() != caller)
                ++otherThread;
            return FakePropertyComponent::OpenFile(path, flags);
        }
    } component;
    QTemporaryDir dir;
    makeTree(dir.path());
    const Sortie run = exportTree(dir.path(), 4, 0, nullptr, &component);
    EXPECT_GT(run.etat.NbFichiersXML, 200);
    EXPECT_GT(component.opened.load(), 30);
    EXPECT_EQ(component.otherThread.load(), 0);
}

// Texts longer than the text cap are cut there, with one notice per text
// naming its file and its field, whatever the threads; with a budget of only
// a few texts at the cap shared by the threads, a tree of files whose texts
// all reach the cap is still written whole, as one thread writes it.
TEST(LectureAnticipee, LongTextsAreCutAndNamedAndTheBudgetNeverStopsTheRun)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QByteArray filler(3000, 'x');
    for (int i = 0; i < 24; ++i) {
        const QString folder = root + QStringLiteral("/part %1/").arg(i % 2);
        writeFile(folder + QStringLiteral("image %1.psd").arg(i),
                  "8BPS<?xpacket begin='x'?><x pdf:Producer='P" + QByteArray::number(i) + "'/>" + filler
                      + "<?xpacket end='w'?>");
        writeFile(folder + QStringLiteral("text %1.sxw").arg(i),
                  "PK<office:meta><dc:title>T" + QByteArray::number(i) + "</dc:title>" + filler + "</office:meta>");
        writeFile(folder + QStringLiteral("small %1.psd").arg(i), "<?xpacket begin='x'?><x pdf:Producer='S'/><?xpacket end='w'?>");
    }
    const auto run = [&root](int threads) {
        QByteArray document;
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        DocumentExportXML doc(buffer);
        EtatExportXML etat;
        ContexteAnalyseXML ctx;
        initialiserContexteProgramme(ctx);
        ctx.threadsLecture = threads;
        ctx.document = &doc;
        ctx.etat = &etat;
        ctx.flux = &streams();
        ctx.proprietes = nullptr;
        ctx.options.OptXMLOO = ctx.options.OptXMLXMP = true;
        ctx.plafondTexte = 1000;
        QStringList cuts;
        ctx.onTextCut = [&cuts](const QString& path, const QString& field) {
            cuts << QFileInfo(path).fileName() + u':' + field;
        };
        etat.ModeLigneCommande = true;
        etat.ExportXMLEnCours = true;
        AnalyserDossierXML(root + u'/', ctx);
        return std::make_pair(document, cuts);
    };
    const auto [alone, aloneCuts] = run(1);
    EXPECT_EQ(aloneCuts.size(), 48);
    EXPECT_TRUE(aloneCuts.contains(QStringLiteral("image 7.psd:XMP packet")));
    EXPECT_TRUE(aloneCuts.contains(QStringLiteral("text 7.sxw:<office:meta> block")));
    EXPECT_TRUE(alone.contains("<title>T7</title>"));
    EXPECT_TRUE(alone.contains("Producer=") && alone.contains("P7"));
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        const auto [parallel, parallelCuts] = run(threads);
        EXPECT_EQ(parallel, alone);
        EXPECT_EQ(parallelCuts, aloneCuts);
    }
}

// The threads asked for are the threads used; otherwise one per processor
// the process may run on, however busy the machine is, and never more than 8.
TEST(LectureAnticipee, TheThreadCountIsTheOneAskedForElseTheProcessorsAllowed)
{
    EXPECT_EQ(threadsDeLecture(1), 1);
    EXPECT_EQ(threadsDeLecture(3), 3);
    EXPECT_EQ(threadsDeLecture(12), 12);
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(threadsDeLecture(0), std::min(CPU_COUNT(&all), 8));
    EXPECT_EQ(onOneProcessor([] { return threadsDeLecture(0); }), std::optional<int>(1));
}
