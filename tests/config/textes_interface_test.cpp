/*
 * Tests the numbered interface text tables, the language files that overlay them, and how refusal
 * messages are worded. TextesInterface holds built-in English texts in tables indexed from 1. A
 * language file's [Section] and numbered key lines replace single entries. ChargerLangue picks a
 * file from the program folder's Language subfolder, restores the English texts, applies the file
 * and emits textesCharges. The tests cover key-number parsing, line rules, line endings,
 * encodings, names that leave the folder, and the list of available languages. They also cover the
 * settings-write messages on the program-wide tables, and texteRefus building text from
 * refusal::Reason trees that a language file can reword.
 */
#include "config/fichier_langue.h"
#include "config/messages_reglages.h"
#include "config/textes_interface.h"
#include "config/textes_refus.h"

#include "test_support.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts the non-empty entries from 1 to the table size; the built-in tables contain some empty
// entries, so this count can be below the size.
int nombreDeTextes(const TextesInterface& textes, TableTextes table)
{
    int n = 0;
    for (int i = 1; i <= descriptionTable(table).taille; ++i)
        n += textes.texte(table, i).isEmpty() ? 0 : 1;
    return n;
}

// Every entry of every table equal in both sets.
::testing::AssertionResult memesTextes(const TextesInterface& a, const TextesInterface& b)
{
    // Walks every table over its full range and reports the first differing entry with its section
    // and index, so a failure names the exact text.
    for (const DescriptionTable& d : kTablesTextes) {
        for (int i = 1; i <= d.taille; ++i) {
            if (a.texte(d.table, i) != b.texte(d.table, i))
                return ::testing::AssertionFailure()
                    << d.section << " " << i << ": \"" << a.texte(d.table, i).toStdString() << "\" vs \""
                    << b.texte(d.table, i).toStdString() << "\"";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(TextesInterface, TablesHaveTheirSizesAndBuiltInCounts)
{
    struct Cas { TableTextes table; int taille; int textes; };
    // Table size and the number of built-in texts differ: Main has 127 entries, of which 113 hold
    // text, and List is the one table that is full.
    const Cas cas[] = {
        {TableTextes::Main, 127, 113},   {TableTextes::Configuration, 12, 11},
        {TableTextes::Metadata, 125, 124}, {TableTextes::Select, 20, 19},
        {TableTextes::HTML, 70, 68},     {TableTextes::Hypertext, 15, 14},
        {TableTextes::Modify, 110, 106},   {TableTextes::List, 30, 30},
        {TableTextes::XML, 50, 46},
    };
    TextesInterface textes;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(descriptionTable(c.table).section));
        EXPECT_EQ(descriptionTable(c.table).taille, c.taille);
        EXPECT_EQ(nombreDeTextes(textes, c.table), c.textes);
        // definir accepts indexes 1 to taille only; texte gives an empty string outside that
        // range. The count is taken before the write in each pass, and each pass touches a
        // different table.
        EXPECT_TRUE(textes.definir(c.table, c.taille, QStringLiteral("x")));
        EXPECT_FALSE(textes.definir(c.table, c.taille + 1, QStringLiteral("x")));
        EXPECT_FALSE(textes.definir(c.table, 0, QStringLiteral("x")));
        EXPECT_TRUE(textes.texte(c.table, c.taille + 1).isEmpty());
        EXPECT_TRUE(textes.texte(c.table, 0).isEmpty());
    }
}

TEST(TextesInterface, BuiltInTextsAreExact)
{
    struct Cas { TableTextes table; int index; const char* texte; };
    // Texts are compared exactly as stored: doubled ampersands and %1 placeholders appear
    // unexpanded, and an empty string marks an entry with no built-in text.
    const Cas cas[] = {
        {TableTextes::Main, 1, "&File"},
        {TableTextes::Main, 23, "Refresh"},
        {TableTextes::Main, 40, ""},
        {TableTextes::Main, 51, "Automatic update"},
        {TableTextes::Main, 57, ""},
        {TableTextes::Main, 72, "VardolinHelpEN.htm"},
        {TableTextes::Main, 78, "Create HTML && XML reports"},
        {TableTextes::Main, 87, "Program already running"},
        {TableTextes::Main, 99, " error reading cache - not enough memory"},
        {TableTextes::Main, 100, "Convert properties dates to local time"},
        {TableTextes::Configuration, 6, "Forbidden characters in file names : \\ / : * ? \" < > |"},
        {TableTextes::Configuration, 12, ""},
        {TableTextes::Metadata, 3, "Short Name"},
        {TableTextes::Metadata, 124, "dc.rights"},
        {TableTextes::Metadata, 125, ""},
        {TableTextes::Select, 11, "Forbidden characters in filenames extensions: \\ / : * ? \" < > |"},
        {TableTextes::Select, 16, "all [*.*]"},
        {TableTextes::Select, 19, "Selection:"},
        {TableTextes::HTML, 4, "Images \"follow\" HTML reports"},
        {TableTextes::HTML, 21, "January"},
        {TableTextes::HTML, 32, "December"},
        {TableTextes::HTML, 33, "MMDDYYYY"},
        {TableTextes::HTML, 67, "Return to the display order"},
        {TableTextes::Hypertext, 9, "Example: /home/me/My directory/my folder"},
        {TableTextes::Modify, 3, "MS Office && Windows 2000 Properties"},
        {TableTextes::Modify, 29, ""},
        {TableTextes::List, 5, "yes"},
        {TableTextes::List, 6, "no"},
        {TableTextes::List, 30, "Displayed report already in current list"},
        {TableTextes::XML, 17, "<none>"},
        {TableTextes::XML, 37, "Generate empty XML elements"},
        {TableTextes::XML, 38, ""},
        // The messages kept after the original texts, words as the program shows them.
        {TableTextes::Main, 101, "The settings could not be saved; the file is unchanged:"},
        {TableTextes::Main, 115, "Move \"%1\" to the trash?"},
        {TableTextes::Main, 119, "Several folders are shown under this name; open the one you mean from the folder list:"},
        {TableTextes::Main, 120, "folder too large to cache - it is read each time"},
        {TableTextes::Main, 121, "The new configuration's file could not be made:"},
        {TableTextes::HTML, 68, ""},
        {TableTextes::HTML, 69, "The settings could not be saved; nothing was changed."},
        {TableTextes::Modify, 31, "The conditions file was not read, so the conditions are not saved in it; it stays as it was:"},
        {TableTextes::Modify, 32, "The conditions are too large to be saved (over %1 KB); the conditions file stays as it was:"},
        {TableTextes::Modify, 47, "saved with some changes refused"},
        {TableTextes::Modify, 49, "refused"},
        {TableTextes::Modify, 50, "saved, with a note"},
        {TableTextes::Modify, 51, "no such file"},
        {TableTextes::Modify, 56, "the file is read-only"},
        {TableTextes::Modify, 89, "the %1 property set is malformed (%2)"},
        {TableTextes::Modify, 106, "a rewritten property does not read back"},
        {TableTextes::Modify, 107, "a file that an interrupted save left beside it, which may hold another program's "
                                   "changes, is kept as %1"},
        {TableTextes::Modify, 108, "this is a temporary file that an interrupted save or export left beside a "
                                   "document, not a document: nothing is written into it"},
        {TableTextes::Modify, 109, ""},
        {TableTextes::XML, 43, "Please install the libxml2 and libxslt libraries of your system"},
        {TableTextes::XML, 45, "Unable to write XML output file"},
        {TableTextes::XML, 46, "Unable to write the log file"},
        {TableTextes::XML, 47, "Text too long, cut at %1 MiB: %2"},
        {TableTextes::XML, 48, "The stylesheet asks for the result extension \"%1\", which is not one of: %2"},
        {TableTextes::XML, 49, "Nothing was written."},
        {TableTextes::XML, 50, ""},
    };
    TextesInterface textes;
    for (const Cas& c : cas) {
        EXPECT_EQ(textes.texte(c.table, c.index), QString::fromUtf8(c.texte))
            << descriptionTable(c.table).section << " " << c.index;
    }
    // Only the start of Hypertext 10 is checked.
    EXPECT_TRUE(textes.TexteHypertext(10).startsWith(u"Example: https://"));
    // The free function TexteMain reads the program-wide tables, which hold the English texts
    // here.
    EXPECT_EQ(TexteMain(87), QStringLiteral("Program already running"));
}

TEST(FichierLangue, KeyNumbers)
{
    struct Cas { const char* cle; std::optional<int> numero; };
    // A key number may carry a sign and leading zeros. A fraction rounds half to even (12.5 gives
    // 12, 13.5 gives 14, .9 gives 1), and an exponent is read (1e1 gives 10). The result must fit
    // from -32768 to 32767. "&H0C" reads as 12 while "0x1" is refused, and inner blanks, trailing
    // letters or a bare "." give no number.
    const Cas cas[] = {
        {"12", 12}, {"012", 12}, {"+7", 7}, {"-1", -1}, {"12.4", 12}, {"12.5", 12},
        {"13.5", 14}, {".9", 1}, {"1e1", 10}, {"32767", 32767}, {"-32768", -32768},
        {"32768", std::nullopt}, {"99999999999", std::nullopt}, {"word", std::nullopt},
        {"", std::nullopt}, {"1 2", std::nullopt}, {"12a", std::nullopt}, {".", std::nullopt},
        {"1e", std::nullopt}, {"0x1", std::nullopt}, {"&H0C", 12},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(numeroCleLangue(QString::fromUtf8(c.cle)), c.numero) << c.cle;
}

TEST(FichierLangue, EntryLines)
{
    struct Cas { const char* contenu; int index; const char* attendu; };
    // Blanks around key and value are trimmed, but tabs at the value's ends stay. The value runs
    // from the first '=' to the line's end, and a later line for the same key wins. A section name
    // must match exactly, with no inner blanks. Lines before any section, keys 0, 101 and "word",
    // and lines without '=' leave the built-in "&Tooltips in cells" in Main 12. A line for 101
    // also leaves entry 100 as built in.
    const Cas cas[] = {
        {"[Main]\r\n12   =   Bulles   \r\n", 12, "Bulles"},
        {"[Main]\r\n12=\r\n", 12, ""},
        {"[Main]\r\n012=Zero\r\n", 12, "Zero"},
        {"[Main]\r\n12=a=b = c\r\n", 12, "a=b = c"},
        {"[Main]\r\n12=\tTab\t\r\n", 12, "\tTab\t"},
        {"[Main]\r\n12=First\r\n12=Second\r\n", 12, "Second"},
        {"[Main]\r\n12=No line end", 12, "No line end"},
        {"  [Main]  \r\n  12=Blanks around\r\n", 12, "Blanks around"},
        {"[Main]\r12=CR alone\r", 12, "CR alone"},
        {"[Main]\n12=LF alone\n", 12, "LF alone"},
        {"[main]\r\n12=lower case section\r\n", 12, "&Tooltips in cells"},
        {"[ Main ]\r\n12=inner blanks\r\n", 12, "&Tooltips in cells"},
        {"12=before any section\r\n", 12, "&Tooltips in cells"},
        {"[Main]\r\n0=zero\r\n101=past the end\r\nword=w\r\n", 12, "&Tooltips in cells"},
        {"[Main]\r\n101=past the end\r\n", 100, "Convert properties dates to local time"},
        {"[Main]\r\n12 no equal sign\r\n", 12, "&Tooltips in cells"},
        {"[Main]\r\n[Other]\r\n12=other section\r\n", 12, "&Tooltips in cells"},
    };
    for (const Cas& c : cas) {
        TextesInterface textes;
        SuperposerFichierLangue(textes, QString::fromUtf8(c.contenu));
        EXPECT_EQ(textes.TexteMain(c.index), QString::fromUtf8(c.attendu)) << c.contenu;
    }
}

TEST(FichierLangue, LowerCaseMainChangesNothing)
{
    TextesInterface textes;
    // Section names are matched by case, so lines under lower-case sections change no entry of any
    // table.
    SuperposerFichierLangue(textes, u"[main]\r\n1=a\r\n2=b\r\n[metadata]\r\n5=c\r\n");
    EXPECT_TRUE(memesTextes(textes, TextesInterface()));
}

TEST(FichierLangue, FixtureOverlaysTheTextsItNames)
{
    // The scoped folder acts as the program folder, whose Language subfolder ChargerLangue reads.
    testsupport::ScopedProgramFolder dossier;
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"),
                                       testsupport::readFile(testsupport::fixturePath("config/langue/Francais.lng"))));
    TextesInterface textes;
    QSignalSpy annonces(&textes, &TextesInterface::textesCharges);

    // ChargerLangue returns the path of the file it chose, and textesCharges is emitted once for
    // each load.
    const QString fichier = ChargerLangue(QStringLiteral("Francais"), textes);
    EXPECT_EQ(QFileInfo(fichier).canonicalFilePath(),
              QFileInfo(dossier.file("Language/Francais.lng")).canonicalFilePath());
    EXPECT_EQ(textes.fichierLangue(), fichier);
    EXPECT_EQ(annonces.count(), 1);

    struct Cas { TableTextes table; int index; const char* attendu; };
    // Main 3 appears only under "[main]" and keeps its English text, and Main 88 is absent from
    // the file. Metadata 125 has no built-in text but takes the file's one. The accented entries
    // come from Windows-1252 bytes in the file.
    const Cas cas[] = {
        {TableTextes::Main, 1, "&Fichier"},
        {TableTextes::Main, 2, "&Quitter"},
        {TableTextes::Main, 3, "Configuration"},           // only in "[main]"
        {TableTextes::Main, 23, "Actualiser"},
        {TableTextes::Main, 51, "Mise \u00e0 jour auto"},  // Windows-1252 bytes
        {TableTextes::Main, 87, "Programme d\u00e9j\u00e0 lanc\u00e9"},
        {TableTextes::Main, 88, "Rename file"},            // not in the file
        {TableTextes::Metadata, 5, "Titre"},
        {TableTextes::Metadata, 125, "Dernier"},           // no built-in text
        {TableTextes::HTML, 21, "janvier"},
        {TableTextes::HTML, 33, "DDMMYYYY"},
        {TableTextes::XML, 9, "Construire=XML"},           // last line, no line end
        {TableTextes::Configuration, 4, "&Remove"},        // "[Unknown]" ignored
    };
    for (const Cas& c : cas)
        EXPECT_EQ(textes.texte(c.table, c.index), QString::fromUtf8(c.attendu))
            << descriptionTable(c.table).section << " " << c.index;

    // Back to English: every entry is the built-in one again.
    const QString anglais = ChargerLangue(QStringLiteral("English"), textes);
    // Loading English restores every entry. The returned path still names English.lng in the
    // Language folder.
    EXPECT_TRUE(memesTextes(textes, TextesInterface()));
    EXPECT_EQ(anglais, QDir(dossier.path()).filePath(QStringLiteral("Language/English.lng")));
    EXPECT_EQ(annonces.count(), 2);
}

