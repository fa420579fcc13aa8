// The main window's side of the folder scan: its controls handed to
// ParcoursFenetre, and the configuration, columns, sort and report set the
// scan reads.
#include "config/fichiers_configuration.h"
#include "config/ini_access.h"
#include "config/options_configuration.h"
#include "config/programme.h"
#include "mainwindow/etat_principal.h"
#include "mainwindow/examinateur_fichiers.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/parcours_fenetre.h"
#include "platform/interaction.h"
#include "platform/widgets/vb_units.h"

namespace {

// The system grey text colour of hidden files' names.
constexpr qint32 kCouleurTexteGris = qint32(0x80000010);

} // namespace

// Gathers the window's controls into ParcoursFenetre::Controles and the callbacks the scan pulls
// from into Branchements, then creates the ParcoursFenetre.
void frmVardolinDocsOffice::brancherParcours()
{
    ParcoursFenetre::Controles c;
    c.fenetre = this;
    c.Lecteurs = Lecteurs;
    c.Chemins = Chemins;
    c.chkMAJAutomatique = chkMAJAutomatique;
    c.chkColonnesVides = chkColonnesVides;
    c.cmdDemarrer = cmdDemarrer;
    c.cmdParcourir = cmdParcourir;
    c.lblFSName = lblFSName;
    c.lblNbFichiers = lblNbFichiers;
    c.lblNbDocuments = lblNbDocuments;
    c.lblCache = lblCache;
    c.lblDossier = lblDossier;
    c.ProgressBar1 = ProgressBar1;
    c.gridFiles = gridFiles;
    c.mnuFullGrid = mnuFullGrid;
    c.mnuActionsActualiser = mnuActionsActualiser;
    // Report buttons and report menus are listed in the same order: HTML, CSV, Word.
    c.boutonsRapports = {cmdHTML, cmdCSV, cmdWord};
    c.menusRapports = {mnuActionsHTML, mnuActionsCSV, mnuActionsWord};
    c.cmdAjouterEnsemble = cmdAjouterEnsemble;
    c.cmdSupprimerEnsemble = cmdSupprimerEnsemble;
    c.lstDocuments = &lstDocuments;
    // Everything else that opens a dialog, changes the configuration or rebuilds the columns.
    c.autresBoutons = {cmdConfiguration, cmdEditerEnsemble, cmdHTMLEnsemble, cmdXML};
    c.autresMenus = {mnuChoixFichierINI, mnuListeProprietes, mnuSelectExtensions, mnuNTFSCache,
                     mnuColonnes, mnuConfigurationHTML, mnuHypertext, mnuSurligner,
                     mnuSurlignerProprietesPersonnelles, mnuCouleurSurlignage, mnuLocalTime,
                     mnuActionsOuvrir, mnuActionsOuvrirNotepad, mnuActionsProprietes,
                     mnuActionsSupprimer, mnuActionsRenommer, mnuModifierProprietes, mnuExportXML,
                     mnuActionsEditListeTableaux, mnuActionsListeTableaux, mnuLangue->menuAction()};
    // Each language action is added to the other menus one by one, after the fixed list.
    for (QAction* a : mnuLanguage)
        c.autresMenus.append(a);

    ParcoursFenetre::Branchements b;
    // The options are read anew at each call, so the scan sees them as they stand when it asks,
    // not as they were at wiring time. Hidden files always get the fixed system grey.
    b.options = [this] {
        const OptionsConfiguration& o = optionsConfiguration();
        parcours::OptionsParcours p;
        p.InclureTout = o.InclureTout;
        p.InclureExtensions = o.InclureExtensions;
        p.InclureOffice = o.InclureOffice;
        p.InclureOO = o.InclureOO;
        p.InclurePDF = o.InclurePDF;
        p.InclureHTML = o.InclureHTML;
        p.InclureJPEG = o.InclureJPEG;
        p.InclureXMP = o.InclureXMP;
        p.InclureCaches = o.InclureCaches;
        p.ExtensionsSelectedMaj = o.ExtensionsSelectedMaj;
        p.ExtensionsExcludedMaj = o.ExtensionsExcludedMaj;
        p.Surligner = o.Surligner;
        p.CouleurSurlignage = vbunits::toQColor(o.CouleurSurlignage);
        p.CouleurCaches = vbunits::toQColor(kCouleurTexteGris);
        p.UtiliserCacheNTFS = o.UtiliserCacheNTFS;
        p.NomFluxCache = proprietes.definition.NomFluxCache;
        return p;
    };
    // Each call builds a fresh examiner from a copy of the current columns and options. It
    // replaces the one held in examinateur_, so the pointer returned stays valid only until the
    // next call.
    b.examinateur = [this]() -> parcours::ExaminateurFichier* {
        const OptionsConfiguration& o = optionsConfiguration();
        ExaminateurFichiers::Reglages r;
        r.proprietes = proprietes;
        r.contexte.OptAccentsMac = proprietes.OptAccentsMac;
        for (int i = 0; i < kNombrePerso; ++i) {
            r.contexte.NomPerso[i] = proprietes.choix.NomPerso[i];
            r.contexte.AffichePerso[i] = proprietes.choix.AfficherPerso[i];
        }
        // A short read shows one generic notice; the file name passed in is not used.
        r.contexte.onShortRead = [](const QString&) {
            interaction().inform(TitreProgramme(), QStringLiteral("Error reading file ..."));
        };
        // EstNTFS is taken from the shared state at the moment the examiner is built, not re-read
        // during the scan.
        r.documents.EstNTFS = etatPrincipal().EstNTFS;
        r.documents.HeureLocale = o.HeureLocale;
        r.InclureTout = o.InclureTout;
        r.InclureExtensions = o.InclureExtensions;
        examinateur_ = std::make_unique<ExaminateurFichiers>(std::move(r));
        return examinateur_.get();
    };
    b.trierGrille = [this] { TrierDeNouveau(*gridFiles, etatColonnes); };
    b.dossiersRapports = [this] {
        QStringList dossiers;
        // The report folders are the entries of lstTableaux, in list order.
        for (qsizetype i = 0; i < lstTableaux.ListCount(); ++i)
            dossiers.append(lstTableaux.List(i));
        return dossiers;
    };
    b.lignesTexte = [] { return int(optionsConfiguration().LignesTexte); };
    b.ecrireRepertoire = [](const QString& dossier) {
        // A failure is ignored: the listing goes on.
        EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), dossier,
                  fichiersConfiguration().FichierINI);
    };
    // The window is the parent, so Qt deletes the ParcoursFenetre with it. The relay then lets
    // other code open a folder through the scan object.
    parcours = new ParcoursFenetre(c, std::move(b), this);
    relais.ouvrirDossier = [this](const QString& dossier) { parcours->ouvrirDossier(dossier); };
}
