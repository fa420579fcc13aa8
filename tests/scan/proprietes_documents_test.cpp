/*
 * Tests LigneDepuisComposant, which opens a document through a PropertyComponent, reads its
 * summary and document-summary properties and its user-defined slots, and builds one LigneGrille
 * whose cells follow the columns of a ResultatProprietes loaded by ChargerProprietes. Banc ties a
 * fake component's document at kChemin to the full column set and the options. The fake records
 * each call and can fail named getters, so tests can check how files are opened and released and
 * how failures show. The last test reads a real compound file built with olebuilder, and
 * FormeTempsEdition is tested on its own.
 */
#include "scan/proprietes_documents.h"

#include "fakes/fake_cles_ini.h"
#include "fakes/fake_property_component.h"
#include "fakes/legendes_anglaises.h"
#include "ole_builder.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fake component holds its documents under this path.
const QString kChemin = QStringLiteral("/docs/a.doc");

// Every [Proprietes] column, slot 1 named "Client" and slot 3 "Due", and the
// PDF and IPTC columns the component never fills.
ResultatProprietes colonnes()
{
    FakeClesINI ini;
    for (const ProprieteAffichable& e : TableProprietes())
        if (QString(e.section) == "Proprietes")
            ini.set(e.section, e.cle, "1");
    ini.set("PDF", "PDFEncrypted", "1");
    ini.set("IPTC", "IPTCCity", "1");
    ini.set("Personnelles", "textPerso1", "Client");
    ini.set("Personnelles", "chkPerso1", "1");
    ini.set("Personnelles", "textPerso3", "Due");
    ini.set("Personnelles", "chkPerso3", "1");
    // Headers come through the English caption function, so cellule looks columns up by their
    // English names.
    return ChargerProprietes(ini.lecteur(), legendeAnglaise, {});
}

// The two distinct markers tell a missing column from a row that is too short.
QString cellule(const LigneGrille& ligne, const ResultatProprietes& r, const QString& entete)
{
    for (int c = 0; c < r.colonnes.size(); ++c)
        if (r.colonnes[c].entete.trimmed() == entete)
            return ligne.cellules.value(c, "<missing cell>");
    return "<no column " + entete + ">";
}

FaitsFichier faits()
{
    FaitsFichier f;
    f.nomLong = "a.doc";
    // 3 GiB, beyond 32 bits, checks that the Bytes fallback keeps the whole size.
    f.taille = 3LL * 1024 * 1024 * 1024;
    // Local times that the Created and Saved cells fall back to when the document stores none.
    f.creation = QDateTime(QDate(2004, 3, 7), QTime(9, 5), Qt::LocalTime);
    f.modification = QDateTime(QDate(2005, 1, 2), QTime(3, 4, 5), Qt::LocalTime);
    return f;
}

struct Banc {
    FakePropertyComponent composant;
    ResultatProprietes r = colonnes();
    OptionsProprietesDocuments options;

    // EmptyDocumentRowShowsZerosDatesAndDash calls this only to set a default document at kChemin.
    FakePropertyFile& document() { return composant.files[kChemin]; }
    std::optional<LigneGrille> lire(const FaitsFichier& f = faits())
    {
        return LigneDepuisComposant(composant, kChemin, f, r, options);
    }
};

} // namespace

