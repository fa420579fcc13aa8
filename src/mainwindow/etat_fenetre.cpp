// What the other windows show in the main window: a report's wait state and
// progress, the report set's buttons and the automatic-update box.
#include "mainwindow/frm_vardolin_docs_office.h"

#include "config/textes_interface.h"

#include <algorithm>

QList<QObject*> frmVardolinDocsOffice::controlesAttenteRapport() const
{
    return {cmdHTML, cmdCSV, cmdWord, cmdHTMLEnsemble, mnuActions->menuAction()};
}

void frmVardolinDocsOffice::montrerAttente(bool attente)
{
    if (attente) {
        if (attente_++ > 0)
            return;
        // Held until the end, whatever a scan run meanwhile decides for them;
        // a command that does not exist stays disabled afterwards.
        attenteFenetre.retenir(controlesAttenteRapport());
        lblNbFichiers->hide();
        lblNbDocuments->hide();
        lblWait->setText(TexteMain(58));
        lblWait->show();
        repaint();
        return;
    }
    if (attente_ == 0 || --attente_ > 0)
        return;
    // "Please wait..." goes before any command comes back.
    lblWait->hide();
    lblNbFichiers->show();
    lblNbDocuments->show();
    attenteFenetre.relacher(controlesAttenteRapport());
    repaint();
}

void frmVardolinDocsOffice::montrerProgression(int valeur, int maximum)
{
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(valeur);
}

void frmVardolinDocsOffice::montrerDansEnsemble(bool dansEnsemble)
{
    attenteFenetre.decider(cmdAjouterEnsemble, !dansEnsemble);
    attenteFenetre.decider(cmdSupprimerEnsemble, dansEnsemble);
}

bool frmVardolinDocsOffice::permettreMiseAJourAutomatique(bool permise)
{
    const bool avant = chkMAJAutomatique->isEnabled();
    chkMAJAutomatique->setEnabled(permise);
    return avant;
}
