/*
 * Gives the single EtatDialogues, created on first use and shared program-wide.
 */
#include "mainwindow/etat_dialogues.h"

EtatDialogues& etatDialogues()
{
    static EtatDialogues etat;
    return etat;
}
