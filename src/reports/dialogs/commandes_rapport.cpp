/*
 * Builds report input from the main window's state and runs the HTML and CSV report commands.
 * DonneesRapportFenetre copies the grid, the column order, the sort state, the hidden lists, the
 * [HTML] options and the date into one DonneesRapport. Both commands hand that copy to the report
 * writers. EtatOccupe holds the wait state for as long as it lives, so each command puts it in an
 * inner block that closes before any message or document opens. An empty grid stops either command
 * with a warning before anything is built.
 */
#include "reports/dialogs/commandes_rapport.h"

#include "config/options_html.h"
#include "config/programme.h"
#include "config/date_longue.h"
#include "config/ouverture_documents.h"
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

DonneesRapport DonneesRapportFenetre(ContexteFenetre& f, const QDateTime& maintenant)
{
    DonneesRapport d;
    d.grille = f.instantaneGrille();
    d.OrdreColonnes = f.proprietes.definition.OrdreColonnes;
    d.ColonneTri = f.etatColonnes.ColonneTri;
    d.TriCroissant = f.etatColonnes.TriCroissant;
    const EtatPrincipal& etat = f.etatPrincipal;
    d.PoliceWebdings = etat.PoliceWebdings;
    d.NomUtilisateur = etat.NomUtilisateur;
    d.NomOrdinateur = etat.NomOrdinateur;
    d.VersionWindows = etat.VersionWindows;
    d.dossierAffiche = f.dossierAffiche();
    d.lstTableaux = f.lstTableaux.items();
    d.lstLibelles = f.lstLibelles.items();
    d.lstPaths = f.lstPaths.items();
    d.lstSubstitutions = f.lstSubstitutions.items();
    d.options = f.configuration.html;
    d.titrePage = TexteMain(83);
    d.maintenant = maintenant;
    // dateLongue and formeDate both come from `maintenant`: cmdCSV_Click reuses the first in the
    // file name and the second to recognise earlier reports, so the new name and the cleanup
    // agree.
    d.dateLongue = DateLongue(maintenant.date());
    d.formeDate = formeDateLongue();
    // The callback captures the window by reference, so the returned data must not outlive `f`.
    d.progression = [&f](int valeur, int maximum) { f.montrerProgression(valeur, maximum); };
    return d;
}

EtatOccupe::EtatOccupe(ContexteFenetre& f)
    : fenetre_(f)
{
    // On when built and off when destroyed, so an early return or an exception inside the owning
    // scope still ends the wait.
    f.montrerAttente(true);
}

EtatOccupe::~EtatOccupe()
{
    fenetre_.montrerAttente(false);
}

void cmdHTML_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    // No rows: a warning, and no report data is built and no wait state is shown.
    if (f.nombreLignes() == 0) {
        interaction().inform(TitreMessages(), TexteMain(81), Interaction::Icon::Warning);
        return;
    }
    ResultatRapport r;
    {
        // The inner block ends the wait state before the failure message or the opened page, so
        // neither appears under the busy cursor.
        EtatOccupe occupe(f);
        r = EcrireRapportHTML(DonneesRapportFenetre(f, maintenant));
    }
    if (!r.ecrit) {
        // The folder could not be written: say so and open nothing.
        interaction().inform(TitreMessages(), MessageRapportNonEcrit(TexteMain(81), r.chemin, r.erreur),
                             Interaction::Icon::Warning);
        return;
    }
    // r.chemin is the path the writer reports; it is opened only after a successful write.
    OuvrirDocument(r.chemin);
}

void cmdCSV_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    if (f.nombreLignes() == 0) {
        interaction().inform(TitreMessages(), TexteMain(66), Interaction::Icon::Warning);
        return;
    }
    // The grid is copied before the question, so what gets written is what was shown when the
    // command started, even if the user waits at the prompt.
    const DonneesRapport d = DonneesRapportFenetre(f, maintenant);
    const OptionsHTML& o = f.configuration.html;
    // Built from the table prefix, the optional long date and the hour of `maintenant`; the
    // question shows this name with ".csv" and the shown folder.
    const QString nom = NomBaseRapport(o.PrefixeTableau, o.AjouterDate, d.dateLongue, HeureRapport(maintenant.time()));
    const QString question = TexteMain(67) + QStringLiteral(" '") + nom + QStringLiteral(".csv'\r\n")
                             + TexteMain(68) + QStringLiteral(" '") + nativepath::shown(d.dossierAffiche) + QStringLiteral("'");
    // A No still passes through the busy block, but nothing is written and no message follows.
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
    // Only a failed write warns; a declined question or a successful write ends silently.
    if (echec)
        interaction().inform(TitreMessages(), MessageRapportNonEcrit(TexteMain(66), r.chemin, r.erreur),
                             Interaction::Icon::Warning);
}
