/*
 * Tests the table of displayable properties and how ChargerProprietes turns settings into grid
 * columns, a cache stream name, reader flags and a column order. Each test fills a FakeClesINI,
 * loads it through the charger helper with English captions, and compares the result's colonnes,
 * definition and choix. Two helpers set up the usual starting points: sansDefauts leaves only the
 * document column, and toutAfficher shows every table entry and every user slot. LireOrdreColonnes
 * is tested on its own with a six-column grid. The last test reads two settings files from disk
 * instead of the fake.
 */
#include "config/table_proprietes.h"

#include "fakes/fake_cles_ini.h"
#include "fakes/legendes_anglaises.h"
#include "test_support.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

// Passes legendeAnglaise as the caption source, so every expected header below is in English; a
// value-initialised OptionsProprietes is used unless a test passes its own.
ResultatProprietes charger(const FakeClesINI& ini, OptionsProprietes options = {})
{
    return ChargerProprietes(ini.lecteur(), legendeAnglaise, options);
}

// Keeps the column order, so comparing these lists checks order as well as content, including the
// leading document column.
QStringList entetes(const ResultatProprietes& r)
{
    QStringList out;
    for (const ColonneGrille& c : r.colonnes)
        out << c.entete;
    return out;
}

// Hides the five entries shown by default.
void sansDefauts(FakeClesINI& ini)
{
    // Only the exact value "0" hides an entry shown by default (see
    // ValueRulesOfShownAndHiddenDefaults), so after this call only the document column is left.
    for (const char* cle : {"Application", "Titre", "Auteur", "Sujet", "MotsCles"})
        ini.set("Proprietes", cle, "0");
}

void toutAfficher(FakeClesINI& ini)
{
    // A slot gets a column only with both a checked box and a non-blank name, so each slot i
    // receives the name "Field i" as well as chkPerso "1".
    for (const ProprieteAffichable& e : TableProprietes())
        ini.set(e.section, e.cle, "1");
    for (int i = 0; i < kNombrePerso; ++i) {
        ini.set("Personnelles", QString("textPerso%1").arg(i), QString("Field %1").arg(i));
        ini.set("Personnelles", QString("chkPerso%1").arg(i), "1");
    }
}

} // namespace

TEST(TableProprietes, EntriesHaveDistinctCodesAndKeys)
{
    QSet<QString> codes;
    QSet<QString> cles;
    for (const ProprieteAffichable& e : TableProprietes()) {
        const QString code = QString::fromLatin1(e.code);
        // Each code is a dot followed by two upper-case characters; a code of the form ".P" plus a
        // digit would collide with the slot codes .P0, .P1, ... that the loader gives user slots.
        EXPECT_EQ(code.size(), 3) << e.cle;
        EXPECT_TRUE(code.startsWith('.') && code.mid(1) == code.mid(1).toUpper()) << e.cle;
        EXPECT_FALSE(code.startsWith(".P") && code[2].isDigit()) << e.cle; // slot codes
        codes.insert(code);
        cles.insert(QString::fromLatin1(e.cle));
        EXPECT_FALSE(legendeAnglaise(e.legende).isEmpty()) << e.cle;
    }
    // The sets drop duplicates, so both sizes equal to kNombreProprietes mean no two entries share
    // a code or a key.
    EXPECT_EQ(codes.size(), kNombreProprietes);
    EXPECT_EQ(cles.size(), kNombreProprietes);
}

