/*
 * Tests the configuration readers and writers against real files: the INI sections for the
 * configuration choice, the general options, the HTML and XML export options, and the reports and
 * substitution list files. Each test makes a fresh program folder with
 * testsupport::ScopedProgramFolder. It fills files either through the writers under test or with
 * exact bytes, then reads them back with the readers. The checks cover defaults, fallbacks for bad
 * or missing values, key order and exact file bytes. The reports-list tests also check that lines
 * which cannot be parsed survive every rewrite, and the last test checks that a list file which
 * cannot be read is left in place.
 */
#include "config/configuration_files.h"

#include "config/ini_access.h"
#include "platform/ini_file.h"
#include "platform/windows1252.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Writes the given bytes to Test.ini in the program folder, replacing what a previous call wrote,
// so a loop of cases reuses one file. A failed write is reported as a test failure, but the path
// is still returned.
QString writeIni(const testsupport::ScopedProgramFolder& home, const QByteArray& text)
{
    const QString file = home.file(QStringLiteral("Test.ini"));
    EXPECT_TRUE(testsupport::writeFile(file, text));
    return file;
}

} // namespace

// No file has been written in the fresh folder, so every reader below must fall back to its
// defaults.
TEST(ConfigurationFiles, NoFilesGiveDefaults)
{
    testsupport::ScopedProgramFolder home;
    const QString missing = home.file(QStringLiteral("Nothing.ini"));

    const ChoixConfiguration choix = lireChoixConfiguration(cheminChoixConfiguration(home.path()));
    EXPECT_EQ(choix.Nom, QStringLiteral("Vardolin"));
    EXPECT_EQ(choix.NomConditions, QStringLiteral("Vardolin"));
    EXPECT_EQ(choix.DisableMassUpdate, 0);
    EXPECT_FALSE(choix.placement.Left.has_value());

    // The third argument is the folder that DernierRepertoire gets when none is stored. The second
    // is the flag that, when false, keeps UtiliserCacheNTFS off (see the end of
    // ValuesOfSectionConfiguration).
    const OptionsConfiguration o = lireOptionsConfiguration(missing, true, QStringLiteral("/cwd"));
    EXPECT_EQ(o.Langue, QStringLiteral("English"));
    EXPECT_EQ(o.DernierRepertoire, QStringLiteral("/cwd"));
    EXPECT_TRUE(o.InclureTout);
    EXPECT_TRUE(o.InclureCaches);
    EXPECT_FALSE(o.InclureOffice || o.InclureOO || o.InclurePDF || o.InclureHTML || o.InclureJPEG || o.InclureXMP);
    EXPECT_TRUE(o.ToolTips);
    EXPECT_TRUE(o.Contextuel);
    EXPECT_EQ(o.LignesTexte, 1);
    EXPECT_EQ(o.CouleurSurlignage, -2147483635);

    // The second argument is the fallback for PathListeTableaux, just as it is for
    // DirectoryFileXML in lireOptionsXML below.
    const OptionsHTML h = lireOptionsHTML(missing, home.path());
    EXPECT_EQ(h.PrefixeTableau, QStringLiteral("Vardolin"));
    EXPECT_EQ(h.CouleurTitre, 65535);
    EXPECT_EQ(h.PathListeTableaux, home.path());
    EXPECT_TRUE(h.EffacerAnciensTableaux);
    EXPECT_TRUE(h.IndexListes && h.IndexType && h.TotalDocuments && h.DisplayDirectory);

    const OptionsXML x = lireOptionsXML(missing, home.path());
    EXPECT_EQ(x.PrefixeXML, QStringLiteral("Vardolin"));
    EXPECT_TRUE(x.OptXMLOffice && x.OptXMLOO && x.OptXMLPDF && x.OptXMLIPTC);
    EXPECT_FALSE(x.OptAccentsMac || x.OptXMLXMP || x.OptXMLVides);
    EXPECT_EQ(x.DirectoryFileXML, home.path());

    // Missing list files give empty lists rather than an error.
    EXPECT_TRUE(lireListeTableaux(home.file(QStringLiteral("Nothing.txt"))).isEmpty());
    EXPECT_TRUE(lireSubstitutions(home.file(QStringLiteral("Nothing.pat"))).isEmpty());
}

