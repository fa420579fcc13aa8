/*
 * Checks the helpers that size, sort and hide the file grid's columns and carry widths and sort
 * through the settings. Widths are in twips; a column without a usable stored width gets an equal
 * share of the grid's width, and computed shares are written back. EtatColonnes is the state
 * passed between calls: LireLargeursColonnes fills it from the settings, TrierGrille and the
 * empty-column toggle work from it, and RedimensionnerColonnes applies it again after a resize.
 * EnregistrerLargeursEtTri writes widths and the arrowed column back, AppliquerColonnes rebuilds
 * the header row, and InstantaneGrille copies the grid for a report.
 */
#include "mainwindow/colonnes_grille.h"
#include "platform/native_path.h"

#include "fakes/fake_cles_ini.h"
#include "fakes/legendes_anglaises.h"
#include "test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A grid whose columns share 6000 twips (400 pixels at 96 dpi).
struct Grille {
    // The default 400 pixels is the 6000 twips the share tests divide; other pixel widths only
    // check that stored widths are read unchanged.
    explicit Grille(int colonnes, int pixels = 400)
    {
        // Without a frame or vertical scroll bar the whole width goes to the columns, so 400
        // pixels split into exact shares such as 6 × 1000.
        grille.setFrameShape(QFrame::NoFrame);
        grille.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grille.resize(pixels, 300);
        grille.setCols(colonnes);
    }
    FlexGrid grille;
};

// Reads go through the fake's reader and writes through ecrire, whose result tells the code under
// test whether the store succeeded; the lambda holds ini by reference, so the fake must outlive
// the returned access.
AccesConfiguration acces(FakeClesINI& ini)
{
    return {ini.lecteur(),
            [&ini](const QString& s, const QString& c, const QString& v) { return ini.ecrire(s, c, v); }};
}

// Widths in twips, column 0 first.
QList<int> largeurs(const FlexGrid& grille)
{
    QList<int> out;
    for (int c = 0; c < grille.Cols(); ++c)
        out << grille.ColWidth(c);
    return out;
}

// Row 0 is the header, so only data rows are collected.
QStringList colonne(const FlexGrid& grille, int c)
{
    QStringList out;
    for (int r = 1; r < grille.Rows(); ++r)
        out << grille.TextMatrix(r, c);
    return out;
}

// Headers of a small grid: the file name, Title and Pages.
void entetes(FlexGrid& grille)
{
    grille.setCols(3);
    grille.setTextMatrix(0, 0, "   Document");
    grille.setTextMatrix(0, 1, " Title");
    // Pages has no leading space: only exact numeric captions sort as numbers, so this column
    // sorts numerically while Title sorts as text.
    grille.setTextMatrix(0, 2, "Pages");
}

} // namespace

TEST(LireLargeursColonnes, WithoutStoredWidthsEveryColumnGetsAnEqualShareAndItIsStored)
{
    // 6000 twips over 6 columns gives 1000; over 7 it gives 857, the remainder dropped.
    for (const auto& [n, part] : {std::pair{6, 1000}, {7, 857}}) {
        Grille g(n);
        FakeClesINI ini;
        EtatColonnes etat;
        LireLargeursColonnes(g.grille, acces(ini), etat);
        EXPECT_EQ(largeurs(g.grille), QList<int>(n, part)) << n;
        EXPECT_EQ(etat.LargeurColonnes, QList<int>(n, part)) << n;
        // Each share is written back with a leading space, and no key past the last column is
        // written.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(ini.value("Configuration", QString("Largeur%1").arg(i)),
                      QString(" %1").arg(part)) << i;
        EXPECT_FALSE(ini.contains("Configuration", QString("Largeur%1").arg(n)));
    }
}

