#include "windowcontext/parcours_fenetre.h"

#include "config/ini_access.h"
#include "config/messages_reglages.h"
#include "config/options_configuration.h"
#include "config/programme.h"
#include "config/table_cles.h"
#include "config/textes_anglais.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_partage.h"
#include "windowcontext/etat_principal.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "scan/cadence_evenements.h"

#include "platform/widgets/drive_list.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"
#include "platform/widgets/vb_units.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace {

void couleurTexte(QWidget* w, QPalette::ColorRole role, QPalette::ColorRole source)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(role, QApplication::palette().color(source));
    w->setPalette(p);
}

// The light 3-D grey the folder list takes while automatic update is off: a
// shade under the list's own background that shows beside it (the style's
// Light role is as white as the list).
QColor grisClair()
{
    return QApplication::palette().color(QPalette::Base).darker(112);
}

void couleurTexteNormale(QWidget* w)
{
    if (w)
        w->setPalette(QPalette());
}

// A cache message shows whole: the label wraps its text and, when that
// takes more lines than its own height holds, grows upward from its bottom
// edge over the idle progress bar, above the controls there.
// Above the controls that share its place (the progress bar, the wait
// label), under the grid, which covers it while it fills the window.
void montrerMessageCache(QLabel* l, const QString& texte, QWidget* grille)
{
    l->setText(texte);
    l->setWordWrap(true);
    const char* const kHauteur = "hauteurPremiere";
    if (!l->property(kHauteur).isValid())
        l->setProperty(kHauteur, l->height());
    const int voulue = std::max(l->property(kHauteur).toInt(), l->heightForWidth(l->width()));
    const int bas = l->y() + l->height();
    l->setGeometry(l->x(), bas - voulue, l->width(), voulue);
    l->raise();
    if (grille)
        l->stackUnder(grille);
    l->setVisible(true);
}

bool memeDossier(const QString& a, const QString& b)
{
    // Linux paths are case-sensitive: compared exactly, after folding "//" and a trailing "/".
    return sameFolder(a, b);
}

} // namespace

parcours::OptionsParcours optionsParcours(const OptionsConfiguration& o, const QString& nomFluxCache)
{
    parcours::OptionsParcours p;
    p.InclureTout = o.InclureTout;
    p.InclureExtensions = o.InclureExtensions;
    static_cast<GenresInclus&>(p) = o;
    p.InclureCaches = o.InclureCaches;
    p.ExtensionsSelectedMaj = o.ExtensionsSelectedMaj;
    p.ExtensionsExcludedMaj = o.ExtensionsExcludedMaj;
    p.Surligner = o.Surligner;
    p.CouleurSurlignage = vbunits::toQColor(o.CouleurSurlignage);
    // Hidden files' names are shown in the buttons' shadow colour.
    p.CouleurCaches = QApplication::palette().color(QPalette::Active, QPalette::Mid);
    p.UtiliserCacheNTFS = o.UtiliserCacheNTFS;
    p.NomFluxCache = nomFluxCache;
    return p;
}

InfosVolume lireInfosVolume(const volumes::VolumeSource& source, const QString& dossier)
{
    InfosVolume infos;
    const volumes::Volume v = source.volumeOf(dossier);
    infos.racine = v.rootPath;
    infos.NomVolume = v.label;
    infos.SystemeFichiers = v.fileSystem;
    infos.EstNTFS = !v.rootPath.isEmpty() && source.keepsExtendedAttributes(dossier);
    return infos;
}

