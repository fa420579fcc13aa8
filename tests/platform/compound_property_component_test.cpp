// The property component over real compound files: reading the office-suite
// and hand-made fixtures, editing copies (checked with an independent reader,
// tests/tools/olefile_check.py), the safe save and its refusals, and
// malformed files.
#include "fakes/failing_save_calls.h"
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"
#include "platform/property_set.h"
#include "ole_builder.h"
#include "outside_readers.h"
#include "other_program.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

using PC = PropertyComponent;

// The time is built in UTC so that comparisons do not depend on the machine's time zone, which one
// test below changes.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A fixture copied into `dir` (a .qz fixture is stored compressed).
QString copyFixture(const QTemporaryDir& dir, const QString& name)
{
    // Every fixture is copied into the test's own folder, so edits and saves never touch the
    // checked-in file.
    QByteArray bytes = testsupport::readFile(testsupport::fixturePath("ole/" + name));
    QString target = name;
    if (name.endsWith(".qz")) {
        // A .qz fixture is stored with qCompress; chopping its 3-character suffix turns
        // impress-thumbnail.ppt.qz into impress-thumbnail.ppt.
        bytes = qUncompress(bytes);
        target.chop(3);
    }
    const QString path = dir.filePath(target);
    // EXPECT rather than ASSERT, because this helper returns a value; if the write fails, the test
    // still fails later when OpenFile cannot open the path.
    EXPECT_TRUE(testsupport::writeFile(path, bytes)) << path.toStdString();
    return path;
}

// What the independent reader sees in a file.
QJsonObject olefileView(const QString& path)
{
    QProcess p;
    // The checker script is run with the system python3 and given up to 60 seconds.
    p.start("/usr/bin/python3", {QStringLiteral(VARDOLIN_SOURCE_DIR) + "/tests/tools/olefile_check.py", path});
    p.waitForFinished(60000);
    // A non-zero exit is reported together with the checker's error output, because the checker
    // exits non-zero on any defect it finds in the file.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // If the output is not JSON, QJsonDocument gives a null document, so the caller gets an empty
    // object; several tests assert it is not empty.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The files of a folder, to see that no temporary file stays behind.
QStringList folderContents(const QString& path)
{
    // Hidden and system entries are listed too, so a leftover lock or swap file whose name starts
    // with a dot is still seen.
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A name and the value UserGet should give for it; a default UserValue is expected for the suite's
// hidden blob properties.
struct ExpectedUser {
    QString name;
    UserValue value;
};

// Order matters: entry i must carry the i-th name and value, so a property that moved or was
// renumbered fails even when the set of names is the same.
void expectUsers(PropertyComponent& c, const QList<ExpectedUser>& want)
{
    // The count is asserted first, so a short list stops the helper before UserDirectory or
    // UserGet is asked for an index past the end.
    ASSERT_EQ(c.UserCount(), std::int32_t(want.size()));
    for (int i = 0; i < want.size(); ++i) {
        EXPECT_EQ(c.UserDirectory(i), want[i].name) << i;
        const auto v = c.UserGet(i);
        ASSERT_TRUE(v.has_value()) << i;
        // On a mismatch the type and the C-locale text of what was read are printed, so locale
        // settings cannot change the message.
        EXPECT_TRUE(*v == want[i].value) << want[i].name.toStdString() << ": got type " << int(v->type)
                                         << " " << v->toText(QLocale::c()).toStdString();
    }
}

// The user-defined properties shared by all three office-suite fixtures, in stored order; later
// tests pick entries 2 and 3 from this list.
const QList<ExpectedUser> kOfficeUsers = {
    {"Client", UserValue::fromText("Société Générale")},
    {"Montant", UserValue::fromReal(1234.5)},
    {"Validé", UserValue::fromBoolean(true)},
    {"Échéance", UserValue::fromDate(utc(2024, 3, 5))},
};

} // namespace

TEST(CompoundPropertyComponent, ReadsTheOfficeSuiteFixtures)
{
    // The same metadata was saved in three file kinds, so every getter must give the same answer
    // whatever the container holds.
    for (const QString name : {"writer-long-comment.doc", "calc-short.xls", "impress-thumbnail.ppt.qz"}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir dir;
        const QString path = copyFixture(dir, name);
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenRead)) << c.lastError().toStdString();
        // All three set bits are expected: both property streams exist and the second one has a
        // user-defined section.
        EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
        EXPECT_EQ(c.GetAuthor(), QString("Zoé Martin"));
        EXPECT_EQ(c.GetLastAuthor(), QString("Ana Ωmega"));
        EXPECT_EQ(c.GetSubject(), QString("Finances"));
        EXPECT_EQ(c.GetKeywords(), QString("budget"));
        EXPECT_EQ(c.GetRevisions(), QString("7"));
        EXPECT_EQ(c.GetTotalEditTime(), 125);
        EXPECT_EQ(c.GetCreateDate(), utc(2003, 11, 28, 16, 4, 9));
        EXPECT_EQ(c.GetLastSaveDate(), utc(2004, 1, 2, 3, 4, 5));
        EXPECT_EQ(c.GetLastPrintDate(), utc(2004, 2, 3, 10, 20, 30));
        // An empty string, not nullopt: while a file is open, a property that is not stored reads
        // as empty.
        EXPECT_EQ(c.GetCompany(), QString());
        EXPECT_EQ(c.GetNumberOfSlides(), 0);
        // The presentation also carries the suite's hidden properties (blobs),
        // listed in stored order like any other.
        QList<ExpectedUser> users = kOfficeUsers;
        if (name.startsWith("impress"))
            users = QList<ExpectedUser>{{"_PID_GUID", UserValue()}, {"_PID_HLINKS", UserValue()}} + users;
        expectUsers(c, users);
        const QString comments = c.GetComments().value_or(QString());
        if (name.startsWith("writer")) {
            EXPECT_EQ(c.GetTitle(), QString("Rapport annuel €"));
            EXPECT_TRUE(comments.startsWith("Ligne 0000 du commentaire"));
            // More than 4096 bytes of UTF-8, so this summary stream is larger than the mini-stream
            // cut-off.
            EXPECT_GT(comments.toUtf8().size(), 4096);
        } else {
            EXPECT_EQ(comments, "Court");
        }
        c.ReleaseFile();
        // After ReleaseFile the getters give nullopt, which tells a closed handle from an empty
        // value.
        EXPECT_FALSE(c.GetTitle().has_value()); // nothing open any more
    }
}

TEST(CompoundPropertyComponent, ReadsEachCodePageAndSectorSize)
{
    QTemporaryDir dir;
    // One component serves three files: each OpenFile replaces the previous file's values, so
    // nothing from the earlier file must remain.
    CompoundPropertyComponent c;

    ASSERT_TRUE(c.OpenFile(copyFixture(dir, "cp1252-summary-only.doc"), PC::OpenRead));
    EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info);
    EXPECT_EQ(c.GetTitle(), QString("Café \u2013 noir")); // byte 0x96 is the en dash, not a C1 control
    EXPECT_EQ(c.GetApplication(), QString("Microsoft Word 9.0"));
    EXPECT_EQ(c.GetTotalEditTime(), 59);
    EXPECT_EQ(c.GetCreateDate(), QDateTime()); // FILETIME 0: absent
    EXPECT_EQ(c.GetLastSaveDate(), utc(2003, 12, 1, 2, 24, 9));
    EXPECT_EQ(c.GetLastPrintDate(), QDateTime());
    EXPECT_EQ(c.GetNumberOfPages(), 12);
    EXPECT_EQ(c.GetSecurity(), 2);
    // The file has only the summary set, yet the company getter gives an empty value instead of
    // failing, and ReadSummaryInfo reports only Sum_Info.
    EXPECT_EQ(c.GetCompany(), QString()); // no document-summary set: empty, not a failure
    EXPECT_EQ(c.UserCount(), 0);

    ASSERT_TRUE(c.OpenFile(copyFixture(dir, "cp1200-with-links.doc"), PC::OpenRead));
    EXPECT_EQ(c.ReadSummaryInfo(), 7u);
    EXPECT_EQ(c.GetTitle(), QString("Ελληνικά"));
    EXPECT_EQ(c.GetManager(), QString("Μάνατζερ"));
    EXPECT_EQ(c.GetCompany(), QString("Société"));
    EXPECT_EQ(c.GetCategory(), QString("Catégorie"));
    EXPECT_EQ(c.GetNumberOfBytes(), 4096);
    EXPECT_EQ(c.GetNumberOfSlides(), 5);
    EXPECT_EQ(c.GetNumberOfNotes(), 1);
    // Client and client are kept as two properties, so names are compared with case.
    expectUsers(c, {{"Client", UserValue::fromText("Ακρόπολη")},
                    {"Nombre", UserValue::fromInteger(-42)},
                    {"Lien", UserValue::fromText("texte lié")},
                    {"client", UserValue::fromBoolean(false)},
                    {"Réel", UserValue::fromReal(2.5)},
                    {"_PID_HLINKS", UserValue()}});

    ASSERT_TRUE(c.OpenFile(copyFixture(dir, "v4-sectors-no-user-section.xls"), PC::OpenRead));
    EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info);
    EXPECT_EQ(c.GetTitle(), QString("Quatre kilo-octets"));
    EXPECT_EQ(c.GetCompany(), QString("ACME"));
    EXPECT_EQ(c.UserCount(), 0);
}

