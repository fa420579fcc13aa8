#include "windowcontext/etat_colonnes.h"

void TrierDeNouveau(FlexGrid& grille, const EtatColonnes& etat)
{
    if (etat.ColonneTri < 0 || etat.ColonneTri >= grille.Cols())
        return;
    grille.setCellPicture(etat.ColonneTri, etat.TriCroissant ? HeaderPicture::Up : HeaderPicture::Down);
    grille.setCol(etat.ColonneTri);
    grille.Sort(etat.TypeTri);
}
