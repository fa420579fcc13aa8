// The modification run on copies of office-suite documents, through the real
// property component, checked with an independent reader
// (tests/tools/olefile_check.py).
#include "modify/execution_modification.h"
#include "config/fichier_langue.h"
#include "config/textes_interface.h"
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"
#include "platform/native_path.h"
#include "holding_process.h"
#include "ole_builder.h"
#include "other_program.h"
#include "outside_readers.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Runs the independent Python reader on the file, waits up to 60 seconds, and expects exit code 0,
// showing its error output otherwise; its standard output is parsed as one JSON object, so output
// that is not JSON gives an empty object and every key the tests read from it comes back empty.
QJsonObject vueOlefile(const QString& chemin)
{
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(VARDOLIN_SOURCE_DIR) + "/tests/tools/olefile_check.py", chemin});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Copies a document from the ole fixtures into the temporary folder under `nom`, then gives the
// owner read and write rights so the run can write the copy whatever mode the fixture file has.
QString copie(const QTemporaryDir& dir, const QString& nom, const QString& fixture = "writer-long-comment.doc")
{
    const QString chemin = dir.filePath(nom);
    EXPECT_TRUE(QFile::copy(testsupport::fixturePath("ole/" + fixture), chemin));
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
    return chemin;
}

// Sets the starting title directly through the component, outside any run, to prepare each file; a
// failing step stops this helper with a fatal failure and the component's last error.
void definirTitre(const QString& chemin, const QString& titre)
{
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
    // A read that finds no property set returns 0, and there would then be no summary to put the
    // title in.
    ASSERT_NE(c.ReadSummaryInfo(), 0u);
    ASSERT_TRUE(c.SetTitle(titre));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
}

// Keeps every stream of the reader's view except the two property streams, whose names begin with
// the character 5; two files with equal results differ at most in their properties, so a run is
// shown to have left the document's own streams alone.
QJsonObject autresFlux(const QJsonObject& vue)
{
    QJsonObject flux = vue["streams"].toObject();
    flux.remove(QString(QChar(5)) + "SummaryInformation");
    flux.remove(QString(QChar(5)) + "DocumentSummaryInformation");
    return flux;
}

} // namespace

// Only doc0's title is exactly "Final"; the others differ by case, by a trailing blank or by being
// empty, so the title row must match the whole text as stored.
TEST(ExecutionFichiers, ATitleUnderEqualsFinalChangesOnlyThatFile)
{
    QTemporaryDir dir;
    const QStringList titres{"Final", "final", "Final ", ""};
    QList<CibleModification> cibles;
    QList<QJsonObject> avant;
    for (int i = 0; i < titres.size(); ++i) {
        const QString chemin = copie(dir, QStringLiteral("doc%1.doc").arg(i));
        definirTitre(chemin, titres[i]);
        avant << vueOlefile(chemin);
        cibles << CibleModification{i, QFileInfo(chemin).fileName(), chemin};
    }
    // Only row 0 of the summary is given, the other three keep their defaults; the same request
    // goes to all four files, the title condition deciding per file.
    std::array<SaisieResume, 4> resume{SaisieResume{ProprieteResume::Titre, "Published", "2", "Final"}};
    std::array<SaisieUtilisateur, 4> utilisateur{
        SaisieUtilisateur{"client", "Initech", "2", "Société Générale"}, // changed, name kept
        SaisieUtilisateur{"Projet", "Mars", "", ""},                      // added
        SaisieUtilisateur{"Montant", "", "1", ""},                        // not deleted: not empty
        SaisieUtilisateur{"Validé", "", "", ""}};                         // deleted
    // The rows are checked before any file is touched; RefusDemande::Aucun means the request
    // itself was accepted.
    const PreparationDemande p = preparerDemande(resume, utilisateur);
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    CompoundPropertyComponent composant;
    // All four files count as saved although three keep their title, since the user-defined rows
    // change each of them.
    const RapportModification r = executerModification(composant, p.demande, cibles, true);
    EXPECT_EQ(r.enregistres, 4);
    EXPECT_TRUE(r.nonEnregistres.isEmpty());
    EXPECT_TRUE(r.partiels.isEmpty()) << r.partiels.value(0).raison.toStdString();

    for (int i = 0; i < cibles.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject vue = vueOlefile(cibles[i].chemin);
        // Only the first file, titled exactly "Final", gets the new title; the others read back
        // their starting title.
        EXPECT_EQ(vue["summary"].toObject()["title"].toString(), i == 0 ? QString("Published") : titres[i]);
        EXPECT_EQ(autresFlux(vue), autresFlux(avant[i]));
        QStringList noms;
        QString client;
        // Each user entry in the reader's view is an array whose index 1 holds the name and index
        // 3 the value.
        for (const QJsonValue& u : vue["user"].toArray()) {
            noms << u.toArray()[1].toString();
            if (u.toArray()[1].toString() == "Client")
                client = u.toArray()[3].toString();
        }
        // Existing names keep their stored spelling and place ("Client", though the row wrote
        // "client"), Échéance, which no row names, stays, the added Projet comes last, and Validé
        // is gone.
        EXPECT_EQ(noms, (QStringList{"Client", "Montant", "Échéance", "Projet"}));
        EXPECT_EQ(client, "Initech");
    }
}

// A read-only document is refused with its reason and kept byte for byte, while a plain text file
// is listed among the files without properties rather than among the failures.
TEST(ExecutionFichiers, ReadOnlyAndTextFilesAreSkippedAndReported)
{
    QTemporaryDir dir;
    const QString lecture = copie(dir, "readonly.doc");
    QFile::setPermissions(lecture, QFile::ReadOwner);
    const QByteArray octets = testsupport::readFile(lecture);
    const QString texte = dir.filePath("notes.txt");
    ASSERT_TRUE(testsupport::writeFile(texte, "plain text"));
    // One summary row and no user-defined rows.
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "T", "", ""}}, {});
    CompoundPropertyComponent composant;
    const RapportModification r = executerModification(
        composant, p.demande, {{0, "readonly.doc", lecture}, {1, "notes.txt", texte}}, true);
    EXPECT_EQ(r.enregistres, 0);
    // The report names files by their entry (the second field of a target), not by path.
    EXPECT_EQ(r.sansProprietes, QStringList{"notes.txt"});
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_EQ(r.nonEnregistres[0].raison, "the file is read-only");
    EXPECT_EQ(testsupport::readFile(lecture), octets);
    EXPECT_EQ(testsupport::readFile(texte), QByteArray("plain text"));
}

// ---- Files laid out as other writers lay them out ------------------------------