// opens separates damage in the container, which fails OpenFile, from damage inside a property
// set, which opens but clears that set's bit in bits.
TEST(CompoundPropertyComponent, MalformedFilesFailCleanly)
{
    struct Case {
        const char* file;
        bool opens;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"bad-directory-loop.doc", false, 0},
        {"bad-difat-loop.doc", false, 0},
        {"bad-huge-fat-count.doc", false, 0},
        {"bad-truncated.doc", false, 0},
        // A loop in a stream the component never reads does not matter.
        {"bad-fat-loop.doc", true, PC::Sum_Info},
        {"bad-minifat-loop.doc", true, 0},
        {"bad-start-out-of-range.doc", true, 0},
        {"bad-huge-stream-size.doc", true, 0},
        {"bad-huge-property-count.doc", true, 0},
        {"bad-section-offset.doc", true, 0},
        {"bad-string-length.doc", true, PC::Sum_Info},
        {"bad-dictionary-count.doc", true, PC::Sum_Info | PC::Doc_Info},
    };
    QTemporaryDir dir;
    CompoundPropertyComponent c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString path = copyFixture(dir, k.file);
        EXPECT_EQ(c.OpenFile(path, PC::OpenRead), k.opens);
        // Asked even when the open failed, so a failed OpenFile must leave no set bits from the
        // previous case's file.
        EXPECT_EQ(c.ReadSummaryInfo(), k.bits);
        if (!k.opens)
            continue;
        // On an opened file the title always has a value, possibly empty, even when no set could
        // be read.
        EXPECT_TRUE(c.GetTitle().has_value());
        if (QString(k.file) == "bad-string-length.doc") {
            EXPECT_EQ(c.GetTitle(), QString()); // the length runs past the section
        }
        if (QString(k.file) == "bad-dictionary-count.doc") {
            // A dictionary with a bad count leaves the number of user properties unknown, which is
            // nullopt and not zero.
            EXPECT_FALSE(c.UserCount().has_value());
        }
    }
    // Neither a text file nor a folder is a compound file.
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("note.txt"), "hello"));
    EXPECT_FALSE(c.OpenFile(dir.filePath("note.txt"), PC::OpenRead));
    // A folder is refused even though it exists, like the text file before it.
    EXPECT_FALSE(c.OpenFile(dir.path(), PC::OpenRead));
    const QString fifo = dir.filePath("pipe.doc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(c.OpenFile(fifo, PC::OpenRead)); // returns at once, no writer needed
    // Opening the fifo for writing is refused in the same way, again without waiting for a reader.
    EXPECT_FALSE(c.OpenFile(fifo, PC::OpenReadWrite));
    EXPECT_FALSE(c.OpenFile(dir.filePath("missing.doc"), PC::OpenRead));
    // The last successful open was bad-dictionary-count.doc; every open since then failed, so no
    // set bits of that file may remain.
    EXPECT_EQ(c.ReadSummaryInfo(), 0u);
}

TEST(CompoundPropertyComponent, EditsReadBackAndLeaveEverythingElseAsItWas)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "writer-long-comment.doc");
    // A snapshot taken before the edit lets every stream other than the two property streams be
    // compared with it afterwards.
    const QJsonObject before = olefileView(path);
    {
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_EQ(c.ReadSummaryInfo(), 7u);
        EXPECT_TRUE(c.SetTitle("Nouveau titre"));
        EXPECT_TRUE(c.SetCompany("Société Ωmega")); // new in the section, UTF-8 code page
        EXPECT_TRUE(c.SetComments("Court désormais")); // the summary stream leaves regular sectors
        EXPECT_TRUE(c.UserSet(0, "Client", UserValue::fromText("Autre client")));
        // Index 1 is Montant; the properties after it move down one place, so Validé becomes index
        // 1 and Échéance index 2.
        EXPECT_TRUE(c.UserDelete(1)); // Montant
        // The new property gets ID 6: the user IDs before were 2 to 5 (Client, Montant, Validé,
        // Échéance), and the highest plus one is 6, even though 3 was freed by the deletion.
        EXPECT_TRUE(c.UserAdd("Ajouté", UserValue::fromText("oui")));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_EQ(c.GetTitle(), QString("Nouveau titre")); // the handle goes on with the new file
    }
    const QJsonObject after = olefileView(path); // strict: any defect fails the checker
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after["sector_size"].toInt(), 512);
    const QJsonObject s0 = before["streams"].toObject(), s1 = after["streams"].toObject();
    // No stream was added or removed by the save; only the two property streams may differ in
    // content.
    EXPECT_EQ(s0.keys(), s1.keys());
    for (const QString& k : s0.keys()) {
        if (!k.endsWith("SummaryInformation")) {
            EXPECT_EQ(s0[k], s1[k]) << k.toStdString();
        }
    }
    const QJsonObject summary = after["summary"].toObject();
    EXPECT_EQ(summary["title"].toString(), "Nouveau titre");
    EXPECT_EQ(summary["company"].toString(), "Société Ωmega");
    EXPECT_EQ(summary["comments"].toString(), "Court désormais");
    // Untouched properties keep their bytes; the new one takes the highest ID + 1.
    const QJsonObject sum0 = before["sections"].toObject()["SummaryInformation#0"].toObject();
    const QJsonObject sum1 = after["sections"].toObject()["SummaryInformation#0"].toObject();
    // Left out are 2 and 6, the title and comments changed above, and 7; every other listed ID
    // must keep its exact bytes.
    for (const QString pid : {"1", "3", "4", "5", "8", "9", "10", "11", "12", "13"})
        EXPECT_EQ(sum0[pid], sum1[pid]) << pid.toStdString();
    const QJsonObject user0 = before["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
    const QJsonObject user1 = after["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
    // IDs 4 and 5 (Validé, Échéance) keep their bytes, and 3 (the deleted Montant) is gone, not
    // just emptied.
    EXPECT_EQ(user0["4"], user1["4"]);
    EXPECT_EQ(user0["5"], user1["5"]);
    EXPECT_FALSE(user1.contains("3"));
    // Each row from the checker is read by position: 0 is the ID, 1 the name, 3 the value.
    const QJsonArray users = after["user"].toArray();
    ASSERT_EQ(users.size(), 4);
    const auto row = [&](int i) { return users[i].toArray(); };
    EXPECT_EQ(row(0)[1].toString(), "Client");
    EXPECT_EQ(row(0)[3].toString(), "Autre client");
    EXPECT_EQ(row(1)[1].toString(), "Validé");
    EXPECT_EQ(row(2)[1].toString(), "Échéance");
    EXPECT_EQ(row(3)[0].toInt(), 6);
    EXPECT_EQ(row(3)[1].toString(), "Ajouté");
    EXPECT_EQ(row(3)[3].toString(), "oui");

    // And our own reader sees the same.
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    EXPECT_EQ(c.GetCompany(), QString("Société Ωmega"));
    // Indices 2 and 3 of the shared list are Validé and Échéance, the two properties that were not
    // touched.
    expectUsers(c, {{"Client", UserValue::fromText("Autre client")}, kOfficeUsers[2], kOfficeUsers[3],
                    {"Ajouté", UserValue::fromText("oui")}});
}

// Another program appended 200 markers after the last sector of a document:
// a save whose title needs new sectors puts them after the markers, which
// stay where they were, all 200, in that save and the next one.
TEST(CompoundPropertyComponent, KeepsTheBytesAppendedAfterTheDocument)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "writer-long-comment.doc");
    const QByteArray document = testsupport::readFile(path);
    QByteArray appended;
    // Each marker is 9 bytes, so 200 markers make 1800 bytes, which is not a multiple of 512 and
    // so ends inside a sector.
    for (int i = 0; i < 200; ++i)
        appended += QStringLiteral("MARK%1;").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
    ASSERT_TRUE(testsupport::writeFile(path, document + appended));
    const QJsonObject before = olefileView(path);
    ASSERT_FALSE(before.isEmpty());
    // 18 characters repeated 200 and 500 times make 3600 and 9000 characters; each title needs
    // more sectors than the last save left.
    const QString titles[] = {QString("Titre assez long. ").repeated(200), QString("Plus long encore. ").repeated(500)};
    for (const QString& title : titles) {
        SCOPED_TRACE(title.size());
        // A fresh component each round, so the second save starts from the file the first one
        // wrote, markers included.
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo(), 0u);
        ASSERT_TRUE(c.SetTitle(title));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_TRUE(c.lastSaveChangedFile());
        c.ReleaseFile();

        const QByteArray now = testsupport::readFile(path);
        // The file grew past the document plus markers, so the new sectors were placed after the
        // markers and did not take them over.
        EXPECT_GT(now.size(), document.size() + appended.size());
        EXPECT_TRUE(now.mid(document.size(), appended.size()) == appended) << "the markers were overwritten";
        // Exactly 200 markers: none overwritten and none copied into the new sectors.
        EXPECT_EQ(now.count("MARK"), 200);
        const QJsonObject after = olefileView(path);
        ASSERT_FALSE(after.isEmpty());
        EXPECT_EQ(after["summary"].toObject()["title"].toString(), title);
        const QJsonObject s0 = before["streams"].toObject(), s1 = after["streams"].toObject();
        EXPECT_EQ(s0.keys(), s1.keys());
        for (const QString& k : s0.keys()) {
            if (!k.endsWith("SummaryInformation")) {
                EXPECT_EQ(s0[k], s1[k]) << k.toStdString();
            }
        }
        ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
        EXPECT_EQ(c.GetTitle(), title);
    }
    // Only the document is left in the folder, so the save left no temporary file behind.
    EXPECT_EQ(folderContents(dir.path()), QStringList{"writer-long-comment.doc"});
}

TEST(CompoundPropertyComponent, StreamsCrossTheMiniStreamCutOffBothWays)
{
    struct Case {
        const char* file;
        int sectorSize;
    };
    // One fixture uses 512-byte sectors and one 4096-byte sectors; the size must survive each
    // save.
    for (const Case k : {Case{"calc-short.xls", 512}, Case{"v4-sectors-no-user-section.xls", 4096}}) {
        SCOPED_TRACE(k.file);
        QTemporaryDir dir;
        const QString path = copyFixture(dir, k.file);
        const QJsonObject before = olefileView(path);
        // 23 characters times 400 gives 9200 characters, above the 4096-byte mini-stream cut-off.
        const QString longText = QString("Très long commentaire. ").repeated(400); // > 4096 bytes
        // Long, then short, then three times as long: the summary stream moves into regular
        // sectors, back into the mini stream, then out again.
        for (const QString& comment : {longText, QString("bref"), longText + longText + longText}) {
            CompoundPropertyComponent c;
            ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
            ASSERT_TRUE(c.SetComments(comment));
            ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
            c.ReleaseFile();
            const QJsonObject after = olefileView(path);
            ASSERT_FALSE(after.isEmpty());
            EXPECT_EQ(after["sector_size"].toInt(), k.sectorSize);
            EXPECT_EQ(after["summary"].toObject()["comments"].toString(), comment);
            const QJsonObject s0 = before["streams"].toObject(), s1 = after["streams"].toObject();
            for (const QString& name : s0.keys()) {
                if (!name.endsWith("SummaryInformation")) {
                    EXPECT_EQ(s0[name], s1[name]) << name.toStdString();
                }
            }
            ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
            EXPECT_EQ(c.GetComments(), comment);
        }
    }
}