TEST(ChargerProprietes, WithoutConfigurationShowsTheSixDefaultColumns)
{
    const FakeClesINI ini;
    const ResultatProprietes r = charger(ini);
    // Empty settings give the document column plus the five defaults; the leading blanks belong to
    // the headers as produced and are compared exactly.
    EXPECT_EQ(entetes(r), QStringList({"   Document", " Application", " Title", " Author",
                                       " Subject", " Keywords"}));
    // The name is ":meta" followed by each shown column's code in column order; the document
    // column has an empty code and adds nothing.
    EXPECT_EQ(r.definition.NomFluxCache, ":meta.AP.TI.AU.SU.KW");
    EXPECT_TRUE(r.definition.LireOpenOffice);
    EXPECT_TRUE(r.definition.LirePDF);
    EXPECT_TRUE(r.definition.LireIPTC);
    // With no saved order, the order is the identity over the six columns and is flagged as not
    // valid.
    EXPECT_EQ(r.definition.OrdreColonnes, QList<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(r.definition.OrdreColonnesValide);
    EXPECT_FALSE(r.definition.AfficherPersonnelles);
    EXPECT_FALSE(r.OptAccentsMac);
    EXPECT_TRUE(r.colonnes[0].enteteGras);
    EXPECT_TRUE(r.colonnes[0].code.isEmpty());
    EXPECT_TRUE(r.choix.affiche(Propriete::Titre));
    EXPECT_FALSE(r.choix.affiche(Propriete::Modele));
}

TEST(ChargerProprietes, EveryPropertyShownGivesAllColumnsInPlaceOrder)
{
    FakeClesINI ini;
    toutAfficher(ini);
    const ResultatProprietes r = charger(ini);
    // Columns 28 to 41 are the 14 user slots, so the table has 87 - 1 - 14 = 72 entries; the cache
    // name is then 5 (":meta") + 72 × 3 + 10 × 3 (.P0–.P9) + 4 × 4 (.P10–.P13) = 267 characters.
    ASSERT_EQ(r.colonnes.size(), 87);
    EXPECT_EQ(r.definition.NomFluxCache.size(), 267);
    EXPECT_TRUE(r.definition.NomFluxCache.startsWith(":meta.SN.AP.TI"));
    // The slot codes sit between ED and PB: slots follow the Proprietes entries and come before
    // the OpenOffice ones.
    EXPECT_TRUE(r.definition.NomFluxCache.contains(".ED.P0.P1.P2"));
    EXPECT_TRUE(r.definition.NomFluxCache.contains(".P12.P13.PB.LG"));
    EXPECT_TRUE(r.definition.NomFluxCache.endsWith(".CW.IT"));
    EXPECT_TRUE(r.definition.AfficherPersonnelles);

    struct Case {
        int col;
        const char* entete;
        AlignementCellule alignement;
    };
    // Spot checks of header text and alignment: only Pages and Security are centred, and
    // "Macintosh comments" is the one header here without a leading blank.
    const Case cases[] = {
        {1, "  Short Name", AlignementCellule::Gauche},
        {9, "Macintosh comments", AlignementCellule::Gauche},
        {11, " Revision number", AlignementCellule::Gauche},
        {12, "Pages", AlignementCellule::Centre},
        {23, "Security", AlignementCellule::Centre},
        {27, " Edition time", AlignementCellule::Gauche},
        {28, " Field 0", AlignementCellule::Gauche},
        {41, " Field 13", AlignementCellule::Gauche},
        {42, " Printed by", AlignementCellule::Gauche},
        {49, " dc.publisher", AlignementCellule::Gauche},
        {57, " Encrypted", AlignementCellule::Gauche},
        {86, " Image Type", AlignementCellule::Gauche},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.colonnes[c.col].entete, c.entete) << c.col;
        EXPECT_EQ(r.colonnes[c.col].alignement, c.alignement) << c.col;
    }
    // A slot column carries Propriete::Perso and its slot index, and its code is ".P" plus that
    // index, so slot 13 gets the four-character ".P13".
    EXPECT_EQ(r.colonnes[28].propriete, Propriete::Perso);
    EXPECT_EQ(r.colonnes[28].slot, 0);
    EXPECT_EQ(r.colonnes[41].code, ".P13");
    EXPECT_EQ(r.colonnes[42].propriete, Propriete::OOPrintedBy);
}