// Three ways of reading a stored switch. An on-switch is false only for "0". An all-switch and an
// off-switch are true only for "1". So "2" or "word" turn on-switches on and the other two kinds
// off.
TEST(ConfigurationFiles, SwitchFormsOfTheSections)
{
    testsupport::ScopedProgramFolder home;
    struct Case {
        const char* stored;
        bool toolTips;       // on-switch
        bool inclureTout;    // all-switch
        bool inclureOffice;  // off-switch
        bool effacer;        // on-switch (HTML)
    };
    // Columns, in order: the stored text, then the expected value of each switch kind for that
    // text.
    const Case cases[] = {
        {"1", true, true, true, true},
        {"0", false, false, false, false},
        {"2", true, false, false, true},
        {"word", true, false, false, true},
    };
    for (const Case& c : cases) {
        const QByteArray v(c.stored);
        // One file holds both sections, so the same path feeds lireOptionsConfiguration and
        // lireOptionsHTML.
        const QString file = writeIni(home, "[Configuration]\r\nToolTips=" + v + "\r\nInclureTout=" + v
                                           + "\r\nInclureOffice=" + v + "\r\nContextuel=" + v
                                           + "\r\nInclureCaches=" + v + "\r\n[HTML]\r\nEffacerAnciensTableaux="
                                           + v + "\r\n");
        const OptionsConfiguration o = lireOptionsConfiguration(file, true, QString());
        EXPECT_EQ(o.ToolTips, c.toolTips) << c.stored;
        EXPECT_EQ(o.Contextuel, c.toolTips) << c.stored;
        EXPECT_EQ(o.InclureCaches, c.toolTips) << c.stored;
        EXPECT_EQ(o.InclureTout, c.inclureTout) << c.stored;
        EXPECT_EQ(o.InclureOffice, c.inclureOffice) << c.stored;
        EXPECT_EQ(lireOptionsHTML(file, home.path()).EffacerAnciensTableaux, c.effacer) << c.stored;
    }
}

// LignesTexte keeps 3 and 5. The other stored values here, 7, 0, -2, 99999 and a non-number, all
// read as 1.
TEST(ConfigurationFiles, ValuesOfSectionConfiguration)
{
    testsupport::ScopedProgramFolder home;
    struct Case {
        const char* lignes;
        qint16 expected;
    };
    const Case lignes[] = {{"3", 3}, {"7", 1}, {"0", 1}, {"word", 1}, {"5", 5}, {"-2", 1}, {"99999", 1}};
    for (const Case& c : lignes) {
        const QString file = writeIni(home, QByteArray("[Configuration]\r\nLignesTexte=") + c.lignes + "\r\n");
        EXPECT_EQ(lireOptionsConfiguration(file, true, QString()).LignesTexte, c.expected) << c.lignes;
    }

    // An empty Langue falls back to English. The extension lists lose blanks around entries and
    // inside them, so "b ak" becomes "bak", and the Maj copy is the selection in upper case. A
    // color that is not a number reads as the default color.
    const QString file = writeIni(home,
                             "[Configuration]\r\nLangue=\r\nExtensionsSelected= doc, Pdf ,txt \r\n"
                             "ExtensionsExcluded=b ak\r\nUseNTFSCache=1\r\nCouleurSurlignage=word\r\n");
    const OptionsConfiguration nt = lireOptionsConfiguration(file, true, QString());
    EXPECT_EQ(nt.Langue, QStringLiteral("English"));
    EXPECT_EQ(nt.ExtensionsSelected, QStringLiteral("doc,Pdf,txt"));
    EXPECT_EQ(nt.ExtensionsSelectedMaj, QStringLiteral("DOC,PDF,TXT"));
    EXPECT_EQ(nt.ExtensionsExcluded, QStringLiteral("bak"));
    EXPECT_TRUE(nt.UtiliserCacheNTFS);
    EXPECT_EQ(nt.CouleurSurlignage, -2147483635);
    // With false as the second argument, UseNTFSCache=1 in the file is ignored.
    EXPECT_FALSE(lireOptionsConfiguration(file, false, QString()).UtiliserCacheNTFS);
}