ParcoursFenetre::ParcoursFenetre(const Controles& controles, EtatPartage& etat, Branchements branchements,
                                 QObject* parent)
    : QObject(parent), c_(controles), etat_(etat), b_(std::move(branchements))
{
    if (!b_.volumes)
        b_.volumes = &volumes::systemVolumes();
    if (!b_.examinateur)
        b_.examinateur = &etat_.examinateur;
    etat_.examinateur.reglages.proprietes = &etat_.proprietes;
    etat_.examinateur.reglages.lectureCourte = [](const QString& chemin) {
        interaction().inform(TitreMessages(), messageLectureCourte(chemin), Interaction::Icon::Warning);
    };
    if (c_.Lecteurs)
        connect(c_.Lecteurs, &DriveList::driveChanged, this, &ParcoursFenetre::Lecteurs_Change);
    if (c_.Chemins) {
        connect(c_.Chemins, &FolderList::pathChanged, this, [this] {
            const volumes::Volume v = b_.volumes->volumeOf(c_.Chemins->path());
            if (!v.rootPath.isEmpty())
                dossierCourantParVolume_[v.rootPath] = c_.Chemins->path();
            Chemins_Change();
        });
        connect(c_.Chemins, &FolderList::keyDown, this, [this](int key) { Chemins_KeyDown(key); });
        connect(c_.Chemins, &FolderList::keyUp, this, [this](int key) { Chemins_KeyUp(key); });
    }
    if (c_.chkMAJAutomatique)
        connect(c_.chkMAJAutomatique, &QCheckBox::toggled, this, &ParcoursFenetre::chkMAJAutomatique_Click);
    if (c_.cmdDemarrer)
        connect(c_.cmdDemarrer, &QPushButton::clicked, this, &ParcoursFenetre::cmdDemarrer_Click);
    if (c_.mnuActionsActualiser)
        connect(c_.mnuActionsActualiser, &QAction::triggered, this, &ParcoursFenetre::cmdDemarrer_Click);
    if (c_.cmdParcourir)
        connect(c_.cmdParcourir, &QPushButton::clicked, this, &ParcoursFenetre::cmdParcourir_Click);
}

QString ParcoursFenetre::texte(int index) const
{
    return TexteMain(index);
}

parcours::OptionsParcours ParcoursFenetre::prendreReglages()
{
    const OptionsConfiguration& o = etat_.configuration.options;
    ReglagesExamen& r = etat_.examinateur.reglages;
    r.proprietes = &etat_.proprietes;
    r.InclureTout = o.InclureTout;
    r.InclureExtensions = o.InclureExtensions;
    r.EstNTFS = etat_.etatPrincipal.EstNTFS;
    r.HeureLocale = o.HeureLocale;
    return optionsParcours(o, etat_.proprietes.definition.NomFluxCache);
}

void ParcoursFenetre::prendreInfosVolume(const QString& dossier, bool toujours)
{
    const volumes::Volume v = b_.volumes->volumeOf(dossier);
    if (!toujours && v.rootPath == infos_.racine && !infos_.racine.isEmpty())
        return;
    infos_ = lireInfosVolume(*b_.volumes, dossier);
    if (c_.lblFSName)
        c_.lblFSName->setText(infos_.SystemeFichiers);
    EtatPrincipal& etat = etat_.etatPrincipal;
    etat.NomVolume = infos_.NomVolume;
    etat.SystemeFichiers = infos_.SystemeFichiers;
    etat.EstNTFS = infos_.EstNTFS;
}

void ParcoursFenetre::Lecteurs_Change()
{
    // The first activation sets the drive and the folder itself.
    if (etat_.etatPrincipal.PremiereActivation || !c_.Lecteurs || !c_.Chemins)
        return;
    const QString lecteur = c_.Lecteurs->drive();
    QString dossier = allerA_;
    if (dossier.isEmpty())
        dossier = dossierCourantParVolume_.value(lecteur, lecteur);
    if (!nativepath::isDirectory(dossier))
        dossier = lecteur;
    prendreInfosVolume(dossier, true);
    // A drive that cannot be read leaves the folder list where it was, without a message.
    c_.Chemins->setPath(dossier);
}

bool ParcoursFenetre::ouvrirDossier(const QString& dossier)
{
    if (!c_.Chemins || !nativepath::isDirectory(dossier))
        return false;
    allerA_ = dossier;
    if (c_.Lecteurs)
        c_.Lecteurs->setDrive(dossier);
    allerA_.clear();
    c_.Chemins->setPath(dossier);
    return memeDossier(c_.Chemins->path(), dossier);
}

bool ParcoursFenetre::placerSansParcours(const QString& dossier)
{
    const bool majAvant = std::exchange(MAJAutomatique, false);
    ouvrirDossier(dossier);
    MAJAutomatique = majAvant;
    return memeDossier(dossierListe(), dossier);
}

