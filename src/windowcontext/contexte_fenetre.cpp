/*
 * Forwards the folder and scan operations to parcours. While parcours is unset, the queries give
 * an empty string or false, and listerDeNouveau and actualiser do nothing.
 */
#include "windowcontext/contexte_fenetre.h"

QString ContexteFenetre::dossierAffiche() const
{
    return parcours ? parcours->DossierAffiche : QString();
}

QString ContexteFenetre::dossierListe() const
{
    return parcours ? parcours->dossierListe() : QString();
}

QString ContexteFenetre::dossierLignes() const
{
    return parcours ? parcours->CheminDossier : QString();
}

// donneeLigne is a row's RowData, used as the key or index into lstDocuments.
QString ContexteFenetre::nomCourtLigne(int donneeLigne) const
{
    return parcours ? parcours->lstDocuments.value(donneeLigne) : QString();
}

bool ContexteFenetre::scanEnCours() const
{
    return parcours && parcours->enCours();
}

bool ContexteFenetre::ouvrirDossier(const QString& dossier)
{
    // False as well when parcours is unset, without touching the lists.
    return parcours && parcours->ouvrirDossier(dossier);
}

bool ContexteFenetre::placerSansParcours(const QString& dossier)
{
    return parcours && parcours->placerSansParcours(dossier);
}

bool ContexteFenetre::parcourirDossier(const QString& dossier)
{
    return parcours && parcours->parcourirDossier(dossier);
}

void ContexteFenetre::listerDeNouveau()
{
    if (parcours)
        parcours->Chemins_Change();
}

void ContexteFenetre::actualiser()
{
    if (parcours)
        parcours->cmdDemarrer_Click();
}