// Stored names that would reach outside the folder make Nom, NomConditions and Langue fall back to
// their defaults. Such names are parent references, the dot, names with a slash and absolute
// paths.
TEST(ConfigurationFiles, NamesThatLeaveTheFolderFallBack)
{
    testsupport::ScopedProgramFolder home;
    const char* bad[] = {"../../etc/passwd", "..", ".", "a/b", "/abs"};
    for (const char* name : bad) {
        // EcrireINI replaces the keys written for the previous name, so each case reads only its
        // own value.
        const QString choice = cheminChoixConfiguration(home.path());
        ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Nom"), QString::fromUtf8(name), choice));
        ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("NomConditions"), QString::fromUtf8(name), choice));
        const ChoixConfiguration c = lireChoixConfiguration(choice);
        EXPECT_EQ(c.Nom, QStringLiteral("Vardolin")) << name;
        EXPECT_EQ(c.NomConditions, QStringLiteral("Vardolin")) << name;

        const QString file = writeIni(home, QByteArray("[Configuration]\r\nLangue=") + name + "\r\n");
        EXPECT_EQ(lireOptionsConfiguration(file, true, QString()).Langue, QStringLiteral("English")) << name;
    }
    // nomDansDossier rejects a name holding a NUL character, but accepts a name that only has ".."
    // inside ordinary text.
    const QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_FALSE(nomDansDossier(nul));
    EXPECT_TRUE(nomDansDossier(QStringLiteral("Mes rapports..v2")));
}

// ecrirePlacementFenetre appends a [MainWindow] section after the existing content. It writes CRLF
// lines in the order WindowState, Left, Top, Width, Height, and keeps negative values.
TEST(ConfigurationFiles, WindowPlacement)
{
    testsupport::ScopedProgramFolder home;
    const QString choice = cheminChoixConfiguration(home.path());
    ASSERT_TRUE(testsupport::writeFile(choice, "[Configuration]\r\nNom=Autre\r\n"));
    ecrirePlacementFenetre(choice, 2, -120, 300, 9000, 6000);
    EXPECT_EQ(testsupport::readFile(choice),
              QByteArray("[Configuration]\r\nNom=Autre\r\n[MainWindow]\r\nWindowState=2\r\nLeft=-120\r\n"
                         "Top=300\r\nWidth=9000\r\nHeight=6000\r\n"));
    const ChoixConfiguration c = lireChoixConfiguration(choice);
    EXPECT_EQ(c.Nom, QStringLiteral("Autre"));
    EXPECT_EQ(c.placement.WindowState, 2);
    EXPECT_EQ(c.placement.Left, -120);
    EXPECT_EQ(c.placement.Height, 6000);

    // A Width that is not a number reads as an empty optional, not as zero.
    ASSERT_TRUE(EcrireINI(QStringLiteral("MainWindow"), QStringLiteral("Width"), QStringLiteral("wide"), choice));
    EXPECT_FALSE(lireChoixConfiguration(choice).placement.Width.has_value());
}

// ecrireTexteLong splits a text over two keys. The first key holds at most 254 characters and the
// second holds the rest; for example, 700 characters become 254 + 446.
TEST(ConfigurationFiles, LongHtmlTexts)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Long.ini"));
    const QString s = QStringLiteral("HTML");
    struct Case {
        QString text;
        qsizetype first;
        qsizetype second;
    };
    // Each case gives the text, then the expected length of the first key and of the second.
    // Exactly 254 characters leave the second key empty, and an empty text leaves both keys empty.
    const Case cases[] = {
        {QString(300, QLatin1Char('a')), 254, 46},
        {QString(254, QLatin1Char('b')), 254, 0},
        {QString(700, QLatin1Char('c')), 254, 446},
        {QString(), 0, 0},
    };
    for (const Case& c : cases) {
        ecrireTexteLong(s, QStringLiteral("TexteEnTete"), QStringLiteral("TexteEnTete2"), c.text, file);
        EXPECT_EQ(LireINI(s, QStringLiteral("TexteEnTete"), file).size(), c.first);
        // The second key is read with kNoLimit so that its whole remainder is counted.
        EXPECT_EQ(ini::readValue(file, s, u"TexteEnTete2", ini::kNoLimit).size(), c.second);
        EXPECT_EQ(lireTexteLong(s, QStringLiteral("TexteEnTete"), QStringLiteral("TexteEnTete2"), file), c.text);
    }

    // Line breaks and blanks at the cut read back as written, a lone line feed
    // too; no line of their own.
    const QString multi = QString(253, QLatin1Char('x')) + QStringLiteral(" <b>two</b>\r\nlines\nInjected=1 ");
    ecrireTexteLong(s, QStringLiteral("TextePied"), QStringLiteral("TextePied2"), multi, file);
    EXPECT_EQ(lireTexteLong(s, QStringLiteral("TextePied"), QStringLiteral("TextePied2"), file), multi);
    EXPECT_EQ(LireINI(s, QStringLiteral("Injected"), file), QString());
}

