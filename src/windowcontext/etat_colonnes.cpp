/*
 * Shows the stored sort on the grid's headers and sorts the rows again.
 */
#include "windowcontext/etat_colonnes.h"

void MarquerColonneTri(FlexGrid& grille, const EtatColonnes& etat)
{
    for (int c = 0; c < grille.Cols(); ++c)
        grille.setHeaderBold(c, c == etat.ColonneTri);
}

void TrierDeNouveau(FlexGrid& grille, const EtatColonnes& etat)
{
    MarquerColonneTri(grille, etat);
    // A sort column outside the grid, for example 5 with 4 columns, leaves every header plain and
    // the rows unsorted.
    if (etat.ColonneTri < 0 || etat.ColonneTri >= grille.Cols())
        return;
    grille.setCellPicture(etat.ColonneTri, etat.TriCroissant ? HeaderPicture::Up : HeaderPicture::Down);
    grille.setCol(etat.ColonneTri);
    grille.Sort(etat.TypeTri);
}
