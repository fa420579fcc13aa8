// What the other windows show in the main window: a report's wait state and
// progress, the report set's buttons and the automatic-update box.
#include "mainwindow/frm_vardolin_docs_office.h"

#include "config/textes_interface.h"

#include <algorithm>

namespace {

bool actif(const QObject* o)
{
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return w->isEnabled();
    return static_cast<const QAction*>(o)->isEnabled();
}

void activer(QObject* o, bool oui)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(oui);
    else
        static_cast<QAction*>(o)->setEnabled(oui);
}

} // namespace

void frmVardolinDocsOffice::montrerAttente(bool attente)
{
    if (attente) {
        if (attente_++ > 0)
            return;
        actifsAvantAttente_.clear();
        for (QObject* o : std::initializer_list<QObject*>{cmdHTML, cmdCSV, cmdWord, cmdHTMLEnsemble,
                                                          mnuActions->menuAction()}) {
            actifsAvantAttente_.append({o, actif(o)});
            activer(o, false);
        }
        lblNbFichiers->hide();
        lblNbDocuments->hide();
        lblWait->setText(TexteMain(58));
        lblWait->show();
        repaint();
        return;
    }
    if (attente_ == 0 || --attente_ > 0)
        return;
    // Controls come back as they were: a command that does not exist stays disabled.
    for (const auto& [o, etait] : std::as_const(actifsAvantAttente_))
        if (o)
            activer(o, etait);
    actifsAvantAttente_.clear();
    lblWait->hide();
    lblNbFichiers->show();
    lblNbDocuments->show();
    repaint();
}

void frmVardolinDocsOffice::montrerProgression(int valeur, int maximum)
{
    ProgressBar1->setMaximum(std::max(1, maximum));
    ProgressBar1->setValue(valeur);
}

void frmVardolinDocsOffice::montrerDansEnsemble(bool dansEnsemble)
{
    cmdAjouterEnsemble->setEnabled(!dansEnsemble);
    cmdSupprimerEnsemble->setEnabled(dansEnsemble);
}

bool frmVardolinDocsOffice::permettreMiseAJourAutomatique(bool permise)
{
    const bool avant = chkMAJAutomatique->isEnabled();
    chkMAJAutomatique->setEnabled(permise);
    return avant;
}
