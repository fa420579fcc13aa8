#include "fakes/recording_shell.h"
#include "platform/docx_document.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/written_documents.h"

#include "test_support.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A reports folder, the desktop trash in a temporary folder beside it.
struct DocumentsEcrits : ::testing::Test {
    testsupport::ByteTree racine;
    QByteArray ancien = qgetenv("XDG_DATA_HOME");
    bool avait = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};

    DocumentsEcrits() { qputenv("XDG_DATA_HOME", racine.root() + "/data"); }
    ~DocumentsEcrits() override
    {
        if (avait)
            qputenv("XDG_DATA_HOME", ancien);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QByteArray dossier() const { return racine.root() + "/reports"; }
    QString dossierTexte() const { return nativepath::fromBytes(dossier()); }
    QByteArray corbeille() const { return racine.root() + "/data/Trash/files/"; }

    // A document as a report writes it: through the word processor.
    QByteArray rapport(const QString& base)
    {
        DocxWordProcessor traitement(dossierTexte(), 30);
        std::unique_ptr<WordDocument> document = traitement.addDocument(base);
        document->typeText(base);
        EXPECT_TRUE(document->show());
        const QByteArray chemin = nativepath::toBytes(bureau.opened.value(bureau.opened.size() - 1));
        return chemin.mid(chemin.lastIndexOf('/') + 1);
    }

    static void vieillir(const QByteArray& chemin, int jours)
    {
        QFile f(QFile::decodeName(chemin));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-jours), QFileDevice::FileModificationTime));
    }

    QList<QByteArray> noms() const
    {
        QList<QByteArray> n;
        for (const folderenum::FolderEntry& e : folderenum::listFolder(dossierTexte()).entries)
            n << e.nameBytes;
        return n;
    }
};

} // namespace

// What a report clears out of its folder when it is older than the keeping
// time: only a report it wrote itself and that nobody changed since.
TEST_F(DocumentsEcrits, OnlyOwnUnchangedOldReportsGoToTheTrash)
{
    const QByteArray intact = rapport(QStringLiteral("Vardolin intact"));
    const QByteArray modifie = rapport(QStringLiteral("Vardolin edited"));
    const QByteArray remplace = rapport(QStringLiteral("Vardolin saved over"));
    ASSERT_EQ(noms().size(), 4); // three reports and the record
    const QByteArray d = dossier() + '/';

    // The user saved one in place (same name, new content) and replaced
    // another by a file of the same size and time (a save through a new file).
    ASSERT_TRUE(testsupport::writeBytePath(d + modifie, "the user's own text"));
    struct stat avant {};
    ASSERT_EQ(::stat((d + remplace).constData(), &avant), 0);
    const QByteArray contenu = testsupport::readBytePath(d + remplace).value_or(QByteArray());
    ASSERT_TRUE(testsupport::writeBytePath(d + "tmp", contenu));
    const struct timespec temps[2] = {avant.st_atim, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, (d + "tmp").constData(), temps, 0), 0);
    ASSERT_EQ(::rename((d + "tmp").constData(), (d + remplace).constData()), 0);
    // Files the user keeps there, old: one named like a report, a hidden one.
    const QByteArray sosie = intact.left(intact.size() - 11) + "Ab3xYz.docx";
    ASSERT_NE(sosie, intact);
    ASSERT_TRUE(testsupport::writeBytePath(d + sosie, "look-alike"));
    ASSERT_TRUE(testsupport::writeBytePath(d + ".hidden.docx", "hidden"));
    for (const QByteArray& n : {sosie, QByteArray(".hidden.docx")})
        ASSERT_NO_FATAL_FAILURE(vieillir(d + n, 45));

    // Today every report is recent: nothing moves, whatever the age of the
    // user's files.
    EXPECT_TRUE(writtendocs::removeOld(dossierTexte(), 30).isEmpty());
    EXPECT_EQ(noms().size(), 6);
    EXPECT_FALSE(nativepath::exists(nativepath::fromBytes(corbeille())));

    // A month later, the report left as written goes to the trash; the others stay.
    EXPECT_TRUE(writtendocs::removeOld(dossierTexte(), 30, QDateTime::currentDateTime().addDays(31)).isEmpty());
    EXPECT_FALSE(testsupport::readBytePath(d + intact));
    EXPECT_TRUE(testsupport::readBytePath(corbeille() + intact));
    EXPECT_TRUE(testsupport::readBytePath(racine.root() + "/data/Trash/info/" + intact + ".trashinfo"));
    EXPECT_EQ(testsupport::readBytePath(d + modifie), QByteArray("the user's own text"));
    EXPECT_EQ(testsupport::readBytePath(d + remplace), contenu);
    EXPECT_EQ(testsupport::readBytePath(d + sosie), QByteArray("look-alike"));
    EXPECT_EQ(testsupport::readBytePath(d + ".hidden.docx"), QByteArray("hidden"));
    EXPECT_EQ(noms().size(), 5);
}