TEST(CompoundPropertyComponent, GrowsTheAllocationTableForALargeValue)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cp1252-summary-only.doc");
    // More sectors than the 109 allocation-table sectors the header lists can map.
    const QString huge = QString("x").repeated(8 << 20);
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_TRUE(c.SetComments(huge));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();
    const QByteArray header = testsupport::readFile(path).left(512);
    // The header's allocation-table sector count is read from offset 44 and its DIFAT sector count
    // from offset 72, both little-endian.
    EXPECT_GT(qFromLittleEndian<quint32>(header.constData() + 44), 109u); // allocation-table sectors
    EXPECT_GT(qFromLittleEndian<quint32>(header.constData() + 72), 0u);   // DIFAT sectors
    const QJsonObject after = olefileView(path);
    EXPECT_EQ(after["summary"].toObject()["comments"].toString(), huge);
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    // The title written long before the huge comment still reads back, so the grown tables did not
    // corrupt the rest of the set.
    EXPECT_EQ(c.GetTitle(), QString("Café \u2013 noir"));
}

TEST(CompoundPropertyComponent, UserSectionIsCreatedWhenNeeded)
{
    QTemporaryDir dir;
    // This fixture has a document summary section but no user-defined one, so the first UserAdd
    // must create that section.
    const QString path = copyFixture(dir, "v4-sectors-no-user-section.xls");
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_TRUE(c.UserAdd("Projet", UserValue::fromText("Été")));
    ASSERT_TRUE(c.UserAdd("Nombre", UserValue::fromInteger(7)));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();
    const QJsonObject after = olefileView(path);
    const QJsonArray users = after["user"].toArray();
    ASSERT_EQ(users.size(), 2);
    // The first user property gets ID 2 and the next one 3, because IDs 0 and 1 are taken by the
    // dictionary and the code page.
    EXPECT_EQ(users[0].toArray()[0].toInt(), 2);
    EXPECT_EQ(users[0].toArray()[1].toString(), "Projet");
    EXPECT_EQ(users[0].toArray()[3].toString(), "Été");
    EXPECT_EQ(users[1].toArray()[0].toInt(), 3);
    EXPECT_EQ(users[1].toArray()[3].toInt(), 7);
    // The company from the existing first section survives the new section being added after it.
    EXPECT_EQ(after["summary"].toObject()["company"].toString(), "ACME");
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    EXPECT_EQ(c.ReadSummaryInfo(), 7u);
}

TEST(CompoundPropertyComponent, DeletingRemovesTheNameAndTheHiddenLink)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cp1200-with-links.doc");
    const QJsonObject before = olefileView(path);
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_TRUE(c.ReadSummaryInfo());
    // Index 2 is Lien in this fixture; the assert makes sure the deletion removes that property
    // and not another.
    ASSERT_EQ(c.UserDirectory(2), QString("Lien"));
    ASSERT_TRUE(c.UserDelete(2));
    ASSERT_TRUE(c.UserAdd("Ωμέγα", UserValue::fromDate(utc(2020, 2, 29, 12))));
    ASSERT_TRUE(c.UserSet(0, "Client", UserValue::fromText("Δελφοί")));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();
    const QJsonObject after = olefileView(path);
    const QJsonObject u0 = before["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
    const QJsonObject u1 = after["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
    // The entry checked here exists before the save and is gone after it, just as the deleted
    // property's own ID 4.
    EXPECT_TRUE(u0.contains(QString::number(0x01000004)));
    EXPECT_FALSE(u1.contains(QString::number(0x01000004)));
    EXPECT_FALSE(u1.contains("4"));
    // The IDs checked here are 3, 5, 6 and 7; they keep their exact bytes.
    for (const QString pid : {"3", "5", "6", "7"}) // the hyperlink blob stays byte-exact
        EXPECT_EQ(u0[pid], u1[pid]) << pid.toStdString();
    const QJsonArray users = after["user"].toArray();
    // Six before, one deleted, one added: six again. The IDs before ran from 2 to 7, so the new
    // one gets 8.
    ASSERT_EQ(users.size(), 6);
    EXPECT_EQ(users[0].toArray()[3].toString(), "Δελφοί");
    EXPECT_EQ(users[5].toArray()[0].toInt(), 8);
    EXPECT_EQ(users[5].toArray()[1].toString(), "Ωμέγα");
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    EXPECT_EQ(c.UserGet(5)->date, utc(2020, 2, 29, 12));
    EXPECT_EQ(c.GetTitle(), QString("Ελληνικά"));
}

TEST(CompoundPropertyComponent, NothingChangedWritesNothing)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "calc-short.xls");
    // stat is taken before opening, so inode and modification time show both a rename and an
    // in-place write.
    struct stat st0 {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st0), 0);
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    // The value the file already holds: the setter accepts it, but nothing is pending.
    EXPECT_TRUE(c.SetTitle("Tableau")); // the value it already has
    EXPECT_TRUE(c.SaveSummaryInfo());
    struct stat st1 {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st1), 0);
    // Same inode and same nanoseconds of modification time: the file was neither replaced nor
    // rewritten.
    EXPECT_EQ(st0.st_ino, st1.st_ino);
    EXPECT_EQ(st0.st_mtim.tv_nsec, st1.st_mtim.tv_nsec);
    EXPECT_EQ(folderContents(dir.path()), QStringList{"calc-short.xls"});
}

TEST(CompoundPropertyComponent, ReadOnlyHandleAndUnstorableTextChangeNothing)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cp1252-summary-only.doc");
    const QByteArray original = testsupport::readFile(path);
    CompoundPropertyComponent c;
    // A read-only handle refuses every setter and the save.
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    EXPECT_FALSE(c.SetTitle("x"));
    EXPECT_FALSE(c.UserAdd("x", UserValue::fromText("y")));
    EXPECT_FALSE(c.SaveSummaryInfo());
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    // The read-write handle still cannot set a document-summary property when the file has no such
    // set.
    EXPECT_FALSE(c.SetCompany("ACME")) << "the file has no document-summary set";
    EXPECT_FALSE(c.UserAdd("Projet", UserValue::fromText("x")));
    // 20 << 20 is 20,971,520 characters, more than a property set may hold when read back, so the
    // setter refuses it.
    EXPECT_FALSE(c.SetComments(QString(20 << 20, QChar('x')))) << "larger than a property set is read back";
    // A save with nothing pending returns true, and the file is left byte for byte as it was.
    EXPECT_TRUE(c.SaveSummaryInfo());
    EXPECT_EQ(testsupport::readFile(path), original);
}

TEST(CompoundPropertyComponent, FailedSavesLeaveTheOriginalAndNoTemporaryFile)
{
    using Stage = FailingSaveCalls::Stage;
    // Each stage makes the save fail at a different step; lastError must begin with that step's
    // message.
    const struct {
        Stage stage;
        const char* error;
    } cases[] = {
        {Stage::Write, "cannot write the temporary file"},
        {Stage::ReadBack, "the temporary file does not read back as written"},
        {Stage::Replace, "cannot replace the file"},
    };
    for (const auto& [stage, error] : cases) {
        SCOPED_TRACE(error);
        QTemporaryDir dir;
        const QString path = copyFixture(dir, "writer-long-comment.doc");
        const QByteArray original = testsupport::readFile(path);
        CompoundPropertyComponent c;
        FailingSaveCalls failing(stage);
        // The failing calls are set before OpenFile, so that file's save goes through them.
        c.setSaveCalls(&failing);
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
        ASSERT_TRUE(c.SetTitle("Changé"));
        // Both a summary change and a user change are pending, so the failed save had both streams
        // to write.
        ASSERT_TRUE(c.UserAdd("Nouveau", UserValue::fromInteger(1)));
        EXPECT_FALSE(c.SaveSummaryInfo());
        EXPECT_TRUE(c.lastError().startsWith(QString::fromLatin1(error))) << c.lastError().toStdString();
        c.ReleaseFile();
        EXPECT_EQ(testsupport::readFile(path), original);
        // Only the original is left: the temporary file was removed whatever step failed.
        EXPECT_EQ(folderContents(dir.path()), QStringList{"writer-long-comment.doc"});
    }
}

