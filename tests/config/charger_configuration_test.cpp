/*
 * Tests how ChargerConfiguration fills an EtatConfiguration and a VueConfiguration from the files
 * named after the configuration in the program folder (.ini for options, .txt for the list of
 * tables, .pat for substitutions), and how texteSelection builds the selection label. Each test
 * builds its context with the helper below, loads, then checks the state and the view. Loading
 * again into the same objects must replace what an earlier load left, lists and menu marks
 * included. Loading reads files only and writes none.
 */
#include "config/charger_configuration.h"

#include "config/configuration_files.h"
#include "config/ini_access.h"
#include "test_support.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The language callback is set only when a list is given, and it appends each language name asked
// for; without a list, chargerLangue stays as ContexteChargement holds it. dossierCourant is what
// lblDossier shows when the .ini names no Repertoire.
ContexteChargement contexte(const testsupport::ScopedProgramFolder& home, QStringList* langues = nullptr)
{
    ContexteChargement c;
    c.dossierProgramme = home.path();
    c.dossierCourant = QStringLiteral("/current");
    // NT is on so that UseNTFSCache=1 in a file can take effect; the third part of the second test
    // turns it off.
    c.systemeNT = true;
    if (langues)
        c.chargerLangue = [langues](const QString& langue) { *langues << langue; };
    return c;
}

} // namespace

TEST(ChargerConfiguration, NoFilesGiveDefaults)
{
    EtatConfiguration configuration;
    testsupport::ScopedProgramFolder home;
    // Stale values are set before loading so that the checks show loading overwrites them: the
    // prefix "left over" becomes "Vardolin" and the "stale" table is cleared.
    configuration.fichiers.NomConfiguration = QStringLiteral("Vide");
    configuration.html.PrefixeTableau = QStringLiteral("left over");
    VueConfiguration vue;
    vue.lstTableaux.AddItem(QStringLiteral("stale"));
    vue.mnuLanguage = {QStringLiteral("English"), QStringLiteral("Francais")};
    QStringList langues;

    ChargerConfiguration(configuration, vue, contexte(home, &langues));

    // The three file names come from NomConfiguration plus a fixed extension, inside the program
    // folder.
    EXPECT_EQ(configuration.fichiers.FichierINI, home.file(QStringLiteral("Vide.ini")));
    EXPECT_EQ(configuration.fichiers.FichierListeTableaux, home.file(QStringLiteral("Vide.txt")));
    EXPECT_EQ(configuration.fichiers.FichierSubstitutions, home.file(QStringLiteral("Vide.pat")));
    EXPECT_EQ(vue.lblConfiguration, QStringLiteral("Vide"));
    EXPECT_EQ(vue.lstTableaux.ListCount(), 0);
    EXPECT_EQ(vue.lstPaths.ListCount(), 0);
    // With no Langue key, English is asked for exactly once, and only the English menu entry is
    // marked.
    EXPECT_EQ(langues, QStringList{QStringLiteral("English")});
    EXPECT_EQ(vue.mnuLanguageChecked, (QList<bool>{true, false}));
    EXPECT_EQ(vue.lblDossier, QStringLiteral("/current"));
    EXPECT_TRUE(configuration.options.ToolTips);
    EXPECT_TRUE(configuration.options.Contextuel);
    EXPECT_TRUE(vue.mnuDoubleClicOuvrirChecked);
    EXPECT_FALSE(vue.mnuDoubleClicProprieteChecked);
    // With no LignesTexte key, entry 1 is marked; LignesTexte=3 marks entry 3 and LignesTexte=5
    // marks entry 5 further down.
    EXPECT_EQ(vue.mnuLigneChecked, (std::array<bool, 6>{false, true, false, false, false, false}));
    EXPECT_FALSE(vue.gridWordWrap);
    // With BarreHorizontale=1, the next test expects 3 instead.
    EXPECT_EQ(vue.gridScrollBars, 2);
    EXPECT_EQ(configuration.html.PrefixeTableau, QStringLiteral("Vardolin"));
    EXPECT_EQ(configuration.html.CouleurTitre, 65535);
    // By default the list path is the program folder.
    EXPECT_EQ(configuration.html.PathListeTableaux, home.path());
    EXPECT_EQ(vue.lblSelect, QStringLiteral("Selection: all [*.*]"));
    // Loading writes no file.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("Vide.ini"))));
}