TEST(LigneDepuisComposant, CellsOfAFullDocument)
{
    Banc b;
    FakePropertyFile& d = b.document();
    d.application = "Microsoft Word 9.0";
    // Expected: the title is trimmed and its dash becomes a hyphen, the NUL in the author becomes
    // a space, the revision is trimmed, and only the first exact-case "Client" is shown, trimmed.
    d.title = "  Report\u2013draft ";
    d.author = QString("Ann") + QChar(u'\0') + "Lee";
    d.subject = "Subj";
    d.keywords = "k";
    d.templateName = "Normal.dot";
    d.comments = "c";
    d.lastAuthor = "Bob";
    d.revisions = " 12 ";
    d.pages = 2;
    d.words = 345;
    d.bytes = 20480;
    d.security = 1;
    d.manager = "Mgr";
    d.company = "Co";
    d.category = "Cat";
    d.totalEditMinutes = 125;
    d.created = QDateTime(QDate(2003, 11, 28), QTime(16, 4, 9), Qt::UTC);
    d.lastSaved = QDateTime(QDate(2003, 12, 1), QTime(8, 0, 0), Qt::UTC);
    d.lastPrinted = QDateTime(QDate(2004, 1, 5), QTime(10, 30, 0), Qt::UTC);
    d.user = {{"client", UserValue::fromText("lower case")},
              {"Client", UserValue::fromText("  ACME  ")},
              {"Client", UserValue::fromText("second")},
              {"Due", UserValue::fromInteger(42)}};
    FaitsFichier f = faits();
    f.commentairesMacintosh = "mac-note";

    const std::optional<LigneGrille> ligne = b.lire(f);
    ASSERT_TRUE(ligne);
    EXPECT_TRUE(ligne->aMetadonnees);
    ASSERT_EQ(ligne->cellules.size(), b.r.colonnes.size());
    const struct {
        const char* entete;
        QString texte;
    } attendus[] = {
        {"Document", "a.doc"}, {"Short Name", "a.doc"}, {"Application", "Word 9.0"},
        {"Title", "Report-draft"}, {"Author", "Ann Lee"}, {"Subject", "Subj"},
        {"Keywords", "k"}, {"Template", "Normal.dot"}, {"Comments", "c"},
        {"Macintosh comments", "mac-note"}, {"Last author", "Bob"}, {"Revision number", "12"},
        {"Pages", "2"}, {"Paragraphs", "0"}, {"Words", "345"}, {"Bytes", "20480"},
        {"Notes", "0"}, {"Slides", "0"}, {"Manager", "Mgr"}, {"Company", "Co"},
        {"Category", "Cat"}, {"Security", "1"}, {"Created", "2003/11/28 16:04:09"},
        {"Saved", "2003/12/01 08:00:00"}, {"Printed", "2004/01/05 10:30:00"},
        {"Edition time", "02 h 05 min"}, {"Client", "ACME"}, {"Due", "42"},
        {"Encrypted", ""}, {"City", ""},
    };
    // Unset counts show "0", stored dates use yyyy/MM/dd HH:mm:ss, 125 minutes show as hours and
    // minutes, and the PDF and IPTC columns stay empty.
    for (const auto& a : attendus)
        EXPECT_EQ(cellule(*ligne, b.r, a.entete), a.texte) << a.entete;
    // The file is released both before it is opened and at the end; the open flags differ from the
    // NTFS case below.
    EXPECT_EQ(b.composant.calls.first(), "ReleaseFile");
    EXPECT_EQ(b.composant.calls.last(), "ReleaseFile");
    EXPECT_TRUE(b.composant.calls.contains(QString("OpenFile %1 %2").arg(kChemin).arg(0x10010)));
}

TEST(LigneDepuisComposant, ApplicationPrefix)
{
    // The prefix word is removed only with its following space, case-sensitive, after the text is
    // trimmed. With two spaces, one stays; with the word alone, nothing is removed.
    const struct {
        const char* stocke;
        const char* affiche;
    } cases[] = {
        {"Microsoft Word 9.0", "Word 9.0"},
        {"Microsoft ", "Microsoft"},      // trimmed first: the prefix alone stays
        {"Microsoft  Excel", " Excel"},
        {"MICROSOFT Excel", "MICROSOFT Excel"},
        {"  Microsoft Excel ", "Excel"},
        {"Microsoft", "Microsoft"},
    };
    for (const auto& c : cases) {
        Banc b;
        b.document().application = c.stocke;
        const std::optional<LigneGrille> ligne = b.lire();
        ASSERT_TRUE(ligne) << c.stocke;
        EXPECT_EQ(cellule(*ligne, b.r, "Application"), c.affiche) << c.stocke;
    }
}