TEST(FichierLangue, EveryLineEndReadsAlike)
{
    // The same file with CRLF, LF-only and CR-only line ends must yield identical tables.
    const QByteArray crlf = testsupport::readFile(testsupport::fixturePath("config/langue/Francais.lng"));
    ASSERT_FALSE(crlf.isEmpty());
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    QByteArray cr = crlf;
    cr.replace("\r\n", "\r");

    testsupport::ScopedProgramFolder dossier;
    TextesInterface attendu;
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"), crlf));
    ChargerLangue(QStringLiteral("Francais"), attendu);
    ASSERT_EQ(attendu.TexteMain(1), QStringLiteral("&Fichier"));

    for (const QByteArray& octets : {lf, cr}) {
        ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"), octets));
        TextesInterface textes;
        ChargerLangue(QStringLiteral("Francais"), textes);
        EXPECT_TRUE(memesTextes(textes, attendu));
    }
}

TEST(FichierLangue, EnglishFileOverlaysAndUtf8IsRead)
{
    testsupport::ScopedProgramFolder dossier;
    // A file named "english.lng" is still applied for "English", and its UTF-8 bytes for "é"
    // decode correctly.
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/english.lng"),
                                       "[Main]\n1=&Fich\xC3\xA9\n"));
    TextesInterface textes;
    ChargerLangue(QStringLiteral("English"), textes);
    EXPECT_EQ(textes.TexteMain(1), QString::fromUtf8("&Fich\u00e9"));
}