// Round trip through ecrireOptionsHTML. The blanks around the table prefix are kept, unlike the
// XML prefix, which is trimmed.
TEST(ConfigurationFiles, HtmlOptionsRoundTrip)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Html.ini"));
    OptionsHTML o;
    o.PrefixeTableau = QStringLiteral("  Rapport ");
    o.AjouterDate = true;
    o.EffacerAnciensTableaux = false;
    o.PathListeTableaux = home.path();
    o.IndexType = false;
    o.TexteEnTete = QStringLiteral("Header");
    o.ImageEnTete = QStringLiteral("/img.d/logo");
    o.CouleurTitre = 0x00FF00;
    o.ImageFond = QStringLiteral("/img/fond");
    o.ImagePied = QStringLiteral("/img/pied.png");
    ecrireOptionsHTML(o, file);
    // A different fallback folder is passed to show that the stored PathListeTableaux wins while
    // that folder exists.
    const OptionsHTML r = lireOptionsHTML(file, QStringLiteral("/other"));
    EXPECT_EQ(r.PrefixeTableau, o.PrefixeTableau);
    EXPECT_TRUE(r.AjouterDate);
    EXPECT_FALSE(r.EffacerAnciensTableaux);
    EXPECT_EQ(r.PathListeTableaux, home.path());
    EXPECT_FALSE(r.IndexType);
    EXPECT_EQ(r.TexteEnTete, QStringLiteral("Header"));
    EXPECT_EQ(r.CouleurTitre, 0x00FF00);
    // ImageDebutTableau was never set, so it reads back empty.
    EXPECT_EQ(r.ImageDebutTableau, QString());

    // A stored folder that no longer exists reads as the program folder.
    ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PathListeTableaux"),
                          home.file(QStringLiteral("deleted")), file));
    EXPECT_EQ(lireOptionsHTML(file, QStringLiteral("/prog")).PathListeTableaux, QStringLiteral("/prog"));

    // ecrireOptionsHTML writes every key in this fixed order, including TexteEnTete2 and
    // TextePied2 even when the texts are short.
    const QStringList keys = ini::loadFile(file).keys(u"HTML");
    EXPECT_EQ(keys, (QStringList{"PrefixeTableau", "AjouterDate", "EffacerAnciensTableaux", "ImagesSuivent",
                                 "PathListeTableaux", "IndexListes", "IndexType", "TexteEnTete", "TexteEnTete2",
                                 "ImageEnTete", "RenvoiALaLigne", "CouleurTitre", "ImageFond", "ImageDebutTableau",
                                 "TotalDocuments", "DisplayDirectory", "TextePied", "TextePied2", "ImagePied"}));
}

// A stored XML folder that does not exist falls back to the program folder. Once an "xml"
// subfolder exists there, that subfolder is chosen instead.
TEST(ConfigurationFiles, XmlRepositoryFallbacks)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Xml.ini"));
    ASSERT_TRUE(EcrireINI(QStringLiteral("XML"), QStringLiteral("DirectoryFileXML"), QStringLiteral("/no/such"), file));
    EXPECT_EQ(lireOptionsXML(file, home.path()).DirectoryFileXML, home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("xml")));
    EXPECT_EQ(lireOptionsXML(file, home.path()).DirectoryFileXML, home.file(QStringLiteral("xml")));

    OptionsXML o;
    o.PrefixeXML = QStringLiteral("  Export  ");
    o.OptXMLOO = false;
    o.OptXMLXMP = true;
    // Fields not set here keep their OptionsXML defaults, which is why OptXMLOffice reads back
    // true.
    ecrireOptionsXMLConstruire(o, file);
    const OptionsXML r = lireOptionsXML(file, home.path());
    // The blanks around the XML prefix are trimmed on the round trip.
    EXPECT_EQ(r.PrefixeXML, QStringLiteral("Export"));
    EXPECT_FALSE(r.OptXMLOO);
    EXPECT_TRUE(r.OptXMLXMP);
    EXPECT_TRUE(r.OptXMLOffice);
}

