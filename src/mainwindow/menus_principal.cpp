/*
 * Handlers for the main window's menus and command buttons, all working on the window's
 * ControlesFenetre. A table of option switches ties each checkable item to a boolean of
 * OptionsConfiguration and its settings key; basculer flips the boolean, stores it at once and
 * runs the entry's follow-up, if it has one. Dialog items go through the window's launcher table:
 * lancer skips empty entries, and the apres* functions read the answers left in EtatDialogues,
 * mostly by relisting through actualiser. brancherMenus must run once the controls and launcher
 * table exist: it connects each item and disables those whose launcher is empty.
 */
#include "mainwindow/menus_principal.h"
#include "mainwindow/colonnes_grille.h"

#include "config/cles_reglages.h"
#include "config/configuration_files.h"
#include "config/options_configuration.h"
#include "config/programme.h"
#include "config/ouverture_documents.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_dialogues.h"
#include "mainwindow/controles_fenetre.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/widgets/folder_list.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "reports/dialogs/commandes_rapport.h"

#include <QDir>

namespace {

namespace cfg = reglages::configuration;

// Stores a key of section Configuration at once, through the table's
// assignments. A file that cannot be written keeps its old value (the access
// says so) and the choice still acts for this session.
void ecrireOption(ControlesFenetre& f, const reglages::Cle<OptionsConfiguration>& cle)
{
    // The key may give several assignments; each one is written through the window's configuration
    // access, section by section.
    for (const ini::Assignment& a : reglages::assignations(cle, f.configuration.options))
        f.accesConfiguration().ecrire(a.section, a.key, a.value);
}

// Each entry names the action member, the key that stores its boolean, and an optional follow-up
// that basculer runs after the value is stored. Entries with no follow-up act only when their
// option is next read.
constexpr InterrupteurMenu kInterrupteurs[] = {
    // Takes effect at the next scan.
    {&ControlesFenetre::mnuNTFSCache, &cfg::caseCochee(u"UseNTFSCache"), 94},
    {&ControlesFenetre::mnuSurligner, &cfg::caseCochee(u"Surligner"), 9,
     [](ControlesFenetre& f, bool) { f.actualiser(); }},
    {&ControlesFenetre::mnuSurlignerProprietesPersonnelles, &cfg::caseCochee(u"SurlignerProprietesPersonnelles"), 10,
     [](ControlesFenetre& f, bool) {
         // Without a user-defined column nothing shows the highlight.
         if (!f.proprietes.definition.AfficherPersonnelles)
             return;
         reconstruireColonnes(f);
         f.actualiser();
     }},
    {&ControlesFenetre::mnuToolTips, &cfg::caseCochee(u"ToolTips"), 12,
     [](ControlesFenetre& f, bool) { f.gridFiles->setToolTipText(QString()); }},
    // Read by the grid's popup menu.
    {&ControlesFenetre::mnuContextuel, &cfg::caseCochee(u"Contextuel"), 13},
    {&ControlesFenetre::mnuHorizontale, &cfg::caseCochee(u"BarreHorizontale"), 21,
     [](ControlesFenetre& f, bool active) {
         // Off removes the bar even when columns overflow; on shows it only when they do.
         f.gridFiles->setHorizontalScrollBarPolicy(active ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
     }},
    // Takes effect at the next scan.
    {&ControlesFenetre::mnuLocalTime, &cfg::caseCochee(u"LocalTime"), 100},
};

// Runs a dialog or command; false when it is not available.
bool lancer(const LanceursDialogues::Lanceur& lanceur, ControlesFenetre& f)
{
    // An empty launcher returns false, so callers skip their apres* step and no stale answer is
    // read.
    if (!lanceur)
        return false;
    lanceur(f);
    return true;
}

void messageInformation(const QString& texte)
{
    interaction().messageBox(TitreMessages(), texte, Interaction::Icon::Information, Interaction::Buttons::Ok);
}

} // namespace

// The lambdas hold f by reference, so the returned context must not outlive the window; each Tools
// forwarder builds a fresh one per call.
ContexteActions contexteActions(ControlesFenetre& f)
{
    ContexteActions c;
    c.grille = f.gridFiles;
    // The folder of the listed rows, bytes kept.
    c.dossier = [&f] { return f.dossierLignes(); };
    c.nomCourt = [&f](int donneeLigne) { return f.nomCourtLigne(donneeLigne); };
    c.actualiser = [&f] { f.actualiser(); };
    return c;
}

// ---- Option switches ----

std::span<const InterrupteurMenu> interrupteursMenu()
{
    return kInterrupteurs;
}

bool OptionsConfiguration::*membre(const InterrupteurMenu& interrupteur)
{
    // A switch's key must hold a bool member; std::get throws std::bad_variant_access for a key of
    // any other member type.
    return std::get<bool OptionsConfiguration::*>(interrupteur.cle->membre);
}

void basculer(ControlesFenetre& f, QAction* item)
{
    for (const InterrupteurMenu& i : kInterrupteurs) {
        // The entry is found by comparing action pointers; an item not in the table does nothing.
        if (f.*(i.item) != item)
            continue;
        // The new state is the opposite of the shown check mark, which is why brancherMenus undoes
        // Qt's own toggle first. Example: item checked, click, Qt unchecks it, the connection
        // rechecks it, here active becomes false.
        const bool active = !item->isChecked();
        item->setChecked(active);
        // Memory is set before storing and before the follow-up, so the follow-up's relisting sees
        // the new value.
        f.configuration.options.*membre(i) = active;
        ecrireOption(f, *i.cle);
        if (i.suite)
            i.suite(f, active);
        return;
    }
}

// ---- Other stored choices ----

void mnuDoubleClicOuvrir_Click(ControlesFenetre& f)
{
    // This item and mnuDoubleClicPropriete form a pair: exactly one is checked, both stored under
    // the same key.
    f.configuration.options.DoubleClicProprietes = false;
    f.mnuDoubleClicOuvrir->setChecked(true);
    f.mnuDoubleClicPropriete->setChecked(false);
    ecrireOption(f, cfg::cle(u"DoubleClicProprietes"));
}

void mnuDoubleClicPropriete_Click(ControlesFenetre& f)
{
    f.configuration.options.DoubleClicProprietes = true;
    f.mnuDoubleClicOuvrir->setChecked(false);
    f.mnuDoubleClicPropriete->setChecked(true);
    ecrireOption(f, cfg::cle(u"DoubleClicProprietes"));
}

void mnuCouleurSurlignage_Click(ControlesFenetre& f)
{
    OptionsConfiguration& options = f.configuration.options;
    // A cancelled choice or the same colour stores nothing and skips the relisting.
    const std::optional<qint32> choisie = interaction().chooseColour(options.CouleurSurlignage);
    if (!choisie || *choisie == options.CouleurSurlignage)
        return;
    options.CouleurSurlignage = *choisie;
    ecrireOption(f, cfg::cle(u"CouleurSurlignage"));
    // Only user-defined columns show the highlight, so only then are the columns rebuilt.
    if (f.proprietes.definition.AfficherPersonnelles)
        reconstruireColonnes(f);
    f.actualiser();
}

void mnuLigne_Click(ControlesFenetre& f, int index)
{
    // Only 1 to 5 are accepted; mnuLigne is indexed from 1.
    if (index < 1 || index > 5)
        return;
    OptionsConfiguration& options = f.configuration.options;
    options.LignesTexte = qint16(index);
    FlexGrid& grille = *f.gridFiles;
    // The height every listing gives its rows too.
    grille.setRowsHeight(grille.RowHeight(0) * index);
    // Word wrap only when a row holds more than one line.
    grille.setWordWrap(index != 1);
    for (int i = 1; i <= 5; ++i)
        f.mnuLigne[std::size_t(i)]->setChecked(i == index);
    ecrireOption(f, cfg::cle(u"LignesTexte"));
}

void reconstruireColonnes(ControlesFenetre& f)
{
    FlexGrid& grille = *f.gridFiles;
    // Widths are read before chargerProprietes rebuilds the columns, since the rebuild loses them.
    const int colonnesAvant = grille.Cols();
    QList<int> largeurs;
    for (int c = 0; c < colonnesAvant; ++c)
        largeurs << grille.ColWidth(c);
    // An equal column count afterwards is taken as the same columns: with 6 before and 6 after,
    // each keeps its width in order.
    f.chargerProprietes();
    // The same columns keep the widths the user sees; a different set starts
    // with equal shares.
    if (grille.Cols() == colonnesAvant) {
        for (int c = 0; c < colonnesAvant; ++c)
            grille.setColWidth(c, largeurs[c]);
    } else {
        // A different count resets every width from the stored settings and etatColonnes.
        InitialiserLargeursColonnes(grille, f.accesConfiguration(), f.etatColonnes);
    }
}

// ---- Help ----

QString cheminAide()
{
    const QString page = TexteMain(72);
    // A language file names the page; it must stay inside the Language folder.
    if (!nomDansDossier(page) || page.contains(QLatin1Char('\\')))
        return QString();
    // The first language folder holding the page wins; failing that, the path in the first folder
    // is returned even though it is absent, and an empty folder list gives just the page name.
    const QStringList dossiers = languageFolders();
    for (const QString& dossier : dossiers) {
        const QString chemin = joinPath(dossier, page);
        if (nativepath::isRegularFile(chemin))
            return chemin;
    }
    return joinPath(dossiers.value(0), page);
}

void mnuAide_Click(ControlesFenetre&)
{
    const QString chemin = cheminAide();
    // The path is checked again because cheminAide may return a path that does not exist.
    if (!chemin.isEmpty() && nativepath::isRegularFile(chemin)) {
        OuvrirDocument(chemin);
        return;
    }
    // Where the page was looked for, one place a line.
    QStringList montres;
    // A rejected page name was never looked for, so only the first folder is shown; otherwise
    // every folder tried is listed.
    if (chemin.isEmpty()) {
        montres << nativepath::shown(joinPath(languageFolders().value(0), TexteMain(72)));
    } else {
        for (const QString& dossier : languageFolders())
            montres << nativepath::shown(joinPath(dossier, TexteMain(72)));
    }
    messageInformation(TexteMain(71) + QLatin1Char('\n') + montres.join(QLatin1Char('\n')));
}

// ---- Dialog launchers ----

void mnuChoixFichierINI_Click(ControlesFenetre& f)
{
    // The configuration is applied to the shown folder only when a chooser actually ran.
    if (lancer(f.lanceurs.frmChoixFichierINI, f))
        apresChoixConfiguration(f);
}

void cmdConfiguration_Click(ControlesFenetre& f)
{
    mnuChoixFichierINI_Click(f);
}

void mnuListeProprietes_Click(ControlesFenetre& f)
{
    // A dialog that never reaches its load leaves no answer of an earlier run.
    f.dialogues.ListeProprietesValidee = false;
    if (lancer(f.lanceurs.frmConfigListeProprietes, f))
        apresListeProprietes(f);
}

void mnuSelectExtensions_Click(ControlesFenetre& f)
{
    // Reset first: a launcher that never sets the answer leaves false, and apresSelectExtensions
    // then does nothing.
    f.dialogues.ExtensionsValidees = false;
    if (lancer(f.lanceurs.frmSelectExtensions, f))
        apresSelectExtensions(f);
}

void mnuModifierProprietes_Click(ControlesFenetre& f)
{
    // Switched off for this installation (DisableMassUpdate): nothing opens,
    // whichever way the handler is reached.
    if (!f.mnuModifierProprietes->isEnabled() || !f.mnuModifierProprietes->isVisible())
        return;
    // Reset first, so apresModifierProprietes relists only on this run's answer.
    f.dialogues.ProprietesModifiees = false;
    if (lancer(f.lanceurs.frmModifierProprietes, f))
        apresModifierProprietes(f);
}

void mnuExportXML_Click(ControlesFenetre& f)
{
    // The menu item and cmdXML share one launcher; export has no apres* step, as it changes
    // nothing the grid shows.
    lancer(f.lanceurs.frmExportXML, f);
}

void cmdXML_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.frmExportXML, f);
}