TEST(FichierLangue, NamesReachingOutsideTheFolderReadNothing)
{
    testsupport::ScopedProgramFolder dossier;
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Evil.lng"), "[Main]\r\n1=outside\r\n"));
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/sub/Evil.lng"), "[Main]\r\n1=below\r\n"));
    // A parent step, a subfolder, a backslash, an embedded NUL, ".." and an empty name each leave
    // the built-in texts in place. The returned path still lies directly in the Language folder.
    const QString noms[] = {QStringLiteral("../Evil"), QStringLiteral("sub/Evil"), QStringLiteral("..\\Evil"),
                            QStringLiteral("Evil") + QChar(0), QStringLiteral(".."), QString()};
    for (const QString& nom : noms) {
        TextesInterface textes;
        const QString fichier = ChargerLangue(nom, textes);
        EXPECT_EQ(textes.TexteMain(1), QStringLiteral("&File")) << nom.toStdString();
        EXPECT_EQ(QFileInfo(fichier).absolutePath(), QDir(dossier.path()).filePath(QStringLiteral("Language")));
    }
}

TEST(FichierLangue, AvailableLanguagesAreListedOnce)
{
    testsupport::ScopedProgramFolder dossier;
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Francais.lng"), "[Main]\r\n"));
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/deutsch.LNG"), "[Main]\r\n"));
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/VardolinHelpEN.htm"), "<html>"));
    const QString autre = dossier.file("other");
    ASSERT_TRUE(testsupport::writeFile(autre + "/FRANCAIS.lng", "[Main]\r\n"));
    ASSERT_TRUE(testsupport::writeFile(autre + "/Italiano.lng", "[Main]\r\n"));
    // Folders are searched in the order given, and a missing folder is skipped. Only files ending
    // in .lng, in any case, count, and the extension is dropped. A name that differs only by case
    // from an earlier one is dropped, so "FRANCAIS" is lost to "Francais". The list comes out
    // sorted without regard to case.
    const QStringList langues =
        languesDisponibles({dossier.file("Language"), autre, dossier.file("missing")});
    EXPECT_EQ(langues, (QStringList{QStringLiteral("deutsch"), QStringLiteral("Francais"), QStringLiteral("Italiano")}));
}