// Equal widths that could not be stored stay for the run: a resize (the
// grid now wider) applies them again without trying to store them anew; a
// column rebuild gets new equal shares and tries once; once a store succeeds
// the file's widths rule again.
TEST(LireLargeursColonnes, WidthsThatCouldNotBeStoredStayForTheRun)
{
    Grille g(6);
    FakeClesINI ini;
    // Every write now fails; ecritures still counts the attempts.
    ini.refuse = true;
    EtatColonnes etat;
    LireLargeursColonnes(g.grille, acces(ini), etat);
    EXPECT_EQ(largeurs(g.grille), QList<int>(6, 1000));
    const int essais = ini.ecritures;
    EXPECT_GT(essais, 0);

    // Resized twice.
    for (int pixels : {600, 800}) {
        // At 600 and 800 pixels a fresh share would be 1500 and 2000; the kept 1000s are applied
        // instead and no write is tried.
        g.grille.resize(pixels, 300);
        RedimensionnerColonnes(g.grille, acces(ini), etat);
        EXPECT_EQ(largeurs(g.grille), QList<int>(6, 1000)) << pixels;
        EXPECT_EQ(etat.LargeurColonnes, QList<int>(6, 1000)) << pixels;
    }
    EXPECT_EQ(ini.ecritures, essais);

    // Four columns, 12000 twips wide: new shares, one more try.
    g.grille.setCols(4);
    // 800 pixels is 12000 twips, so four columns get 3000 each and the failed store is tried once
    // more.
    LireLargeursColonnes(g.grille, acces(ini), etat);
    EXPECT_EQ(largeurs(g.grille), QList<int>(4, 3000));
    EXPECT_GT(ini.ecritures, essais);

    // The file takes widths again: they are read, not the kept ones.
    ini.refuse = false;
    ini.set("Configuration", "Largeur0", "500");
    // Largeur0 is now read from the file, and the three missing keys still take the 3000 share.
    RedimensionnerColonnes(g.grille, acces(ini), etat);
    EXPECT_EQ(largeurs(g.grille), QList<int>({500, 3000, 3000, 3000}));
}