void mnuColonnes_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.frmColonnesHTML, f);
}

void mnuConfigurationHTML_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.frmOptionsHTML, f);
}

void mnuHypertext_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.frmSubstitutionsPaths, f);
}

void apresChoixConfiguration(ControlesFenetre& f)
{
    // After a new configuration, the shown folder is opened again if the folder list points
    // elsewhere, otherwise it is simply relisted.
    const QString dossier = f.dossierAffiche();
    // Fails when no folder is shown, it is no longer a directory, or the scan is not wired
    // (parcours null).
    bool reussi = !dossier.isEmpty() && nativepath::isDirectory(dossier) && f.parcours;
    if (reussi) {
        // Folder names are compared exactly: two folders whose names differ only
        // in case are two folders here.
        if (QDir::cleanPath(f.Chemins->path()) != QDir::cleanPath(dossier))
            reussi = f.ouvrirDossier(dossier);
        else
            f.listerDeNouveau();
    }
    // An empty folder, a missing directory, or a failed ouvrirDossier gives message 63 followed by
    // the folder.
    if (!reussi)
        messageInformation(TexteMain(63) + QLatin1Char('\n') + nativepath::shown(dossier));
}

void apresListeProprietes(ControlesFenetre& f)
{
    if (f.dialogues.ListeProprietesValidee)
        f.actualiser();
}

