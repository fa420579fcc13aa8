/*
 * Hands out the one program-wide EtatPrincipal, built on first call.
 */
#include "mainwindow/etat_principal.h"

EtatPrincipal& etatPrincipal()
{
    static EtatPrincipal etat;
    return etat;
}
