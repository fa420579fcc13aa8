/*
 * Checks how reports are named and how earlier ones are cleared. NomsRapport must accept exactly
 * the names that NomBaseRapport builds for a prefix, an extension and a language's long date form,
 * and nothing else. PrefixeRapport and NomBaseRapport must take forbidden characters out of the
 * prefix and the date. The HTML writer writes its page first and only then moves earlier reports
 * of the same prefix to a CorbeilleTemporaire, where the tests find them; it also copies a header
 * picture beside the page. EffacerAnciensRapports must match names by their bytes, in a folder
 * whose name is not UTF-8.
 */
#include "reports/rapport_commun.h"

#include "config/date_longue.h"
#include "config/textes_interface.h"
#include "platform/native_path.h"
#include "reports/anciens_rapports.h"
#include "reports/rapport_csv.h"
#include "reports/rapport_html.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A language that puts the day first, with month names holding a "/", dots
// and brackets (characters a pattern would take for its own).
void langueJourEnPremier(TextesInterface& t)
{
    // Entries 21 to 32 of the HTML table receive these twelve month names and entry 33 the order
    // code, so the dates of this language put the day first.
    const char* mois[] = {"janv.", "f\u00e9vr.", "mars", "avr.", "mai", "juin",
                          "juil/ao\u00fbt", "ao\u00fbt", "sept.", "oct.", "nov.", "d\u00e9c.(12)"};
    for (int m = 0; m < 12; ++m)
        t.definir(TableTextes::HTML, 21 + m, QString::fromUtf8(mois[m]));
    t.definir(TableTextes::HTML, 33, QStringLiteral("DDMMYYYY"));
}

} // namespace

TEST(NomsRapport, EveryNameTheNamingRuleBuildsIsOneOfItsNames)
{
    TextesInterface anglais;
    TextesInterface jourEnPremier;
    langueJourEnPremier(jourEnPremier);
    // Midnight, a morning time that needs padding and the last minute of the day are all tried for
    // each date.
    const QTime heures[] = {QTime(0, 0), QTime(9, 5), QTime(23, 59)};
    for (const TextesInterface* textes : {&anglais, &jourEnPremier}) {
        const FormeDateLongue forme = formeDateLongue(*textes);
        for (const QString& prefixe : {QStringLiteral("Vardolin"), QStringLiteral("a.b (c)+")}) {
            const NomsRapport noms(prefixe, QStringLiteral(".html"), forme);
            // The undated name, prefix plus extension, must be accepted as well.
            EXPECT_TRUE(noms.produit(NomBaseRapport(prefixe, false, {}, {}) + QStringLiteral(".html")));
            for (int mois = 1; mois <= 12; ++mois) {
                // Days 1, 9, 10 and 28 and the month's last day cover one-digit and two-digit
                // days; odd months use 2005 and even months 1999.
                for (int jour : {1, 9, 10, 28, QDate(2005, mois, 1).daysInMonth()}) {
                    const QDate date(mois % 2 ? 2005 : 1999, mois, jour);
                    for (const QTime& h : heures) {
                        const QString nom = NomBaseRapport(prefixe, true, DateLongue(date, *textes), HeureRapport(h))
                                            + QStringLiteral(".html");
                        EXPECT_TRUE(noms.produit(nom)) << nom.toStdString();
                    }
                }
            }
        }
    }
}