bool ParcoursFenetre::parcourirDossier(const QString& dossier)
{
    if (!placerSansParcours(dossier))
        return false;
    const bool majAvant = std::exchange(MAJAutomatique, true);
    Chemins_Change();
    MAJAutomatique = majAvant;
    return true;
}

void ParcoursFenetre::afficherDossier(const QString& dossier)
{
    DossierAffiche = dossier;
    if (c_.lblDossier)
        c_.lblDossier->setText(nativepath::shown(dossier));
}

QList<QObject*> ParcoursFenetre::controlesAttente() const
{
    QList<QObject*> controles{c_.cmdDemarrer,         c_.Chemins,   c_.Lecteurs, c_.cmdParcourir,
                              c_.cmdAjouterEnsemble, c_.cmdSupprimerEnsemble, c_.mnuFullGrid,
                              c_.mnuActionsActualiser};
    for (QWidget* w : c_.boutonsRapports + c_.autresBoutons)
        controles << w;
    for (QAction* a : c_.menusRapports + c_.autresMenus)
        controles << a;
    controles.removeAll(nullptr);
    return controles;
}

void ParcoursFenetre::etatAttente(bool attente)
{
    AttenteFenetre& a = etat_.attenteFenetre;
    QWidget* fenetre = c_.fenetre ? c_.fenetre->window() : nullptr;
    if (attente) {
        focusAvant_ = fenetre ? fenetre->focusWidget() : nullptr;
        a.retenir(controlesAttente());
        // A disabled control hands the focus on to the next one.
        focusDeplace_ = fenetre ? fenetre->focusWidget() : nullptr;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    a.relacher(controlesAttente());
    // The four controls of the wait state are always enabled at its end.
    for (QObject* c : std::initializer_list<QObject*>{c_.cmdDemarrer, c_.Chemins, c_.mnuFullGrid,
                                                      c_.mnuActionsActualiser})
        a.decider(c, true);
    // The keyboard focus goes back to the control that had it, when only the
    // wait state took it away.
    if (fenetre && focusAvant_ && focusAvant_ != focusDeplace_ && fenetre->focusWidget() == focusDeplace_
        && focusAvant_->isEnabled() && focusAvant_->isVisible())
        focusAvant_->setFocus(Qt::OtherFocusReason);
    focusAvant_ = nullptr;
    focusDeplace_ = nullptr;
    QApplication::restoreOverrideCursor();
}

void ParcoursFenetre::Chemins_Change()
{
    // Only with automatic update on; and a scan never starts inside a running one.
    if (!MAJAutomatique || enCours_ || !c_.Chemins)
        return;
    const QString dossier = c_.Chemins->path();
    // Volume facts follow the shown folder to whatever volume it is on.
    prendreInfosVolume(dossier, false);

    // The wait state. What the settings files could not take is said once
    // the scan is over.
    enCours_ = true;
    const RetenueReglages retenue;
    etat_.etatPrincipal.Interrompre = false;
    etatAttente(true);
    const parcours::OptionsParcours options = prendreReglages();

    // Labels and progress; the grid stops repainting.
    if (c_.lblCache)
        c_.lblCache->setVisible(false);
    if (c_.lblNbDocuments)
        c_.lblNbDocuments->clear();
    afficherDossier(dossier);
    couleurTexte(c_.lblDossier, QPalette::WindowText, QPalette::Highlight);
    if (c_.ProgressBar1)
        c_.ProgressBar1->setValue(0);
    FlexGrid* grille = c_.gridFiles;
    if (grille)
        grille->setRedraw(false);

    // The folder is remembered.
    const QString& fichierINI = etat_.configuration.fichiers.FichierINI;
    QString raison;
    const bool memorise = EcrireINI(reglages::configuration::Repertoire, dossier, fichierINI, &raison);
    direSiNonEcrit(memorise, fichierINI, raison);

    // The grid empties to its header row.
    if (grille) {
        grille->setRows(1);
        for (int col = 0; col < grille->Cols(); ++col)
            grille->setCellPicture(col, HeaderPicture::None);
    }
    if (c_.chkColonnesVides)
        c_.chkColonnesVides->setChecked(true);
    lstDocuments.clear();

    // The counters and the cache mark start afresh.
    NbDocuments = 0;
    CheminDossier = parcours::cheminDossier(dossier);
    if (c_.cmdDemarrer) {
        QFont f = c_.cmdDemarrer->font();
        f.setBold(false);
        c_.cmdDemarrer->setFont(f);
    }
    CacheUtilise = false;

    // The scan itself: the folder's files, from the cache or read one by one.
    parcours::ContexteParcours contexte;
    contexte.dossier = dossier;
    contexte.estNTFS = infos_.EstNTFS;
    contexte.forcerRelecture = ForcerRelecture;
    contexte.dossiers = b_.dossiers;
    contexte.flux = b_.flux;
    parcours::SuiviParcours suivi;
    suivi.nombreFichiers = [this](int n) {
        if (c_.lblNbFichiers)
            c_.lblNbFichiers->setText(parcours::texteNbFichiers(n, texte(43), texte(44)));
        if (c_.ProgressBar1) {
            c_.ProgressBar1->setMaximum(n > 1 ? n : 1);
            c_.ProgressBar1->setValue(0);
        }
    };
    suivi.etapeCacheFaite = [this](const parcours::ResultatParcours& r) {
        if (r.messageCache != cachelignes::MessageCache::Aucun && c_.lblCache) {
            cachelignes::TextesCache t{texte(95), texte(96), texte(97), texte(98), texte(99), texte(120)};
            montrerMessageCache(c_.lblCache, cachelignes::texteMessageCache(r.messageCache, r.tailleCache, t),
                                c_.gridFiles);
        }
        if (r.cacheUtilise && c_.cmdDemarrer) {
            QFont f = c_.cmdDemarrer->font();
            f.setBold(true);
            c_.cmdDemarrer->setFont(f);
        }
    };
    // The window handles its events at the first file, then every few tens of
    // milliseconds; the file name and the progress are shown at those moments
    // (the file about to be read and how far the scan is), not for every file:
    // painting them 100,000 times cost more than reading the files. Escape's
    // request is read at every file.
    CadenceEvenements cadence;
    bool premierFichier = true;
    bool montrerNom = true;
    bool montrerProgression = true;
    suivi.ceder = [&] {
        const bool premier = std::exchange(premierFichier, false);
        if (cadence.maintenant() || premier) {
            QCoreApplication::processEvents();
            montrerNom = true;
            montrerProgression = true;
        }
        return etat_.etatPrincipal.Interrompre;
    };
    suivi.fichierEnCours = [&](const QString& nom) {
        if (!montrerNom)
            return;
        montrerNom = false;
        if (c_.lblNbDocuments) {
            c_.lblNbDocuments->setText(nom);
            c_.lblNbDocuments->repaint();
        }
    };
    suivi.progression = [&](int valeur) {
        if (!montrerProgression)
            return;
        montrerProgression = false;
        if (c_.ProgressBar1)
            c_.ProgressBar1->setValue(valeur);
    };
    suivi.patienter = [&] {
        if (cadence.maintenant())
            QCoreApplication::processEvents();
    };
    suivi.horsBoucle = [](const std::function<void()>& travail) {
        auto fait = std::async(std::launch::async, travail);
        while (fait.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents();
        fait.get();
    };

    parcours::ResultatParcours resultat = parcours::parcourirDossier(contexte, options, *b_.examinateur, suivi);

    CacheUtilise = resultat.cacheUtilise;
    lstDocuments = resultat.lstDocuments;
    NbDocuments = static_cast<int>(resultat.lignes.size());
    if (grille) {
        // The cells move into the grid: a folder of 100,000 files is never
        // held twice.
        QList<FlexGridRow> lignes;
        lignes.reserve(resultat.lignes.size());
        for (parcours::LigneParcours& l : resultat.lignes)
            lignes.append(FlexGridRow{std::move(l.cellules), l.rowData, l.couleurNom});
        resultat.lignes.clear();
        grille->AddRows(std::move(lignes));
    }
    finParcours(resultat, options, contexte);

    enCours_ = false;
    if (fermetureDifferee_) {
        auto fermer = std::move(fermetureDifferee_);
        fermetureDifferee_ = nullptr;
        fermer();
    }
}

void ParcoursFenetre::finParcours(const parcours::ResultatParcours& resultat,
                                  const parcours::OptionsParcours& options,
                                  const parcours::ContexteParcours& contexte)
{
    FlexGrid* grille = c_.gridFiles;
    // Count.
    if (c_.lblNbDocuments)
        c_.lblNbDocuments->setText(parcours::texteNbDocuments(NbDocuments, resultat.interrompu, texte(45),
                                                              texte(46), texte(47)));
    // The wait state ends first, so that what follows decides the report buttons' state.
    etatAttente(false);
    // Report buttons, sort. While a report runs (the report set scans its
    // folders) they keep its wait state and take this state at its end.
    const bool lignes = NbDocuments > 0;
    for (QWidget* w : c_.boutonsRapports)
        etat_.attenteFenetre.decider(w, lignes);
    for (QAction* a : c_.menusRapports)
        etat_.attenteFenetre.decider(a, lignes);
    // The sort column's header shows its arrow beside its bold caption, rows
    // or none: the sort stands for the next listing (and is stored with the
    // arrow at the end of the run).
    if (grille)
        TrierDeNouveau(*grille, etat_.etatColonnes);
    // Row heights: as many heights of the header (as it now shows, its sort
    // arrow included) as the lines the cells show, one line included, as the
    // lines menu gives them.
    if (grille)
        grille->setRowsHeight(etat_.configuration.options.LignesTexte * grille->RowHeight(0));
    // The grid paints again, without a highlighted selection.
    if (grille) {
        grille->setHighLight(HighLightMode::Never);
        grille->setRedraw(true);
    }
    // Report-set buttons: the folder is in the list when one entry names it exactly.
    if (c_.cmdAjouterEnsemble && c_.cmdSupprimerEnsemble) {
        bool dansEnsemble = false;
        const QString& dossier = contexte.dossier;
        for (const QString& entree : etat_.lstTableaux.items()) {
            if (memeDossier(entree, dossier)) {
                dansEnsemble = true;
                break;
            }
        }
        etat_.attenteFenetre.decider(c_.cmdAjouterEnsemble, !dansEnsemble);
        etat_.attenteFenetre.decider(c_.cmdSupprimerEnsemble, dansEnsemble);
    }
    // The folder label and the progress bar as at rest.
    couleurTexteNormale(c_.lblDossier);
    if (c_.ProgressBar1)
        c_.ProgressBar1->setValue(0);
    // Cache write, over the rows in their final (sorted) order.
    QList<cachelignes::LigneCache> lignesGrille;
    if (grille && contexte.estNTFS && options.UtiliserCacheNTFS && !resultat.cacheUtilise &&
        !resultat.interrompu) {
        // The rows share their cells with the grid: no copy of the folder.
        lignesGrille.reserve(grille->Rows() - 1);
        for (int r = 1; r < grille->Rows(); ++r)
            lignesGrille.append({lstDocuments.value(grille->RowData(r)), grille->RowCells(r)});
    }
    const auto ecriture = parcours::ecrireCacheFin(contexte, options, resultat, lignesGrille);
    if (ecriture.message != cachelignes::MessageCache::Aucun && c_.lblCache) {
        cachelignes::TextesCache t{texte(95), texte(96), texte(97), texte(98), texte(99), texte(120)};
        montrerMessageCache(c_.lblCache, cachelignes::texteMessageCache(ecriture.message, ecriture.taille, t),
                            c_.gridFiles);
    }
    if (ecriture.bip)
        interaction().beep();
    // The next scan reads the files again only when asked to.
    ForcerRelecture = false;
}

void ParcoursFenetre::Chemins_KeyDown(int key)
{
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && c_.chkMAJAutomatique)
        c_.chkMAJAutomatique->setChecked(false);
}

void ParcoursFenetre::Chemins_KeyUp(int key)
{
    if ((key == Qt::Key_Shift || key == Qt::Key_Control) && c_.chkMAJAutomatique)
        c_.chkMAJAutomatique->setChecked(true);
}

void ParcoursFenetre::chkMAJAutomatique_Click()
{
    const bool coche = c_.chkMAJAutomatique && c_.chkMAJAutomatique->isChecked();
    if (coche) {
        couleurTexte(c_.chkMAJAutomatique, QPalette::WindowText, QPalette::ButtonText);
        if (c_.Chemins)
            c_.Chemins->setBackground(QApplication::palette().color(QPalette::Base));
        MAJAutomatique = true;
        Chemins_Change();
    } else {
        couleurTexte(c_.chkMAJAutomatique, QPalette::WindowText, QPalette::Highlight);
        if (c_.Chemins)
            c_.Chemins->setBackground(grisClair());
        MAJAutomatique = false;
        if (c_.gridFiles && !enCours_)
            c_.gridFiles->setRows(1);
    }
}

void ParcoursFenetre::cmdDemarrer_Click()
{
    if (enCours_ || !c_.Chemins)
        return;
    const QString surligne = c_.Chemins->highlightedPath();
    // A folder gone since it was listed: said, and the nearest folder above
    // it that is there is listed instead, as at start-up.
    const QString voulu = !surligne.isEmpty() ? surligne : c_.Chemins->path();
    if (!nativepath::isDirectory(voulu)) {
        interaction().inform(TitreMessages(), TexteMain(63) + QStringLiteral("\r\n") + nativepath::shown(voulu),
                             Interaction::Icon::Warning);
        const QString dessus = nativepath::existingFolderAbove(voulu);
        if (dessus.isEmpty())
            return;
        MAJAutomatique = true;
        if (c_.chkMAJAutomatique)
            c_.chkMAJAutomatique->setChecked(true);
        ForcerRelecture = true;
        ouvrirDossier(dessus);
        ForcerRelecture = false;
        return;
    }
    ForcerRelecture = true;
    if (!surligne.isEmpty() && surligne != c_.Chemins->path()) {
        c_.Chemins->setPath(surligne);
    } else {
        MAJAutomatique = true;
        if (c_.chkMAJAutomatique)
            c_.chkMAJAutomatique->setChecked(true);
        if (infos_.EstNTFS) {
            namedstreams::StreamStore& flux = b_.flux ? *b_.flux : namedstreams::systemStreams();
            cachelignes::viderCache(flux, parcours::cheminDossier(c_.Chemins->path()),
                                    etat_.proprietes.definition.NomFluxCache);
        }
        Chemins_Change();
    }
    ForcerRelecture = false;
}

void ParcoursFenetre::cmdParcourir_Click()
{
    if (enCours_ || !c_.Chemins)
        return;
    // The picker works on texts: it starts from the folder shown, or the
    // nearest folder above whose names are all text.
    QString depart = c_.Chemins->path();
    while (nativepath::hasEscapedBytes(depart))
        depart = depart.left(std::max<qsizetype>(1, depart.lastIndexOf(u'/')));
    const std::optional<QString> choisi = interaction().chooseFolder(texte(85), depart);
    if (!choisi || choisi->isEmpty())
        return;
    QString dossier = *choisi;
    // A name that is not UTF-8 comes back shown with U+FFFD: the folder is
    // found again by its bytes, and never taken for another one that shows
    // the same.
    if (dossier.contains(QChar(QChar::ReplacementCharacter))) {
        const QStringList trouves = folderenum::foldersShownAs(dossier);
        if (trouves.size() > 1)
            interaction().inform(TitreMessages(),
                                 TexteMain(119) + QLatin1Char('\n') + dossier);
        if (trouves.size() != 1)
            return;
        dossier = trouves.first();
    }
    ouvrirDossier(dossier);
}

QString ParcoursFenetre::dossierListe() const
{
    return c_.Chemins ? c_.Chemins->path() : QString();
}

bool ParcoursFenetre::differerFermeture(std::function<void()> fermer)
{
    if (!enCours_)
        return false;
    fermetureDifferee_ = std::move(fermer);
    etat_.etatPrincipal.Interrompre = true;
    return true;
}

QString ParcoursFenetre::cheminFichierLigne(int ligne) const
{
    if (!c_.gridFiles || ligne < 1 || ligne >= c_.gridFiles->Rows())
        return {};
    const QString nom = lstDocuments.value(c_.gridFiles->RowData(ligne));
    if (nom.isEmpty())
        return {};
    return folderenum::joinPath(CheminDossier, nom);
}