TEST(ChargerProprietes, ValueRulesOfShownAndHiddenDefaults)
{
    struct Case {
        const char* cle;
        const char* valeur; // nullptr: absent
        Propriete propriete;
        bool affiche;
    };
    // Rule traced here: a default-shown entry is hidden only by exactly "0", so "no", "00" and ""
    // keep it shown. A default-hidden entry is shown only by exactly "1", so "yes" and "11" keep
    // it hidden. An absent key keeps the default.
    const Case cases[] = {
        {"Titre", nullptr, Propriete::Titre, true},
        {"Titre", "0", Propriete::Titre, false},
        {"Titre", "no", Propriete::Titre, true},
        {"Titre", "00", Propriete::Titre, true},
        {"Titre", "", Propriete::Titre, true},
        {"Modele", nullptr, Propriete::Modele, false},
        {"Modele", "1", Propriete::Modele, true},
        {"Modele", "yes", Propriete::Modele, false},
        {"Modele", "11", Propriete::Modele, false},
    };
    for (const Case& c : cases) {
        FakeClesINI ini;
        if (c.valeur)
            ini.set("Proprietes", c.cle, c.valeur);
        const ResultatProprietes r = charger(ini);
        EXPECT_EQ(r.choix.affiche(c.propriete), c.affiche) << c.cle << "=" << (c.valeur ? c.valeur : "-");
        // Checks that choix and colonnes agree: the property has a column exactly when it is
        // marked as shown.
        bool colonne = false;
        for (const ColonneGrille& col : r.colonnes)
            colonne = colonne || col.propriete == c.propriete;
        EXPECT_EQ(colonne, c.affiche) << c.cle;
    }
}

TEST(ChargerProprietes, MacintoshCommentsNeedAnNtSystemAndTakeTheHighlight)
{
    FakeClesINI ini;
    sansDefauts(ini);
    ini.set("Proprietes", "CommentairesMacintosh", "1");
    ini.set("Personnelles", "textPerso4", "Client");
    ini.set("Personnelles", "chkPerso4", "1");

    // The first option member decides whether Macintosh comments can be shown at all. The second
    // turns header highlighting on.
    const ResultatProprietes pasNT = charger(ini, {false, true});
    EXPECT_FALSE(pasNT.choix.affiche(Propriete::CommentairesMacintosh));
    EXPECT_EQ(entetes(pasNT), QStringList({"   Document", " Client"}));

    const ResultatProprietes nt = charger(ini, {true, true});
    EXPECT_EQ(entetes(nt), QStringList({"   Document", "Macintosh comments", " Client"}));
    // Only MC and P4 are left in the name, because sansDefauts hid the five defaults.
    EXPECT_EQ(nt.definition.NomFluxCache, ":meta.MC.P4");
    // With highlighting on, the Macintosh comments column and the slot after it are highlighted;
    // the document column is not.
    EXPECT_FALSE(nt.colonnes[0].enteteSurlignee);
    EXPECT_TRUE(nt.colonnes[1].enteteSurlignee);
    EXPECT_TRUE(nt.colonnes[2].enteteSurlignee);

    const ResultatProprietes sansSurlignage = charger(ini, {true, false});
    EXPECT_FALSE(sansSurlignage.colonnes[1].enteteSurlignee);
    EXPECT_FALSE(sansSurlignage.colonnes[2].enteteSurlignee);
}

TEST(ChargerProprietes, UserDefinedSlotsNeedANameAndKeepTheirCode)
{
    FakeClesINI ini;
    // AfficherPerso[0] is still read as true, but persoAffiche(0) needs a name as well. Slot 3
    // keeps its name without its box checked, and so has no column either.
    ini.set("Personnelles", "chkPerso0", "1"); // no name: no column
    ini.set("Personnelles", "textPerso2", "Project");
    ini.set("Personnelles", "chkPerso2", "1");
    ini.set("Personnelles", "textPerso3", "Unchecked");
    ini.set("Proprietes", "TempsEdition", "1");
    ini.set("OpenOffice", "OOPrintedBy", "1");
    ResultatProprietes r = charger(ini);
    EXPECT_TRUE(r.choix.AfficherPerso[0]);
    EXPECT_FALSE(r.choix.persoAffiche(0));
    EXPECT_EQ(r.choix.NomPerso[3], "Unchecked");
    EXPECT_FALSE(r.choix.AfficherPerso[3]);
    // Skipping the document column and the five defaults shows the order: Proprietes entries, then
    // slots, then OpenOffice entries.
    EXPECT_EQ(entetes(r).mid(6), QStringList({" Edition time", " Project", " Printed by"}));
    EXPECT_EQ(r.definition.NomFluxCache, ":meta.AP.TI.AU.SU.KW.ED.P2.PB");

    // The slot's code comes from its index and not its name, so renaming it changes only the
    // header and leaves ".P2" in the cache name.
    ini.set("Personnelles", "textPerso2", "Renamed");
    r = charger(ini);
    EXPECT_EQ(r.definition.NomFluxCache, ":meta.AP.TI.AU.SU.KW.ED.P2.PB");
    EXPECT_EQ(r.colonnes[7].entete, " Renamed");
}