TEST(LireLargeursColonnes, StoredWidthsApplyAndMissingOnesGetTheShare)
{
    struct Case {
        const char* nom;
        QStringList stockees; // Largeur0.. ; "" = absent
        QList<int> attendues;
    };
    // Each text is read from its leading number: " 1500" gives 1500, "1000.5" gives 1000 and "99
    // twips" gives 99; values above 65535 are capped, zero hides the column, a negative one takes
    // the 1000 share, and keys past the sixth column are ignored.
    const Case cases[] = {
        {"four of six", {" 1500", "700", "1000.5", "99 twips"}, {1500, 700, 1000, 99, 1000, 1000}},
        {"negative counts as missing", {" 1500", "-40", "", "2000"}, {1500, 1000, 1000, 2000, 1000, 1000}},
        {"zero hides", {"0", "1200"}, {0, 1200, 1000, 1000, 1000, 1000}},
        {"too large is bounded", {"99999999"}, {65535, 1000, 1000, 1000, 1000, 1000}},
        {"extra keys ignored", {"1", "2", "3", "4", "5", "6", "7"}, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        Grille g(6);
        FakeClesINI ini;
        for (int i = 0; i < c.stockees.size(); ++i)
            if (!c.stockees[i].isEmpty())
                ini.set("Configuration", QString("Largeur%1").arg(i), c.stockees[i]);
        EtatColonnes etat;
        LireLargeursColonnes(g.grille, acces(ini), etat);
        EXPECT_EQ(largeurs(g.grille), c.attendues) << c.nom;
        EXPECT_EQ(etat.LargeurColonnes, c.attendues) << c.nom;
        // With at least one usable stored width nothing is written, even where missing columns
        // took the share.
        EXPECT_EQ(ini.ecritures, 0) << c.nom;
    }
}

TEST(LireLargeursColonnes, OnlyNegativeWidthsResetAllWidths)
{
    Grille g(3);
    FakeClesINI ini;
    ini.set("Configuration", "Largeur0", "-1");
    ini.set("Configuration", "Largeur1", "-2000");
    EtatColonnes etat;
    LireLargeursColonnes(g.grille, acces(ini), etat);
    // With no usable width at all the grid counts as having none: 6000 over 3 gives 2000 each, and
    // those shares are stored.
    EXPECT_EQ(largeurs(g.grille), QList<int>({2000, 2000, 2000}));
    EXPECT_EQ(ini.value("Configuration", "Largeur1"), " 2000");
}

TEST(LireLargeursColonnes, WidthsRoundTripThroughTheFileUnchanged)
{
    const QList<int> voulues = {1000, 857, 1234, 1, 15, 4321};
    FakeClesINI ini;
    {
        Grille g(6);
        for (int c = 0; c < 6; ++c)
            g.grille.setColWidth(c, voulues[c]);
        EnregistrerLargeursEtTri(g.grille, acces(ini));
    }
    for (int tour = 0; tour < 3; ++tour) {
        // A different pixel width, 517, must not alter the stored widths when they are read.
        Grille g(6, 517);
        EtatColonnes etat;
        LireLargeursColonnes(g.grille, acces(ini), etat);
        EXPECT_EQ(largeurs(g.grille), voulues) << tour;
        EnregistrerLargeursEtTri(g.grille, acces(ini));
    }
    // After three read and store rounds the text is still " 1000", so nothing drifts.
    EXPECT_EQ(ini.value("Configuration", "Largeur0"), " 1000");
}

TEST(LireLargeursColonnes, ReadsTheStoredSortButAResizeKeepsTheCurrentOne)
{
    Grille g(4);
    FakeClesINI ini;
    ini.set("Configuration", "Sort", " 2");
    ini.set("Configuration", "Up", "0");
    EtatColonnes etat;
    RedimensionnerColonnes(g.grille, acces(ini), etat); // first show: reads the stored sort
    EXPECT_EQ(etat.ColonneTri, 2);
    EXPECT_EQ(etat.TriUp, 0);

    etat.ColonneTri = 3; // a header click
    etat.TriUp = 1;
    TrierGrille(g.grille, etat);
    // The resize keeps the clicked column and direction in etat rather than reading Sort and Up
    // again.
    RedimensionnerColonnes(g.grille, acces(ini), etat);
    EXPECT_EQ(etat.ColonneTri, 3);
    EXPECT_EQ(etat.TriUp, 1);
    EXPECT_TRUE(etat.TriCroissant);
    EXPECT_EQ(g.grille.CellPicture(3), HeaderPicture::Up);

    LireLargeursColonnes(g.grille, acces(ini), etat); // another configuration: read again
    EXPECT_EQ(etat.ColonneTri, 2);
    EXPECT_EQ(etat.TriUp, 0);
}

TEST(TrierGrille, HeaderClicksSortAscendingDescendingAscending)
{
    Grille g(3);
    entetes(g.grille);
    // The last argument is the row data, 0 for a, 1 for b and 2 for c, checked below to stay with
    // its row after each sort.
    g.grille.AddItem({"a", "10", "2"}, 0);
    g.grille.AddItem({"b", "9", "10"}, 1);
    g.grille.AddItem({"c", "", "9"}, 2);
    EtatColonnes etat;

    struct Etape {
        int colonne;
        QStringList attendu; // cells of the clicked column
        HeaderPicture image;
        int type;
        bool croissant;
    };
    // A second click on the same column turns descending and a third ascending again, though TriUp
    // is 1 each time; a new column starts ascending. Title sorts as text, so "" comes before "10"
    // and "10" before "9".
    const Etape etapes[] = {
        {2, {"2", "9", "10"}, HeaderPicture::Up, flexsort::NumericAscending, true},
        {2, {"10", "9", "2"}, HeaderPicture::Down, flexsort::NumericDescending, false},
        {2, {"2", "9", "10"}, HeaderPicture::Up, flexsort::NumericAscending, true},
        {1, {"", "10", "9"}, HeaderPicture::Up, flexsort::TextAscending, true},
        {1, {"9", "10", ""}, HeaderPicture::Down, flexsort::TextDescending, false},
    };
    for (const Etape& e : etapes) {
        etat.ColonneTri = e.colonne;
        etat.TriUp = 1;
        TrierGrille(g.grille, etat);
        EXPECT_EQ(colonne(g.grille, e.colonne), e.attendu) << e.colonne;
        EXPECT_EQ(g.grille.CellPicture(e.colonne), e.image);
        EXPECT_EQ(etat.TypeTri, e.type);
        EXPECT_EQ(etat.TriCroissant, e.croissant);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(g.grille.HeaderBold(c), c == e.colonne) << c;
            if (c != e.colonne) {
                EXPECT_EQ(g.grille.CellPicture(c), HeaderPicture::None) << c;
            }
        }
        for (int r = 1; r < g.grille.Rows(); ++r) // row data stays with its row
            EXPECT_EQ(g.grille.RowData(r), g.grille.TextMatrix(r, 0)[0].unicode() - u'a');
    }
}