// The current record is a quoted folder, a quoted title, and #TRUE# or #FALSE#, with an empty
// title read as the folder. The older record has two fields: its folder is split at the first '/',
// the part before being the folder and the part after the title. With no slash, or nothing after
// it, the title is the folder. A number can stand for the Boolean: 0 is false and -1 is true.
TEST(ConfigurationFiles, ReportsList)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Vardolin.txt"));
    struct Case {
        const char* name;
        QByteArray text;
        QList<EntreeListeTableaux> expected;
    };
    const Case cases[] = {
        {"three fields", "\"/home/u/a\",\"Docs A\",#TRUE#\r\n\"/srv/b\",\"\",#FALSE#\r\n",
         {{"/home/u/a", "Docs A", true}, {"/srv/b", "/srv/b", false}}},
        {"legacy without slash", "\"C:\\Docs\",#TRUE#\r\n", {{"C:\\Docs", "C:\\Docs", true}}},
        {"legacy ending in its only slash", "\"C:\\Docs/\",#FALSE#\r\n", {{"C:\\Docs", "C:\\Docs", false}}},
        {"legacy with two slashes", "\"C:\\Docs/Title/Sub\",#TRUE#\r\n", {{"C:\\Docs", "Title/Sub", true}}},
        {"legacy number as Boolean", "\"C:\\A/T\",0\r\n\"C:\\B/U\",-1\r\n",
         {{"C:\\A", "T", false}, {"C:\\B", "U", true}}},
        // A malformed line is passed over: the entries after it are kept, so the next
        // rewrite of the file cannot drop them.
        {"malformed record is skipped", "\"/a\",\"A\",#TRUE#\r\n\"/b\",\"B\",maybe\r\n\"/c\",\"C\",#TRUE#\r\n",
         {{"/a", "A", true}, {"/c", "C", true}}},
        {"lone field and stray text skipped", "\"/x\"\r\ngarbage\r\n\"/d\",\"D\",#FALSE#\r\n",
         {{"/d", "D", false}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(testsupport::writeFile(file, c.text));
        EXPECT_EQ(lireListeTableaux(file), c.expected) << c.name;
    }

    // The writer doubles quotes inside fields and keeps commas that are inside quotes, so these
    // entries read back unchanged.
    const QList<EntreeListeTableaux> entries = {
        {QStringLiteral("/home/u/say \"hi\""), QStringLiteral("Title, \"quoted\""), true},
        {QStringLiteral("/srv/b"), QStringLiteral("B"), false},
    };
    ASSERT_TRUE(ecrireListeTableaux(file, entries));
    EXPECT_EQ(testsupport::readFile(file),
              QByteArray("\"/home/u/say \"\"hi\"\"\",\"Title, \"\"quoted\"\"\",#TRUE#\r\n\"/srv/b\",\"B\",#FALSE#\r\n"));
    EXPECT_EQ(lireListeTableaux(file), entries);
}

// A line of the reports list that cannot be read is passed over, but no
// rewrite of the list loses it: it stays as it stands after the entry it
// followed, or, that entry gone, after the nearest one above it still there.
TEST(ConfigurationFiles, ReportsListRewritesKeepTheLinesThatCannotBeRead)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Vardolin.txt"));
    const QByteArray a = "\"/a\",\"A\",#TRUE#\r\n";
    const QByteArray b = "\"/b\",\"B\",#FALSE#\r\n";
    const QByteArray c = "\"/c\",\"C\",#TRUE#\r\n";
    const QByteArray d = "\"/d\",\"D\",#TRUE#\r\n";
    const QByteArray tete = "no quotes at all\r\n";
    const QByteArray cassee = "\"/broken\",\"B\",maybe\r\n";
    const QByteArray ouverte = "\"quote left open,#TRUE#\r\n";
    const QByteArray blancs = "  , stray ,, \xc3\xa9t\xc3\xa9 \r\n";
    // Four unreadable lines surround three good entries. The header comes first, the broken record
    // follows a, the open quote follows b, and the blank-and-stray line follows c.
    const QByteArray original = tete + a + cassee + b + ouverte + c + blancs;
    const EntreeListeTableaux ea{"/a", "A", true}, eb{"/b", "B", false}, ec{"/c", "C", true}, ed{"/d", "D", true};
    struct Cas {
        const char* nom;
        QList<EntreeListeTableaux> entrees;
        QByteArray attendu;
    } const cas[] = {
        {"unchanged", {ea, eb, ec}, original},
        {"one added at the end", {ea, eb, ec, ed}, original + d},
        {"the entry a line followed removed", {ea, ec}, tete + a + cassee + ouverte + c + blancs},
        {"the first entry removed", {eb, ec}, tete + cassee + b + ouverte + c + blancs},
        {"reordered", {ec, ea}, tete + c + blancs + a + cassee + ouverte},
        {"all removed", {}, tete + cassee + ouverte + blancs},
    };
    for (const Cas& k : cas) {
        ASSERT_TRUE(testsupport::writeFile(file, original));
        const ListeTableauxLue lue = lireListeTableauxEntiere(file);
        EXPECT_EQ(lue.entrees, QList<EntreeListeTableaux>({ea, eb, ec})) << k.nom;
        ASSERT_EQ(lue.illisibles.size(), 4) << k.nom;
        // A LigneIllisible holds the one-based line number, the count of entries read before the
        // line, and its text without the CRLF.
        EXPECT_EQ(lue.illisibles[0], (LigneIllisible{1, 0, QStringLiteral("no quotes at all")}));
        EXPECT_EQ(lue.illisibles[1], (LigneIllisible{3, 1, QStringLiteral("\"/broken\",\"B\",maybe")}));
        EXPECT_EQ(lue.illisibles[2], (LigneIllisible{5, 2, QStringLiteral("\"quote left open,#TRUE#")}));
        // The last line holds non-ASCII bytes, so only its line number is checked.
        EXPECT_EQ(lue.illisibles[3].numero, 7);
        ASSERT_TRUE(ecrireListeTableaux(file, k.entrees)) << k.nom;
        EXPECT_EQ(testsupport::readFile(file), k.attendu) << k.nom;
        // Read again, the same entries and the same lines passed over.
        EXPECT_EQ(lireListeTableaux(file), k.entrees) << k.nom;
        EXPECT_EQ(lireListeTableauxEntiere(file).illisibles.size(), 4) << k.nom;
    }
}