TEST(ChargerConfiguration, LoadsListsOptionsAndMarks)
{
    EtatConfiguration configuration;
    testsupport::ScopedProgramFolder home;
    // Keys are written with CRLF line ends, as the program's own files hold them.
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Un.ini")),
                                       "[Configuration]\r\nLangue=Francais\r\nRepertoire=/srv/docs\r\n"
                                       "LignesTexte=3\r\nBarreHorizontale=1\r\nDoubleClicProprietes=1\r\n"
                                       "UseNTFSCache=1\r\n"));
    // Each line holds a path, a label and a selection flag: "/a" is selected and "/b" is not, and
    // the labels fill lstLibelles in the same order.
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Un.txt")),
                                       "\"/a\",\"A\",#TRUE#\r\n\"/b\",\"B\",#FALSE#\r\n"));
    // Each line holds a path and its substitution, which fill lstPaths and lstSubstitutions.
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Un.pat")), "\"/srv\",\"https://example.org\"\r\n"));
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Deux.ini")), "[Configuration]\r\nLignesTexte=5\r\n"));

    VueConfiguration vue;
    // Francais is the third entry, so the expected marks are false, false, true.
    vue.mnuLanguage = {QStringLiteral("English"), QStringLiteral("Deutsch"), QStringLiteral("Francais")};
    QStringList langues;
    configuration.fichiers.NomConfiguration = QStringLiteral("Un");
    ChargerConfiguration(configuration, vue, contexte(home, &langues));

    EXPECT_EQ(vue.lstTableaux.items(), (QStringList{"/a", "/b"}));
    EXPECT_TRUE(vue.lstTableaux.Selected(0));
    EXPECT_FALSE(vue.lstTableaux.Selected(1));
    EXPECT_EQ(vue.lstLibelles.items(), (QStringList{"A", "B"}));
    EXPECT_EQ(vue.lstPaths.items(), QStringList{"/srv"});
    EXPECT_EQ(vue.lstSubstitutions.items(), QStringList{"https://example.org"});
    EXPECT_EQ(langues, QStringList{"Francais"});
    EXPECT_EQ(vue.mnuLanguageChecked, (QList<bool>{false, false, true}));
    EXPECT_EQ(vue.lblDossier, QStringLiteral("/srv/docs"));
    EXPECT_TRUE(vue.mnuLigneChecked[3]);
    EXPECT_TRUE(vue.gridWordWrap);
    EXPECT_EQ(vue.gridScrollBars, 3);
    // DoubleClicProprietes=1 moves the mark from the open item to the properties item.
    EXPECT_TRUE(vue.mnuDoubleClicProprieteChecked);
    EXPECT_FALSE(vue.mnuDoubleClicOuvrirChecked);
    EXPECT_TRUE(configuration.options.UtiliserCacheNTFS);
    EXPECT_TRUE(configuration.options.BarreHorizontale);
    EXPECT_TRUE(vue.mnuNTFSCacheEnabled);

    // A second configuration: one lines entry marked, lists replaced.
    configuration.fichiers.NomConfiguration = QStringLiteral("Deux");
    // "Deux" has no .txt file, so the table list is emptied. It also has no Langue key, so English
    // is marked again.
    ChargerConfiguration(configuration, vue, contexte(home));
    EXPECT_EQ(vue.mnuLigneChecked, (std::array<bool, 6>{false, false, false, false, false, true}));
    EXPECT_EQ(vue.lstTableaux.ListCount(), 0);
    EXPECT_EQ(vue.mnuLanguageChecked, (QList<bool>{true, false, false}));

    // Not an NT platform: the cache item is disabled and the cache off.
    configuration.fichiers.NomConfiguration = QStringLiteral("Un");
    // Un.ini still holds UseNTFSCache=1, yet the option comes back off and the menu item is
    // disabled.
    ContexteChargement nonNT = contexte(home);
    nonNT.systemeNT = false;
    ChargerConfiguration(configuration, vue, nonNT);
    EXPECT_FALSE(vue.mnuNTFSCacheEnabled);
    EXPECT_FALSE(configuration.options.UtiliserCacheNTFS);

    // A language that names no entry leaves every entry unmarked.
    vue.mnuLanguage = {QStringLiteral("English")};
    ChargerConfiguration(configuration, vue, contexte(home));
    EXPECT_EQ(vue.mnuLanguageChecked, QList<bool>{false});
}

