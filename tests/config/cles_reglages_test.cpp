#include "config/cles_reglages.h"

#include "config/ini_access.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using reglages::Cle;
using reglages::Forme;

// A value unlike the default for every member a key holds: the other state of
// a box, a colour, a text with accents and quotes, a long text over both keys
// with line breaks, a path whose bytes are not UTF-8 for a key that holds a path.
template <class Options>
void changer(const Cle<Options>& cle, Options& o)
{
    if (auto* b = std::get_if<bool Options::*>(&cle.membre)) {
        o.*(*b) = !(o.*(*b));
    } else if (auto* n = std::get_if<qint32 Options::*>(&cle.membre)) {
        o.*(*n) = 0x123456;
    } else if (auto* n16 = std::get_if<qint16 Options::*>(&cle.membre)) {
        o.*(*n16) = qint16(o.*(*n16) % 5 + 1);
    } else if (auto* t = std::get_if<QString Options::*>(&cle.membre)) {
        QString& texte = o.*(*t);
        const QString nom = QString::fromUtf16(cle.nom);
        if (cle.forme == Forme::TexteLong)
            texte = QStringLiteral("<b>\"t\u00eate\"</b>\r\n") + QString(300, u'x') + QStringLiteral("&#13;&#10;\r\nend");
        else if (cle.forme == Forme::Chemin)
            texte = nativepath::fromBytes(QByteArray("/data/caf\xe9/") + nom.toUtf8());
        else if (cle.forme == Forme::Liste)
            texte = QStringLiteral("caf\u00e9,") + nom + QString(300, u'x');
        else
            texte = QStringLiteral("Pr\u00e9fixe ") + nom;
    }
}

template <class Options>
bool memeMembre(const Cle<Options>& cle, const Options& a, const Options& b)
{
    if (auto* m = std::get_if<bool Options::*>(&cle.membre))
        return a.*(*m) == b.*(*m);
    if (auto* m = std::get_if<qint32 Options::*>(&cle.membre))
        return a.*(*m) == b.*(*m);
    if (auto* m = std::get_if<qint16 Options::*>(&cle.membre))
        return a.*(*m) == b.*(*m);
    if (auto* m = std::get_if<QString Options::*>(&cle.membre))
        return a.*(*m) == b.*(*m);
    return true;
}

template <class Options>
void allerRetour(std::span<const Cle<Options>> table)
{
    testsupport::ScopedProgramFolder home;
    const QString fichier = home.file(QStringLiteral("Keys.ini"));
    for (const Cle<Options>& cle : table) {
        if (std::holds_alternative<std::monostate>(cle.membre))
            continue;
        const std::string nom = QString::fromUtf16(cle.nom).toStdString();
        Options ecrit;
        changer(cle, ecrit);
        ASSERT_FALSE(memeMembre(cle, ecrit, Options{})) << nom;
        ASSERT_TRUE(writeIniKeys(reglages::assignations(cle, ecrit), fichier)) << nom;
        Options lu;
        reglages::lire(cle, lu, fichier);
        EXPECT_TRUE(memeMembre(cle, lu, ecrit)) << nom;
        // Back to the default state: the key of the other state reads back too.
        ASSERT_TRUE(writeIniKeys(reglages::assignations(cle, Options{}), fichier)) << nom;
        reglages::lire(cle, lu, fichier);
        EXPECT_TRUE(memeMembre(cle, lu, Options{})) << nom;
    }
}

// What a box key gives for each value stored files hold: "1" and "0" as the
// program writes them, "2" as earlier versions wrote a greyed box, other text,
// nothing.
struct LectureCase {
    Forme forme;
    const char* stocke; // nullptr: the key is missing
    bool attendu;
};
const LectureCase kLecturesCases[] = {
    {Forme::CaseOff, nullptr, false}, {Forme::CaseOff, "1", true},   {Forme::CaseOff, "0", false},
    {Forme::CaseOff, "2", false},     {Forme::CaseOff, "yes", false}, {Forme::CaseOff, "", false},
    {Forme::CaseOn, nullptr, true},   {Forme::CaseOn, "1", true},    {Forme::CaseOn, "0", false},
    {Forme::CaseOn, "2", true},       {Forme::CaseOn, "yes", true},  {Forme::CaseOn, "", true},
    {Forme::CaseTout, nullptr, true}, {Forme::CaseTout, "1", true},  {Forme::CaseTout, "0", false},
    {Forme::CaseTout, "2", false},    {Forme::CaseTout, "yes", false}, {Forme::CaseTout, "", true},
};