// A folder whose name is not UTF-8 goes into the list, a UTF-8 text file, as
// its file URL and reads back as its bytes; none of the difficult names is
// taken for another. Its title, when empty, is the folder as shown.
TEST(ConfigurationFiles, ReportsListKeepsEveryFoldersBytes)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Vardolin.txt"));
    QList<EntreeListeTableaux> entries;
    for (const QByteArray& name : testsupport::difficultNames())
        entries << EntreeListeTableaux{nativepath::fromBytes("/srv/" + name), QStringLiteral("T"), true};
    entries << EntreeListeTableaux{nativepath::fromBytes("/srv/" + testsupport::kNonUtf8Folder + "/sub"), {}, false};
    ASSERT_TRUE(ecrireListeTableaux(file, entries));
    const QByteArray text = testsupport::readFile(file);
    // Converting the file's text from UTF-8 and back leaves it unchanged, so the list file stays
    // valid UTF-8 even for folders whose names are not.
    EXPECT_EQ(QString::fromUtf8(text).toUtf8(), text);
    // A name that is not UTF-8 is stored as a file: URL, while names that are valid text are
    // stored as plain paths. Each of these is its own distinct line.
    EXPECT_TRUE(text.contains("\"file:///srv/caf%E9\",\"T\",#TRUE#\r\n"));
    EXPECT_TRUE(text.contains("\"/srv/caf\xef\xbf\xbd\",\"T\",#TRUE#\r\n"));
    EXPECT_TRUE(text.contains("\"/srv/caf\",\"T\",#TRUE#\r\n"));
    const QList<EntreeListeTableaux> read = lireListeTableaux(file);
    ASSERT_EQ(read.size(), entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The folders are compared as native bytes, so a name that only displays the same does not
        // pass.
        EXPECT_EQ(nativepath::toBytes(read[i].dossier), nativepath::toBytes(entries[i].dossier)) << i;
        EXPECT_EQ(read[i].actif, entries[i].actif) << i;
    }
    // The empty title of the last entry reads as the displayed form of its folder.
    EXPECT_EQ(read.last().titre, QString::fromUtf8("/srv/Ann\xef\xbf\xbd" "e/sub"));
}