TEST(CompoundPropertyComponent, RefusesFilesItMustNotReplace)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path, QTemporaryDir& dir)> prepare;
    };
    // Shared by reference with the two locking cases and closed after each case, so a lock does
    // not carry over to the next folder.
    int heldFd = -1;
    const Case cases[] = {
        {"read-only, even for root",
         [](const QString& p, QTemporaryDir&) { ::chmod(QFile::encodeName(p).constData(), 0444); }},
        {"hard-linked",
         [](const QString& p, QTemporaryDir& d) {
             ::link(QFile::encodeName(p).constData(), QFile::encodeName(d.filePath("other")).constData());
         }},
        {"locked with flock",
         [&](const QString& p, QTemporaryDir&) {
             // An exclusive flock held through a separate descriptor for the length of the case.
             heldFd = ::open(QFile::encodeName(p).constData(), O_RDONLY);
             ::flock(heldFd, LOCK_EX);
         }},
        {"locked with a record lock",
         [&](const QString& p, QTemporaryDir&) {
             // An open-file-description write lock; the zeroed struct gives start 0 and length 0,
             // which covers the whole file.
             heldFd = ::open(QFile::encodeName(p).constData(), O_RDWR);
             struct flock l {};
             l.l_type = F_WRLCK;
             l.l_whence = SEEK_SET;
             ::fcntl(heldFd, F_OFD_SETLK, &l);
         }},
        {"open in an office suite",
         [](const QString&, QTemporaryDir& d) {
             // The lock file is named after the document, .~lock. then the file name then #, in
             // the same folder.
             testsupport::writeFile(d.filePath(".~lock.calc-short.xls#"), "user");
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QTemporaryDir dir;
        const QString path = copyFixture(dir, "calc-short.xls");
        const QByteArray original = testsupport::readFile(path);
        k.prepare(path, dir);
        // The listing is taken after prepare, so the hard link or lock file it adds counts as
        // expected, and only new files fail the check.
        const QStringList files = folderContents(dir.path());
        CompoundPropertyComponent c;
        EXPECT_FALSE(c.OpenFile(path, PC::OpenReadWrite));
        EXPECT_FALSE(c.lastError().isEmpty());
        EXPECT_FALSE(c.SetTitle("x"));
        EXPECT_FALSE(c.SaveSummaryInfo());
        // Reading is still allowed.
        EXPECT_TRUE(c.OpenFile(path, PC::OpenRead));
        EXPECT_EQ(testsupport::readFile(path), original);
        EXPECT_EQ(folderContents(dir.path()), files);
        if (heldFd >= 0)
            ::close(heldFd);
        heldFd = -1;
    }
}

TEST(CompoundPropertyComponent, RefusesToSaveOverAFileChangedSinceItWasOpened)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "calc-short.xls");
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_TRUE(c.SetTitle("Mien"));
    // The expected bytes are built before the append; the append is done by a separate QFile while
    // the component still holds its handle.
    QByteArray changed = testsupport::readFile(path);
    changed.append(QByteArray(512, '\0'));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(512, '\0'));
    }
    // The file no longer matches what was opened, so the save is refused.
    EXPECT_FALSE(c.SaveSummaryInfo());
    // The other program's appended zeros are kept: the refused save did not restore the earlier
    // content.
    EXPECT_EQ(testsupport::readFile(path), changed);
    EXPECT_EQ(folderContents(dir.path()), QStringList{"calc-short.xls"});
}

TEST(CompoundPropertyComponent, SaveKeepsModeExtendedAttributesAndSymlinks)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "calc-short.xls");
    const QByteArray native = QFile::encodeName(path);
    ASSERT_EQ(::chmod(native.constData(), 0640), 0);
    // Extended attributes may not be supported by the file system, so they are checked only when
    // setting one worked.
    const bool xattrs = ::setxattr(native.constData(), "user.Comments", "abc", 3, 0) == 0;
    const QString link = dir.filePath("link.xls");
    ASSERT_TRUE(QFile::link(path, link));
    struct stat before {};
    ASSERT_EQ(::stat(native.constData(), &before), 0);

    CompoundPropertyComponent c;
    // The file is opened through the symbolic link; the save must replace the target, not the
    // link.
    ASSERT_TRUE(c.OpenFile(link, PC::OpenReadWrite)) << c.lastError().toStdString();
    ASSERT_TRUE(c.SetAuthor("Quelqu'un"));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();

    struct stat after {};
    ASSERT_EQ(::stat(native.constData(), &after), 0);
    // A new inode shows the target was replaced by rename, yet mode, owner, group and the
    // attribute are carried over.
    EXPECT_NE(before.st_ino, after.st_ino); // replaced by rename
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // The link is still a symbolic link, so the replacement went to the file it points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    if (xattrs) {
        char value[8] = {};
        EXPECT_EQ(::getxattr(native.constData(), "user.Comments", value, sizeof value), 3);
        EXPECT_STREQ(value, "abc");
    }
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    EXPECT_EQ(c.GetAuthor(), QString("Quelqu'un"));
    EXPECT_EQ(folderContents(dir.path()), (QStringList{"calc-short.xls", "link.xls"}));
}

TEST(CompoundPropertyComponent, DatesConvertToLocalTime)
{
    CompoundPropertyComponent c;
    // POSIX TZ strings put the sign the other way round, so UTC-1 is one hour east of UTC;
    // 16:04:09 UTC becomes 17:04:09 local.
    qputenv("TZ", "UTC-1");
    // tzset makes the C library apply the changed TZ at once.
    tzset();
    const QDateTime local = c.ConvertToLocalTime(utc(2003, 11, 28, 16, 4, 9));
    EXPECT_EQ(local.toString("yyyy/MM/dd HH:mm:ss"), "2003/11/28 17:04:09");
    // An invalid date stays invalid and is not shifted.
    EXPECT_FALSE(c.ConvertToLocalTime(QDateTime()).isValid());
    // TZ is removed and tzset called again, so later tests use the machine's own zone.
    qunsetenv("TZ");
    tzset();
}

TEST(CompoundPropertyComponent, ReleasingDropsUnsavedChanges)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "calc-short.xls");
    const QByteArray original = testsupport::readFile(path);
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_TRUE(c.SetTitle("Jamais écrit"));
    // Index 2 is Validé; UserSet replaces its name and value together.
    ASSERT_TRUE(c.UserSet(2, "Approuvé", UserValue::fromBoolean(false)));
    EXPECT_EQ(c.GetTitle(), QString("Jamais écrit")); // the handle shows its own changes
    EXPECT_EQ(c.UserDirectory(2), QString("Approuvé"));
    c.ReleaseFile();
    EXPECT_EQ(testsupport::readFile(path), original);
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    EXPECT_EQ(c.GetTitle(), QString("Tableau"));
    // After release and a new open, both the title and the user name are the stored ones again.
    EXPECT_EQ(c.UserDirectory(2), QString("Validé"));
    // A renamed property keeps its identifier and place; only its name and value change.
    ASSERT_TRUE(c.UserSet(2, "Approuvé", UserValue::fromBoolean(false)));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();
    const QJsonArray users = olefileView(path)["user"].toArray();
    ASSERT_EQ(users.size(), 4);
    // Renamed in place: ID 4 and index 2 stay the same, and Échéance after it is not moved.
    EXPECT_EQ(users[2].toArray()[0].toInt(), 4);
    EXPECT_EQ(users[2].toArray()[1].toString(), "Approuvé");
    EXPECT_EQ(users[2].toArray()[3].toBool(), false);
    EXPECT_EQ(users[3].toArray()[1].toString(), "Échéance");
}

// Reading opens the path as given: through a link to the file or to its
// folder, by a relative path, and never a missing file or a folder.
TEST(CompoundPropertyComponent, ReadsThroughLinksAndRefusesWhatIsNoFile)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "cp1252-summary-only.doc");
    ASSERT_TRUE(QFile::link(path, dir.filePath("link.doc")));
    // A link to the folder, so the file can also be reached through a path with a symbolic link in
    // the middle.
    ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("folder-link")));
    CompoundPropertyComponent reference;
    ASSERT_TRUE(reference.OpenFile(path, PC::OpenRead));
    ASSERT_NE(reference.ReadSummaryInfo(), 0u);
    const QString title = reference.GetTitle().value_or(QString());
    for (const QString& p : {dir.filePath("link.doc"), dir.filePath("folder-link/cp1252-summary-only.doc"),
                             QDir::current().relativeFilePath(path)}) {
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(p, PC::OpenRead)) << p.toStdString() << " " << c.lastError().toStdString();
        // Every route must give the same set bits and title as the reference opened by its plain
        // path.
        EXPECT_EQ(c.ReadSummaryInfo(), reference.ReadSummaryInfo());
        EXPECT_EQ(c.GetTitle().value_or(QString()), title);
    }
    CompoundPropertyComponent c;
    EXPECT_FALSE(c.OpenFile(dir.filePath("none.doc"), PC::OpenRead));
    // A missing file gives its own message instead of a general refusal.
    EXPECT_EQ(c.lastError(), "no such file");
    EXPECT_FALSE(c.OpenFile(dir.path(), PC::OpenRead));
    // An empty path is refused too.
    EXPECT_FALSE(c.OpenFile(QString(), PC::OpenRead));
}

namespace {

using namespace olebuilder;

// A file holding these two property streams (either may be null) beside a body.
QString builtFile(const QTemporaryDir& dir, const QByteArray& summary, const QByteArray& docSummary)
{
    QList<Stream> streams{{"WordDocument", body(5000, 1)}};
    // A null array leaves the stream out; an empty array that is not null would add an empty
    // stream.
    if (!summary.isNull())
        streams << Stream{kSummaryStream, summary};
    if (!docSummary.isNull())
        streams << Stream{kDocSummaryStream, docSummary};
    const QString path = dir.filePath("built.doc");
    EXPECT_TRUE(testsupport::writeFile(path, compoundFile(streams)));
    return path;
}

} // namespace