template <class Options>
void lireLesCases(std::span<const Cle<Options>> table, const QString& section)
{
    testsupport::ScopedProgramFolder home;
    int vues = 0;
    for (const Cle<Options>& cle : table) {
        auto* m = std::get_if<bool Options::*>(&cle.membre);
        if (m == nullptr)
            continue;
        for (const LectureCase& c : kLecturesCases) {
            if (c.forme != cle.forme)
                continue;
            ++vues;
            const QString fichier = home.file(QStringLiteral("Box%1.ini").arg(vues));
            const QString nom = QString::fromUtf16(cle.nom);
            if (c.stocke != nullptr) {
                ASSERT_TRUE(testsupport::writeFile(fichier, "[" + section.toUtf8() + "]\r\n" + nom.toUtf8() + "="
                                                                + c.stocke + "\r\n"));
            }
            Options lu;
            lu.*(*m) = !c.attendu;
            reglages::lire(cle, lu, fichier);
            EXPECT_EQ(lu.*(*m), c.attendu) << nom.toStdString() << " = " << (c.stocke ? c.stocke : "(missing)");
        }
    }
    EXPECT_GT(vues, 0);
}

} // namespace

TEST(SettingsKeys, EveryConfigurationKeyReadsBackWhatWasWritten)
{
    allerRetour(reglages::clesConfiguration());
}

TEST(SettingsKeys, EveryHtmlKeyReadsBackWhatWasWritten)
{
    allerRetour(reglages::clesHTML());
}

TEST(SettingsKeys, EveryXmlKeyReadsBackWhatWasWritten)
{
    allerRetour(reglages::clesXML());
}

TEST(SettingsKeys, BoxesReadEveryStoredForm)
{
    lireLesCases(reglages::clesConfiguration(), reglages::configuration::kSection.toString());
    lireLesCases(reglages::clesHTML(), reglages::kSectionHTML);
    lireLesCases(reglages::clesXML(), reglages::kSectionXML);
}

// A configuration without the sections reads as the options' own defaults, so
// the program-wide options before any loading agree with a loaded empty file.
TEST(SettingsKeys, MissingKeysGiveTheOptionsDefaults)
{
    testsupport::ScopedProgramFolder home;
    const QString absent = home.file(QStringLiteral("None.ini"));
    for (const Cle<OptionsConfiguration>& cle : reglages::clesConfiguration()) {
        OptionsConfiguration lu;
        changer(cle, lu);
        reglages::lire(cle, lu, absent);
        EXPECT_TRUE(memeMembre(cle, lu, OptionsConfiguration{})) << QString::fromUtf16(cle.nom).toStdString();
    }
    for (const Cle<OptionsHTML>& cle : reglages::clesHTML()) {
        OptionsHTML lu;
        changer(cle, lu);
        reglages::lire(cle, lu, absent);
        EXPECT_TRUE(memeMembre(cle, lu, OptionsHTML{})) << QString::fromUtf16(cle.nom).toStdString();
    }
    for (const Cle<OptionsXML>& cle : reglages::clesXML()) {
        OptionsXML lu;
        changer(cle, lu);
        reglages::lire(cle, lu, absent);
        EXPECT_TRUE(memeMembre(cle, lu, OptionsXML{})) << QString::fromUtf16(cle.nom).toStdString();
    }
    const OptionsXML x;
    EXPECT_TRUE(x.OptXMLOffice && x.OptXMLOO && x.OptXMLPDF && x.OptXMLIPTC);
    EXPECT_FALSE(x.OptXMLXMP || x.OptXMLVides || x.OptAccentsMac || x.AjouterDateXML);
}