TEST(ChargerProprietes, ASlotWhoseNameIsOnlyBlanksHasNoColumn)
{
    struct Case {
        QString nom;
        bool colonne;
    };
    // Empty text, spaces, a tab and a no-break space all count as no name; " x " counts. NomPerso
    // still keeps the raw text in every case.
    const Case cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral(" \t "), false},
        {QStringLiteral("\u00a0"), false},
        {QStringLiteral(" x "), true},
    };
    for (const Case& c : cases) {
        FakeClesINI ini;
        ini.set("Personnelles", "textPerso1", c.nom);
        ini.set("Personnelles", "chkPerso1", "1");
        const ResultatProprietes r = charger(ini);
        EXPECT_EQ(r.choix.persoAffiche(1), c.colonne) << c.nom.toStdString();
        EXPECT_EQ(r.definition.AfficherPersonnelles, c.colonne) << c.nom.toStdString();
        // 7 is the six default columns plus the slot.
        EXPECT_EQ(r.colonnes.size(), c.colonne ? 7 : 6) << c.nom.toStdString();
        EXPECT_EQ(r.choix.NomPerso[1], c.nom) << "the name stays as read";
    }
}

TEST(ChargerProprietes, NeedFlagsFollowTheReadersThatFillTheShownColumns)
{
    struct Case {
        const char* section;
        const char* cle;
        bool oo, pdf, iptc;
    };
    // Each row lists which readers a shown column needs. Sujet needs all three, while Octets, HTML
    // Coverage and a user slot need none. Sujet is set to "x" because any value other than "0"
    // shows a default entry; that overrides the "0" written by sansDefauts.
    const Case cases[] = {
        {"Proprietes", "Caracteres", true, false, false},
        {"Proprietes", "Pages", true, true, false},
        {"Proprietes", "Sujet", true, true, true},
        {"Proprietes", "Categorie", false, false, true},
        {"Proprietes", "Octets", false, false, false},
        {"OpenOffice", "OOObjects", true, false, false},
        {"HTMLMeta", "Coverage", false, false, false},
        {"PDF", "PDFVersion", false, true, false},
        {"IPTC", "IPTCCity", false, false, true},
        {"Personnelles", "chkPerso1", false, false, false},
    };
    for (const Case& c : cases) {
        FakeClesINI ini;
        sansDefauts(ini);
        ini.set("Personnelles", "textPerso1", "Slot");
        ini.set(c.section, c.cle, c.cle == QString("Sujet") ? "x" : "1");
        const DefinitionColonnes d = charger(ini).definition;
        EXPECT_EQ(d.LireOpenOffice, c.oo) << c.cle;
        EXPECT_EQ(d.LirePDF, c.pdf) << c.cle;
        EXPECT_EQ(d.LireIPTC, c.iptc) << c.cle;
    }
}

TEST(ChargerProprietes, MacAccentSwitch)
{
    // Only "1" under XML/IPTCMacXML turns OptAccentsMac on; "0" and "yes" leave it off.
    for (const auto& [valeur, attendu] : {std::pair{"1", true}, {"0", false}, {"yes", false}}) {
        FakeClesINI ini;
        ini.set("XML", "IPTCMacXML", valeur);
        EXPECT_EQ(charger(ini).OptAccentsMac, attendu) << valeur;
    }
}