TEST(FichierLangue, LineForAMessageNumberReplacesItWhereItIsShown)
{
    // The program-wide tables, put back to English whatever the outcome.
    struct Anglais {
        // The destructor restores the program-wide English texts even when an ASSERT ends the test
        // early, so later tests see the built-in words.
        ~Anglais() { TextesLangue().chargerAnglais(); }
    } retour;
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("r\u00e9glages.ini"));
    ASSERT_TRUE(testsupport::writeFile(fichier, "[Configuration]\r\n"));
    // The message joins Main 101, the file's path and the system's words with CRLF.
    EXPECT_EQ(TexteEcritureImpossible(fichier, QStringLiteral("disk full")),
              QStringLiteral("The settings could not be saved; the file is unchanged:\r\n") + fichier +
                  QStringLiteral("\r\ndisk full"));

    // Overlaying the program-wide tables changes the words that TexteEcritureImpossible and
    // TexteNomConfigurationRefuse use next (Main 101 and 102).
    SuperposerFichierLangue(TextesLangue(),
                            u"[Main]\r\n101=R\u00e9glages non enregistr\u00e9s :\r\n102=Nom refus\u00e9 :\r\n");
    EXPECT_EQ(TexteEcritureImpossible(fichier, QStringLiteral("disk full")),
              QString::fromUtf8("R\u00e9glages non enregistr\u00e9s :\r\n") + fichier + QStringLiteral("\r\ndisk full"));
    // A name holding a placeholder is shown as it stands.
    EXPECT_EQ(TexteNomConfigurationRefuse(QStringLiteral("a%1b")), QString::fromUtf8("Nom refus\u00e9 :\r\na%1b"));
}