namespace {

using namespace olebuilder;

// The WordDocument body shared by every built document, so that the streams a run must leave alone
// are the same in each case.
const QByteArray kWord = body(5000, 1);

// A summary section whose property 1 sets code page 1252 as a 2-byte integer, with a narrow title
// (2), an author (4) given as bytes of that code page, and property 9.
QByteArray summaire1252()
{
    return section({{1, i2(1252)}, {2, lpstr("Titre")}, {4, lpstr("Zo\xe9")}, {9, lpstr("3")}});
}

// A document-summary section in code page 1252 whose property 15 is "ACME", which exiftool shows
// as Company in the tests below.
QByteArray resumeDocument1252()
{
    return section({{1, i2(1252)}, {15, lpstr("ACME")}});
}

// A document: its body, then the summary and document-summary streams given.
QByteArray document(const QByteArray& resume, const QByteArray& resumeDocument, const Layout& disposition = {})
{
    // The two body streams come first; a null QByteArray leaves its property stream out, while an
    // empty but non-null one would still be added as a stream.
    QList<Stream> flux{{"WordDocument", kWord}, {"Data", body(300, 2)}};
    if (!resume.isNull())
        flux << Stream{kSummaryStream, resume};
    if (!resumeDocument.isNull())
        flux << Stream{kDocSummaryStream, resumeDocument};
    // The layout carries the quirks of other writers (end-of-chain marks past the end, free mini
    // entries marked 0) into the built file.
    return compoundFile(flux, disposition);
}

// A well-formed document: the summary in code page 1252, and a document-summary set holding both
// its own section and a user-defined section.
QByteArray documentOrdinaire()
{
    return document(propertySet({{fmtidSummary(), summaire1252()}}),
                    propertySet({{fmtidDocSummary(), resumeDocument1252()}, {fmtidUser(), userSection1252()}}));
}

// The allocation-table entry of `secteur` in a file whose table is one sector.
void chainer(QByteArray& fichier, std::uint32_t secteur, std::uint32_t suivant)
{
    // Header offset 76 holds the first allocation-table sector; sector s starts at (s+1)*512, the
    // header filling the first 512 bytes, and each entry takes 4 bytes, so with the table in
    // sector 2 the entry of sector 0 sits at 3*512 = 1536.
    const std::uint32_t table = get32(fichier, 76);
    put32(fichier, qsizetype(table + 1) * 512 + 4 * qsizetype(secteur), suivant);
}

// The property stream `nom` of a file, as olefile reads it: its bytes.
QByteArray fluxPropriete(const QString& chemin, const QString& nom)
{
    // Reads one stream through olefile in an inline script and returns the bytes it printed; the
    // exit code is not checked, so a stream olefile cannot open gives what it printed, usually
    // nothing.
    QProcess p;
    p.start("/usr/bin/python3",
            {"-c",
             "import olefile, sys\n"
             "sys.stdout.buffer.write(olefile.OleFileIO(sys.argv[1]).openstream(sys.argv[2]).read())",
             chemin, nom});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// A user-defined property name that code page 1252 cannot hold.
const QString kNomInternational = QStringLiteral("Datum-Größe–日付");

// The outcome a case expects, each checked against different fields of the report in essayer
// below.
enum class Issue { Enregistre, Refuse, EnPartie, SansProprietes };

struct CasFichier {
    const char* quoi;
    QByteArray octets;
    std::array<SaisieResume, 4> resume;
    std::array<SaisieUtilisateur, 4> utilisateur;
    Issue issue;
    QString raison; // the report's reason for the file, exactly ("" when saved whole)
    // Further checks on the file after the run, given its path and the bytes it had before; empty
    // for cases that need none.
    std::function<void(const QString& chemin, const QByteArray& avant)> verifier;
};

} // namespace

// One file per careless layout, each saved through the run: the result is
// right, or the refusal names the true reason; a refused file keeps every
// byte, a saved one every stream but the two property streams.
TEST(ExecutionFichiers, FilesOfOtherWritersAreSavedOrRefusedForTheirTrueReason)
{
    // Summary rows for Title and Author with empty condition fields.
    const auto titre = [](const QString& v) { return SaisieResume{ProprieteResume::Titre, v, "", ""}; };
    const auto auteur = [](const QString& v) { return SaisieResume{ProprieteResume::Auteur, v, "", ""}; };

    // A summary section with no code page property (no property 1), its texts stored wide.
    QByteArray sansPageDeCode = document(
        propertySet({{fmtidSummary(), section({{2, lpwstr("Rapport")}, {18, lpwstr("Writer")}})}}),
        propertySet({{fmtidDocSummary(), resumeDocument1252()}}));

    // The document summary's own section lays its properties end to end
    // (odd offsets); a user-defined property is added to the other section.
    QByteArray nonAligne = document(
        propertySet({{fmtidSummary(), summaire1252()}}),
        propertySet({{fmtidDocSummary(), unpaddedDocSummarySection()}, {fmtidUser(), userSection1252()}}));

    // The summary set stored under its format identifier with the bytes swapped; the run must
    // still find it and keep the identifier as stored.
    QByteArray inverse = document(propertySet({{byteSwapped(fmtidSummary()), summaire1252()}}),
                                  propertySet({{fmtidDocSummary(), resumeDocument1252()}}));
    QByteArray inverseEtTropLong = propertySet({{byteSwapped(fmtidSummary()), summaire1252()}});
    // In a set of one section the section starts at 48 (28-byte header plus one 16-byte identifier
    // and its 4-byte offset), so offset 48 is the section's size: adding 4 makes it claim 4 bytes
    // past the stream.
    put32(inverseEtTropLong, 48, get32(inverseEtTropLong, 48) + 4);
    inverseEtTropLong = document(inverseEtTropLong, {});

    Layout finsDeChaine;
    finsDeChaine.endOfChainPastTheEnd = 3;
    Layout miniZero;
    miniZero.freeMiniEntriesZero = true;

    // A well-formed document whose allocation chain is then broken below.
    QByteArray chaineHorsTable = documentOrdinaire();
    // A one-sector table holds 512/4 = 128 entries, so a next sector of 0x00100000 points far
    // outside it.
    chainer(chaineHorsTable, 0, 0x00100000); // WordDocument starts in sector 0

    QByteArray pageDeCodeZero = document(
        propertySet({{fmtidSummary(), section({{1, i2(0)}, {2, lpstr("Titre")}})}}), {});
    QByteArray pageDeCodeInconnue = document(
        propertySet({{fmtidSummary(), section({{1, i2(12345)}, {2, lpstr("Titre")}})}}), {});

    // A well-formed document whose directory chain is then made to loop below.
    QByteArray endommage = documentOrdinaire();
    // Header offset 48 holds the directory's first sector; making that sector's entry name itself
    // turns the chain into a loop.
    chainer(endommage, get32(endommage, 48), get32(endommage, 48)); // the directory's chain loops

    // A summary section that says it is 72 bytes long while its properties
    // run past that, and a user section 4 bytes longer than its stream.
    QByteArray court = propertySet({{fmtidSummary(), summaire1252()}});
    // 72 is shorter than the section's properties, so their offsets point past the size the
    // section gives.
    put32(court, 48, 72);
    QByteArray tropLong =
        propertySet({{fmtidDocSummary(), resumeDocument1252()}, {fmtidUser(), userSection1252()}});
    // The second section's offset sits at 64 (28-byte header, then 20 bytes per section entry, the
    // second entry's offset at 48+16); adding 4 to that section's own size makes it claim 4 bytes
    // past the stream.
    const std::uint32_t deuxieme = get32(tropLong, 64);
    put32(tropLong, deuxieme, get32(tropLong, deuxieme) + 4);

    // Each case: the bytes of a file, the rows of the request, the outcome and exact reason
    // expected, and optional checks on the written file.
    const CasFichier cas[] = {
        {"a section naming no code page takes non-ASCII text wide",
         sansPageDeCode,
         {auteur("Équipe"), SaisieResume{ProprieteResume::MotsCles, "plain", "", ""}},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             EXPECT_EQ(vue["summary"].toObject()["author"].toString(), "Équipe");
             const QJsonObject s = vue["sections"].toObject()["SummaryInformation#0"].toObject();
             // The reader prints a property as hex starting with its type in little-endian order:
             // the accented author goes wide while the plain keywords below stay narrow, as the
             // section names no code page.
             EXPECT_TRUE(s["4"].toString().startsWith("1f000000")) << s["4"].toString().toStdString(); // VT_LPWSTR
             EXPECT_TRUE(s["5"].toString().startsWith("1e000000")) << s["5"].toString().toStdString(); // VT_LPSTR
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             EXPECT_EQ(c.GetAuthor(), QString("Équipe"));
             EXPECT_EQ(c.GetKeywords(), QString("plain"));
         }},
        {"a copied section with unpadded properties",
         nonAligne,
         {},
         {SaisieUtilisateur{"Projet", "Mars", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray& avant) {
             const QJsonObject vue = vueOlefile(chemin);
             const QJsonArray u = vue["user"].toArray();
             ASSERT_EQ(u.size(), 2);
             EXPECT_EQ(u[1].toArray()[1].toString(), "Projet");
             EXPECT_EQ(u[1].toArray()[3].toString(), "Mars");
             // The copied section is byte for byte the one stored, but for
             // the padding to 4 bytes that its size now counts: the user
             // section starts where it ends.
             const QByteArray flux = fluxPropriete(chemin, kDocSummaryStream);
             // The document-summary stream as it was, read from the original bytes with the
             // program's own compound file parser.
             const QByteArray avantFlux = *cfb::CompoundFile::parse(avant)->readStream(
                 cfb::CompoundFile::parse(avant)->findInRoot(kDocSummaryStream));
             // Offset 44 holds the first section's start; the section's first 4 bytes are its
             // size.
             const std::uint32_t debut = get32(avantFlux, 44);
             const std::uint32_t taille = get32(avantFlux, debut);
             ASSERT_EQ(taille % 2, 1u); // laid out end to end
             // The size rounded up to a multiple of 4, e.g. 113 becomes 116.
             const std::uint32_t tailleAlignee = (taille + 3) & ~3u;
             EXPECT_EQ(get32(flux, 44), debut);
             EXPECT_EQ(get32(flux, debut), tailleAlignee);
             // The section body, after its 4-byte size field, matches the original byte for byte;
             // only the padding that follows it is new and must be zeros.
             EXPECT_EQ(flux.mid(debut + 4, taille - 4), avantFlux.mid(debut + 4, taille - 4));
             EXPECT_EQ(flux.mid(debut + taille, tailleAlignee - taille), QByteArray(int(tailleAlignee - taille), '\0'));
             // The user-defined section now starts right after the padded first section.
             EXPECT_EQ(get32(flux, 64), debut + tailleAlignee);
             // exiftool, which walks the sections by their sizes, finds it.
             const QJsonObject balises = outsidereaders::exiftoolTags({chemin}).value(chemin);
             // exiftool is optional here: its tags are compared only where it is installed.
             if (!outsidereaders::exiftoolProgram().isEmpty()) {
                 EXPECT_EQ(balises["Projet"].toString(), "Mars");
                 EXPECT_EQ(balises["Client"].toString(), "Initech");
                 EXPECT_EQ(balises["Company"].toString(), "ACME");
             }
         }},
        {"a summary set whose format identifier is byte-swapped",
         inverse,
         {titre("Nouveau")},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             EXPECT_EQ(vueOlefile(chemin)["summary"].toObject()["title"].toString(), "Nouveau");
             // The identifier stays as its writer stored it.
             EXPECT_EQ(fluxPropriete(chemin, kSummaryStream).mid(28, 16), byteSwapped(fmtidSummary()));
         }},
        {"a byte-swapped set whose section claims 4 bytes past its stream, its values inside it",
         inverseEtTropLong,
         {titre("Nouveau")},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             EXPECT_EQ(vueOlefile(chemin)["summary"].toObject()["title"].toString(), "Nouveau");
             const QByteArray flux = fluxPropriete(chemin, kSummaryStream);
             EXPECT_EQ(flux.mid(28, 16), byteSwapped(fmtidSummary()));
             // The section starts at 48, so its true size is the stream's size minus 48.
             EXPECT_EQ(get32(flux, 48), std::uint32_t(flux.size() - 48)); // its true size
         }},
        {"end-of-chain marks past the end of the file that no chain uses",
         document(propertySet({{fmtidSummary(), summaire1252()}}), {}, finsDeChaine),
         {SaisieResume{ProprieteResume::Commentaires, QString(6000, 'c'), "", ""}},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             // 6000 narrow characters exceed the 4096-byte limit of the mini stream, so the
             // comment goes into ordinary sectors, past the end-of-chain marks the layout left
             // unused.
             EXPECT_EQ(vueOlefile(chemin)["summary"].toObject()["comments"].toString(), QString(6000, 'c'));
         }},
        {"free mini entries marked 0",
         document(propertySet({{fmtidSummary(), summaire1252()}}), {}, miniZero),
         {titre(QString(700, 't'))},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray& avant) {
             EXPECT_EQ(vueOlefile(chemin)["summary"].toObject()["title"].toString(), QString(700, 't'));
             const QByteArray apres = testsupport::readFile(chemin);
             // Header offset 64 counts the mini allocation-table sectors; the same count means the
             // 700-character title took entries already in the table, those marked 0 among them.
             EXPECT_EQ(get32(apres, 64), get32(avant, 64)); // no new mini allocation-table sector
             // Growth is bounded at 1024 bytes over the original size.
             EXPECT_LE(apres.size(), avant.size() + 1024) << "the mini stream grew past unused entries";
         }},
        {"a summary stream that does not parse",
         document(QByteArray("\xfe\xff junk"), propertySet({{fmtidDocSummary(), resumeDocument1252()}})),
         {titre("T")},
         {},
         Issue::Refuse,
         "Title: the summary property set is malformed (property set stream too short)",
         {}},
        {"the only property stream does not parse",
         document(QByteArray("\xfe\xff junk"), {}),
         {titre("T")},
         {},
         Issue::Refuse,
         "the summary property set is malformed (property set stream too short)",
         {}},
        {"a stream's chain leaves the allocation table",
         chaineHorsTable,
         {titre("T")},
         {},
         Issue::Refuse,
         "damaged compound file: stream WordDocument cannot be read (the stream's chain leaves the allocation table)",
         {}},
        {"code page 0: the title goes in wide",
         pageDeCodeZero,
         {titre("Überblick – Plan")},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject s = vueOlefile(chemin)["sections"].toObject()["SummaryInformation#0"].toObject();
             EXPECT_TRUE(s["2"].toString().startsWith("1f000000")) << s["2"].toString().toStdString(); // VT_LPWSTR
             EXPECT_EQ(s["1"].toString(), "0200000000000000"); // VT_I2 0, as it was
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             EXPECT_EQ(c.GetTitle(), QString("Überblick – Plan"));
         }},
        {"a code page nothing here converts: the texts go in wide",
         pageDeCodeInconnue,
         {titre("Plain"), auteur("Zoé")},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject s = vueOlefile(chemin)["sections"].toObject()["SummaryInformation#0"].toObject();
             EXPECT_TRUE(s["2"].toString().startsWith("1f000000")) << s["2"].toString().toStdString();
             EXPECT_TRUE(s["4"].toString().startsWith("1f000000")) << s["4"].toString().toStdString();
             // 12345 is 0x3039, stored after the 2-byte type and 2 bytes of padding, low byte
             // first: 39 30.
             EXPECT_EQ(s["1"].toString(), "0200000039300000"); // VT_I2 12345, as it was
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             EXPECT_EQ(c.GetTitle(), QString("Plain"));
             EXPECT_EQ(c.GetAuthor(), QString("Zoé"));
         }},
        {"a text the code page cannot hold goes in wide",
         documentOrdinaire(),
         {SaisieResume{ProprieteResume::Sujet, "Ωmega", "", ""}},
         {},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject s = vueOlefile(chemin)["sections"].toObject()["SummaryInformation#0"].toObject();
             EXPECT_TRUE(s["3"].toString().startsWith("1f000000")) << s["3"].toString().toStdString(); // VT_LPWSTR
             // 1252 is 0x04e4, hence e4 04.
             EXPECT_EQ(s["1"].toString(), "02000000e4040000"); // VT_I2 1252
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             EXPECT_EQ(c.GetSubject(), QString("Ωmega"));
         }},
        {"a damaged compound file",
         endommage,
         {titre("T")},
         {},
         Issue::Refuse,
         "damaged compound file: the directory's chain loops",
         {}},
        {"a compound file without property streams",
         compoundFile({{"WordDocument", kWord}}),
         {titre("T")},
         {},
         Issue::SansProprietes,
         "",
         {}},
        {"a summary section shorter than its properties is read, not written",
         document(court, {}),
         {titre("T")},
         {},
         Issue::Refuse,
         "Title: the summary property set is malformed (a property lies past its section's size)",
         {}},
        {"user-defined rows on a document summary stream that does not parse",
         document(propertySet({{fmtidSummary(), summaire1252()}}), QByteArray("\xfe\xff junk")),
         {},
         {SaisieUtilisateur{"Client", "Globex", "", ""}},
         Issue::Refuse,
         "user-defined properties: the document summary property set is malformed (property set stream too short)",
         {}},
        {"user-defined rows beside a summary read in spite of its size, without a document summary",
         document(court, {}),
         {},
         {SaisieUtilisateur{"Client", "Globex", "", ""}},
         Issue::Refuse,
         "user-defined properties need a document summary property set",
         {}},
        {"a user section claiming 4 bytes past its stream, its values inside it, is written with its true size",
         document(propertySet({{fmtidSummary(), summaire1252()}}), tropLong),
         {},
         {SaisieUtilisateur{"Client", "Globex", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonArray u = vueOlefile(chemin)["user"].toArray();
             ASSERT_EQ(u.size(), 1);
             EXPECT_EQ(u[0].toArray()[1].toString(), "Client");
             EXPECT_EQ(u[0].toArray()[3].toString(), "Globex");
             const QByteArray flux = fluxPropriete(chemin, kDocSummaryStream);
             const std::uint32_t debutUtilisateur = get32(flux, 64);
             // After the save, the user-defined section's start plus its size lands exactly at the
             // stream's end: the 4 bytes it claimed are gone.
             EXPECT_EQ(debutUtilisateur + get32(flux, debutUtilisateur), std::uint32_t(flux.size()));
             const QJsonObject balises = outsidereaders::exiftoolTags({chemin}).value(chemin);
             if (!outsidereaders::exiftoolProgram().isEmpty()) {
                 EXPECT_EQ(balises["Client"].toString(), "Globex");
                 EXPECT_EQ(balises["Company"].toString(), "ACME");
             }
         }},
        {"a new user section takes Unicode for a name the document's code page lacks",
         document(propertySet({{fmtidSummary(), summaire1252()}}),
                  propertySet({{fmtidDocSummary(), resumeDocument1252()}})),
         {},
         {SaisieUtilisateur{kNomInternational, "Wert–値", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             const QJsonObject u = vue["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
             // 1200 is 0x04b0, hence b0 04: the new user section is Unicode, as 1252 cannot hold
             // the name.
             EXPECT_EQ(u["1"].toString(), "02000000b0040000"); // VT_I2 1200
             const QJsonArray users = vue["user"].toArray();
             ASSERT_EQ(users.size(), 1);
             EXPECT_EQ(users[0].toArray()[1].toString(), kNomInternational);
             EXPECT_EQ(users[0].toArray()[3].toString(), "Wert–値");
             // The document's own section keeps its code page.
             EXPECT_EQ(vue["sections"].toObject()["DocumentSummaryInformation#0"].toObject()["1"].toString(),
                       "02000000e4040000");
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             ASSERT_EQ(c.ReadSummaryInfo(), 7u);
             // The program's own component reads the Unicode name and value back as well.
             EXPECT_EQ(c.UserDirectory(0), kNomInternational);
             EXPECT_TRUE(c.UserGet(0) == UserValue::fromText("Wert–値"));
         }},
        {"a new user section keeps the document's code page when it holds the name",
         document(propertySet({{fmtidSummary(), summaire1252()}}),
                  propertySet({{fmtidDocSummary(), resumeDocument1252()}})),
         {},
         {SaisieUtilisateur{"Größe", "Wert", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             const QJsonObject u = vue["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
             // 1252 holds "Größe", so the new section keeps the document's code page.
             EXPECT_EQ(u["1"].toString(), "02000000e4040000"); // VT_I2 1252
             const QJsonArray users = vue["user"].toArray();
             ASSERT_EQ(users.size(), 1);
             EXPECT_EQ(users[0].toArray()[1].toString(), "Größe");
             EXPECT_EQ(users[0].toArray()[3].toString(), "Wert");
         }},
        {"a new user section keeps the document's code page when it holds the name, a value it lacks goes in wide",
         document(propertySet({{fmtidSummary(), summaire1252()}}),
                  propertySet({{fmtidDocSummary(), resumeDocument1252()}})),
         {},
         {SaisieUtilisateur{"Projet", "Wert–値", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             const QJsonObject u = vue["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
             EXPECT_EQ(u["1"].toString(), "02000000e4040000"); // VT_I2 1252
             // Only the value 1252 cannot hold goes wide; the section itself stays in 1252.
             EXPECT_TRUE(u["2"].toString().startsWith("1f000000")) << u["2"].toString().toStdString(); // VT_LPWSTR
             const QJsonArray users = vue["user"].toArray();
             ASSERT_EQ(users.size(), 1);
             EXPECT_EQ(users[0].toArray()[1].toString(), "Projet");
             EXPECT_EQ(users[0].toArray()[3].toString(), "Wert–値");
         }},
        {"a later name the new section's code page lacks turns it to Unicode",
         document(propertySet({{fmtidSummary(), summaire1252()}}),
                  propertySet({{fmtidDocSummary(), resumeDocument1252()}})),
         {},
         {SaisieUtilisateur{"Projet", "Mars", "", ""}, SaisieUtilisateur{"Größe", "Zoé", "", ""},
          SaisieUtilisateur{kNomInternational, "Wert", "", ""}},
         Issue::Enregistre,
         "",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             const QJsonObject u = vue["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
             // The third name, which 1252 cannot hold, turns the whole new section to Unicode, the
             // names written before it included.
             EXPECT_EQ(u["1"].toString(), "02000000b0040000"); // VT_I2 1200
             QStringList utilisateur;
             for (const QJsonValue& v : vue["user"].toArray())
                 utilisateur << v.toArray()[1].toString() + '=' + v.toArray()[3].toString();
             // The names come back in the order of the rows, the earlier ones unchanged by the
             // switch.
             EXPECT_EQ(utilisateur, (QStringList{"Projet=Mars", "Größe=Zoé", kNomInternational + "=Wert"}));
             CompoundPropertyComponent c;
             ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenRead));
             ASSERT_EQ(c.UserCount(), 3);
             EXPECT_EQ(c.UserDirectory(1), QString("Größe"));
             EXPECT_TRUE(c.UserGet(1) == UserValue::fromText("Zoé"));
         }},
        {"an existing user section keeps its code page: a name it lacks is refused",
         documentOrdinaire(),
         {},
         {SaisieUtilisateur{kNomInternational, "Wert", "", ""}},
         Issue::Refuse,
         kNomInternational + ": the name holds characters that code page 1252 of the document cannot store",
         {}},
        {"a title written beside a refused user-defined name",
         documentOrdinaire(),
         {titre("Nouveau")},
         {SaisieUtilisateur{kNomInternational, "Wert", "", ""}},
         Issue::EnPartie,
         kNomInternational + ": the name holds characters that code page 1252 of the document cannot store",
         [](const QString& chemin, const QByteArray&) {
             const QJsonObject vue = vueOlefile(chemin);
             EXPECT_EQ(vue["summary"].toObject()["title"].toString(), "Nouveau");
             EXPECT_EQ(vue["user"].toArray().size(), 1);
         }},
    };
    // Each case in its own call, so that a failed assertion ends that case only.
    const auto essayer = [](const CasFichier& k) {
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.doc");
        ASSERT_TRUE(testsupport::writeFile(chemin, k.octets));
        // Only cases expected to save need the view from before, to compare the streams the run
        // must not touch.
        const QJsonObject avant = k.issue == Issue::Enregistre ? vueOlefile(chemin) : QJsonObject();
        const PreparationDemande p = preparerDemande(k.resume, k.utilisateur);
        ASSERT_EQ(p.refus, RefusDemande::Aucun);
        CompoundPropertyComponent composant;
        const RapportModification r = executerModification(composant, p.demande, {{0, "a.doc", chemin}}, true);
        switch (k.issue) {
        case Issue::Enregistre:
            EXPECT_EQ(r.enregistres, 1);
            EXPECT_TRUE(r.nonEnregistres.isEmpty()) << r.nonEnregistres.value(0).raison.toStdString();
            EXPECT_TRUE(r.partiels.isEmpty()) << r.partiels.value(0).raison.toStdString();
            // A saved file keeps every stream but the two property streams.
            EXPECT_EQ(autresFlux(vueOlefile(chemin)), autresFlux(avant));
            break;
        case Issue::Refuse:
            EXPECT_EQ(r.enregistres, 0);
            ASSERT_EQ(r.nonEnregistres.size(), 1);
            EXPECT_EQ(r.nonEnregistres[0].raison, k.raison);
            // A refused file keeps every byte.
            EXPECT_EQ(testsupport::readFile(chemin), k.octets);
            break;
        case Issue::EnPartie:
            EXPECT_EQ(r.enregistres, 1);
            ASSERT_EQ(r.partiels.size(), 1);
            EXPECT_EQ(r.partiels[0].raison, k.raison);
            // A file saved in part has changed on disk.
            EXPECT_NE(testsupport::readFile(chemin), k.octets);
            break;
        case Issue::SansProprietes:
            EXPECT_EQ(r.sansProprietes, QStringList{"a.doc"});
            EXPECT_TRUE(r.nonEnregistres.isEmpty());
            EXPECT_EQ(testsupport::readFile(chemin), k.octets);
            break;
        }
        // The case's own checks run after the outcome checks, given the bytes the file started
        // with.
        if (k.verifier)
            k.verifier(chemin, k.octets);
    };
    for (const CasFichier& k : cas) {
        SCOPED_TRACE(k.quoi);
        essayer(k);
    }
}

// A file whose document summary set has a damaged user-defined section: a
// run that writes to that set refuses the file for that reason and leaves it
// as it was; a title written beside a user-defined property is saved, the
// damaged set copied as it was and the property refused for its reason.
TEST(ExecutionFichiers, ASetWithADamagedSectionIsNeverWritten)
{
    // Each case holds a document-summary set whose user-defined section is damaged in its own way,
    // and the problem the report must name.
    for (const DamagedUserSection& k : docSummaryWithDamagedUserSection()) {
        SCOPED_TRACE(k.what);
        const QString malformed = "the document summary property set is malformed (" + k.problem + ")";
        const QByteArray octets = document(propertySet({{fmtidSummary(), summaire1252()}}), k.set);
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.doc");
        CompoundPropertyComponent composant;

        ASSERT_TRUE(testsupport::writeFile(chemin, octets));
        // Company lives in the document-summary set, so writing it needs the damaged set, and the
        // file is refused.
        PreparationDemande p =
            preparerDemande({SaisieResume{ProprieteResume::Societe, "Globex", "", ""}}, {});
        ASSERT_EQ(p.refus, RefusDemande::Aucun);
        RapportModification r = executerModification(composant, p.demande, {{0, "a.doc", chemin}}, true);
        EXPECT_EQ(r.enregistres, 0);
        ASSERT_EQ(r.nonEnregistres.size(), 1);
        // The reason starts with the caption of the row that needed the damaged set.
        EXPECT_EQ(r.nonEnregistres[0].raison, legendePropriete(ProprieteResume::Societe) + ": " + malformed);
        EXPECT_EQ(testsupport::readFile(chemin), octets);

        // Title goes to the summary set, which is sound, so the file is saved with the
        // user-defined row refused.
        p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Nouveau", "", ""}},
                            {SaisieUtilisateur{"Projet", "Mars", "", ""}});
        ASSERT_EQ(p.refus, RefusDemande::Aucun);
        r = executerModification(composant, p.demande, {{0, "a.doc", chemin}}, true);
        EXPECT_EQ(r.enregistres, 1);
        ASSERT_EQ(r.partiels.size(), 1);
        EXPECT_EQ(r.partiels[0].raison, "Projet: " + malformed);
        // The damaged set is copied into the saved file byte for byte.
        EXPECT_EQ(fluxPropriete(chemin, kDocSummaryStream), k.set);
        ASSERT_TRUE(composant.OpenFile(chemin, PropertyComponent::OpenRead));
        EXPECT_EQ(composant.GetTitle(), QString("Nouveau"));
        EXPECT_EQ(composant.GetCompany(), QString("ACME"));
        // Releases the file, so the component holds nothing when the next case reuses it.
        composant.ReleaseFile();
    }
}

// A document whose document summary set counts one section where its
// stream still lists the user-defined one (MyCustom, Second): setting
// MyCustom through the run is refused for that reason and the file stays
// byte for byte; a title beside it is saved and the set copied as it was.
// The same document counted whole gets MyCustom changed and keeps Second.
TEST(ExecutionFichiers, ASetListingASectionPastItsCountLosesNothing)
{
    QTemporaryDir dir;
    // A document whose set counts one section while its stream lists the user-defined one too.
    const QString endommage = copie(dir, "a.doc", "user-section-past-count.doc");
    const QByteArray octets = testsupport::readFile(endommage);
    // The document-summary stream as it was, to show a partial save keeps it whole.
    const QByteArray fluxAvant = fluxPropriete(endommage, kDocSummaryStream);
    const QString raison = "MyCustom: the document summary property set is malformed "
                           "(the stream lists more sections than it counts)";
    CompoundPropertyComponent composant;
    PreparationDemande p = preparerDemande({}, {SaisieUtilisateur{"MyCustom", "Changed", "", ""}});
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    RapportModification r = executerModification(composant, p.demande, {{0, "a.doc", endommage}}, true);
    EXPECT_EQ(r.enregistres, 0);
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_EQ(r.nonEnregistres[0].raison, raison);
    // Refused with no summary change to make, the file keeps every byte.
    EXPECT_EQ(testsupport::readFile(endommage), octets);

    p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Nouveau", "", ""}},
                        {SaisieUtilisateur{"MyCustom", "Changed", "", ""}});
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    r = executerModification(composant, p.demande, {{0, "a.doc", endommage}}, true);
    EXPECT_EQ(r.enregistres, 1);
    ASSERT_EQ(r.partiels.size(), 1);
    EXPECT_EQ(r.partiels[0].raison, raison);
    // A title beside the same user-defined row saves the file, the document-summary stream copied
    // unchanged.
    EXPECT_EQ(fluxPropriete(endommage, kDocSummaryStream), fluxAvant);
    const bool exiftool = !outsidereaders::exiftoolProgram().isEmpty();
    QJsonObject balises = outsidereaders::exiftoolTags({endommage}).value(endommage);
    if (exiftool) {
        EXPECT_EQ(balises["Title"].toString(), "Nouveau");
        // exiftool reads the listed section anyway: MyCustom keeps "One" and Second "Two", none
        // lost.
        EXPECT_EQ(balises["MyCustom"].toString(), "One");
        EXPECT_EQ(balises["Second"].toString(), "Two");
    }

    // The same document with its sections counted whole is written normally.
    const QString sain = copie(dir, "b.doc", "user-section-counted.doc");
    p = preparerDemande({}, {SaisieUtilisateur{"MyCustom", "Changed", "", ""}});
    r = executerModification(composant, p.demande, {{0, "b.doc", sain}}, true);
    EXPECT_EQ(r.enregistres, 1);
    EXPECT_TRUE(r.nonEnregistres.isEmpty());
    EXPECT_TRUE(r.partiels.isEmpty());
    const QJsonArray u = vueOlefile(sain)["user"].toArray();
    // MyCustom changes in place and Second follows it unchanged.
    ASSERT_EQ(u.size(), 2);
    EXPECT_EQ(u[0].toArray()[1].toString(), "MyCustom");
    EXPECT_EQ(u[0].toArray()[3].toString(), "Changed");
    EXPECT_EQ(u[1].toArray()[1].toString(), "Second");
    EXPECT_EQ(u[1].toArray()[3].toString(), "Two");
    balises = outsidereaders::exiftoolTags({sain}).value(sain);
    if (exiftool) {
        EXPECT_EQ(balises["MyCustom"].toString(), "Changed");
        EXPECT_EQ(balises["Second"].toString(), "Two");
    }
}

// A title the summary section's code page cannot hold goes in wide, and each
// file is saved with every other change the run asks for; the section keeps
// its code page and its other texts.
TEST(ExecutionFichiers, ATextTheCodePageCannotHoldIsSavedWideWithEveryOtherChange)
{
    const QString titre = QStringLiteral("Bericht – Grüße");
    // Each entry pairs a code page with an author's name as text and as bytes in that code page.
    const QList<HeldText> pages = kHeldTexts(); // the code page of each file, and its author's name in it
    QTemporaryDir dir;
    QList<CibleModification> cibles;
    QList<QJsonObject> avant;
    for (const HeldText& page : pages) {
        // Each file gets its own code page (property 1) and its author in that code page's bytes.
        const QByteArray resume = propertySet({{fmtidSummary(), section({{1, i2(std::int16_t(page.codePage))},
                                                                         {2, lpstr("Titre")},
                                                                         {4, lpstr(page.bytes)},
                                                                         {9, lpstr("3")}})}});
        const QByteArray resumeDocument =
            propertySet({{fmtidDocSummary(), resumeDocument1252()}, {fmtidUser(), userSection1252()}});
        const QString nom = QStringLiteral("cp%1.doc").arg(page.codePage);
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(nom), document(resume, resumeDocument)));
        avant << vueOlefile(dir.filePath(nom));
        // Targets numbered in order, with the file name as the entry the report shows.
        cibles << CibleModification{int(cibles.size()), nom, dir.filePath(nom)};
    }
    const PreparationDemande p = preparerDemande(
        {SaisieResume{ProprieteResume::Titre, titre, "", ""}, SaisieResume{ProprieteResume::MotsCles, "plain", "", ""}},
        {SaisieUtilisateur{"client", "Globex", "", ""}, SaisieUtilisateur{"Projet", "Mars", "", ""}});
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    CompoundPropertyComponent composant;
    const RapportModification r = executerModification(composant, p.demande, cibles, true);
    // Every file is saved whole, whatever its code page.
    EXPECT_EQ(r.enregistres, pages.size());
    EXPECT_TRUE(r.nonEnregistres.isEmpty()) << r.nonEnregistres.value(0).raison.toStdString();
    EXPECT_TRUE(r.partiels.isEmpty()) << r.partiels.value(0).raison.toStdString();

    QStringList chemins;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].codePage);
        const QJsonObject vue = vueOlefile(cibles[i].chemin);
        const QJsonObject s = vue["sections"].toObject()["SummaryInformation#0"].toObject();
        const QJsonObject etait = avant[i]["sections"].toObject()["SummaryInformation#0"].toObject();
        // The title becomes wide while the keywords, plain ASCII, stay narrow in the file's own
        // code page.
        EXPECT_TRUE(s["2"].toString().startsWith("1f000000")) << s["2"].toString().toStdString(); // VT_LPWSTR
        EXPECT_TRUE(s["5"].toString().startsWith("1e000000")) << s["5"].toString().toStdString(); // VT_LPSTR
        // The code page, the author's bytes and property 9 are compared raw with those from before
        // the run.
        for (const char* pid : {"1", "4", "9"})
            EXPECT_EQ(s[pid], etait[pid]) << pid;
        EXPECT_EQ(vue["summary"].toObject()["title"].toString(), titre);
        EXPECT_EQ(vue["summary"].toObject()["author"].toString(), pages[i].text);
        // olefile's own summary reading also finds the wide title.
        EXPECT_EQ(vue["olefile"].toObject()["title"].toString(), titre);
        QStringList utilisateur;
        for (const QJsonValue& u : vue["user"].toArray())
            utilisateur << u.toArray()[1].toString() + '=' + u.toArray()[3].toString();
        // "client" found the stored "Client", whose spelling stays, and Projet was added.
        EXPECT_EQ(utilisateur, (QStringList{"Client=Globex", "Projet=Mars"}));
        EXPECT_EQ(autresFlux(vue), autresFlux(avant[i]));
        chemins << cibles[i].chemin;
    }
    // The exiftool checks come after the reader's checks and are skipped where exiftool is not
    // installed.
    VARDOLIN_NEEDS_TOOL(!outsidereaders::exiftoolProgram().isEmpty(), "exiftool");
    const auto balises = outsidereaders::exiftoolTags(chemins);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].codePage);
        const QJsonObject b = balises.value(chemins[i]);
        EXPECT_EQ(b["Title"].toString(), titre);
        EXPECT_EQ(b["Keywords"].toString(), "plain");
        EXPECT_EQ(b["Client"].toString(), "Globex");
        EXPECT_EQ(b["Projet"].toString(), "Mars");
    }
}