TEST(TrierGrille, StoredDescendingRequestAndUnknownColumn)
{
    Grille g(3);
    entetes(g.grille);
    g.grille.AddItem({"a", "x", "2"});
    g.grille.AddItem({"b", "y", "10"});
    EtatColonnes etat;
    etat.ColonneTri = 2;
    // TriUp 0 makes the first sort on a column descending: 10 before 2.
    etat.TriUp = 0;
    TrierGrille(g.grille, etat);
    EXPECT_EQ(colonne(g.grille, 2), QStringList({"10", "2"}));
    EXPECT_EQ(g.grille.CellPicture(2), HeaderPicture::Down);

    etat.ColonneTri = 7; // stored for a configuration with more columns
    etat.TriUp = 1;
    // A column beyond the grid sorts nothing and leaves no arrow or bold header anywhere.
    TrierGrille(g.grille, etat);
    EXPECT_EQ(colonne(g.grille, 2), QStringList({"10", "2"}));
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(g.grille.CellPicture(c), HeaderPicture::None);
        EXPECT_FALSE(g.grille.HeaderBold(c));
    }
}

TEST(TrierGrille, NumericCaptionsAreExactAndCaseSensitive)
{
    struct Case {
        const char* entete;
        bool numerique;
    };
    // Only these exact texts count as numeric: a leading space, extra words or a lower-case letter
    // make a caption textual.
    const Case cases[] = {
        {"Pages", true}, {"Bytes", true}, {"S\u00e9curit\u00e9", true}, {"Revision", true},
        {" Revision number", false}, {" Revision", false}, {"pages", false}, {" Title", false},
        {"Created", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EstLegendeNumerique(QString::fromUtf8(c.entete)), c.numerique) << c.entete;
}

TEST(TrierDeNouveau, ANewListingKeepsTheUserSort)
{
    Grille g(3);
    entetes(g.grille);
    EtatColonnes etat;
    etat.ColonneTri = 2;
    etat.TriUp = 1;
    g.grille.AddItem({"a", "", "10"});
    g.grille.AddItem({"b", "", "9"});
    TrierGrille(g.grille, etat);
    TrierGrille(g.grille, etat); // now descending
    // Only the header row remains and no arrow is shown, so TrierDeNouveau can only take the
    // column and direction from etat.
    g.grille.setRows(1);
    EffacerFlechesTri(g.grille);
    EXPECT_EQ(g.grille.CellPicture(2), HeaderPicture::None);
    g.grille.AddItem({"c", "", "2"});
    g.grille.AddItem({"d", "", "30"});
    g.grille.AddItem({"e", "", "4"});
    TrierDeNouveau(g.grille, etat);
    // Descending as etat holds it, numeric because Pages is a numeric caption, and the Down arrow
    // is put back.
    EXPECT_EQ(colonne(g.grille, 2), QStringList({"30", "4", "2"}));
    EXPECT_EQ(g.grille.CellPicture(2), HeaderPicture::Down);
}

TEST(ChkColonnesVides, HidesExactlyTheEmptyColumnsAndRestoresTheWidths)
{
    Grille g(5);
    FakeClesINI ini;
    ini.set("Configuration", "Largeur0", "2000");
    ini.set("Configuration", "Largeur1", "500");
    ini.set("Configuration", "Largeur2", "1500");
    ini.set("Configuration", "Largeur3", "700");
    ini.set("Configuration", "Largeur4", "900");
    EtatColonnes etat;
    LireLargeursColonnes(g.grille, acces(ini), etat);
    // Columns 1 and 3 are empty in every row; column 2 holds a blank and column 4 holds x.
    g.grille.AddItem({"a", "", " ", "", "x"});
    g.grille.AddItem({"b", "", "", "", ""});

    chkColonnesVides_Click(g.grille, etat, false);
    // The 6000 twips are shared by the three visible columns, 2000 each whatever their stored
    // widths, and the empty columns get 0.
    EXPECT_EQ(largeurs(g.grille), QList<int>({2000, 0, 2000, 0, 2000}));
    EXPECT_TRUE(g.grille.isColumnHidden(1));
    EXPECT_FALSE(g.grille.isColumnHidden(2)); // a blank counts as a value

    RedimensionnerColonnes(g.grille, acces(ini), etat); // still hidden after a resize
    EXPECT_EQ(largeurs(g.grille), QList<int>({2000, 0, 2000, 0, 2000}));

    chkColonnesVides_Click(g.grille, etat, true);
    // Showing them again restores the widths read into etat, not the shares.
    EXPECT_EQ(largeurs(g.grille), QList<int>({2000, 500, 1500, 700, 900}));
    EXPECT_FALSE(g.grille.isColumnHidden(1));
}

TEST(ChkColonnesVides, WithoutRowsOnlyTheFileNameStaysAtFullWidth)
{
    Grille g(4);
    FakeClesINI ini;
    EtatColonnes etat;
    LireLargeursColonnes(g.grille, acces(ini), etat);
    chkColonnesVides_Click(g.grille, etat, false);
    // With no data rows every column but the file name counts as empty, so column 0 takes all 6000
    // twips; showing them again brings back the 1500 shares.
    EXPECT_EQ(largeurs(g.grille), QList<int>({6000, 0, 0, 0}));
    chkColonnesVides_Click(g.grille, etat, true);
    EXPECT_EQ(largeurs(g.grille), QList<int>({1500, 1500, 1500, 1500}));
}

TEST(ChkColonnesVides, NoEmptyColumnChangesNothing)
{
    Grille g(2);
    g.grille.setColWidth(0, 100);
    g.grille.setColWidth(1, 200);
    g.grille.AddItem({"a", "b"});
    EtatColonnes etat;
    chkColonnesVides_Click(g.grille, etat, false);
    // With nothing to hide, the widths are not shared out again.
    EXPECT_EQ(largeurs(g.grille), QList<int>({100, 200}));
}

TEST(EnregistrerLargeursEtTri, StoresTheArrowedColumnOrKeepsTheStoredSort)
{
    Grille g(3);
    FakeClesINI ini;
    ini.set("Configuration", "Sort", " 1");
    ini.set("Configuration", "Up", "1");
    g.grille.setColWidth(0, 1500);
    // No column carries an arrow, so Sort and Up keep their stored values while the width is
    // written.
    EnregistrerLargeursEtTri(g.grille, acces(ini));
    EXPECT_EQ(ini.value("Configuration", "Largeur0"), " 1500");
    EXPECT_EQ(ini.value("Configuration", "Sort"), " 1");
    EXPECT_EQ(ini.value("Configuration", "Up"), "1");

    // A Down arrow on column 2 is what gets stored: Sort " 2" and Up 0.
    g.grille.setCellPicture(2, HeaderPicture::Down);
    EnregistrerLargeursEtTri(g.grille, acces(ini));
    EXPECT_EQ(ini.value("Configuration", "Sort"), " 2");
    EXPECT_EQ(ini.value("Configuration", "Up"), "0");
}

TEST(AppliquerColonnes, BuildsTheHeaderRowFromTheDefaultColumns)
{
    // Nine columns and a data row show that AppliquerColonnes drops both and clears the old arrow.
    Grille g(9);
    g.grille.AddItem({"old"});
    g.grille.setCellPicture(0, HeaderPicture::Up);
    FakeClesINI ini;
    // Pages=1 adds Pages after the six default columns, and a personal caption with its check set
    // adds Client last.
    ini.set("Proprietes", "Pages", "1");
    ini.set("Personnelles", "textPerso0", "Client");
    ini.set("Personnelles", "chkPerso0", "1");
    const ResultatProprietes r = ChargerProprietes(ini.lecteur(), legendeAnglaise, {true, true});
    AppliquerColonnes(g.grille, r.colonnes, QColor(Qt::red));

    EXPECT_EQ(g.grille.Rows(), 1);
    ASSERT_EQ(g.grille.Cols(), 8);
    QStringList entetesLues;
    for (int c = 0; c < g.grille.Cols(); ++c)
        entetesLues << g.grille.TextMatrix(0, c);
    EXPECT_EQ(entetesLues, QStringList({"   Document", " Application", " Title", " Author",
                                        " Subject", " Keywords", "Pages", " Client"}));
    EXPECT_TRUE(g.grille.HeaderBold(0));
    EXPECT_FALSE(g.grille.HeaderBold(1));
    EXPECT_EQ(g.grille.CellPicture(0), HeaderPicture::None);
    // Pages, column 6, is centred; only the personal header gets the given colour.
    EXPECT_EQ(g.grille.ColAlignment(6), CellAlignment::Centre);
    EXPECT_EQ(g.grille.ColAlignment(1), CellAlignment::Left);
    EXPECT_EQ(g.grille.CellForeColor(0, 7), QColor(Qt::red));
    EXPECT_FALSE(g.grille.CellForeColor(0, 6).isValid());
    EXPECT_EQ(g.grille.HighLight(), HighLightMode::Never);
}

TEST(AccesFichierINI, WidthsAndSortRoundTripThroughTheSettingsFile)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("Default.ini");
    const QList<int> voulues = {1000, 857, 15, 1};
    {
        Grille g(4);
        for (int c = 0; c < 4; ++c)
            g.grille.setColWidth(c, voulues[c]);
        g.grille.setCellPicture(2, HeaderPicture::Down);
        // Through the real file: a Down arrow on column 2 is read back as ColonneTri 2 and TriUp
        // 0.
        EnregistrerLargeursEtTri(g.grille, AccesFichierINI(fichier));
    }
    for (int tour = 0; tour < 2; ++tour) {
        // 333 pixels differs from the width the widths were saved at.
        Grille g(4, 333);
        EtatColonnes etat;
        LireLargeursColonnes(g.grille, AccesFichierINI(fichier), etat);
        EXPECT_EQ(largeurs(g.grille), voulues) << tour;
        EXPECT_EQ(etat.ColonneTri, 2);
        EXPECT_EQ(etat.TriUp, 0);
        EnregistrerLargeursEtTri(g.grille, AccesFichierINI(fichier));
    }
    EXPECT_TRUE(testsupport::readFile(fichier).contains("Largeur0"));
}

