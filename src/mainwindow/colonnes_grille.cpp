/*
 * Sets up the grid's columns, reads and stores their widths and the sort in the configuration
 * section, hides empty columns, sorts, and takes a snapshot of the grid for reports.
 * AppliquerColonnes resets the grid to its header row. LireLargeursColonnes or
 * RedimensionnerColonnes then size the columns. EnregistrerLargeursEtTri writes the widths and
 * sort back. EtatColonnes is the state these calls share: remembered widths, the sort column and
 * direction, whether the sort was read, and the empty-column choice.
 */
#include "mainwindow/colonnes_grille.h"

#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "platform/vb_strings.h"

#include <cmath>

#include <algorithm>
#include <array>
#include <limits>

namespace {

const QString kSection = reglages::configuration::kSection.toString();

// The leading number of a stored value, rounded half to even and kept
// within [bas, haut].
int entierStocke(const QString& texte, int bas, int haut)
{
    const double v = std::nearbyint(vb::val(texte));
    // Any value not at least bas, NaN included, gives bas. For example "12.5abc" gives 12, and
    // "-7" with bas -1 gives -1.
    if (!(v >= bas))
        return bas;
    if (v > haut)
        return haut;
    return static_cast<int>(v);
}

// Several keys with one write of the file when the access can, else key by
// key (stopping at the first that fails); false when they were not all stored.
bool ecrireEnUneFois(const AccesConfiguration& config, const QList<ini::Assignment>& cles)
{
    // When a batch writer is given, it alone decides the result; there is no fallback to single
    // keys when it fails.
    if (config.ecrireCles)
        return config.ecrireCles(cles);
    // Keys written before a failure stay written.
    for (const ini::Assignment& c : cles)
        if (!config.ecrire(c.section, c.key, c.value))
            return false;
    return true;
}

QString cleLargeur(int colonne)
{
    // Column 3 gives "Largeur3".
    return QStringLiteral("Largeur") + QString::number(colonne);
}

// A number as stored: non-negative numbers keep a blank where the sign goes.
QString texteNombre(int n)
{
    // 120 is stored as " 120" and -5 as "-5".
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

// Header cells are centred at the top.
constexpr Qt::Alignment kAlignementEntete = Qt::AlignHCenter | Qt::AlignTop;

bool colonneVide(const FlexGrid& grille, int colonne)
{
    // Row 0 is the header, so a grid with no data rows counts every column as empty.
    for (int r = 1; r < grille.Rows(); ++r)
        if (!grille.TextMatrix(r, colonne).isEmpty())
            return false;
    return true;
}

// Hides the empty columns and shares the width among the others.
void masquerColonnesVides(FlexGrid& grille)
{
    const int n = grille.Cols();
    QList<bool> vides(n, false);
    int nbVides = 0;
    // Column 0 is never checked, so the file-name column always keeps a width and n - nbVides is
    // at least 1.
    for (int c = 1; c < n; ++c) {
        vides[c] = colonneVide(grille, c);
        nbVides += vides[c] ? 1 : 0;
    }
    // With no empty column the widths are left as they are, not shared again.
    if (nbVides == 0)
        return;
    // Example: width 900 with 6 columns, 3 of them empty, gives 900 / 3 = 300 for each of the 3
    // shown.
    const int largeur = grille.Width() / (n - nbVides);
    for (int c = 0; c < n; ++c)
        grille.setColWidth(c, vides[c] ? 0 : largeur);
}

} // namespace

void AppliquerColonnes(FlexGrid& grille, const QList<ColonneGrille>& colonnes,
                       const QColor& couleurSurlignage)
{
    grille.setRows(1);
    grille.setCols(1);
    // With an empty list the grid still keeps one column.
    grille.setCols(static_cast<int>(std::max<qsizetype>(colonnes.size(), 1)));
    for (int c = 0; c < colonnes.size(); ++c) {
        const ColonneGrille& colonne = colonnes[c];
        grille.setTextMatrix(0, c, colonne.entete);
        grille.setColAlignment(c, colonne.alignement == AlignementCellule::Centre
                                      ? CellAlignment::Centre
                                      : CellAlignment::Left);
        grille.setHeaderAlignment(c, colonne.alignement == AlignementCellule::Centre
                                         ? Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter)
                                         : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        grille.setHeaderBold(c, colonne.enteteGras);
        grille.setCellPicture(c, HeaderPicture::None);
        grille.setCellForeColor(0, c, colonne.enteteSurlignee ? couleurSurlignage : QColor());
    }
    grille.setHighLight(HighLightMode::Never);
    grille.setRedraw(true);
}

void LireLargeursColonnes(FlexGrid& grille, const AccesConfiguration& config, EtatColonnes& etat,
                          bool relireTri)
{
    const int n = grille.Cols();
    // The kept widths are copied before the resize below, so their size still tells whether they
    // match the current column count.
    const QList<int> gardees = etat.LargeursGardees ? etat.LargeurColonnes : QList<int>();
    etat.LargeurColonnes.resize(n);
    bool trouvee = false;
    // Each column with no usable stored width gets an even share; for example 800 pixels over 4
    // columns gives 200 each.
    const int part = grille.Width() / n;
    for (int i = 0; i < n; ++i) {
        const std::optional<QString> valeur = config.lire(kSection, cleLargeur(i));
        // A negative width is taken as missing, like an absent one.
        const int largeur = valeur ? entierStocke(*valeur, -1, std::numeric_limits<int>::max()) : -1;
        if (largeur >= 0) {
            grille.setColWidth(i, largeur);
            trouvee = true;
        } else {
            grille.setColWidth(i, part);
        }
        // The width the grid actually took is recorded, not the value asked for.
        etat.LargeurColonnes[i] = grille.ColWidth(i);
        grille.setHeaderAlignment(i, kAlignementEntete);
    }
    // The sort is read only on the first call or when asked. Later calls keep whatever ColonneTri
    // and TriUp hold. With the keys absent the defaults are column 0 and TriUp 1, and stored
    // values are clamped to the 16-bit range.
    if (relireTri || !etat.TriLu) {
        etat.ColonneTri = 0;
        if (const std::optional<QString> tri = config.lire(kSection, reglages::configuration::Sort.nom.toString()))
            etat.ColonneTri = entierStocke(*tri, -32768, 32767);
        etat.TriUp = 1;
        if (const std::optional<QString> up = config.lire(kSection, reglages::configuration::Up.nom.toString()))
            etat.TriUp = entierStocke(*up, -32768, 32767);
        etat.TriLu = true;
    }
    // One stored width is enough: the missing ones already have the even share, and any kept
    // widths are dropped.
    if (trouvee) {
        etat.LargeursGardees = false;
        return;
    }
    // Widths that could not be stored stand for stored ones: they are applied
    // again (on a read-only settings folder every resize comes here) rather
    // than stored anew each time.
    if (gardees.size() == n) {
        for (int i = 0; i < n; ++i) {
            grille.setColWidth(i, gardees[i]);
            etat.LargeurColonnes[i] = grille.ColWidth(i);
        }
        return;
    }
    // No stored width and no kept widths of the right count: the columns start again from an even
    // share, which is also stored.
    InitialiserLargeursColonnes(grille, config, etat);
}

void InitialiserLargeursColonnes(FlexGrid& grille, const AccesConfiguration& config,
                                 EtatColonnes& etat)
{
    const int n = grille.Cols();
    etat.LargeurColonnes.resize(n);
    // Integer division leaves the remainder unused: 1000 pixels over 3 columns gives 333 each.
    const int largeur = grille.Width() / n;
    QList<ini::Assignment> cles;
    for (int i = 0; i < n; ++i) {
        grille.setColWidth(i, largeur);
        etat.LargeurColonnes[i] = largeur;
        grille.setHeaderAlignment(i, kAlignementEntete);
        cles.append({kSection, cleLargeur(i), texteNombre(grille.ColWidth(i))});
    }
    // A column-count change rewrites the file once, not once a column. Widths
    // that could not be stored are kept for the run.
    etat.LargeursGardees = !ecrireEnUneFois(config, cles);
}

void RedimensionnerColonnes(FlexGrid& grille, const AccesConfiguration& config, EtatColonnes& etat)
{
    // Hiding comes after reading, so empty columns get width 0 whatever was stored.
    // LargeurColonnes keeps the stored widths for chkColonnesVides_Click to bring back.
    LireLargeursColonnes(grille, config, etat, false);
    if (!etat.AfficherColonnesVides)
        masquerColonnesVides(grille);
}

void EffacerFlechesTri(FlexGrid& grille)
{
    for (int c = 0; c < grille.Cols(); ++c)
        grille.setCellPicture(c, HeaderPicture::None);
}

bool EstLegendeNumerique(const QString& entete)
{
    // The header text is compared as a whole string: case, accents and any leading blanks must
    // match a listed caption for a numeric sort.
    static const std::array<QString, 18> legendes = {
        QStringLiteral("Revision"), QStringLiteral("R\u00e9vision"), QStringLiteral("Pages"),
        QStringLiteral("Lignes"), QStringLiteral("Lines"), QStringLiteral("Mots"),
        QStringLiteral("Words"), QStringLiteral("Caract\u00e8res"), QStringLiteral("Characters"),
        QStringLiteral("Octets"), QStringLiteral("Bytes"), QStringLiteral("Notes"),
        QStringLiteral("Paragraphes"), QStringLiteral("Paragraphs"), QStringLiteral("Diapositives"),
        QStringLiteral("Slides"), QStringLiteral("S\u00e9curit\u00e9"), QStringLiteral("Security"),
    };
    return std::find(legendes.begin(), legendes.end(), entete) != legendes.end();
}

void TrierGrille(FlexGrid& grille, EtatColonnes& etat)
{
    grille.setHighLight(HighLightMode::Never);
    // The sort column keeps its arrow here so that the test below can read its direction.
    for (int c = 0; c < grille.Cols(); ++c) {
        if (c == etat.ColonneTri)
            continue;
        grille.setHeaderBold(c, false);
        grille.setCellPicture(c, HeaderPicture::None);
    }
    // A sort column outside the grid leaves every header plain and nothing sorted.
    if (etat.ColonneTri < 0 || etat.ColonneTri >= grille.Cols())
        return;
    const int colonne = etat.ColonneTri;
    grille.setHeaderBold(colonne, true);
    grille.setHeaderAlignment(colonne, kAlignementEntete);
    const bool numerique = EstLegendeNumerique(grille.TextMatrix(0, colonne));
    // An upward arrow turns to downward, and TriUp 0 forces descending every time. Otherwise the
    // sort is ascending: a first call with no arrow and TriUp 1 gives Up, and the next call gives
    // Down.
    if (grille.CellPicture(colonne) == HeaderPicture::Up || etat.TriUp == 0) {
        grille.setCellPicture(colonne, HeaderPicture::Down);
        etat.TypeTri = numerique ? flexsort::NumericDescending : flexsort::TextDescending;
        etat.TriCroissant = false;
    } else {
        grille.setCellPicture(colonne, HeaderPicture::Up);
        etat.TypeTri = numerique ? flexsort::NumericAscending : flexsort::TextAscending;
        etat.TriCroissant = true;
    }
    grille.setCol(colonne);
    grille.Sort(etat.TypeTri);
}

void chkColonnesVides_Click(FlexGrid& grille, EtatColonnes& etat, bool coche)
{
    etat.AfficherColonnesVides = coche;
    if (!coche) {
        masquerColonnesVides(grille);
        return;
    }
    // The bound guards against a width list shorter than the grid's columns.
    const int n = std::min(grille.Cols(), static_cast<int>(etat.LargeurColonnes.size()));
    for (int i = 0; i < n; ++i)
        grille.setColWidth(i, etat.LargeurColonnes[i]);
}

void EnregistrerLargeursEtTri(const FlexGrid& grille, const AccesConfiguration& config)
{
    QList<ini::Assignment> cles;
    for (int n = 0; n < grille.Cols(); ++n)
        cles.append({kSection, cleLargeur(n), texteNombre(grille.ColWidth(n))});
    // Up is stored as 1 for an upward arrow and 0 for a downward one. With no arrow shown, the
    // stored sort keys are left as they are.
    for (int c = 0; c < grille.Cols(); ++c) {
        const HeaderPicture image = grille.CellPicture(c);
        if (image == HeaderPicture::None)
            continue;
        cles.append(assignation(reglages::configuration::Sort, texteNombre(c)));
        cles.append(assignation(reglages::configuration::Up,
                                image == HeaderPicture::Up ? QStringLiteral("1") : QStringLiteral("0")));
    }
    ecrireEnUneFois(config, cles);
}

AccesConfiguration AccesFichierINI(const QString& fichierINI)
{
    // Both writers pass the outcome and reason to direSiNonEcrit and return what it returns.
    return {LectureFichierINI(fichierINI),
            [fichierINI](const QString& section, const QString& cle, const QString& valeur) {
                QString raison;
                const bool ecrit = EcrireINI(section, cle, valeur, fichierINI, &raison);
                return direSiNonEcrit(ecrit, fichierINI, raison);
            },
            [fichierINI](const QList<ini::Assignment>& cles) {
                QString raison;
                const bool ecrit = writeIniKeys(cles, fichierINI, &raison);
                return direSiNonEcrit(ecrit, fichierINI, raison);
            }};
}

GrilleRapport InstantaneGrille(const FlexGrid& grille, const QStringList& lstDocuments)
{
    GrilleRapport instantane;
    instantane.lignes.reserve(grille.Rows());
    instantane.noms.reserve(grille.Rows());
    for (int r = 0; r < grille.Rows(); ++r) {
        QStringList cellules;
        cellules.reserve(grille.Cols());
        for (int c = 0; c < grille.Cols(); ++c)
            cellules << grille.TextMatrix(r, c);
        instantane.lignes.append(cellules);
        // The caption row names no file.
        instantane.noms.append(r == 0 ? QString() : lstDocuments.value(grille.RowData(r)));
    }
    for (int c = 0; c < grille.Cols(); ++c)
        instantane.largeurs.append(grille.isColumnHidden(c) ? 0 : grille.ColWidth(c));
    return instantane;
}