// The user-defined section a run makes takes the document's code page when
// that code page holds its names, a value it lacks going in wide: readers
// that read no Unicode names (exiftool) then show each name with its value,
// and the standard fields as they were.
TEST(ExecutionFichiers, ANewUserSectionIsReadByReadersOfNarrowNames)
{
    VARDOLIN_NEEDS_TOOL(!outsidereaders::exiftoolProgram().isEmpty(), "exiftool");
    const QString large = QStringLiteral("Bericht – Grüße 報告"); // no single-byte code page holds it
    // The single-byte code pages: exiftool reads no text of a double-byte one.
    QList<HeldText> pages{HeldText{1252, QStringLiteral("Zoé – Noël"), QByteArray("Zo\xe9 \x96 No\xebl")}};
    for (const HeldText& page : kHeldTexts()) {
        if (page.codePage != 932 && page.codePage != 936 && page.codePage != 950)
            pages << page;
    }
    QTemporaryDir dir;
    QList<CibleModification> cibles;
    for (const HeldText& page : pages) {
        const auto cp = i2(std::int16_t(page.codePage));
        // The summary and document-summary sets share the file's code page; property 2 of the
        // document summary holds the page's text as bytes, which exiftool shows as Category.
        const QByteArray resume = propertySet({{fmtidSummary(), section({{1, cp}, {2, lpstr("Titre")}})}});
        const QByteArray resumeDocument =
            propertySet({{fmtidDocSummary(), section({{1, cp}, {15, lpstr("ACME")}, {2, lpstr(page.bytes)}})}});
        const QString nom = QStringLiteral("cp%1.doc").arg(page.codePage);
        ASSERT_TRUE(testsupport::writeFile(dir.filePath(nom), document(resume, resumeDocument)));
        cibles << CibleModification{int(cibles.size()), nom, dir.filePath(nom)};
    }
    // Each file gets a name with a value its code page lacks, and one with a
    // value it holds.
    CompoundPropertyComponent composant;
    // One run per file, since the Client row carries that file's own text.
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const PreparationDemande p = preparerDemande(
            {}, {SaisieUtilisateur{"Projet", large, "", ""}, SaisieUtilisateur{"Client", pages[i].text, "", ""}});
        ASSERT_EQ(p.refus, RefusDemande::Aucun);
        const RapportModification r = executerModification(composant, p.demande, {cibles[i]}, true);
        EXPECT_EQ(r.enregistres, 1) << pages[i].codePage;
    }
    QStringList chemins;
    for (const CibleModification& c : cibles)
        chemins << c.chemin;
    const auto balises = outsidereaders::exiftoolTags(chemins);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(pages[i].codePage);
        const QJsonObject b = balises.value(chemins[i]);
        EXPECT_EQ(b["Projet"].toString(), large);
        EXPECT_EQ(b["Client"].toString(), pages[i].text);
        EXPECT_EQ(b["Title"].toString(), "Titre");
        EXPECT_EQ(b["Company"].toString(), "ACME");
        // The document's own section keeps its text, read in its own code page.
        EXPECT_EQ(b["Category"].toString(), pages[i].text);
        EXPECT_FALSE(b.contains("TagR") || b.contains("TagP")) << QJsonDocument(b).toJson().toStdString();
        const QJsonObject u = vueOlefile(chemins[i])["sections"].toObject()["DocumentSummaryInformation#1"].toObject();
        // The new user section takes the file's code page, written as the same VT_I2 hex the file
        // was built with.
        EXPECT_EQ(u["1"].toString(), QString::fromLatin1(i2(std::int16_t(pages[i].codePage)).toHex()));
    }
}