TEST(NomsRapport, NoOtherName)
{
    TextesInterface anglais;
    TextesInterface jourEnPremier;
    langueJourEnPremier(jourEnPremier);
    struct Cas {
        const char* prefixe;
        const char* extension;
        const char* nom;
        bool produit;
        const TextesInterface* langue;
    };
    // Each case gives a prefix, an extension, a name, whether the rule accepts it and the language
    // used. The rule is strict in several ways: prefix and extension must match in case, the day
    // is not padded, the hour has two digits from 00 to 23, and nothing may follow the time. A "/"
    // in a month name appears as "-", as "juil-août" shows. The "." in "déc.(12)" must match
    // literally, which is why "décx(12)" is refused.
    const Cas cas[] = {
        {"Vardolin", ".html", "Vardolin.html", true, &anglais},
        {"Vardolin", ".html", "Vardolin January 5, 2005 - 09 h 05.html", true, &anglais},
        {"Vardolin", ".csv", "Vardolin December 31, 1999 - 23 h 59.csv", true, &anglais},
        {"Vardolin", ".html", "Vardolin notes.html", false, &anglais},
        {"Vardolin", ".csv", "Vardolin_budget_final.csv", false, &anglais},
        {"Vardolin", ".html", "Vardolin.csv", false, &anglais},
        {"Vardolin", ".html", "Vardolin.HTML", false, &anglais},
        {"Vardolin", ".html", "vardolin.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin .html", false, &anglais},
        {"Vardolin", ".html", "Vardolin.html.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin January 5, 2005 - 09 h 05 (2).html", false, &anglais},
        {"Vardolin", ".html", "Vardolin January 05, 2005 - 09 h 05.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin January 32, 2005 - 09 h 05.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin January 5, 2005 - 24 h 00.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin January 5, 2005 - 9 h 05.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin Janvier 5, 2005 - 09 h 05.html", false, &anglais},
        // The form of another language is no name of this one.
        {"Vardolin", ".html", "Vardolin 5 January 2005 - 09 h 05.html", false, &anglais},
        {"Vardolin", ".html", "Vardolin 5 mars 2005 - 09 h 05.html", true, &jourEnPremier},
        {"Vardolin", ".html", "Vardolin 5 juil-ao\u00fbt 2005 - 09 h 05.html", true, &jourEnPremier},
        {"Vardolin", ".html", "Vardolin 5 d\u00e9c.(12) 2005 - 09 h 05.html", true, &jourEnPremier},
        {"Vardolin", ".html", "Vardolin 5 d\u00e9cx(12) 2005 - 09 h 05.html", false, &jourEnPremier},
        {"Vardolin", ".html", "Vardolin March 5, 2005 - 09 h 05.html", false, &jourEnPremier},
        // The prefix as names are made from it: forbidden characters taken out.
        {"R*", ".html", "R.html", true, &anglais},
        {"R*", ".html", "R*.html", false, &anglais},
        {"R*", ".html", "Rx.html", false, &anglais},
        {"../escape", ".html", "..escape.html", true, &anglais},
        // An empty prefix names nothing.
        {"", ".html", ".html", false, &anglais},
        {"///", ".html", ".html", false, &anglais},
    };
    for (const Cas& c : cas) {
        const NomsRapport noms(QString::fromUtf8(c.prefixe), QString::fromUtf8(c.extension), formeDateLongue(*c.langue));
        EXPECT_EQ(noms.produit(QString::fromUtf8(c.nom)), c.produit) << c.prefixe << " | " << c.nom;
    }
}