// Other writers get a section's size slightly wrong; what lies in the stream
// is still read, and such a set is never written back, but for a last
// section claiming more than its stream, whose values lie whole inside it.
TEST(CompoundPropertyComponent, ReadsSetsWhoseSizesAreSlightlyOff)
{
    // A summary section that says it is 72 bytes long while its properties run past that.
    QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(1252)},
                                                                 {2, lpstr("Titre")},
                                                                 {4, lpstr("Zo\xe9")},
                                                                 {9, lpstr("12")},
                                                                 {12, fileTime(127147190490000000)},
                                                                 {13, fileTime(127147190490000000 + 36000000000)}})}});
    // In a set of one section the section starts at byte 48, after the 28-byte header and its
    // 20-byte entry, so this writes 72 into its size field while the properties run past it.
    put32(summary, 48, 72);
    // A user-defined section that says it is 4 bytes longer than its stream.
    QList<std::pair<std::uint32_t, QByteArray>> names;
    QList<Property> users{{1, i2(1252)}};
    // Nine names Champ0 to Champ8 with IDs 2 to 10 and values 100 to 108.
    for (std::uint32_t i = 0; i < 9; ++i) {
        names << std::pair<std::uint32_t, QByteArray>{i + 2, "Champ" + QByteArray::number(i)};
        users << Property{i + 2, i4(std::int32_t(100 + i))};
    }
    // The dictionary, ID 0, goes first in the section, before the code page.
    users.prepend(Property{0, dictionary(names)});
    QByteArray doc = propertySet({{fmtidDocSummary(), section({{1, i2(1252)}, {15, lpstr("ACME")}})},
                                  {fmtidUser(), section(users)}});
    // Offset 64 holds the second section's offset in a set of two sections: header 28 bytes, first
    // entry 20, then the second entry's 16-byte identifier.
    const std::uint32_t second = get32(doc, 64);
    // The second section's size is raised by 4, so it claims 4 bytes more than the stream holds.
    put32(doc, second, get32(doc, second) + 4);

    QTemporaryDir dir;
    const QString path = builtFile(dir, summary, doc);
    const QByteArray original = testsupport::readFile(path);
    for (const std::uint32_t flags : {PC::OpenRead, PC::OpenReadWrite}) {
        SCOPED_TRACE(flags);
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, flags)) << c.lastError().toStdString();
        EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
        // Reading tolerates both sizes: no error is recorded.
        EXPECT_EQ(c.lastError(), ""); // both sets read
        EXPECT_FALSE(c.lastFileHoldsNoPropertySets());
        EXPECT_EQ(c.GetTitle(), QString("Titre"));
        EXPECT_EQ(c.GetAuthor(), QString("Zoé"));
        EXPECT_EQ(c.GetRevisions(), QString("12"));
        EXPECT_EQ(c.GetCreateDate(), utc(2003, 12, 1, 2, 24, 9));
        EXPECT_EQ(c.GetLastSaveDate(), utc(2003, 12, 1, 3, 24, 9));
        EXPECT_EQ(c.GetCompany(), QString("ACME"));
        QList<ExpectedUser> want;
        for (int i = 0; i < 9; ++i)
            want << ExpectedUser{QStringLiteral("Champ%1").arg(i), UserValue::fromInteger(100 + i)};
        expectUsers(c, want);
        if (flags == PC::OpenReadWrite) {
            // The summary set refuses writes: a property lies past its section's stated size, so
            // writing it back could drop or change bytes.
            EXPECT_FALSE(c.SetTitle("Autre"));
            EXPECT_EQ(c.lastError(), "the summary property set is malformed (a property lies past its section's size)");
            // The refused title left nothing pending, so the save writes nothing and returns true.
            EXPECT_TRUE(c.SaveSummaryInfo()); // nothing to write
            EXPECT_EQ(testsupport::readFile(path), original);
            // The user section, last in its stream with its last value whole
            // in it, is written back with its true size and every value.
            ASSERT_TRUE(c.SetCompany("Autre")) << c.lastError().toStdString();
            ASSERT_TRUE(c.UserAdd("Nouveau", UserValue::fromText("x"))) << c.lastError().toStdString();
            ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
            EXPECT_TRUE(c.lastSaveChangedFile());
            EXPECT_EQ(c.GetCompany(), QString("Autre"));
            want << ExpectedUser{"Nouveau", UserValue::fromText("x")};
            expectUsers(c, want);
            c.ReleaseFile();
            const auto file = cfb::CompoundFile::parse(testsupport::readFile(path));
            ASSERT_TRUE(file.has_value());
            // The summary stream is byte for byte what was built, because it was never rewritten.
            EXPECT_EQ(file->readStream(file->findInRoot(kSummaryStream)), summary);
            const QByteArray written = *file->readStream(file->findInRoot(kDocSummaryStream));
            const std::uint32_t user = get32(written, 64);
            // The user section's offset plus its stored size now equals the stream's length: the
            // size was written as it truly is.
            EXPECT_EQ(user + get32(written, user), std::uint32_t(written.size()));
        }
    }
}

// A document summary set whose user-defined section is damaged (or whose
// count of sections is past what the stream holds) still gives its first
// section's values; the damaged section's own properties are all it loses, a
// section that cannot be read at all is told as a set that cannot be read
// was, and the set is never written: the file is saved only with its other
// set changed.
TEST(CompoundPropertyComponent, ASetGivesItsSoundSectionsWhenAnotherIsDamaged)
{
    const QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}});
    QList<DamagedUserSection> cases = docSummaryWithDamagedUserSection();
    {
        const QByteArray first = section({{1, i2(1252)}, {15, lpstr("ACME")}, {5, i4(12)}, {6, i4(3)}});
        QByteArray doc = propertySet({{fmtidDocSummary(), first}, {fmtidUser(), userSection1252()}});
        // Offset 24 of a property set stream holds its section count; 0xFFFFFFFF is far more than
        // the stream holds.
        put32(doc, 24, 0xFFFFFFFF);
        // Here the third field is false: both sections are expected to read, and no error is
        // expected on reading, yet the set is refused for writing with this reason.
        cases.append({"the set counts 0xFFFFFFFF sections", doc, false,
                      QStringLiteral("more sections counted than the stream holds")});
    }
    for (const DamagedUserSection& k : cases) {
        SCOPED_TRACE(k.what);
        const QString malformed = "the document summary property set is malformed (" + k.problem + ")";
        QTemporaryDir dir;
        const QString path = builtFile(dir, summary, k.set);
        const QByteArray original = testsupport::readFile(path);
        for (const std::uint32_t flags : {PC::OpenRead, PC::OpenReadWrite}) {
            SCOPED_TRACE(flags);
            CompoundPropertyComponent c;
            ASSERT_TRUE(c.OpenFile(path, flags)) << c.lastError().toStdString();
            // A section that cannot be read at all clears only User_Info; the first section's
            // values are still given.
            EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | (k.unread ? 0 : PC::User_Info));
            EXPECT_EQ(c.lastError(), k.unread ? malformed : QString());
            EXPECT_EQ(c.GetTitle(), QString("Titre"));
            EXPECT_EQ(c.GetCompany(), QString("ACME"));
            // Lines and paragraphs come from the first section (IDs 5 and 6, values 12 and 3).
            EXPECT_EQ(c.GetNumberOfLines(), 12);
            EXPECT_EQ(c.GetNumberOfParagraphs(), 3);
            if (k.unread)
                expectUsers(c, {});
            else
                expectUsers(c, {{"Client", UserValue::fromText("Initech")}});
            if (flags == PC::OpenRead)
                continue;
            EXPECT_FALSE(c.SetCompany("Globex"));
            // Every change to the damaged set is refused with the same message, the company in the
            // sound section included.
            EXPECT_EQ(c.lastError(), malformed);
            EXPECT_FALSE(c.UserAdd("Projet", UserValue::fromText("x")));
            EXPECT_EQ(c.lastError(), malformed);
            EXPECT_TRUE(c.SaveSummaryInfo()); // nothing to write
            // The save had nothing to write, and lastSaveChangedFile reports that.
            EXPECT_FALSE(c.lastSaveChangedFile());
            EXPECT_EQ(testsupport::readFile(path), original);
            // The summary set is sound: it is saved, the damaged set copied as it was.
            ASSERT_TRUE(c.SetTitle("Autre titre"));
            ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
            EXPECT_TRUE(c.lastSaveChangedFile());
            c.ReleaseFile();
            const auto file = cfb::CompoundFile::parse(testsupport::readFile(path));
            ASSERT_TRUE(file.has_value());
            // The damaged set is copied byte for byte, while the summary stream beside it was
            // rewritten.
            EXPECT_EQ(file->readStream(file->findInRoot(kDocSummaryStream)), k.set);
            // The original bytes are written back over the saved file.
            ASSERT_TRUE(testsupport::writeFile(path, original));
        }
    }
}

// A document summary set counting one section where its stream still lists
// a second, the user-defined one (MyCustom, Second), is read as counted and
// never written: the change is refused with that reason and the stream stays
// byte for byte, the other set saved all the same. The same document counted
// whole gets MyCustom changed and keeps Second.
TEST(CompoundPropertyComponent, ASetListingASectionPastItsCountIsNeverWritten)
{
    QTemporaryDir dir;
    const QString damaged = copyFixture(dir, "user-section-past-count.doc");
    const QByteArray original = testsupport::readFile(damaged);
    const QString malformed =
        QStringLiteral("the document summary property set is malformed (the stream lists more sections than it counts)");
    // Gives an empty array when the container does not parse or the stream is missing, so a
    // comparison then fails instead of crashing.
    const auto docStream = [](const QString& path) {
        const auto file = cfb::CompoundFile::parse(testsupport::readFile(path));
        return file ? file->readStream(file->findInRoot(kDocSummaryStream)).value_or(QByteArray()) : QByteArray();
    };
    const QByteArray storedDoc = docStream(damaged);
    {
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(damaged, PC::OpenReadWrite)) << c.lastError().toStdString();
        EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info);
        EXPECT_EQ(c.GetCompany(), QString("ACME"));
        expectUsers(c, {});
        // The user section sits past the set's count, so the handle sees no user properties and
        // refuses to add one.
        EXPECT_FALSE(c.UserAdd("MyCustom", UserValue::fromText("Changed")));
        EXPECT_EQ(c.lastError(), malformed);
        EXPECT_FALSE(c.SetCompany("Globex"));
        EXPECT_EQ(c.lastError(), malformed);
        EXPECT_TRUE(c.SaveSummaryInfo()); // nothing to write
        EXPECT_FALSE(c.lastSaveChangedFile());
        EXPECT_EQ(testsupport::readFile(damaged), original);
        ASSERT_TRUE(c.SetTitle("Autre titre"));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_TRUE(c.lastSaveChangedFile());
    }
    // The document summary stream is byte for byte as stored, even though the file itself was
    // saved.
    EXPECT_EQ(docStream(damaged), storedDoc);
    const QJsonObject tags = outsidereaders::exiftoolTags({damaged}).value(damaged);
    // exiftool's tags are checked only when exiftool is available; without it the lookup gives
    // nothing to check.
    if (!outsidereaders::exiftoolProgram().isEmpty()) {
        EXPECT_EQ(tags["Title"].toString(), "Autre titre");
        // exiftool still reads the uncounted section, so both values it held are still there after
        // the save.
        EXPECT_EQ(tags["MyCustom"].toString(), "One");
        EXPECT_EQ(tags["Second"].toString(), "Two");
    }

    const QString sound = copyFixture(dir, "user-section-counted.doc");
    {
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(sound, PC::OpenReadWrite)) << c.lastError().toStdString();
        EXPECT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
        // With the count covering both sections, the user section is read and can be changed.
        expectUsers(c, {{"MyCustom", UserValue::fromText("One")}, {"Second", UserValue::fromText("Two")}});
        ASSERT_TRUE(c.UserSet(0, "MyCustom", UserValue::fromText("Changed"))) << c.lastError().toStdString();
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        EXPECT_TRUE(c.lastSaveChangedFile());
    }
    const QJsonObject after = outsidereaders::exiftoolTags({sound}).value(sound);
    if (!outsidereaders::exiftoolProgram().isEmpty()) {
        EXPECT_EQ(after["MyCustom"].toString(), "Changed");
        EXPECT_EQ(after["Second"].toString(), "Two");
    }
    CompoundPropertyComponent reader;
    ASSERT_TRUE(reader.OpenFile(sound, PC::OpenRead));
    EXPECT_EQ(reader.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
    expectUsers(reader, {{"MyCustom", UserValue::fromText("Changed")}, {"Second", UserValue::fromText("Two")}});
}

