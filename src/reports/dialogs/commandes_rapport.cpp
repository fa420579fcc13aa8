#include "reports/dialogs/commandes_rapport.h"

#include "config/options_html.h"
#include "config/programme.h"
#include "config/shared_helpers.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_principal.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "reports/rapport_commun.h"
#include "reports/rapport_csv.h"
#include "reports/rapport_html.h"

#include <QApplication>

DonneesRapport DonneesRapportFenetre(const ContexteFenetre& f, const QDateTime& maintenant)
{
    DonneesRapport d;
    d.grille = f.instantaneGrille();
    d.OrdreColonnes = f.proprietes.definition.OrdreColonnes;
    d.ColonneTri = f.etatColonnes.ColonneTri;
    d.TriCroissant = f.etatColonnes.TriCroissant;
    const EtatPrincipal& etat = etatPrincipal();
    d.PoliceWebdings = etat.PoliceWebdings;
    d.NomUtilisateur = etat.NomUtilisateur;
    d.NomOrdinateur = etat.NomOrdinateur;
    d.VersionWindows = etat.VersionWindows;
    d.dossierAffiche = f.dossierAffiche();
    d.lstTableaux = f.lstTableaux.items();
    d.lstLibelles = f.lstLibelles.items();
    d.lstPaths = f.lstPaths.items();
    d.lstSubstitutions = f.lstSubstitutions.items();
    d.options = optionsHTML();
    d.titrePage = TexteMain(83);
    d.maintenant = maintenant;
    d.dateLongue = DateLongue(maintenant.date());
    d.formeDate = formeDateLongue();
    QProgressBar* barre = f.ProgressBar1;
    d.progression = [barre](int valeur, int maximum) {
        barre->setMaximum(std::max(1, maximum));
        barre->setValue(valeur);
    };
    return d;
}

namespace {

// The controls the busy state disables: the four report buttons and the Tools menu.
QList<QObject*> controlesOccupes(ContexteFenetre& f)
{
    return {f.cmdHTML, f.cmdCSV, f.cmdWord, f.cmdHTMLEnsemble, f.mnuActions->menuAction()};
}

bool actif(QObject* o)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->isEnabled();
    return static_cast<QAction*>(o)->isEnabled();
}

void activer(QObject* o, bool oui)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(oui);
    else
        static_cast<QAction*>(o)->setEnabled(oui);
}

} // namespace

EtatOccupe::EtatOccupe(ContexteFenetre& f)
    : fenetre_(f)
{
    for (QObject* o : controlesOccupes(f)) {
        actifs_ << actif(o);
        activer(o, false);
    }
    f.lblNbFichiers->hide();
    f.lblNbDocuments->hide();
    f.lblWait->setText(TexteMain(58));
    f.lblWait->show();
    f.fenetre().repaint();
}

EtatOccupe::~EtatOccupe()
{
    ContexteFenetre& f = fenetre_;
    // Controls come back as they were: a command that does not exist stays disabled.
    const QList<QObject*> controles = controlesOccupes(f);
    for (qsizetype i = 0; i < controles.size(); ++i)
        activer(controles[i], actifs_.value(i, true));
    f.lblWait->hide();
    f.lblNbFichiers->show();
    f.lblNbDocuments->show();
    f.fenetre().repaint();
}

void cmdHTML_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    if (f.gridFiles->Rows() < 2) {
        interaction().inform(TitreMessages(), TexteMain(81), Interaction::Icon::Warning);
        return;
    }
    ResultatRapport r;
    {
        EtatOccupe occupe(f);
        r = EcrireRapportHTML(DonneesRapportFenetre(f, maintenant));
    }
    if (!r.ecrit) {
        // The folder could not be written: say so and open nothing.
        interaction().inform(TitreMessages(), MessageRapportNonEcrit(TexteMain(81), r.chemin, r.erreur),
                             Interaction::Icon::Warning);
        return;
    }
    OuvrirDocument(r.chemin);
}

void cmdCSV_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    if (f.gridFiles->Rows() < 2) {
        interaction().inform(TitreMessages(), TexteMain(66), Interaction::Icon::Warning);
        return;
    }
    const DonneesRapport d = DonneesRapportFenetre(f, maintenant);
    const OptionsHTML& o = optionsHTML();
    const QString nom = NomBaseRapport(o.PrefixeTableau, o.AjouterDate, d.dateLongue, HeureRapport(maintenant.time()));
    const QString question = TexteMain(67) + QStringLiteral(" '") + nom + QStringLiteral(".csv'\r\n")
                             + TexteMain(68) + QStringLiteral(" '") + nativepath::shown(d.dossierAffiche) + QStringLiteral("'");
    const bool oui = interaction().askYesNo(TitreMessages(), question);
    bool echec = false;
    ResultatRapport r;
    {
        EtatOccupe occupe(f);
        if (oui) {
            r = EcrireRapportCSV(d, nom);
            echec = !r.ecrit;
            // Earlier CSV reports go once the new one is complete, never the new one.
            if (!echec && o.EffacerAnciensTableaux)
                EffacerAnciensRapports(DossierRapport(d.dossierAffiche), o.PrefixeTableau, QStringLiteral(".csv"),
                                       d.formeDate, nom + QStringLiteral(".csv"));
        }
    }
    if (echec)
        interaction().inform(TitreMessages(), MessageRapportNonEcrit(TexteMain(66), r.chemin, r.erreur),
                             Interaction::Icon::Warning);
}

void brancherRapports(ContexteFenetre& f)
{
    QObject::connect(f.cmdHTML, &QPushButton::clicked, &f.fenetre(), [&f] { cmdHTML_Click(f); });
    QObject::connect(f.mnuActionsHTML, &QAction::triggered, &f.fenetre(), [&f] { cmdHTML_Click(f); });
    QObject::connect(f.cmdCSV, &QPushButton::clicked, &f.fenetre(), [&f] { cmdCSV_Click(f); });
    QObject::connect(f.mnuActionsCSV, &QAction::triggered, &f.fenetre(), [&f] { cmdCSV_Click(f); });
}