TEST(PrefixeRapport, TheOptionsDialogNameRule)
{
    EXPECT_EQ(PrefixeRapport(QStringLiteral("Vardolin")), QStringLiteral("Vardolin"));
    EXPECT_EQ(PrefixeRapport(QStringLiteral("../escape")), QStringLiteral("..escape"));
    // Backslash, slash, colon, asterisk, question mark, quote, angle brackets, bar, tab and line
    // feed are all removed.
    EXPECT_EQ(PrefixeRapport(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j\tk\nl")), QStringLiteral("abcdefghijkl"));
    // Slashes are taken out of the prefix, but a "/" in the date becomes "-"; the parts are joined
    // as "prefix date - time".
    EXPECT_EQ(NomBaseRapport(QStringLiteral("/x/"), true, QStringLiteral("1/5/2005"), QStringLiteral("09 h 05")),
              QStringLiteral("x 1-5-2005 - 09 h 05"));
}

namespace {

// A folder of earlier reports, a user's files that share the prefix, a folder
// and a link named like reports, as a report finds them.
struct DossierAnciens : ::testing::Test {
    using Entree = testsupport::EntreeDossier;
    // corbeille collects what is moved to the trash; dir is the report folder; ailleurs is a
    // second folder that holds the notes file and header pictures.
    testsupport::CorbeilleTemporaire corbeille;
    QTemporaryDir dir;
    QTemporaryDir ailleurs;

    QString notes() const { return ailleurs.filePath(QStringLiteral("notes.txt")); }
    void creer(const QList<Entree>& entrees) { testsupport::creerEntrees(dir.path(), entrees, notes()); }
    // verifier compares the folder with the entries it was created from, given the notes file and
    // the trash.
    void verifier(const QList<Entree>& entrees) { testsupport::verifierEntrees(dir.path(), entrees, notes(), corbeille); }

    // Builds a one-column grid whose dated report, for 5 January 2005 at 09:05, is named "Vardolin
    // January 5, 2005 - 09 h 05.html", with earlier reports set to be removed.
    DonneesRapport donnees() const
    {
        DonneesRapport d;
        d.grille.lignes = {{QStringLiteral("   File name")}, {QStringLiteral("a.txt")}};
        d.grille.largeurs = {1500};
        d.dossierAffiche = dir.path();
        d.options.PrefixeTableau = QStringLiteral("Vardolin");
        d.options.AjouterDate = true;
        d.options.EffacerAnciensTableaux = true;
        d.titrePage = QStringLiteral("Documents vardolin");
        d.maintenant = QDateTime(QDate(2005, 1, 5), QTime(9, 5));
        d.dateLongue = DateLongue(d.maintenant.date(), TextesInterface());
        d.formeDate = formeDateLongue(TextesInterface());
        return d;
    }
};

} // namespace

TEST_F(DossierAnciens, OnlyEarlierReportsGoAndThenToTheTrash)
{
    const QList<Entree>& entrees = testsupport::dossierRapportsHTML();
    creer(entrees);
    const ResultatRapport r = EcrireRapportHTML(donnees());
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(QFileInfo(r.chemin).fileName(), QStringLiteral("Vardolin January 5, 2005 - 09 h 05.html"));
    verifier(entrees);
    // The new report stays, and nothing else went.
    EXPECT_TRUE(QFile::exists(r.chemin));
    // Only the earlier dated report and the undated one of the same prefix were moved.
    EXPECT_EQ(corbeille.noms(), QStringList({"Vardolin December 31, 2004 - 23 h 59.html", "Vardolin.html"}));
}

TEST_F(DossierAnciens, NothingGoesWhenTheReportCannotBeWritten)
{
    // A lone undated report that a successful write would have moved to the trash.
    const QList<Entree> entrees = {{"Vardolin.html", Entree::Fichier, false}};
    creer(entrees);
    DonneesRapport d = donnees();
    // A folder holds the new report's name: the page cannot be put there.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Vardolin January 5, 2005 - 09 h 05.html")));
    EXPECT_FALSE(EcrireRapportHTML(d).ecrit);
    // After the failed write the folder must still be as it was created, so clearing old reports
    // waits for the page to be written.
    verifier(entrees);
}

// The prefix "../escape" is stripped to "..escape", so both the page and the picture copy stay in
// the shown folder. The copy is named prefix + "-header" + the picture's extension, and the file
// of a similar name in the parent folder is left untouched.
TEST_F(DossierAnciens, ImagesFollowIntoTheReportFolderWhateverThePrefix)
{
    // A stored prefix that climbs out of the folder, and a file the copy
    // would have replaced there.
    ASSERT_TRUE(testsupport::writeFile(ailleurs.filePath(QStringLiteral("header.jpg")), "JPEGDATA"));
    const QString sousDossier = dir.filePath(QStringLiteral("shown"));
    ASSERT_TRUE(QDir().mkpath(sousDossier));
    ASSERT_TRUE(testsupport::writeFile(dir.filePath(QStringLiteral("escape-header.jpg")), "not to be replaced"));
    DonneesRapport d = donnees();
    d.dossierAffiche = sousDossier;
    d.options.PrefixeTableau = QStringLiteral("../escape");
    d.options.AjouterDate = false;
    d.options.ImagesSuivent = true;
    d.options.ImageEnTete = ailleurs.filePath(QStringLiteral("header.jpg"));
    const ResultatRapport r = EcrireRapportHTML(d);
    ASSERT_TRUE(r.ecrit);
    EXPECT_EQ(r.chemin, sousDossier + QStringLiteral("/..escape.html"));
    EXPECT_EQ(testsupport::readFile(dir.filePath(QStringLiteral("escape-header.jpg"))), QByteArray("not to be replaced"));
    EXPECT_EQ(testsupport::filesUnder(sousDossier), QStringList({"..escape-header.jpg", "..escape.html"}));
    EXPECT_EQ(testsupport::readFile(sousDossier + QStringLiteral("/..escape-header.jpg")), QByteArray("JPEGDATA"));
    EXPECT_TRUE(testsupport::readFile(r.chemin).contains("<img src=\"..escape-header.jpg\">"));
}

// A name's identity is its bytes: in a folder whose name is not UTF-8, the
// report named "caf" + U+FFFD goes, a name that only shows the same stays.
TEST(EffacerAnciensRapports, NamesAreTheirBytes)
{
    testsupport::CorbeilleTemporaire corbeille;
    QTemporaryDir racine;
    const QByteArray r = QFile::encodeName(racine.path());
    // Makes a tree of files, named from testsupport::difficultNames with ".html" added, both
    // directly under racine and in kNonUtf8Folder.
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(r, ".html"));
    const QByteArray dossier = r + '/' + testsupport::kNonUtf8Folder;
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/caf\xef\xbf\xbd January 5, 2005 - 09 h 05.html", "dated"));
    // This prefix is the UTF-8 of U+FFFD, which matches the bytes of only one of the difficult
    // names.
    const QString prefixe = QStringLiteral("caf\uFFFD");
    const QStringList restes = EffacerAnciensRapports(nativepath::fromBytes(dossier), prefixe, QStringLiteral(".html"),
                                                      formeDateLongue(TextesInterface()));
    // The call returns an empty list in this case.
    EXPECT_TRUE(restes.isEmpty());
    for (const QByteArray& nom : testsupport::difficultNames()) {
        // Only the name whose bytes are exactly "caf" + U+FFFD goes to the trash; names that
        // merely display the same way stay in place.
        const bool part = nom == "caf\xef\xbf\xbd";
        EXPECT_EQ(testsupport::readBytePath(dossier + '/' + nom + ".html").has_value(), !part) << nom.constData();
        EXPECT_EQ(corbeille.lire(nom + ".html").has_value(), part) << nom.constData();
        // The folder beside it is not looked at.
        EXPECT_TRUE(testsupport::readBytePath(r + '/' + nom + ".html").has_value()) << nom.constData();
    }
    EXPECT_EQ(corbeille.lire("caf\xef\xbf\xbd January 5, 2005 - 09 h 05.html"), std::optional<QByteArray>("dated"));
}
