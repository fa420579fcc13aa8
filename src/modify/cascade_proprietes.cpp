/*
 * Gives the captions of the summary properties and keeps the four cascading lists of the batch
 * modification dialog. The constructor fills row 0 with all ten entries. choisir records a choice,
 * clears the choices from that row down when "[none]" or nothing is chosen, and rebuilds every
 * list below it. It returns which rows the dialog must refresh.
 */
#include "modify/cascade_proprietes.h"

#include "config/textes_interface.h"

QString legendePropriete(ProprieteResume p)
{
    switch (p) {
    case ProprieteResume::Aucune: return TexteModify(7);
    case ProprieteResume::Titre: return TexteMetadata(5);
    case ProprieteResume::Auteur: return TexteMetadata(6);
    case ProprieteResume::Sujet: return TexteMetadata(7);
    case ProprieteResume::MotsCles: return TexteMetadata(8);
    case ProprieteResume::Commentaires: return TexteMetadata(10);
    case ProprieteResume::Revision: return TexteMetadata(12);
    case ProprieteResume::Responsable: return TexteMetadata(21);
    case ProprieteResume::Societe: return TexteMetadata(22);
    case ProprieteResume::Categorie: return TexteMetadata(23);
    }
    // Reached only for a value outside the enumerators, which gets an empty caption.
    return QString();
}

CascadeProprietes::CascadeProprietes()
{
    Ligne& premiere = lignes_[0];
    // p runs from 0 to 9 inclusive: ten entries, with "[none]" first.
    for (int p = 0; p <= kProprietesResume; ++p)
        premiere.entrees << ProprieteResume(p);
    premiere.listeActive = true;
}

std::optional<CascadeProprietes::Effet> CascadeProprietes::choisir(int k, int n)
{
    if (k < 0 || k > 3)
        return std::nullopt;
    Ligne& ligneK = lignes_[std::size_t(k)];
    if (n < -1 || n >= ligneK.entrees.size())
        return std::nullopt;
    Effet effet;
    ligneK.choix = n;
    const bool choisie = ligneK.enUsage();
    if (!choisie) {
        // "[none]" or no choice: this row and every row below lose their choice.
        for (int r = 3; r >= k; --r)
            lignes_[std::size_t(r)].choix = -1;
        effet.premiereLigneVidee = k;
    }
    if (k == 3)
        return effet;
    // The rows below are emptied even when a property was chosen; they are refilled only one level
    // down.
    for (int r = k + 1; r <= 3; ++r) {
        lignes_[std::size_t(r)].entrees.clear();
        lignes_[std::size_t(r)].choix = -1;
        lignes_[std::size_t(r)].listeActive = false;
    }
    effet.premiereLigneReconstruite = k + 1;
    if (choisie) {
        Ligne& suivante = lignes_[std::size_t(k + 1)];
        suivante.entrees << ProprieteResume::Aucune;
        // Example: choosing entry 2 (Auteur) in row 0 gives row 1 "[none]" followed by the eight
        // other properties, nine entries in all. Entry 0 is skipped because "[none]" was added
        // first.
        for (int e = 1; e < ligneK.entrees.size(); ++e) {
            if (e != n)
                suivante.entrees << ligneK.entrees[e];
        }
        suivante.listeActive = true;
    }
    return effet;
}