TEST(AccesFichierINI, ColumnsComeFromTheConfigurationFile)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("Default.ini");
    // Titre=0 removes the Title column while Pages and one personal column are added.
    ASSERT_TRUE(testsupport::writeFile(fichier, "[Proprietes]\r\nTitre=0\r\nPages=1\r\n"
                                                "[Personnelles]\r\ntextPerso0=Client\r\nchkPerso0=1\r\n"));
    const ResultatProprietes r = ChargerProprietes(fichier, OptionsProprietes{});
    QStringList lues;
    for (const ColonneGrille& c : r.colonnes)
        lues << c.entete;
    EXPECT_EQ(lues, QStringList({"   Document", " Application", " Author", " Subject", " Keywords",
                                 "Pages", " Client"}));
    // The cache stream name follows the chosen columns, so it differs from the name for the six
    // defaults below.
    EXPECT_EQ(r.definition.NomFluxCache, ":meta.AP.AU.SU.KW.PA.P0");
}

TEST(AccesFichierINI, WithoutAConfigurationFileTheGridShowsTheSixDefaultHeaders)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath("missing.ini");
    // A one-column grid is rebuilt to the six default columns by AppliquerColonnes.
    Grille g(1);
    const ResultatProprietes r = ChargerProprietes(fichier, OptionsProprietes{});
    AppliquerColonnes(g.grille, r.colonnes, QColor(Qt::red));
    EtatColonnes etat;
    LireLargeursColonnes(g.grille, AccesFichierINI(fichier), etat);
    QStringList lues;
    for (int c = 0; c < g.grille.Cols(); ++c)
        lues << g.grille.TextMatrix(0, c);
    EXPECT_EQ(lues, QStringList({"   Document", " Application", " Title", " Author", " Subject",
                                 " Keywords"}));
    // 6000 over six is 1000 each, and with no stored sort the default is column 0 ascending.
    EXPECT_EQ(largeurs(g.grille), QList<int>(6, 1000));
    EXPECT_EQ(r.definition.NomFluxCache, ":meta.AP.TI.AU.SU.KW");
    EXPECT_EQ(etat.ColonneTri, 0);
    EXPECT_EQ(etat.TriUp, 1);
    EXPECT_TRUE(QFile::exists(fichier)); // the equal widths were stored
}