// Another program saves the file while the run builds its new version: the
// run looks once more just before it replaces the file, refuses it with that
// reason, and the other program's bytes stay.
TEST(ExecutionFichiers, AnotherProgramsSaveJustBeforeTheReplacementIsKept)
{
    // One way another program may save the file during the run.
    struct Sauvegarde {
        const char* quoi;
        // Writes the other program's version of the file; gives its bytes.
        std::function<QByteArray(const QByteArray& natif, const QByteArray& avant)> ecrire;
        // Whether it opens the file itself for writing (not a new file
        // renamed over it).
        bool ouvreLeFichier;
    };
    // Opens without truncating and writes at `position` with pwrite, so all other bytes of the
    // file stay.
    const auto ecrireEnPlace = [](const QByteArray& natif, const QByteArray& octets, qint64 position) {
        const int fd = ::open(natif.constData(), O_WRONLY);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, octets.constData(), size_t(octets.size()), off_t(position)), octets.size());
        ::close(fd);
    };
    const Sauvegarde sauvegardes[] = {
        {"appended to",
         [&](const QByteArray& natif, const QByteArray& avant) {
             // Appends 512 zero bytes after the original end.
             ecrireEnPlace(natif, QByteArray(512, '\0'), avant.size());
             return avant + QByteArray(512, '\0');
         },
         true},
        {"rewritten in place, same size, its modification time put back",
         [&](const QByteArray& natif, const QByteArray& avant) {
             // The times are taken before the write and put back after it with utimensat, so size
             // and modification time both match the original and only the content tells the
             // change.
             struct stat st {};
             ::stat(natif.constData(), &st);
             QByteArray apres = avant;
             apres.replace(600, 4, "EDIT");
             ecrireEnPlace(natif, "EDIT", 600);
             const struct timespec temps[2] = {st.st_atim, st.st_mtim};
             EXPECT_EQ(::utimensat(AT_FDCWD, natif.constData(), temps, 0), 0);
             return apres;
         },
         true},
        {"saved as a new file renamed over it",
         [](const QByteArray& natif, const QByteArray& avant) {
             QByteArray apres = avant;
             apres.replace(600, 4, "SAVE");
             // Writes a new file and renames it over the document, so the path then names another
             // file rather than the one the save opened.
             EXPECT_TRUE(testsupport::writeBytePath(natif + ".other", apres));
             EXPECT_EQ(::rename((natif + ".other").constData(), natif.constData()), 0);
             return apres;
         },
         false},
    };
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Mine", "", ""}}, {});
    // Where the system grants the save a lease on the file, another program
    // that opens it for writing is seen at once, and said so.
    const QTemporaryDir sonde;
    // Whether the system grants leases is probed once, in a folder of its own.
    const bool bail = otherprogram::leasesOffered(QFile::encodeName(sonde.path()));
    for (const Sauvegarde& s : sauvegardes) {
        SCOPED_TRACE(s.quoi);
        QTemporaryDir dir;
        const QString chemin = copie(dir, "a.doc");
        const QByteArray natif = QFile::encodeName(chemin);
        const QByteArray avant = testsupport::readFile(chemin);
        QByteArray autre;
        // The other program saves at the last moment before the replacement.
        struct AutreSauvegarde final : CompoundPropertyComponent::SaveCalls {
            std::function<void()> faire;
            // The component calls this just before its last look at the file ahead of the
            // replacement.
            void beforeLastLook() override { faire(); }
        } appels;
        // The other program runs beside the save: where the save holds a
        // lease on the file, its open for writing waits until the save gives
        // the file up.
        otherprogram::Writer autreProgramme;
        appels.faire = [&] {
            // Timestamps move on in ticks of a few milliseconds: the other
            // save lands in a later one than the file's last change.
            QThread::msleep(30);
            // Starts the other program on the native path with its write; it is joined after the
            // run.
            autreProgramme.start([&] { autre = s.ecrire(natif, avant); }, {natif});
        };
        CompoundPropertyComponent composant;
        composant.setSaveCalls(&appels);
        const RapportModification r = executerModification(composant, p.demande, {{0, "a.doc", chemin}}, true);
        // Waits for the other program's write to finish before the file is checked.
        autreProgramme.join();
        ASSERT_FALSE(autre.isEmpty()) << "the run reached the replacement";
        EXPECT_EQ(r.enregistres, 0);
        ASSERT_EQ(r.nonEnregistres.size(), 1);
        // Only an opening for writing seen while a lease is held gives the first reason; otherwise
        // the last look sees the changed file.
        EXPECT_EQ(r.nonEnregistres[0].raison, s.ouvreLeFichier && bail
                                                  ? "the file is open for writing in another program"
                                                  : "the file was changed by another program since it was opened");
        EXPECT_EQ(testsupport::readFile(chemin), autre);
        // Only a.doc is left in the folder: the run leaves no working file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.doc"});
    }
}