TEST(LigneDepuisComposant, EditingTimeForms)
{
    const struct {
        std::int32_t minutes;
        const char* texte;
    } cases[] = {
        {0, ""}, {5, "00 h 05 min"}, {59, "00 h 59 min"}, {125, "02 h 05 min"},
        {600, "10 h 00 min"}, {6000, "100 h 00 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormeTempsEdition(c.minutes), c.texte) << c.minutes;
}

TEST(LigneDepuisComposant, MissingDatesAndBytesFallBackToFileFacts)
{
    Banc b;
    b.document().title = "T";
    const std::optional<LigneGrille> ligne = b.lire();
    ASSERT_TRUE(ligne);
    EXPECT_EQ(cellule(*ligne, b.r, "Created"), "2004/03/07 09:05:00");
    EXPECT_EQ(cellule(*ligne, b.r, "Saved"), "2005/01/02 03:04:05");
    // With no date stored, Created and Saved take the file's own times while Printed shows a dash.
    EXPECT_EQ(cellule(*ligne, b.r, "Printed"), "-");
    EXPECT_EQ(cellule(*ligne, b.r, "Bytes"), "3221225472"); // the whole 64-bit size
    EXPECT_EQ(cellule(*ligne, b.r, "Edition time"), "");
}

TEST(LigneDepuisComposant, ListingDecision)
{
    struct Case {
        const char* nom;
        bool resume, documentaire, ouvrable;
        std::function<void(FakePropertyFile&)> remplir;
        bool listee;
        bool marque;
    };
    // A summary set alone lists the row only if some value is not blank, and that value marks it.
    // A document-summary set lists the row even when empty, without marking it. A row with no set
    // or that cannot be opened is not listed. Each case ends by releasing the file.
    const Case cases[] = {
        {"summary only, all empty", true, false, true, [](FakePropertyFile&) {}, false, false},
        {"summary only, a title", true, false, true, [](FakePropertyFile& d) { d.title = "T"; }, true, true},
        {"summary only, a blank title", true, false, true, [](FakePropertyFile& d) { d.title = "   "; }, false, false},
        {"summary only, a date", true, false, true,
         [](FakePropertyFile& d) { d.created = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC); }, true, true},
        {"both sets, all empty", true, true, true, [](FakePropertyFile&) {}, true, false},
        {"document set only", false, true, true, [](FakePropertyFile&) {}, true, false},
        {"no set", false, false, true, [](FakePropertyFile& d) { d.title = "T"; }, false, false},
        {"cannot be opened", true, true, false, [](FakePropertyFile& d) { d.title = "T"; }, false, false},
    };
    for (const Case& c : cases) {
        Banc b;
        FakePropertyFile& d = b.document();
        d.summarySet = c.resume;
        d.docSummarySet = c.documentaire;
        d.openable = c.ouvrable;
        c.remplir(d);
        const std::optional<LigneGrille> ligne = b.lire();
        EXPECT_EQ(ligne.has_value(), c.listee) << c.nom;
        if (ligne) {
            EXPECT_EQ(ligne->aMetadonnees, c.marque) << c.nom;
        }
        EXPECT_EQ(b.composant.calls.last(), "ReleaseFile") << c.nom;
    }
}

TEST(LigneDepuisComposant, EmptyDocumentRowShowsZerosDatesAndDash)
{
    Banc b;
    b.document();
    const std::optional<LigneGrille> ligne = b.lire();
    ASSERT_TRUE(ligne);
    EXPECT_FALSE(ligne->aMetadonnees);
    EXPECT_EQ(cellule(*ligne, b.r, "Pages"), "0");
    EXPECT_EQ(cellule(*ligne, b.r, "Security"), "0");
    EXPECT_EQ(cellule(*ligne, b.r, "Printed"), "-");
    EXPECT_EQ(cellule(*ligne, b.r, "Created"), "2004/03/07 09:05:00");
    // With no user value stored the slot is empty, not "0".
    EXPECT_EQ(cellule(*ligne, b.r, "Client"), "");
}

TEST(LigneDepuisComposant, LocalTimeOptionConvertsStoredDates)
{
    for (const auto& [locale, attendu] :
         {std::pair{true, "2003/11/28 17:04:09"}, {false, "2003/11/28 16:04:09"}}) {
        Banc b;
        b.options.HeureLocale = locale;
        b.document().created = QDateTime(QDate(2003, 11, 28), QTime(16, 4, 9), Qt::UTC);
        const std::optional<LigneGrille> ligne = b.lire();
        ASSERT_TRUE(ligne);
        EXPECT_EQ(cellule(*ligne, b.r, "Created"), attendu) << locale;
    }
}

TEST(LigneDepuisComposant, UserDefinedSlots)
{
    struct Case {
        const char* nom;
        QList<std::pair<QString, UserValue>> proprietes;
        const char* client;
        bool marque;
    };
    // Slot names match case-sensitively and the first match wins. Any match marks the row, even
    // with an empty value. A boolean shows as "True", and text is shown as stored.
    const Case cases[] = {
        {"first of two", {{"Client", UserValue::fromText("one")}, {"Client", UserValue::fromText("two")}}, "one", true},
        {"case differs", {{"CLIENT", UserValue::fromText("x")}}, "", false},
        {"empty value still marks", {{"Client", UserValue::fromText("")}}, "", true},
        {"boolean", {{"Client", UserValue::fromBoolean(true)}}, "True", true},
        {"not repaired", {{"Client", UserValue::fromText("Caf\u00c3\u00a9")}}, "Caf\u00c3\u00a9", true},
    };
    for (const Case& c : cases) {
        Banc b;
        b.document().user = c.proprietes;
        const std::optional<LigneGrille> ligne = b.lire();
        ASSERT_TRUE(ligne) << c.nom;
        EXPECT_EQ(cellule(*ligne, b.r, "Client"), QString::fromUtf8(c.client)) << c.nom;
        EXPECT_EQ(ligne->aMetadonnees, c.marque) << c.nom;
    }
}

TEST(LigneDepuisComposant, FailuresCountAsEmptyAndNtfsOpensWithoutTransaction)
{
    Banc b;
    b.options.EstNTFS = true;
    b.document().title = "T";
    b.document().author = "A";
    // A failed GetTitle leaves only Title empty, and a failed UserCount empties every user slot;
    // the other cells are still read.
    b.composant.failing = {"GetTitle", "UserCount"};
    b.document().user = {{"Client", UserValue::fromText("v")}};
    const std::optional<LigneGrille> ligne = b.lire();
    ASSERT_TRUE(ligne);
    EXPECT_EQ(cellule(*ligne, b.r, "Title"), "");
    EXPECT_EQ(cellule(*ligne, b.r, "Author"), "A");
    EXPECT_EQ(cellule(*ligne, b.r, "Client"), "");
    // With EstNTFS the file opens with other flags than the 0x10010 of CellsOfAFullDocument.
    EXPECT_TRUE(b.composant.calls.contains(QString("OpenFile %1 %2").arg(kChemin).arg(0x10)));
}

// A real file whose document summary set has a damaged user-defined section:
// the grid shows what its first section holds (company, lines, paragraphs),
// and only the user-defined columns stay empty where that section cannot be
// read.
TEST(LigneDepuisComposant, ASetsSoundSectionFillsTheRowWhenAnotherIsDamaged)
{
    using namespace olebuilder;
    // The summary set holds only properties 1 and 2; company, lines, paragraphs and the Client
    // value come from each damaged document-summary variant.
    const QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}});
    const ResultatProprietes r = colonnes();
    const std::unique_ptr<PropertyComponent> composant = createCompoundPropertyComponent();
    for (const DamagedUserSection& k : docSummaryWithDamagedUserSection()) {
        SCOPED_TRACE(k.what);
        QTemporaryDir dir;
        const QString chemin = dir.filePath("a.doc");
        ASSERT_TRUE(testsupport::writeFile(
            chemin, compoundFile({{"WordDocument", body(5000, 1)}, {kSummaryStream, summary}, {kDocSummaryStream, k.set}})));
        const std::optional<LigneGrille> ligne = LigneDepuisComposant(*composant, chemin, faits(), r, {});
        ASSERT_TRUE(ligne);
        EXPECT_EQ(cellule(*ligne, r, "Title"), "Titre");
        EXPECT_EQ(cellule(*ligne, r, "Company"), "ACME");
        EXPECT_EQ(cellule(*ligne, r, "Lines"), "12");
        EXPECT_EQ(cellule(*ligne, r, "Paragraphs"), "3");
        // k.unread says whether that variant's user-defined section cannot be read, which leaves
        // Client empty.
        EXPECT_EQ(cellule(*ligne, r, "Client"), k.unread ? "" : "Initech");
    }
}