void apresSelectExtensions(ControlesFenetre& f)
{
    if (!f.dialogues.ExtensionsValidees)
        return;
    // The selection line is updated and painted before the relisting, so the new choice shows
    // during the scan.
    f.afficherSelection();
    f.fenetre().repaint();
    f.actualiser();
}

void apresModifierProprietes(ControlesFenetre& f)
{
    // The window is repainted after the dialog closes in any case; it is relisted only when
    // properties were written.
    f.fenetre().repaint();
    if (f.dialogues.ProprietesModifiees)
        f.actualiser();
}

// ---- Tools forwarders ----

void mnuActionsActualiser_Click(ControlesFenetre& f)
{
    f.actualiser();
}

void mnuActionsOuvrir_Click(ControlesFenetre& f)
{
    mnuOuvrir_Click(contexteActions(f));
}

void mnuActionsOuvrirNotepad_Click(ControlesFenetre& f)
{
    mnuOuvrirNotepad_Click(contexteActions(f));
}

void mnuActionsProprietes_Click(ControlesFenetre& f)
{
    mnuProprietes_Click(contexteActions(f));
}

void mnuActionsSupprimer_Click(ControlesFenetre& f)
{
    mnuSupprimer_Click(contexteActions(f));
}

void mnuActionsRenommer_Click(ControlesFenetre& f)
{
    mnuRenommer_Click(contexteActions(f));
}