// A damaged stream whose name begins with a control character, as most
// streams of office documents do, is named in the refusal with that
// character escaped.
TEST(CompoundPropertyComponent, ARefusalNamesAStreamWithItsControlCharactersEscaped)
{
    // The name begins with the control character 1, the way office documents name many of their
    // streams.
    const QString compObj = QChar(1) + QStringLiteral("CompObj");
    QByteArray file = compoundFile(
        {{"WordDocument", body(5000, 1)},
         {compObj, body(100, 2)},
         {kSummaryStream, propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}})}});
    // It claims more than the mini stream holds.
    QByteArray storedName;
    // Directory entries store names in UTF-16 little-endian, so the search pattern is built that
    // way, two bytes for each character.
    for (const QChar ch : compObj)
        storedName += le16(ch.unicode());
    const qsizetype entry = file.indexOf(storedName);
    ASSERT_GT(entry, 0);
    // The name starts the 128-byte directory entry, so the match is the entry's start; 0x78 is its
    // stream-size field, set to 3000 while the stream holds 100 bytes.
    put32(file, entry + 0x78, 3000);
    QTemporaryDir dir;
    const QString path = dir.filePath("compobj.doc");
    ASSERT_TRUE(testsupport::writeFile(path, file));
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
    // Reading still works: only the summary stream is read, and the damaged one is never touched.
    ASSERT_EQ(c.ReadSummaryInfo(), PC::Sum_Info);
    ASSERT_TRUE(c.SetTitle("Autre titre"));
    // The save has to carry over every stream, so one it cannot read makes it refuse.
    EXPECT_FALSE(c.SaveSummaryInfo());
    EXPECT_TRUE(c.lastError().startsWith("damaged compound file: stream \\x01CompObj cannot be read ("))
        << c.lastError().toStdString();
    // The raw control character must not appear in the message.
    EXPECT_FALSE(c.lastError().contains(QChar(1)));
    c.ReleaseFile();
    // The refused save left the file exactly as built.
    EXPECT_EQ(testsupport::readFile(path), file);
}

// A property stream that is there but cannot be read is told from a file
// without property sets, and from a file of another kind.
TEST(CompoundPropertyComponent, TellsMalformedSetsFromMissingOnes)
{
    struct Case {
        const char* what;
        QByteArray file; // null: a text file
        bool opens;
        std::uint32_t bits;
        bool holdsNone;
        QString error;
    };
    const QByteArray sound = propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}});
    QByteArray damaged = compoundFile({{"WordDocument", body(5000, 1)}, {kSummaryStream, sound}});
    // The directory chain's first sector is linked to itself. The first allocation-table sector is
    // found at offset 76, lies at (n + 1) * 512 after the 512-byte header, and holds 4 bytes per
    // sector; offset 48 gives the directory's first sector.
    put32(damaged, (get32(damaged, 76) + 1) * 512 + 4 * get32(damaged, 48), get32(damaged, 48));
    // Columns: whether it opens, the set bits, whether the file counts as holding no property
    // sets, and lastError.
    const Case cases[] = {
        {"no property stream", compoundFile({{"WordDocument", body(5000, 1)}}), true, 0, true, ""},
        {"a summary stream too short", compoundFile({{kSummaryStream, QByteArray("\xfe\xff junk")}}), true, 0,
         false, "the summary property set is malformed (property set stream too short)"},
        {"another set under the summary's name",
         compoundFile({{kSummaryStream, propertySet({{fmtidUser(), section({{1, i2(1252)}})}})}}), true, 0, false,
         "the summary property set is malformed (the stream holds a property set of another kind)"},
        {"a byte-swapped format identifier",
         compoundFile({{kSummaryStream, propertySet({{byteSwapped(fmtidSummary()), section({{1, i2(1252)}})}})}}),
         true, PC::Sum_Info, false, ""},
        {"a damaged container", damaged, false, 0, false, "damaged compound file: the directory's chain loops"},
        {"a truncated header", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(100, '\0'), false, 0, false,
         "damaged compound file: truncated header"},
        {"a text file", QByteArray("plain text"), false, 0, true, "not a compound file"},
        {"an empty file", QByteArray(""), false, 0, true, "not a compound file"},
    };
    for (const Case& k : cases) {
        for (const std::uint32_t flags : {PC::OpenRead, PC::OpenReadWrite}) {
            SCOPED_TRACE(std::string(k.what) + (flags == PC::OpenRead ? " (read)" : " (read-write)"));
            QTemporaryDir dir;
            const QString path = dir.filePath("f.doc");
            ASSERT_TRUE(testsupport::writeFile(path, k.file));
            CompoundPropertyComponent c;
            // Read-write and read-only opens must agree for every case, the refusals included.
            ASSERT_EQ(c.OpenFile(path, flags), k.opens) << c.lastError().toStdString();
            if (k.opens) {
                EXPECT_EQ(c.ReadSummaryInfo(), k.bits);
            }
            // The error is compared even when the file opens, because a malformed set records its
            // reason while it is read.
            EXPECT_EQ(c.lastError(), k.error);
            // A text file or an empty file counts as holding no property sets; a damaged container
            // or set does not.
            EXPECT_EQ(c.lastFileHoldsNoPropertySets(), k.holdsNone);
        }
    }
}

// A section that names no code page takes text other than ASCII in the wide
// form, and names of user-defined properties in ASCII only.
TEST(CompoundPropertyComponent, SectionsWithoutACodePageNeverTakeGuessedBytes)
{
    QTemporaryDir dir;
    const QString path = builtFile(
        dir, propertySet({{fmtidSummary(), section({{2, lpwstr("Rapport")}})}}),
        propertySet({{fmtidDocSummary(), section({{15, lpstr("ACME")}})},
                     {fmtidUser(), section({{0, dictionary({{2, "Client"}})}, {2, lpstr("Initech")}})}}));
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite));
    ASSERT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
    // With no code page in the section, a non-ASCII author has to be stored in wide form.
    EXPECT_TRUE(c.SetAuthor("Équipe"));
    EXPECT_TRUE(c.SetCompany("Société"));
    EXPECT_TRUE(c.SetCategory("plain"));
    EXPECT_TRUE(c.UserSet(0, "Client", UserValue::fromText("Δελφοί")));
    // Names in the dictionary take no wide form here, so a non-ASCII name is refused with its
    // reason.
    EXPECT_FALSE(c.UserAdd("Échéance", UserValue::fromText("x")));
    EXPECT_EQ(c.lastError(), "the name holds characters other than plain ASCII, and the document names no code "
                             "page for its property names");
    // An ASCII name is accepted even though its value is not ASCII; the value is stored wide.
    EXPECT_TRUE(c.UserAdd("Projet", UserValue::fromText("Été")));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    c.ReleaseFile();

    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    const QByteArray file = testsupport::readFile(path);
    const auto cf = cfb::CompoundFile::parse(file);
    ASSERT_TRUE(cf.has_value());
    const auto summary = oleps::parse(*cf->readStream(cf->findInRoot(kSummaryStream)));
    const auto doc = oleps::parse(*cf->readStream(cf->findInRoot(kDocSummaryStream)));
    ASSERT_TRUE(summary && doc);
    const auto type = [](const oleps::Section& s, std::uint32_t id) {
        const oleps::Property* p = s.find(id);
        return p ? qFromLittleEndian<quint16>(p->raw.constData()) : 0;
    };
    // ID 4 (the author) is now wide; 15 (the company) too; ID 2 of the second section, plain,
    // stays single-byte.
    EXPECT_EQ(type(summary->sections[0], 4), oleps::VT_LPWSTR);
    EXPECT_EQ(type(doc->sections[0], 15), oleps::VT_LPWSTR);
    EXPECT_EQ(type(doc->sections[0], 2), oleps::VT_LPSTR);
    // In the user section, ID 2 (Client) and the new ID 3 (Projet) both hold non-ASCII values and
    // are stored wide.
    EXPECT_EQ(type(doc->sections[1], 2), oleps::VT_LPWSTR);
    EXPECT_EQ(type(doc->sections[1], 3), oleps::VT_LPWSTR);
    EXPECT_EQ(c.GetAuthor(), QString("Équipe"));
    EXPECT_EQ(c.GetCompany(), QString("Société"));
    expectUsers(c, {{"Client", UserValue::fromText("Δελφοί")}, {"Projet", UserValue::fromText("Été")}});
}