TEST(ChargerConfiguration, SelectionLabel)
{
    struct Case {
        const char* name;
        bool tout;
        bool extensions;
        const char* selected;
        const char* excluded;
        // The gathering flags are set into the options members in this order.
        std::array<bool, 6> gather; // Office, OO, HTML, PDF, JPEG, XMP
        const char* label;
    };
    // InclureTout wins over everything else. With extensions, the parts read "incl. X" and "excl.
    // Y", joined by "; ", and the gathering flags are ignored ("empty lists"). Without extensions,
    // the gathered kinds are joined by "/" in a fixed order, JPEG showing as IPTC; for example
    // {Office, PDF, JPEG} gives "MS/PDF/IPTC".
    const Case cases[] = {
        {"all", true, true, "doc", "", {true, true, true, true, true, true}, "Selection: all [*.*]"},
        {"included only", false, true, "doc,PDF", "", {}, "Selection: incl. doc,PDF"},
        {"excluded only", false, true, "", "bak", {}, "Selection: excl. bak"},
        {"both lists", false, true, "doc", "bak,tmp", {}, "Selection: incl. doc; excl. bak,tmp"},
        {"empty lists", false, true, "", "", {true}, "Selection: "},
        {"gathering", false, false, "doc", "", {true, false, false, true, true, false}, "Selection: MS/PDF/IPTC"},
        {"every gathering", false, false, "", "", {true, true, true, true, true, true},
         "Selection: MS/OOO/HTML/PDF/IPTC/XMP"},
        {"nothing", false, false, "", "", {}, "Selection: "},
    };
    for (const Case& c : cases) {
        OptionsConfiguration o;
        o.InclureTout = c.tout;
        o.InclureExtensions = c.extensions;
        o.ExtensionsSelected = QString::fromUtf8(c.selected);
        o.ExtensionsExcluded = QString::fromUtf8(c.excluded);
        o.InclureOffice = c.gather[0];
        o.InclureOO = c.gather[1];
        o.InclureHTML = c.gather[2];
        o.InclurePDF = c.gather[3];
        o.InclureJPEG = c.gather[4];
        o.InclureXMP = c.gather[5];
        // An empty translator gives the English texts.
        EXPECT_EQ(texteSelection(o, {}), QString::fromUtf8(c.label)) << c.name;
    }
    OptionsConfiguration all;
    // The callback gives "tout" for 16 and the prefix for any other index. The result shows one
    // space between the two, and that the " [*.*]" of the English label belongs to the text for
    // 16.
    const auto french = [](int i) { return i == 16 ? QStringLiteral("tout") : QStringLiteral("Sélection :"); };
    EXPECT_EQ(texteSelection(all, french), QStringLiteral("Sélection : tout"));
}

TEST(ChargerConfiguration, LoadsTheLanguageOfTheConfiguration)
{
    EtatConfiguration configuration;
    testsupport::ScopedProgramFolder home;
    // The .lng file lives under Language/, named after the language. Its single byte \xE9 must
    // come back as é, so this file is not read as UTF-8.
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Language/Essai.lng")),
                                       "[Select]\r\n16=tout [*.*]\r\n19=S\xE9lection :\r\n"));
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Essai.ini")), "[Configuration]\r\nLangue=Essai\r\n"));
    configuration.fichiers.NomConfiguration = QStringLiteral("Essai");
    VueConfiguration vue;
    // No callback is set, yet the label comes out translated, from the .lng file in the program
    // folder.
    ContexteChargement c;
    c.dossierProgramme = home.path();
    ChargerConfiguration(configuration, vue, c);
    EXPECT_EQ(vue.lblSelect, QStringLiteral("Sélection : tout [*.*]"));

    // Back to English.
    ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Langue"), QStringLiteral("English"),
                          configuration.fichiers.FichierINI));
    // FichierINI was set by the first load. After Langue is rewritten in that file, reloading must
    // drop the French texts.
    ChargerConfiguration(configuration, vue, c);
    EXPECT_EQ(vue.lblSelect, QStringLiteral("Selection: all [*.*]"));
}