// Where no lease can be had, the run looks for the writers of its files once,
// at its first save, and again only at a file another program opened since:
// one that opens the next file for writing while the first is being saved,
// or the file being saved itself, has that file refused, and its write, made
// after the run, lands in it.
TEST(ExecutionFichiers, WithoutALeaseTheRunLooksForWritersOnceAndSeesOneOpeningAfter)
{
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Mine", "", ""}}, {});
    const struct {
        const char* quoi;
        int ouvert; // the file the other program opens during the save of a.doc; -1: none
        std::uint64_t regards;
    } cas[] = {
        {"no writer", -1, 1},
        {"a writer opens b.doc during the save of a.doc", 1, 2},
        {"a writer opens a.doc during its save", 0, 2},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.quoi);
        QTemporaryDir dir;
        const QByteArray dossier = QFile::encodeName(dir.path());
        // Without marks on files each save looks for writers itself, so the counts below would not
        // hold.
        if (!holding::censusMarks(dossier))
            GTEST_SKIP() << "no marks on files here: each save looks for itself";
        const QList<QByteArray> noms{"a.doc", "b.doc", "c.doc"};
        QList<CibleModification> cibles;
        for (const QByteArray& nom : noms)
            cibles << CibleModification{int(cibles.size()), nom, copie(dir, nom)};
        // The bytes of the file the other program will open, to show it is left alone.
        const QByteArray avant = k.ouvert >= 0 ? testsupport::readFile(cibles[k.ouvert].chemin) : QByteArray();
        holding::HoldingProcess autre;
        struct SansBail final : CompoundPropertyComponent::SaveCalls {
            std::function<void()> faire;
            // Every lease is refused, so the run takes the path without a lease.
            ReadLease::Outcome takeLease(ReadLease&, int) override { return ReadLease::Outcome::Unavailable; }
            // std::exchange empties `faire` before calling it, so the other program opens its file
            // once, at the first file's last look.
            void beforeLastLook() override
            {
                if (faire)
                    std::exchange(faire, {})();
            }
        } appels;
        bool ouvert = false;
        if (k.ouvert >= 0)
            appels.faire = [&] {
                ouvert = autre.open(dossier, noms[k.ouvert]) == holding::HoldingProcess::Opened::Yes;
            };
        CompoundPropertyComponent composant;
        composant.setSaveCalls(&appels);
        // A counter of full looks for writers: the difference is the looks this run made, 1 with
        // no writer and 2 when a file was opened since.
        const std::uint64_t regards = readlease::fullLooks();
        const RapportModification r = executerModification(composant, p.demande, cibles, true);
        EXPECT_EQ(readlease::fullLooks() - regards, k.regards) << "one look for the run, and one at a file opened since";
        EXPECT_EQ(ouvert, k.ouvert >= 0);
        if (k.ouvert < 0) {
            EXPECT_EQ(r.enregistres, 3);
            continue;
        }
        // Two of the three files are saved; the one the other program opened is refused.
        EXPECT_EQ(r.enregistres, 2);
        ASSERT_EQ(r.nonEnregistres.size(), 1);
        EXPECT_EQ(r.nonEnregistres[0].entree, QString::fromLatin1(noms[k.ouvert]));
        EXPECT_EQ(r.nonEnregistres[0].raison, "the file is open for writing in another program");
        EXPECT_EQ(testsupport::readFile(cibles[k.ouvert].chemin), avant);
        // The holding process writes only now, after the run.
        ASSERT_TRUE(autre.write());
        // Its write lands at the end of the refused file.
        EXPECT_EQ(testsupport::readFile(cibles[k.ouvert].chemin), avant + "LATE") << "the other program's write is lost";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.doc", "b.doc", "c.doc"}));
    }
}

