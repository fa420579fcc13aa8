#include "reports/dialogs/commandes_ensemble.h"

#include "config/messages_reglages.h"
#include "config/options_html.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "reports/rapport_commun.h"
#include "platform/program_folder.h"
#include "config/ouverture_documents.h"
#include "reports/dialogs/commandes_rapport.h"
#include "reports/dialogs/frm_ensemble_tableaux.h"
#include "reports/ensemble_tableaux.h"
#include "scan/cadence_evenements.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// While the combined page is made, the window handles its events between
// sections (and the scans between files). What the user does in the window
// meanwhile starts nothing else: Escape stops the run, closing the window
// stops it and closes the window afterwards, and every other click or key
// in the window is set aside. Other windows (a message box) are left alone.
class GardeExecution : public QObject {
public:
    // `interrompre`: the window's stop request, which the scan reads.
    GardeExecution(QWidget& fenetre, bool& interrompre)
        : fenetre_(fenetre), interrompre_(interrompre)
    {
        qApp->installEventFilter(this);
    }
    ~GardeExecution() override { qApp->removeEventFilter(this); }
    GardeExecution(const GardeExecution&) = delete;
    GardeExecution& operator=(const GardeExecution&) = delete;

    bool arret = false;     // Escape or a close was asked
    bool fermer = false;    // the window is to close once the run has ended

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        const auto* widget = qobject_cast<QWidget*>(objet);
        if (!widget || widget->window() != &fenetre_)
            return false;
        switch (evenement->type()) {
        case QEvent::Close:
            if (widget != &fenetre_)
                return false;
            evenement->ignore();
            fermer = true;
            arreter();
            return true;
        case QEvent::ShortcutOverride:
            // Taken as a key press, so that no menu key runs its command.
            evenement->accept();
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(evenement)->key() == Qt::Key_Escape)
                arreter();
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    // The scan running stops at its next file; the run at its next step, also
    // when the next scan starts by clearing the scan's own stop request.
    void arreter()
    {
        arret = true;
        interrompre_ = true;
    }

    QWidget& fenetre_;
    bool& interrompre_;
};

// Writes the set, then (only when the file took it) puts it into the lists, so
// that the lists and the file always agree. False, after a message, on failure.
bool enregistrer(ContexteFenetre& f, const QList<EntreeListeTableaux>& entrees)
{
    const QString fichier = f.configuration.fichiers.FichierListeTableaux;
    QString raison;
    if (!ecrireListeTableaux(fichier, entrees, &raison)) {
        interaction().inform(TitreMessages(), TexteEcritureImpossible(fichier, raison), Interaction::Icon::Warning);
        return false;
    }
    RemplirListesEnsemble(f.lstTableaux, f.lstLibelles, entrees);
    return true;
}

} // namespace

void cmdAjouterEnsemble_Click(ContexteFenetre& f)
{
    const QString dossier = f.dossierAffiche();
    if (dossier.isEmpty())
        return;
    // A folder that is gone is never added.
    if (!nativepath::isDirectory(dossier)) {
        interaction().inform(TitreMessages(), TexteMain(63) + QStringLiteral("\r\n") + nativepath::shown(dossier),
                             Interaction::Icon::Warning);
        return;
    }
    if (IndexDossierEnsemble(f.lstTableaux.items(), dossier) >= 0) {
        f.montrerDansEnsemble(true);
        interaction().inform(TitreMessages(), TexteList(30));
        return;
    }
    QList<EntreeListeTableaux> entrees = EntreesEnsemble(f.lstTableaux, f.lstLibelles);
    // Titled with its own path, as shown.
    entrees << EntreeListeTableaux{dossier, nativepath::shown(dossier), true};
    if (enregistrer(f, entrees))
        f.montrerDansEnsemble(true);
}