void mnuActionsHTML_Click(ControlesFenetre& f)
{
    cmdHTML_Click(f);
}

void mnuActionsCSV_Click(ControlesFenetre& f)
{
    cmdCSV_Click(f);
}

void mnuActionsWord_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.cmdWord_Click, f);
}

void mnuActionsEditListeTableaux_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.cmdEditerEnsemble_Click, f);
}

void mnuActionsListeTableaux_Click(ControlesFenetre& f)
{
    lancer(f.lanceurs.cmdHTMLEnsemble_Click, f);
}

// ---- Connections ----

void brancherMenus(ControlesFenetre& f)
{
    using Gestionnaire = void (*)(ControlesFenetre&);
    // The connections live as long as the window.
    QWidget* fenetre = &f.fenetre();
    // The window is the connections' context object, so they end when it is destroyed; the
    // handlers take f by reference.
    auto brancher = [&f, fenetre](QAction* item, Gestionnaire gestionnaire) {
        QObject::connect(item, &QAction::triggered, fenetre, [&f, gestionnaire] { gestionnaire(f); });
    };

    // The switches flip their own check mark, as a click on a checkable item has
    // flipped it already: put it back first.
    for (const InterrupteurMenu& i : kInterrupteurs) {
        QAction* a = f.*(i.item);
        // The action is captured so the lambda can restore its check mark before basculer reads
        // it.
        QObject::connect(a, &QAction::triggered, fenetre, [&f, a] {
            a->setChecked(!a->isChecked());
            basculer(f, a);
        });
    }

    brancher(f.mnuDoubleClicOuvrir, mnuDoubleClicOuvrir_Click);
    brancher(f.mnuDoubleClicPropriete, mnuDoubleClicPropriete_Click);
    brancher(f.mnuCouleurSurlignage, mnuCouleurSurlignage_Click);
    // i is captured by value, so each item passes its own line count.
    for (int i = 1; i <= 5; ++i)
        QObject::connect(f.mnuLigne[std::size_t(i)], &QAction::triggered, fenetre, [&f, i] { mnuLigne_Click(f, i); });
    brancher(f.mnuAide, mnuAide_Click);

    brancher(f.mnuChoixFichierINI, mnuChoixFichierINI_Click);
    brancher(f.mnuListeProprietes, mnuListeProprietes_Click);
    brancher(f.mnuSelectExtensions, mnuSelectExtensions_Click);
    brancher(f.mnuModifierProprietes, mnuModifierProprietes_Click);
    brancher(f.mnuExportXML, mnuExportXML_Click);
    brancher(f.mnuColonnes, mnuColonnes_Click);
    brancher(f.mnuConfigurationHTML, mnuConfigurationHTML_Click);
    brancher(f.mnuHypertext, mnuHypertext_Click);
    QObject::connect(f.cmdConfiguration, &QPushButton::clicked, fenetre, [&f] { cmdConfiguration_Click(f); });
    QObject::connect(f.cmdXML, &QPushButton::clicked, fenetre, [&f] { cmdXML_Click(f); });
    QObject::connect(f.cmdWord, &QPushButton::clicked, fenetre, [&f] { mnuActionsWord_Click(f); });
    QObject::connect(f.cmdEditerEnsemble, &QPushButton::clicked, fenetre, [&f] { mnuActionsEditListeTableaux_Click(f); });
    QObject::connect(f.cmdHTMLEnsemble, &QPushButton::clicked, fenetre, [&f] { mnuActionsListeTableaux_Click(f); });
    QObject::connect(f.cmdAjouterEnsemble, &QPushButton::clicked, fenetre,
                     [&f] { lancer(f.lanceurs.cmdAjouterEnsemble_Click, f); });
    QObject::connect(f.cmdSupprimerEnsemble, &QPushButton::clicked, fenetre,
                     [&f] { lancer(f.lanceurs.cmdSupprimerEnsemble_Click, f); });

    // mnuActionsActualiser is connected with the Refresh button by the scan.
    brancher(f.mnuActionsOuvrir, mnuActionsOuvrir_Click);
    brancher(f.mnuActionsOuvrirNotepad, mnuActionsOuvrirNotepad_Click);
    brancher(f.mnuActionsProprietes, mnuActionsProprietes_Click);
    brancher(f.mnuActionsSupprimer, mnuActionsSupprimer_Click);
    brancher(f.mnuActionsRenommer, mnuActionsRenommer_Click);
    // mnuActionsHTML and mnuActionsCSV are connected with the report commands.
    brancher(f.mnuActionsWord, mnuActionsWord_Click);
    brancher(f.mnuActionsEditListeTableaux, mnuActionsEditListeTableaux_Click);
    brancher(f.mnuActionsListeTableaux, mnuActionsListeTableaux_Click);

    // What is not available yet stays disabled, its shortcut key with it.
    const LanceursDialogues& l = f.lanceurs;
    // Items are only ever disabled here, never enabled, so an item disabled elsewhere
    // (DisableMassUpdate) stays disabled.
    const std::pair<QAction*, bool> disponibles[] = {
        {f.mnuChoixFichierINI, bool(l.frmChoixFichierINI)},
        {f.mnuListeProprietes, bool(l.frmConfigListeProprietes)},
        {f.mnuSelectExtensions, bool(l.frmSelectExtensions)},
        {f.mnuModifierProprietes, bool(l.frmModifierProprietes)},
        {f.mnuExportXML, bool(l.frmExportXML)},
        {f.mnuColonnes, bool(l.frmColonnesHTML)},
        {f.mnuConfigurationHTML, bool(l.frmOptionsHTML)},
        {f.mnuHypertext, bool(l.frmSubstitutionsPaths)},
        {f.mnuActionsWord, bool(l.cmdWord_Click)},
        {f.mnuActionsEditListeTableaux, bool(l.cmdEditerEnsemble_Click)},
        {f.mnuActionsListeTableaux, bool(l.cmdHTMLEnsemble_Click)},
    };
    for (const auto& [item, disponible] : disponibles) {
        if (!disponible)
            item->setEnabled(false);
    }
    // Buttons are handled apart from the menu items: some share a launcher with an item, and the
    // add and remove buttons have no item at all.
    if (!l.frmChoixFichierINI)
        f.cmdConfiguration->setEnabled(false);
    if (!l.frmExportXML)
        f.cmdXML->setEnabled(false);
    if (!l.cmdWord_Click)
        f.cmdWord->setEnabled(false);
    if (!l.cmdEditerEnsemble_Click)
        f.cmdEditerEnsemble->setEnabled(false);
    if (!l.cmdHTMLEnsemble_Click)
        f.cmdHTMLEnsemble->setEnabled(false);
    if (!l.cmdAjouterEnsemble_Click)
        f.cmdAjouterEnsemble->setEnabled(false);
    if (!l.cmdSupprimerEnsemble_Click)
        f.cmdSupprimerEnsemble->setEnabled(false);
}