// A language file's words for a refusal replace the component's English in
// the run's report, each part worded on its own; without one the report keeps
// the English words it has always given.
TEST(ExecutionFichiers, ARefusalIsReportedInTheLanguageFilesWords)
{
    // Puts the English words back when the test ends, whether or not its checks pass.
    struct Anglais {
        ~Anglais() { TextesLangue().chargerAnglais(); }
    } retour;
    QTemporaryDir dir;
    const QString lecture = copie(dir, "readonly.doc");
    QFile::setPermissions(lecture, QFile::ReadOwner);
    const QString malForme = dir.filePath("malforme.doc");
    ASSERT_TRUE(testsupport::writeFile(malForme, document(QByteArray("\xfe\xff junk"), {})));
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "T", "", ""}}, {});
    const auto raisons = [&] {
        CompoundPropertyComponent composant;
        const RapportModification r = executerModification(
            composant, p.demande, {{0, "readonly.doc", lecture}, {1, "malforme.doc", malForme}}, true);
        QStringList texte;
        for (const EchecFichier& e : r.nonEnregistres)
            texte << e.raison;
        return texte;
    };
    EXPECT_EQ(raisons(), (QStringList{"the file is read-only",
                                      "the summary property set is malformed (property set stream too short)"}));

    // Keys 56, 87 and 89 replace the read-only reason, the set's name and the malformed pattern,
    // whose %1 takes the set's name and %2 the detail; the detail has no key here and stays
    // English, giving "jeu résumé mal formé (property set stream too short)".
    SuperposerFichierLangue(TextesLangue(), u"[Modify]\r\n56=fichier en lecture seule\r\n87=r\u00e9sum\u00e9\r\n"
                                            u"89=jeu %1 mal form\u00e9 (%2)\r\n");
    EXPECT_EQ(raisons(), (QStringList{QStringLiteral("fichier en lecture seule"),
                                      QStringLiteral("jeu r\u00e9sum\u00e9 mal form\u00e9 (property set stream too short)")}));
}