// Files the property writer's fuzz target found, given the changes it makes
// to a file whose last byte is 0 (title, company, a user-defined property
// with a name no single-byte code page holds): each is saved and reads back
// what was written, or refused for its reason and left as it was.
TEST(CompoundPropertyComponent, FuzzFoundFilesAreSavedOrRefusedForTheirReason)
{
    struct Case {
        const char* file;
        const char* refusal; // the start of the refusal; nullptr when saved
    };
    const Case cases[] = {
        // A dictionary that names an identifier no property holds: a property
        // added under the next free identifier took that stale name.
        {"fuzz-user-name-without-property.doc", nullptr},
        // A stream (Book) declared longer than the mini stream holds: it
        // cannot be read, so the save could not tell it kept it.
        {"fuzz-stream-longer-than-mini-stream.doc", "damaged compound file: stream Book cannot be read"},
    };
    const QString title = QStringLiteral("Fuzz title");
    const QString company = QStringLiteral("Société – 会社");
    const QString name = QStringLiteral("Datum-Größe–日付");
    const UserValue value = UserValue::fromText(QStringLiteral("Wert–値"));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        QTemporaryDir dir;
        const QString path = copyFixture(dir, k.file);
        const QByteArray original = testsupport::readFile(path);
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        // Each change that the file's property sets allow.
        const std::uint32_t sets = c.ReadSummaryInfo();
        // Each fuzz-found file holds at least one readable set.
        ASSERT_NE(sets, 0u);
        const bool summary = (sets & PC::Sum_Info) != 0;
        const bool documentSummary = (sets & PC::Doc_Info) != 0;
        EXPECT_EQ(c.SetTitle(title), summary) << c.lastError().toStdString();
        EXPECT_EQ(c.SetCompany(company), documentSummary) << c.lastError().toStdString();
        EXPECT_EQ(c.UserAdd(name, value), documentSummary) << c.lastError().toStdString();
        if (k.refusal) {
            EXPECT_FALSE(c.SaveSummaryInfo());
            EXPECT_FALSE(c.lastSaveChangedFile());
            EXPECT_TRUE(c.lastError().startsWith(k.refusal)) << c.lastError().toStdString();
            c.ReleaseFile();
            EXPECT_EQ(testsupport::readFile(path), original);
        } else {
            ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
            EXPECT_TRUE(c.lastSaveChangedFile());
            c.ReleaseFile();
            ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
            ASSERT_NE(c.ReadSummaryInfo(), 0u);
            if (summary) {
                EXPECT_EQ(c.GetTitle(), title);
            }
            if (documentSummary) {
                EXPECT_EQ(c.GetCompany(), company);
                const auto count = c.UserCount();
                ASSERT_TRUE(count && *count > 0);
                // The added property must be the last one, under the name as given.
                EXPECT_EQ(c.UserDirectory(*count - 1), name);
                EXPECT_TRUE(c.UserGet(*count - 1) == value);
            }
            c.ReleaseFile();
        }
        // Saved or refused, only the fixture is left in the folder.
        EXPECT_EQ(folderContents(dir.path()), QStringList{k.file});
    }
}

namespace {

// A Word document the office suite made, its summary stream replaced by
// `summary`; its other streams as they are.
QByteArray officeDocumentWithSummary(const QByteArray& summary)
{
    // The office-suite fixture is taken apart and rebuilt, so everything but the summary stream
    // comes from real files.
    const auto file = cfb::CompoundFile::parse(testsupport::readFile(testsupport::fixturePath("ole/writer-long-comment.doc")));
    EXPECT_TRUE(file.has_value());
    if (!file)
        return {};
    QList<Stream> streams;
    for (int i = 0; i < file->entries().size(); ++i) {
        const cfb::DirectoryEntry& e = file->entries()[i];
        // compoundFile builds a flat list of streams, so a storage in the fixture could not be
        // rebuilt.
        EXPECT_NE(e.type, cfb::EntryType::Storage) << "streams in the root only";
        if (e.type == cfb::EntryType::Stream)
            streams << Stream{e.name, e.name == kSummaryStream ? summary : file->readStream(i).value_or(QByteArray())};
    }
    return compoundFile(streams);
}

QJsonObject streamsBesideProperties(QJsonObject view)
{
    // The two property streams are removed so the comparison covers only streams the save must
    // keep.
    QJsonObject streams = view["streams"].toObject();
    streams.remove(kSummaryStream);
    streams.remove(kDocSummaryStream);
    return streams;
}

} // namespace

// A title the summary section's code page cannot hold is stored wide, and the
// save goes on with every other change; the section keeps its code page and
// its other texts. Three other readers read the file back as written.
TEST(CompoundPropertyComponent, TitlesTheCodePageLacksAreStoredWideForEveryReader)
{
    const QString title = QStringLiteral("Bericht – Grüße");
    QTemporaryDir dir;
    QStringList paths;
    // One file per code page; each has an author stored in single bytes of that code page.
    for (const HeldText& k : kHeldTexts()) {
        SCOPED_TRACE(k.codePage);
        const QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(std::int16_t(k.codePage))},
                                                                          {2, lpstr("Old")},
                                                                          {4, lpstr(k.bytes)},
                                                                          {9, lpstr("3")}})}});
        const QString path = dir.filePath(QStringLiteral("cp%1.doc").arg(k.codePage));
        ASSERT_TRUE(testsupport::writeFile(path, officeDocumentWithSummary(summary)));
        const QJsonObject before = olefileView(path);
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_EQ(c.ReadSummaryInfo(), PC::Sum_Info | PC::Doc_Info | PC::User_Info);
        // The title cannot be held in the section's code page, yet the setter accepts it and
        // stores it wide.
        EXPECT_TRUE(c.SetTitle(title)) << c.lastError().toStdString();
        EXPECT_TRUE(c.SetKeywords("plain"));
        EXPECT_TRUE(c.SetCompany(title));
        EXPECT_TRUE(c.UserSet(0, "Client", UserValue::fromText(title)));
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        c.ReleaseFile();

        const QJsonObject after = olefileView(path);
        const QJsonObject was = before["sections"].toObject()["SummaryInformation#0"].toObject();
        const QJsonObject now = after["sections"].toObject()["SummaryInformation#0"].toObject();
        // The hex view starts with the 4-byte type: 1f000000 is the wide string type and 1e000000
        // the single-byte one.
        EXPECT_TRUE(now["2"].toString().startsWith("1f000000")) << now["2"].toString().toStdString(); // VT_LPWSTR
        EXPECT_TRUE(now["5"].toString().startsWith("1e000000")) << now["5"].toString().toStdString(); // VT_LPSTR
        // ID 1 (code page), 4 (author) and 9 (revision) keep their bytes: the section's code page
        // did not change.
        for (const char* pid : {"1", "4", "9"})
            EXPECT_EQ(now[pid], was[pid]) << pid;
        const QJsonObject olefileOwn = after["olefile"].toObject();
        EXPECT_EQ(olefileOwn["codepage"].toInt(), k.codePage);
        EXPECT_EQ(olefileOwn["title"].toString(), title);
        // The checker's own decoding gives the author as the hex of its stored bytes, so those
        // bytes are unchanged.
        EXPECT_EQ(olefileOwn["author"].toString(), k.bytes.toHex()); // single bytes, as stored
        EXPECT_EQ(after["summary"].toObject()["author"].toString(), k.text);
        EXPECT_EQ(after["summary"].toObject()["company"].toString(), title);
        EXPECT_EQ(after["user"].toArray()[0].toArray()[3].toString(), title);
        EXPECT_EQ(streamsBesideProperties(after), streamsBesideProperties(before));

        ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
        ASSERT_NE(c.ReadSummaryInfo(), 0u);
        EXPECT_EQ(c.GetTitle(), title);
        EXPECT_EQ(c.GetAuthor(), k.text);
        EXPECT_EQ(c.GetKeywords(), QString("plain"));
        paths << path;
    }

    const auto exiftool = outsidereaders::exiftoolTags(paths);
    const auto office = outsidereaders::officeSuiteMeta(paths, dir.path());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        if (!exiftool.isEmpty()) {
            const QJsonObject tags = exiftool.value(paths[i]);
            EXPECT_EQ(tags["Title"].toString(), title);
            // exiftool decodes texts of single-byte code pages only.
            if (kHeldTexts()[i].bytes.size() == kHeldTexts()[i].text.size()) {
                EXPECT_EQ(tags["Author"].toString(), kHeldTexts()[i].text);
            }
            EXPECT_EQ(tags["Company"].toString(), title);
            EXPECT_EQ(tags["Client"].toString(), title);
        }
        if (!office.isEmpty()) {
            const QMap<QString, QString> meta = office.value(paths[i]);
            EXPECT_EQ(meta.value("dc:title"), title);
            EXPECT_EQ(meta.value("meta:initial-creator"), kHeldTexts()[i].text);
            EXPECT_EQ(meta.value("meta:user-defined:Client"), title);
        }
    }
    VARDOLIN_NEEDS_TOOL(!outsidereaders::exiftoolProgram().isEmpty(), "exiftool");
    VARDOLIN_NEEDS_TOOL(!outsidereaders::officeSuiteProgram().isEmpty(), "libreoffice");
}