// Boxes are written "1" or "0" whoever writes them; the prefix without the
// blanks around it; the section's keys in the table's order.
TEST(SettingsKeys, WrittenFormsAndOrder)
{
    testsupport::ScopedProgramFolder home;
    const QString fichier = home.file(QStringLiteral("Build.ini"));
    OptionsXML o;
    o.PrefixeXML = QStringLiteral("  Tree ");
    o.OptXMLPDF = false;
    o.OptXMLVides = true;
    ASSERT_TRUE(ecrireOptionsXMLConstruire(o, fichier));
    const ini::IniText lu = ini::loadFile(fichier);
    EXPECT_EQ(lu.keys(u"XML"), (QStringList{"PrefixeXML", "AjouterDateXML", "OfficeXML", "OOXML", "PDFXML",
                                            "IPTCXML", "IPTCMacXML", "XMPXML", "GenerateEmptyElements"}));
    EXPECT_EQ(lu.value(u"XML", u"PrefixeXML"), QStringLiteral("Tree"));
    EXPECT_EQ(lu.value(u"XML", u"PDFXML"), QStringLiteral("0"));
    EXPECT_EQ(lu.value(u"XML", u"OfficeXML"), QStringLiteral("1"));
    EXPECT_EQ(lu.value(u"XML", u"GenerateEmptyElements"), QStringLiteral("1"));
    EXPECT_EQ(lu.value(u"XML", u"IPTCMacXML"), QStringLiteral("0"));
}

// Every key that holds a path keeps its bytes in the file: the tables say
// which, and a key is looked up by its name as the file compares them, so a
// path written by its name (as the dialogs and the batch log do) reads back as
// the same bytes.
TEST(SettingsKeys, PathKeysAreStoredByTheirBytes)
{
    testsupport::ScopedProgramFolder home;
    const QString fichier = home.file(QStringLiteral("Paths.ini"));
    QStringList chemins;
    const auto essayer = [&](const QString& section, const QString& nom) {
        chemins << nom;
        const QString chemin = nativepath::fromBytes(QByteArray("/data/caf\xe9/") + nom.toUtf8());
        ASSERT_TRUE(EcrireINI(section, nom, chemin, fichier)) << nom.toStdString();
        EXPECT_EQ(nativepath::toBytes(LireINI(section, nom, fichier)), nativepath::toBytes(chemin))
            << nom.toStdString();
    };
    for (const Cle<OptionsConfiguration>& cle : reglages::clesConfiguration())
        if (cle.forme == Forme::Chemin)
            essayer(reglages::configuration::kSection.toString(), QString::fromUtf16(cle.nom));
    for (const Cle<OptionsHTML>& cle : reglages::clesHTML())
        if (cle.forme == Forme::Chemin)
            essayer(reglages::kSectionHTML, QString::fromUtf16(cle.nom));
    for (const Cle<OptionsXML>& cle : reglages::clesXML())
        if (cle.forme == Forme::Chemin)
            essayer(reglages::kSectionXML, QString::fromUtf16(cle.nom));
    for (const reglages::CleFixe* cle : reglages::kClesChoix)
        if (cle->valeur == reglages::Valeur::Chemin)
            essayer(cle->section.toString(), cle->nom.toString());
    EXPECT_EQ(chemins, (QStringList{"Repertoire", "PathListeTableaux", "ImageEnTete", "ImageFond",
                                    "ImageDebutTableau", "ImagePied", "FileXSL", "DirectoryFileXML", "DirectoryXML"}));
    // The entries code names keys by are the table's.
    EXPECT_EQ(reglages::configuration::Repertoire.valeur, reglages::Valeur::Chemin);
    EXPECT_EQ(reglages::configuration::ExtensionsSelectedForModification.valeur, reglages::Valeur::Liste);
    using reglages::Valeur;
    EXPECT_EQ(reglages::valeurDe(u"imagefond"), Valeur::Chemin);
    EXPECT_EQ(reglages::valeurDe(u"REPERTOIRE"), Valeur::Chemin);
    EXPECT_EQ(reglages::valeurDe(u"ExtensionsSelected"), Valeur::Liste);
    EXPECT_EQ(reglages::valeurDe(u"ExtensionsSelectedForModification"), Valeur::Liste);
    EXPECT_EQ(reglages::valeurDe(u"TexteEnTete2"), Valeur::Court);
    EXPECT_EQ(reglages::valeurDe(u"Largeur3"), Valeur::Court);
}