// ---- What an interrupted save left beside a document ---------------------------

namespace {

// A folder holding a document and, beside it, what a killed save of it left:
// a copy of the document made first, then written to by another program.
struct DossierInterrompu {
    testsupport::ByteTree arbre;
    QByteArray nom = "d\xe9j\xe0.doc"; // not UTF-8
    // The leftover's name is the document's name after a dot, with a suffix.
    QByteArray reste = ".d\xe9j\xe0.doc.vardolin-swap-Qw12Er";
    // The name the document's save gives the leftover to keep it where a user sees it.
    QByteArray garde = "d\xe9j\xe0 (kept from an interrupted save).doc";
    QByteArray octetsReste;

    DossierInterrompu()
    {
        const QByteArray original = testsupport::readFile(testsupport::fixturePath("ole/writer-long-comment.doc"));
        // The bytes the kept leftover must hold: the original and then the other program's text.
        octetsReste = original + "written by another program";
        EXPECT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + reste, original));
        EXPECT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + nom, original));
        const int fd = ::open((arbre.root() + '/' + reste).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        // 26 is the length of "written by another program".
        EXPECT_EQ(::write(fd, "written by another program", 26), 26);
        ::close(fd);
    }
};

} // namespace

// A run handed the leftover itself (before its document) refuses it with its
// reason and writes nothing into it; the document's save then keeps it, with
// the other program's bytes, under a name a user sees, and says so once.
TEST(ExecutionFichiers, ALeftoverInTheRunsListIsRefusedAndKeptVisibly)
{
    DossierInterrompu d;
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Published", "", ""}}, {});
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    const QString reste = d.arbre.path(d.reste);
    const QString document = d.arbre.path(d.nom);
    CompoundPropertyComponent composant;
    // The leftover is listed first, before its document, with entries made from the non-UTF-8
    // names.
    const RapportModification r = executerModification(
        composant, p.demande, {{0, nativepath::fromBytes(d.reste), reste}, {1, nativepath::fromBytes(d.nom), document}},
        true);
    EXPECT_EQ(r.enregistres, 1);
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_EQ(r.nonEnregistres[0].entree, nativepath::fromBytes(d.reste));
    // The leftover is refused as a working file.
    EXPECT_EQ(r.nonEnregistres[0].raison, refusal::englishWords(refusal::Code::WorkingFile));
    ASSERT_EQ(r.remarques.size(), 1);
    EXPECT_EQ(r.remarques[0].entree, nativepath::fromBytes(d.nom));
    // One remark on the document gives the path where its leftover was kept.
    EXPECT_EQ(r.remarques[0].raison,
              refusal::englishWords(refusal::Code::InterruptedSaveKept).arg(d.arbre.path(d.garde)));

    // Only the kept leftover, under its new name, and the document remain.
    EXPECT_EQ(testsupport::namesIn(d.arbre.root()), (QList<QByteArray>{d.garde, d.nom}));
    EXPECT_EQ(testsupport::readBytePath(d.arbre.root() + '/' + d.garde), d.octetsReste);
    CompoundPropertyComponent lecteur;
    ASSERT_TRUE(lecteur.OpenFile(document, PropertyComponent::OpenRead));
    ASSERT_NE(lecteur.ReadSummaryInfo() & PropertyComponent::Sum_Info, 0u);
    // GetTitle returns an optional, compared here with the title the run set.
    EXPECT_EQ(lecteur.GetTitle(), std::optional<QString>(QStringLiteral("Published")));
}