// A settings file that is not there (a fresh folder that refuses it) was
// never made: it is not called unchanged.
TEST(FichierLangue, ASettingsFileThatIsNotThereCouldNotBeMade)
{
    QTemporaryDir dossier;
    const QString absent = dossier.filePath(QStringLiteral("Vardolin.ini"));
    // Called without the system's words, the message ends after the path.
    EXPECT_EQ(TexteEcritureImpossible(absent, QStringLiteral("Read-only file system")),
              QStringLiteral("The settings file could not be made:\r\n") + absent
                  + QStringLiteral("\r\nRead-only file system"));
    // A folder at its name: what is there stays.
    const QString dossierAuNom = dossier.filePath(QStringLiteral("Autre.ini"));
    ASSERT_TRUE(QDir().mkpath(dossierAuNom));
    EXPECT_EQ(TexteEcritureImpossible(dossierAuNom),
              QStringLiteral("The settings could not be saved; the file is unchanged:\r\n") + dossierAuNom);
}

// Every refusal of the property component has an entry of its own, which
// holds the component's own English words.
TEST(TextesRefus, EveryRefusalHasItsEntryWithTheComponentsWords)
{
    TextesInterface textes;
    QList<int> numeros;
    // Every code from NoSuchFile to Last maps to its own Modify entry between 51 and 108, and that
    // entry's built-in text equals refusal::englishWords. There are 58 such codes, and None, Text,
    // Name and Joined map to 0, meaning they have no entry.
    for (int n = int(refusal::Code::NoSuchFile); n <= int(refusal::Code::Last); ++n) {
        const auto code = refusal::Code(n);
        const int numero = numeroTexteRefus(code);
        EXPECT_GE(numero, 51) << n;
        EXPECT_LE(numero, 108) << n;
        EXPECT_FALSE(numeros.contains(numero)) << n;
        numeros << numero;
        EXPECT_EQ(textes.TexteModify(numero), refusal::englishWords(code)) << n;
    }
    EXPECT_EQ(numeros.size(), 58);
    EXPECT_EQ(numeroTexteRefus(refusal::Code::None), 0);
    EXPECT_EQ(numeroTexteRefus(refusal::Code::Text), 0);
    EXPECT_EQ(numeroTexteRefus(refusal::Code::Name), 0);
    EXPECT_EQ(numeroTexteRefus(refusal::Code::Joined), 0);
}

