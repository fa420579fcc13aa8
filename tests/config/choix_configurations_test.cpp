/*
 * Tests the configuration-name helpers. ConfigurationExistante finds an .ini by name without
 * regard to case and returns the name as spelled on disk. ListerConfigurations lists the names
 * found. NomConfigurationAdmis refuses reserved or unusable names, SansPremierInterdit removes one
 * forbidden character, and sansBlancs strips white space from extension lists.
 */
#include "config/choix_configurations.h"
#include "config/configuration_files.h"

#include "test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace choixconfigurations;

TEST(ChoixConfigurations, NamesAreMatchedWithoutCaseAndTakenAsOnDisk)
{
    QTemporaryDir dossier;
    // The files include two names differing only in case, an upper-case extension, and the
    // reserved ChoixConfiguration name.
    for (const char* nom : {"Reports.ini", "reports.ini", "Photos.INI", "ChoixConfiguration.ini"})
        ASSERT_TRUE(testsupport::writeFile(dossier.filePath(QString::fromLatin1(nom)), "[Configuration]\r\n"));
    struct Cas {
        const char* tape;
        const char* trouve;  // nullptr: none
    };
    const Cas cas[] = {
        {"Reports", "Reports"},   // the exact case first
        {"reports", "reports"},
        {"REPORTS", "Reports"},   // else the first on disk
        {"photos", "Photos"},
        {"Absente", nullptr},
        {"choixconfiguration", nullptr},
        {"", nullptr},
    };
    for (const Cas& c : cas) {
        const std::optional<QString> r = ConfigurationExistante(dossier.path(), QString::fromLatin1(c.tape));
        if (!c.trouve) {
            EXPECT_FALSE(r.has_value()) << c.tape;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.tape;
        // Two files match "REPORTS" and which one the folder yields first is not fixed, so only
        // the case-insensitive match is checked.
        if (QLatin1String(c.tape) == QLatin1String("REPORTS"))
            EXPECT_EQ(r->compare(u"reports", Qt::CaseInsensitive), 0);
        else
            EXPECT_EQ(*r, QString::fromLatin1(c.trouve)) << c.tape;
    }
    // The names come without extension, the .INI file counts, and the reserved name is left out.
    EXPECT_EQ(ListerConfigurations(dossier.path()), (QStringList{"Photos", "Reports", "reports"}));
}

TEST(ChoixConfigurations, RefusedNamesAndTheNameCheck)
{
    // The names refused are the reserved name in any case, a leading dot, a slash or colon, the
    // empty name and "..".
    const struct {
        const char* nom;
        bool admis;
    } noms[] = {{"Vardolin", true},           {"Mes rapports", true}, {"ChoixConfiguration", false},
                {"CHOIXCONFIGURATION", false}, {".cachee", false},     {"a/b", false},
                {"a:b", false},                {"", false},            {"..", false}};
    for (const auto& n : noms)
        EXPECT_EQ(NomConfigurationAdmis(QString::fromLatin1(n.nom)), n.admis) << n.nom;

    // One character at a time: the first of \ / : * ? " < > | found, first occurrence.
    EXPECT_EQ(SansPremierInterdit(QStringLiteral("a:b*c")), std::optional<QString>(QStringLiteral("ab*c")));
    EXPECT_EQ(SansPremierInterdit(QStringLiteral("x|y\\z\\")), std::optional<QString>(QStringLiteral("x|yz\\")));
    EXPECT_EQ(SansPremierInterdit(QStringLiteral("propre")), std::nullopt);
}

TEST(ChoixConfigurations, ExtensionListsLoseEveryWhiteSpace)
{
    // Blanks go everywhere, not only at the ends, including tab, CR, LF and the no-break space
    // U+00A0.
    EXPECT_EQ(sansBlancs(QStringLiteral(" doc , xls ")), u"doc,xls");
    EXPECT_EQ(sansBlancs(QStringLiteral("jp\tg,\r\ntif\u00a0")), u"jpg,tif");
}