// A user section added or changed after a document summary section that its
// writer left off a 4-byte boundary is found by readers that walk the
// sections one after another by their sizes.
TEST(CompoundPropertyComponent, SectionsAfterAnUnpaddedOneAreFoundByEveryReader)
{
    // A document summary section whose length is 1 more than a multiple of 4.
    const QByteArray unpadded = unpaddedDocSummarySection();
    ASSERT_EQ(unpadded.size() % 4, 1);
    const QByteArray user = userSection1252();
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> sections;
        QStringList names; // of the user-defined properties after the save
    };
    const Case cases[] = {
        {"a user section added", {{fmtidDocSummary(), unpadded}}, {"Projet"}},
        {"a user section changed", {{fmtidDocSummary(), unpadded}, {fmtidUser(), user}}, {"Client", "Projet"}},
    };
    QTemporaryDir dir;
    QStringList paths;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QTemporaryDir own;
        // Each file is built in its own folder and then renamed into the shared one, so outside
        // readers can take all paths in one run.
        const QString built = builtFile(own, propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("T")}})}}),
                                        propertySet(k.sections));
        const QString path = dir.filePath(QStringLiteral("case%1.doc").arg(paths.size()));
        ASSERT_TRUE(QFile::rename(built, path));
        CompoundPropertyComponent c;
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_NE(c.ReadSummaryInfo(), 0u);
        ASSERT_TRUE(c.UserAdd("Projet", UserValue::fromText("Mars"))) << c.lastError().toStdString();
        ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
        c.ReleaseFile();

        const auto file = cfb::CompoundFile::parse(testsupport::readFile(path));
        ASSERT_TRUE(file.has_value());
        const QByteArray stream = *file->readStream(file->findInRoot(kDocSummaryStream));
        ASSERT_EQ(get32(stream, 24), 2u);
        // With two sections the first starts at 68, after the 28-byte header and two 20-byte
        // entries, so its stored size must be a multiple of 4 for the next section to fall on a
        // 4-byte boundary.
        const std::uint32_t first = get32(stream, 44);
        EXPECT_EQ(get32(stream, 64), first + get32(stream, first)) << "the second section follows the first";
        EXPECT_EQ(get32(stream, 64) % 4, 0u);

        const QJsonObject view = olefileView(path);
        QStringList names;
        for (const QJsonValue& u : view["user"].toArray())
            names << u.toArray()[1].toString();
        EXPECT_EQ(names, k.names);
        EXPECT_EQ(view["summary"].toObject()["company"].toString(), "ACME");
        paths << path;
    }
    VARDOLIN_NEEDS_TOOL(!outsidereaders::exiftoolProgram().isEmpty(), "exiftool");
    const auto exiftool = outsidereaders::exiftoolTags(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QJsonObject tags = exiftool.value(paths[i]);
        EXPECT_EQ(tags["Company"].toString(), "ACME");
        EXPECT_EQ(tags["Projet"].toString(), "Mars");
        if (cases[i].names.contains("Client")) {
            EXPECT_EQ(tags["Client"].toString(), "Initech");
        }
    }
}

// The save succeeded but the new file could not be held open again (another
// program locked it at once): the save says it wrote the file, and every
// later call says why nothing is open.
TEST(CompoundPropertyComponent, TellsWhenTheSavedFileCannotBeOpenedAgain)
{
    QTemporaryDir dir;
    const QString path = copyFixture(dir, "calc-short.xls");
    struct LockedAtOnce final : CompoundPropertyComponent::SaveCalls {
        QString lockFile;
        bool replace(const QByteArray& from, const QByteArray& to, bool* exchanged) override
        {
            // The lock file appears right after the real replacement, so the reopen that follows
            // finds the new file locked.
            const bool ok = SaveCalls::replace(from, to, exchanged);
            testsupport::writeFile(lockFile, "user");
            return ok;
        }
    } calls;
    calls.lockFile = dir.filePath(".~lock.calc-short.xls#");
    CompoundPropertyComponent c;
    c.setSaveCalls(&calls);
    ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
    ASSERT_TRUE(c.SetTitle("Enregistré"));
    // The save itself succeeded and reports it, although the handle could not hold the new file.
    EXPECT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
    EXPECT_TRUE(c.lastSaveChangedFile());
    const QString why = "the file was saved, but cannot be opened again: the file is locked by another program";
    EXPECT_EQ(c.lastError(), why);
    // With nothing held, getters give nullopt and keep the reason the file could not be reopened.
    EXPECT_EQ(c.GetTitle(), std::nullopt);
    EXPECT_EQ(c.lastError(), why);
    EXPECT_FALSE(c.SetTitle("Encore"));
    EXPECT_EQ(c.lastError(), why);
    c.ReleaseFile();
    QFile::remove(calls.lockFile);
    ASSERT_TRUE(c.OpenFile(path, PC::OpenRead));
    ASSERT_NE(c.ReadSummaryInfo(), 0u);
    EXPECT_EQ(c.GetTitle(), QString("Enregistré"));
    c.ReleaseFile();
    EXPECT_EQ(c.GetTitle(), std::nullopt);
    // After ReleaseFile the reason changes to no file being open.
    EXPECT_EQ(c.lastError(), "no file is open");
}

// Another program writes to the original in the last instant, after the last
// look and before the new file takes its place (in place, or at its end): the
// original displaced by the exchange is found changed (or, where the save
// holds a lease on it, asked for writing: the other program waits until the
// original is back), goes back to its name, and the save is refused; the
// other program's write is in the file at the name.
TEST(CompoundPropertyComponent, PutsTheOriginalBackWhenItWasWrittenDuringTheReplacement)
{
    const QTemporaryDir probe;
    // Whether this file system grants read leases decides which refusal message each case expects.
    const bool leasesHere = otherprogram::leasesOffered(QFile::encodeName(probe.path()));
    for (const bool withLease : {true, false})
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "appended" : "written in place");
        SCOPED_TRACE(withLease ? "a lease where the system grants one" : "no lease");
        const bool leased = withLease && leasesHere;
        QTemporaryDir dir;
        const QString path = copyFixture(dir, "calc-short.xls");
        const QByteArray before = testsupport::readFile(path);
        const auto file = cfb::CompoundFile::parse(before);
        ASSERT_TRUE(file.has_value());
        const auto pieces = file->streamPieces(file->findInRoot("Workbook"));
        ASSERT_TRUE(pieces && !pieces->empty());
        // 8 bytes into the Workbook stream's first piece, so the other program writes inside
        // document data.
        const qint64 at = qint64(pieces->front().offset) + 8;
        struct WrittenMeanwhile final : CompoundPropertyComponent::SaveCalls {
            QByteArray name;
            qint64 at = 0;
            bool append = false;
            bool exchanged = false;
            bool noLease = false;
            otherprogram::Writer other;
            ReadLease::Outcome takeLease(ReadLease& lease, int fd) override
            {
                // When noLease is set, a lease is always reported unavailable, so the case without
                // a lease runs the same way everywhere.
                return noLease ? ReadLease::Outcome::Unavailable : SaveCalls::takeLease(lease, fd);
            }
            bool replace(const QByteArray& from, const QByteArray& to, bool* done) override
            {
                // The other program's write starts just before the real replacement runs, and may
                // happen at any point in it.
                other.start(
                    [this] {
                        // Either writes LAST at the end of the file or overwrites 4 bytes in place
                        // at at.
                        const int fd = ::open(name.constData(), O_WRONLY | (append ? O_APPEND : 0));
                        EXPECT_EQ(append ? ::write(fd, "LAST", 4) : ::pwrite(fd, "LAST", 4, at), 4);
                        ::close(fd);
                    },
                    {name});
                const bool ok = SaveCalls::replace(from, to, done);
                // Records whether the two names were actually exchanged; without that this file
                // system cannot run the test.
                exchanged = *done;
                return ok;
            }
        } calls;
        calls.name = QFile::encodeName(path);
        calls.at = at;
        calls.append = append;
        calls.noLease = !withLease;
        CompoundPropertyComponent c;
        c.setSaveCalls(&calls);
        ASSERT_TRUE(c.OpenFile(path, PC::OpenReadWrite)) << c.lastError().toStdString();
        ASSERT_TRUE(c.SetTitle("Mien"));
        EXPECT_FALSE(c.SaveSummaryInfo());
        calls.other.join();
        if (!calls.exchanged)
            GTEST_SKIP() << "this file system cannot exchange two names";
        EXPECT_FALSE(c.lastSaveChangedFile());
        // With a lease the other program is seen asking for write access; without one the
        // displaced original is found changed.
        EXPECT_EQ(c.lastError(), leased ? "the file is open for writing in another program"
                                        : "the file was changed by another program since it was opened");
        c.ReleaseFile();
        // The file under the name must be the original with the other program's write, so the
        // original went back to its name.
        QByteArray expected = before;
        if (append)
            expected.append("LAST");
        else
            expected.replace(at, 4, "LAST");
        EXPECT_EQ(testsupport::readFile(path), expected);
        // Neither the new file nor any temporary is left in the folder.
        EXPECT_EQ(folderContents(dir.path()), QStringList{"calc-short.xls"});
    }
}

// The program's own working file beside a document (what a killed save left
// at its temporary name) is never saved into, by its name or through a link
// that names it otherwise; it may still be read.
TEST(CompoundPropertyComponent, RefusesToWriteTheProgramsOwnWorkingFile)
{
    testsupport::ByteTree tree;
    const QByteArray fixture = testsupport::readFile(testsupport::fixturePath("ole/writer-long-comment.doc"));
    // Kept as raw bytes and reached through tree.path, so the name reaches the file system exactly
    // as written.
    const QByteArray leftover = ".caf\xe9.doc.vardolin-swap-Qw12Er";
    ASSERT_TRUE(testsupport::writeBytePath(tree.root() + '/' + leftover, fixture));
    // A relative symbolic link under another name, pointing at the leftover file.
    ASSERT_EQ(::symlink(leftover.constData(), (tree.root() + "/linked.doc").constData()), 0);
    for (const QByteArray& name : {leftover, QByteArray("linked.doc")}) {
        SCOPED_TRACE(name.constData());
        CompoundPropertyComponent c;
        EXPECT_FALSE(c.OpenFile(tree.path(name), PC::OpenReadWrite));
        // The refusal carries a code as well as text, so it can be told apart without matching the
        // message.
        EXPECT_EQ(c.lastReason().code, refusal::Code::WorkingFile);
        EXPECT_EQ(c.lastError(), QStringLiteral("this is a temporary file that an interrupted save or export left "
                                                "beside a document, not a document: nothing is written into it"));
        EXPECT_FALSE(c.SaveSummaryInfo());
        // Reading the leftover file is still allowed, through either name.
        ASSERT_TRUE(c.OpenFile(tree.path(name), PC::OpenRead));
        EXPECT_NE(c.ReadSummaryInfo() & PC::Sum_Info, 0u);
    }
    // Neither attempt wrote into the leftover file.
    EXPECT_EQ(testsupport::readBytePath(tree.root() + '/' + leftover), fixture);
}