// A stream's name holding control characters is shown escaped in the words a
// language file gives the refusal, as in the program's own.
TEST(TextesRefus, AStreamNameIsShownWithItsControlCharactersEscaped)
{
    using refusal::Code;
    using refusal::Reason;
    // A Reason holds a code and its parts, here a stream name and a nested reason. Modify 69
    // places the name at %1 and the nested reason's words at %2, and 70 words StreamRunsPastEnd.
    // The U+0001 in the name prints as \x01 both with the built-in words and with a language
    // file's.
    const Reason raison(Code::DamagedStream, {refusal::name(QChar(1) + QStringLiteral("CompObj")),
                                              Reason(Code::StreamRunsPastEnd)});
    TextesInterface textes;
    EXPECT_EQ(texteRefus(raison, textes),
              QStringLiteral("damaged compound file: stream \\x01CompObj cannot be read (it runs past the end of "
                             "the file)"));
    SuperposerFichierLangue(textes, u"[Modify]\r\n69=flux %1 illisible (%2)\r\n70=coup\u00e9\r\n");
    EXPECT_EQ(texteRefus(raison, textes), QString::fromUtf8("flux \\x01CompObj illisible (coup\u00e9)"));
}

// A language file words a refusal, its parts and the reasons within it; the
// details (a stream's name, the system's words) stay as they are.
TEST(TextesRefus, ALanguageFileWordsTheRefusalAndItsParts)
{
    using refusal::Code;
    using refusal::Reason;
    // Joined reasons are separated by "; ". The detail "a%1b" is placed once and not expanded
    // again. The overlaid 89 swaps %1 and %2, which shows that arguments are placed by number and
    // not by order. Entries 56, 75 and 88 reword ReadOnly, SavedButNotReopened and
    // DocumentSummarySet.
    const Reason raison = refusal::joined(
        Reason(Code::SetMalformed, {Reason(Code::DocumentSummarySet), refusal::text(QStringLiteral("a%1b"))}),
        Reason(Code::SavedButNotReopened, {Reason(Code::ReadOnly)}));
    TextesInterface textes;
    EXPECT_EQ(texteRefus(raison, textes),
              QStringLiteral("the document summary property set is malformed (a%1b); the file was saved, but cannot "
                             "be opened again: the file is read-only"));

    SuperposerFichierLangue(textes, u"[Modify]\r\n56=fichier en lecture seule\r\n75=enregistr\u00e9 : %1\r\n"
                                    u"88=r\u00e9sum\u00e9 du document\r\n89=(%2) dans le jeu %1\r\n");
    EXPECT_EQ(texteRefus(raison, textes),
              QString::fromUtf8("(a%1b) dans le jeu r\u00e9sum\u00e9 du document; enregistr\u00e9 : fichier en "
                                "lecture seule"));
}