TEST(InstantaneGrille, HeaderRowFirstAndHiddenColumnsWithoutWidth)
{
    Grille g(3);
    entetes(g.grille);
    g.grille.AddItem({"a", "", "2"});
    g.grille.AddItem({"b", "", "10"});
    EtatColonnes etat;
    g.grille.setColWidth(0, 3000);
    g.grille.setColWidth(2, 1500);
    // Hiding the empty Title column shares 6000 over the two visible columns, 3000 each.
    chkColonnesVides_Click(g.grille, etat, false);
    const GrilleRapport r = InstantaneGrille(g.grille);
    // The header row is the first of the three rows, and the hidden column keeps a zero width in
    // the copy.
    ASSERT_EQ(r.nbLignes(), 3);
    EXPECT_EQ(r.lignes[0], QStringList({"   Document", " Title", "Pages"}));
    EXPECT_EQ(r.lignes[2], QStringList({"b", "", "10"}));
    EXPECT_EQ(r.largeurs, QList<int>({3000, 0, 3000}));
    EXPECT_FALSE(r.colonneVisible(1));
    EXPECT_TRUE(r.colonneVisible(2));
}

// Each file row carries the name its file is stored under, found through the
// row's data wherever sorting has moved the row; the caption row names none,
// and a row whose data points nowhere gets no name.
TEST(InstantaneGrille, EachRowCarriesItsStoredNameThroughItsRowData)
{
    Grille g(3);
    entetes(g.grille);
    // The middle name's bytes are not valid UTF-8: the grid shows a replacement character, while
    // the list keeps the name built from its bytes.
    const QStringList lstDocuments = {QStringLiteral("b.txt"), nativepath::fromBytes("caf\xe9.txt"),
                                      QStringLiteral("a.txt")};
    // Row data indexes lstDocuments; 7 is past its end, so that row has no stored name.
    g.grille.AddItem({"b.txt", "", "2"}, 0);
    g.grille.AddItem({QStringLiteral("caf\uFFFD.txt"), "", "3"}, 1);
    g.grille.AddItem({"a.txt", "", "1"}, 2);
    g.grille.AddItem({"stray.txt", "", "4"}, 7);
    g.grille.setCol(2);
    // Sorting Pages descending puts stray first and a last, so names must follow the row data, not
    // the row order.
    g.grille.Sort(flexsort::NumericDescending);
    const GrilleRapport r = InstantaneGrille(g.grille, lstDocuments);
    ASSERT_EQ(r.noms.size(), 5);
    EXPECT_EQ(colonne(g.grille, 0), QStringList({"stray.txt", QStringLiteral("caf\uFFFD.txt"), "b.txt", "a.txt"}));
    // noms has one entry per grid row including the header; the header and the stray row get an
    // empty name.
    EXPECT_EQ(r.noms, QStringList({QString(), QString(), lstDocuments[1], "b.txt", "a.txt"}));
    // nomFichier falls back to the cell text when there is no stored name, as for the header and
    // the stray row.
    EXPECT_EQ(r.nomFichier(0), QStringLiteral("   Document"));
    EXPECT_EQ(r.nomFichier(1), QStringLiteral("stray.txt"));
    // The stored name converts back to the exact original bytes, while texte gives the cell as
    // shown.
    EXPECT_EQ(nativepath::toBytes(r.nomFichier(2)), QByteArray("caf\xe9.txt"));
    EXPECT_EQ(r.texte(2, 0), QStringLiteral("caf\uFFFD.txt"));
}