// Keys that hold no column number print the file-name column at their place;
// columns may come twice or not at all, and the order stays valid.
TEST(LireOrdreColonnes, ValuesThatAreNoColumnPrintTheFileNameColumn)
{
    // Key p+1 holds the one-based column placed at position p, and the result holds zero-based
    // indexes. A value is read from its leading number, rounded half to even, then reduced by one.
    // A result outside 0..count-1 becomes 0, so "1.5" gives 1, "99" gives 0 and "0.4" gives 0. A
    // count other than NbColumns, or any missing key, gives the identity order marked not valid.
    struct Case {
        const char* nom;
        QStringList cles;   // keys "1".."n"; an empty text leaves the key absent
        const char* nb;
        QList<int> attendu;
        bool valide;
    };
    const QList<int> grille = {0, 1, 2, 3, 4, 5};
    const Case cases[] = {
        {"reversed", {"6", "5", "4", "3", "2", "1"}, "6", {5, 4, 3, 2, 1, 0}, true},
        {"leading numbers", {"1.4", "2 cols", " 3", "4", "5", "6"}, "6", grille, true},
        {"half to even", {"2", "1.5", "3", "4", "5", "6"}, "6", {1, 0, 2, 3, 4, 5}, true},
        {"saved for 5", {"1", "2", "3", "4", "5", "6"}, "5", grille, false},
        {"count missing", {"6", "5", "4", "3", "2", "1"}, "", grille, false},
        {"key missing", {"6", "5", "", "3", "2", "1"}, "6", grille, false},
        {"zero", {"2", "1", "0", "4", "5", "6"}, "6", {1, 0, 0, 3, 4, 5}, true},
        {"above count", {"2", "1", "99", "4", "5", "6"}, "6", {1, 0, 0, 3, 4, 5}, true},
        {"not a number", {"2", "1", "abc", "4", "5", "6"}, "6", {1, 0, 0, 3, 4, 5}, true},
        {"duplicate", {"1", "2", "2", "4", "5", "6"}, "6", {0, 1, 1, 3, 4, 5}, true},
        {"negative", {"-1", "1", "3", "4", "5", "6"}, "6", {0, 0, 2, 3, 4, 5}, true},
        {"rounds to minus one", {"0.4", "1", "3", "4", "5", "6"}, "6", {0, 0, 2, 3, 4, 5}, true},
        {"rounds half to even at zero", {"0.5", "2", "3", "4", "5", "6"}, "6", {0, 1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        FakeClesINI ini;
        if (*c.nb)
            ini.set("Columns", "NbColumns", c.nb);
        for (int p = 0; p < c.cles.size(); ++p)
            if (!c.cles[p].isEmpty())
                ini.set("Columns", QString::number(p + 1), c.cles[p]);
        // valide starts as the opposite of the expected value, so the check proves the function
        // writes it.
        bool valide = !c.valide;
        EXPECT_EQ(LireOrdreColonnes(ini.lecteur(), 6, &valide), c.attendu) << c.nom;
        EXPECT_EQ(valide, c.valide) << c.nom;
    }
}

TEST(ChargerProprietes, SettingsFilesOfTheFixtures)
{
    // This overload reads a settings file by path. A file showing everything gives the same 87
    // columns and 267-character name as toutAfficher, and it also sets the Mac accent switch.
    const ResultatProprietes tout = ChargerProprietes(
        testsupport::fixturePath("config/proprietes/toutes-proprietes.ini"), OptionsProprietes{});
    EXPECT_EQ(tout.colonnes.size(), 87);
    EXPECT_EQ(tout.definition.NomFluxCache.size(), 267);
    EXPECT_TRUE(tout.OptAccentsMac);
    EXPECT_FALSE(tout.definition.OrdreColonnesValide);

    const ResultatProprietes inverse = ChargerProprietes(
        testsupport::fixturePath("config/proprietes/ordre-inverse.ini"), OptionsProprietes{});
    // The saved order is valid and reversed, yet the headers stay in place order: colonnes keeps
    // place order and OrdreColonnes holds the display order. The slot name " Client " keeps its
    // blanks, and its header gains one more leading blank.
    EXPECT_EQ(entetes(inverse), QStringList({"   Document", " Application", " Author", " Subject",
                                             " Keywords", "Pages", "Created", "  Client "}));
    EXPECT_TRUE(inverse.definition.OrdreColonnesValide);
    EXPECT_EQ(inverse.definition.OrdreColonnes, QList<int>({7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(inverse.choix.NomPerso[3], " Client ");
}