void cmdSupprimerEnsemble_Click(ContexteFenetre& f)
{
    const qsizetype i = IndexDossierEnsemble(f.lstTableaux.items(), f.dossierAffiche());
    if (i < 0) {
        f.montrerDansEnsemble(false);
        interaction().inform(TitreMessages(), TexteMain(86));
        return;
    }
    QList<EntreeListeTableaux> entrees = EntreesEnsemble(f.lstTableaux, f.lstLibelles);
    entrees.removeAt(i);
    if (enregistrer(f, entrees))
        f.montrerDansEnsemble(false);
}

void cmdEditerEnsemble_Click(ContexteFenetre& f)
{
    frmEnsembleTableaux editeur(f, &f.fenetre());
    editeur.exec();
}

void cmdHTMLEnsemble_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    bool& enCours = f.etatPrincipal.PageEnsembleEnCours;
    if (enCours || !f.parcours || f.scanEnCours())
        return;
    if (f.lstTableaux.ListCount() == 0) {
        interaction().inform(TitreMessages(), TexteMain(82));
        return;
    }
    enCours = true;
    const QString depart = f.dossierAffiche();
    // The lists move and the folders are scanned without the automatic-update
    // box ever being toggled (its handler would scan or empty the grid), which
    // keeps its state and cannot be used meanwhile.
    const bool caseActive = f.permettreMiseAJourAutomatique(false);
    f.etatPrincipal.Interrompre = false;

    ResultatPageEnsemble r;
    bool fermer = false;
    {
        EtatOccupe occupe(f);
        GardeExecution garde(f.fenetre(), f.etatPrincipal.Interrompre);
        CadenceEvenements cadence;
        const OptionsHTML& o = f.configuration.html;
        ExecutionPageEnsemble x;
        x.base = DonneesRapportFenetre(f, maintenant);
        x.ensemble.PathListeTableaux = o.PathListeTableaux.isEmpty() ? programFolder() : o.PathListeTableaux;
        x.ensemble.IndexListes = o.IndexListes;
        x.ensemble.IndexType = o.IndexType;
        x.ensemble.TotalDocuments = o.TotalDocuments;
        x.entrees = EntreesEnsemble(f.lstTableaux, f.lstLibelles);
        x.texteTotal = TexteMain(84);
        x.texteAucunFichier = TexteHTML(63);
        x.interrompu = [&f, &garde] { return garde.arret || f.etatPrincipal.Interrompre; };
        x.entreSections = [&cadence] {
            if (cadence.maintenant())
                QCoreApplication::processEvents();
        };
        x.scanner = [&f, &garde](const QString& dossier) -> std::optional<SectionScannee> {
            // The lists move without a scan, then the folder is scanned
            // explicitly: also when the folder list already showed it.
            if (!f.parcourirDossier(dossier))
                return std::nullopt;
            if (garde.arret || f.etatPrincipal.Interrompre || !sameFolder(f.dossierAffiche(), dossier))
                return std::nullopt;
            SectionScannee s;
            s.grille = f.instantaneGrille();
            s.OrdreColonnes = f.proprietes.definition.OrdreColonnes;
            s.ColonneTri = f.etatColonnes.ColonneTri;
            s.TriCroissant = f.etatColonnes.TriCroissant;
            return s;
        };
        r = EcrirePageEnsemble(x);

        // The lists go back to the folder shown before, without a scan; the grid
        // keeps the last section's rows.
        f.placerSansParcours(depart);
        fermer = garde.fermer;
    }
    f.permettreMiseAJourAutomatique(caseActive);
    enCours = false;

    if (fermer) {
        QWidget* fenetre = &f.fenetre();
        QTimer::singleShot(0, fenetre, [fenetre] { fenetre->close(); });
    }
    if (r.interrompu)
        return;
    if (!r.ecrit) {
        interaction().inform(TitreMessages(), MessageRapportNonEcrit(TexteMain(81), r.chemin, r.erreur),
                             Interaction::Icon::Warning);
        return;
    }
    OuvrirDocument(r.chemin);
}