// Substitutions round trip through the writer. A file encoded in Windows-1252 also reads
// correctly, and an empty file gives an empty list.
TEST(ConfigurationFiles, Substitutions)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Vardolin.pat"));
    const QList<Substitution> subs = {
        {QStringLiteral("/srv/www"), QStringLiteral("https://example.org")},
        {QStringLiteral("/home"), QStringLiteral("file:///mnt/home")},
    };
    ASSERT_TRUE(ecrireSubstitutions(file, subs));
    EXPECT_EQ(lireSubstitutions(file), subs);
    ASSERT_TRUE(testsupport::writeFile(file, windows1252::encode(u"\"C:\\Données\",\"http://x/é\"\r\n")));
    EXPECT_EQ(lireSubstitutions(file), (QList<Substitution>{{QStringLiteral("C:\\Données"), QStringLiteral("http://x/é")}}));
    ASSERT_TRUE(testsupport::writeFile(file, ""));
    EXPECT_TRUE(lireSubstitutions(file).isEmpty());
}

TEST(ConfigurationFiles, FileSelectionKeysInOrder)
{
    testsupport::ScopedProgramFolder home;
    const QString file = home.file(QStringLiteral("Sel.ini"));
    OptionsConfiguration o;
    o.ExtensionsSelected = QStringLiteral("doc, pdf");
    o.InclureTout = false;
    // ecrireSelectionFichiers writes only the file-selection keys, in the order checked below, and
    // stores "doc, pdf" without the blank.
    ecrireSelectionFichiers(o, file);
    EXPECT_EQ(ini::loadFile(file).keys(u"Configuration"),
              (QStringList{"InclureOffice", "InclureOO", "InclureHTML", "InclurePDF", "InclureJPEG", "InclureXMP",
                           "InclureExtensions", "ExtensionsSelected", "ExtensionsExcluded", "InclureTout",
                           "InclureCaches"}));
    EXPECT_EQ(LireINI(QStringLiteral("Configuration"), QStringLiteral("ExtensionsSelected"), file), QStringLiteral("doc,pdf"));
    // InclureTout is written in a form that readAllSwitch reads back as false.
    EXPECT_FALSE(iniform::readAllSwitch({u"Configuration", u"InclureTout"}, file));
}

// Fixture files in the older and the current record formats must give the same kind of entries.
TEST(ConfigurationFiles, WindowsMadeListFiles)
{
    const QList<EntreeListeTableaux> legacy =
        lireListeTableaux(testsupport::fixturePath(QStringLiteral("config/records/legacy_reports.txt")));
    EXPECT_EQ(legacy, (QList<EntreeListeTableaux>{
                          {QStringLiteral("C:\\Données"), QStringLiteral("Rapport été"), true},
                          {QStringLiteral("D:\\Archives"), QStringLiteral("D:\\Archives"), false},
                          {QStringLiteral("E:\\Projets"), QStringLiteral("Plan/2004"), true},
                      }));
    const QList<EntreeListeTableaux> current =
        lireListeTableaux(testsupport::fixturePath(QStringLiteral("config/records/reports.txt")));
    EXPECT_EQ(current, (QList<EntreeListeTableaux>{
                           {QStringLiteral("/home/u/Documents"), QStringLiteral("Documents"), true},
                           {QStringLiteral("/srv/say \"hi\""), QStringLiteral("Quoted, with comma"), false},
                       }));
    EXPECT_EQ(lireSubstitutions(testsupport::fixturePath(QStringLiteral("config/records/legacy_substitutions.pat"))),
              (QList<Substitution>{
                  {QStringLiteral("C:\\Inetpub\\wwwroot"), QStringLiteral("http://intranet/")},
                  {QStringLiteral("\\\\serveur\\partage"), QStringLiteral("file://serveur/partage")},
              }));
}

// A list file that is there but cannot be read (here a FIFO, which no read
// opens) is never replaced by the lists that stand for it.
TEST(ConfigurationFiles, AListFileThatCannotBeReadIsNotWrittenOver)
{
    testsupport::ScopedProgramFolder home;
    for (const char* nom : {"Vardolin.txt", "Vardolin.pat"}) {
        SCOPED_TRACE(nom);
        const QString file = home.file(QString::fromLatin1(nom));
        // A FIFO stands at the list path. Reading it gives an empty list, the write returns false,
        // and lstat shows that the FIFO is still there and was not replaced by a regular file.
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        EXPECT_TRUE(lireListeTableaux(file).isEmpty());
        const bool ecrit = QByteArray(nom).endsWith(".txt")
                               ? ecrireListeTableaux(file, {{QStringLiteral("/srv"), QStringLiteral("t"), true}})
                               : ecrireSubstitutions(file, {{QStringLiteral("/srv"), QStringLiteral("x")}});
        EXPECT_FALSE(ecrit);
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}