// Writing a report clears the folder the same way: an old file the user put
// there stays; the record names the new report.
TEST_F(DocumentsEcrits, WritingAReportLeavesTheUsersOldFilesAlone)
{
    const QByteArray d = dossier() + '/';
    ASSERT_TRUE(testsupport::writeBytePath(d + "Vardolin-kept01.docx", "mine"));
    ASSERT_TRUE(testsupport::writeBytePath(d + "notes.txt", "notes"));
    ASSERT_TRUE(testsupport::writeBytePath(d + ".config", "hidden"));
    for (const QByteArray& n : {QByteArray("Vardolin-kept01.docx"), QByteArray("notes.txt"), QByteArray(".config")})
        ASSERT_NO_FATAL_FAILURE(vieillir(d + n, 400));
    const QByteArray nouveau = rapport(QStringLiteral("Vardolin"));
    EXPECT_EQ(testsupport::readBytePath(d + "Vardolin-kept01.docx"), QByteArray("mine"));
    EXPECT_EQ(testsupport::readBytePath(d + "notes.txt"), QByteArray("notes"));
    EXPECT_EQ(testsupport::readBytePath(d + ".config"), QByteArray("hidden"));
    const QByteArray record = testsupport::readBytePath(d + ".vardolin-written").value_or(QByteArray());
    EXPECT_TRUE(record.contains(' ' + nouveau.toPercentEncoding() + '\n')) << record.constData();
    EXPECT_FALSE(record.contains("kept01")) << record.constData();
}

// A record that names a file outside the folder, a hidden one or one that is
// no document never has it moved, however old.
TEST_F(DocumentsEcrits, ARecordNeverReachesBeyondItsOwnDocuments)
{
    const QByteArray d = dossier() + '/';
    ASSERT_TRUE(testsupport::writeBytePath(racine.root() + "/outside.docx", "outside"));
    ASSERT_TRUE(testsupport::writeBytePath(d + ".hidden.docx", "hidden"));
    ASSERT_TRUE(testsupport::writeBytePath(d + "notes.txt", "notes"));
    QByteArray record;
    for (const QByteArray& n : {QByteArray("../outside.docx"), QByteArray("%2E%2E%2Foutside.docx"),
                                QByteArray(".hidden.docx"), QByteArray("notes.txt")}) {
        const QByteArray chemin = n.startsWith('%') ? racine.root() + "/outside.docx" : d + n;
        struct stat st {};
        ASSERT_EQ(::stat(chemin.constData(), &st), 0);
        record += QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_nsec))
                  + ' ' + QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(quint64(st.st_ino)) + ' '
                  + n + '\n';
    }
    ASSERT_TRUE(testsupport::writeBytePath(d + ".vardolin-written", record));
    EXPECT_TRUE(writtendocs::removeOld(dossierTexte(), 30, QDateTime::currentDateTime().addDays(400)).isEmpty());
    EXPECT_EQ(testsupport::readBytePath(racine.root() + "/outside.docx"), QByteArray("outside"));
    EXPECT_EQ(testsupport::readBytePath(d + ".hidden.docx"), QByteArray("hidden"));
    EXPECT_EQ(testsupport::readBytePath(d + "notes.txt"), QByteArray("notes"));
}
