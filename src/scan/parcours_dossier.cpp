#include "scan/parcours_dossier.h"

#include <exception>

namespace parcours {

QString cheminDossier(const QString& chemin)
{
    QString c = chemin;
    while (c.size() > 1 && c.endsWith(u'/'))
        c.chop(1);
    return c;
}

bool passeFiltreExtensions(const QString& extension, const OptionsParcours& options)
{
    if (!options.InclureExtensions)
        return true;
    if (extension.isEmpty())
        return false;
    if (!options.ExtensionsSelectedMaj.isEmpty() && !options.ExtensionsSelectedMaj.contains(extension))
        return false;
    if (!options.ExtensionsExcludedMaj.isEmpty() && options.ExtensionsExcludedMaj.contains(extension))
        return false;
    return true;
}

bool genreAutorise(ReaderKind genre, const OptionsParcours& options)
{
    if (options.InclureTout || options.InclureExtensions)
        return true;
    return options.*descripteurGenre(genre).selection;
}

ResultatParcours parcourirDossier(const ContexteParcours& contexte, const OptionsParcours& options,
                                  ExaminateurFichier& examinateur, const SuiviParcours& suivi)
{
    ResultatParcours resultat;
    folderenum::FolderSource& dossiers = contexte.dossiers ? *contexte.dossiers : folderenum::systemFolders();
    namedstreams::StreamStore& flux = contexte.flux ? *contexte.flux : namedstreams::systemStreams();
    const QString dossier = cheminDossier(contexte.dossier);

    // The listing and the cache step read the disk and nothing else: they
    // may run away from the window's thread (SuiviParcours::horsBoucle).
    // The rows of the stream are parsed here, on the caller's thread, where the
    // memory of the rows the grid has just let go is at hand.
    folderenum::FolderListing liste;
    cachelignes::LectureEtapeCache lecture;
    const auto lire = [&] {
        liste = dossiers.list(dossier);
        if (contexte.estNTFS)
            lecture = cachelignes::lireEtapeCache(flux, dossier, options.NomFluxCache, options.UtiliserCacheNTFS,
                                                  contexte.forcerRelecture);
    };
    if (suivi.horsBoucle)
        suivi.horsBoucle(lire);
    else
        lire();
    // The listing of a large folder takes a while to let go as well.
    struct Liberation {
        folderenum::FolderListing& liste;
        const SuiviParcours& suivi;
        ~Liberation()
        {
            if (suivi.horsBoucle && liste.entries.size() > 1000 && std::uncaught_exceptions() == 0)
                suivi.horsBoucle([this] { liste = {}; });
        }
    } liberation{liste, suivi};

    resultat.enumerationOk = liste.ok;
    // The files the scan may list: hidden ones count when they are listed.
    for (const auto& e : liste.entries)
        if (e.isRegularFile && !e.isDirectory && (!e.isHidden || options.InclureCaches))
            ++resultat.nbFichiers;
    suivi.nombreFichiers(resultat.nbFichiers);

    if (contexte.estNTFS) {
        auto etape = cachelignes::analyserEtapeCache(std::move(lecture), suivi.patienter);
        resultat.messageCache = etape.message;
        resultat.tailleCache = etape.taille;
        resultat.cacheUtilise = etape.utilise;
        if (suivi.etapeCacheFaite)
            suivi.etapeCacheFaite(resultat);
        if (etape.utilise) {
            for (auto& l : etape.lignes) {
                LigneParcours ligne;
                ligne.nomCourt = l.nomCourt;
                ligne.cellules = std::move(l.cellules);
                ligne.rowData = static_cast<int>(resultat.lstDocuments.size());
                resultat.lstDocuments.append(ligne.nomCourt);
                resultat.lignes.append(std::move(ligne));
            }
            return resultat;
        }
    }
    if (!liste.ok)
        return resultat;

    const int maximum = resultat.nbFichiers > 1 ? resultat.nbFichiers : 1;
    int examines = 0;
    for (const folderenum::FolderEntry& entree : liste.entries) {
        if (suivi.ceder()) {
            resultat.interrompu = true;
            break;
        }
        ++examines;
        if (examines >= 2 && examines <= maximum)
            suivi.progression(examines);
        // Folders, hidden files unless asked for, and what is no regular file
        // (a FIFO, a socket, a device, a dangling link) are not listed.
        if (entree.isDirectory || !entree.isRegularFile)
            continue;
        if (entree.isHidden && !options.InclureCaches)
            continue;

        suivi.fichierEnCours(entree.name);
        // A name whose bytes are not UTF-8 is shown as its lossy text, but its
        // path and its key in lstDocuments keep the bytes (pathName): every
        // reader and every file action reaches this very file, never another
        // one whose real name is the lossy text.
        const QString& nomChemin = entree.pathName.isEmpty() ? entree.name : entree.pathName;
        FichierParcouru fichier;
        fichier.entree = &entree;
        fichier.nomLong = entree.name;
        fichier.nomCourt = nomChemin;
        fichier.chemin = folderenum::joinPath(dossier, nomChemin);
        fichier.extension = upperExtension(entree.name);
        fichier.genre = descripteurDuNom(entree.name).genre;
        if (!passeFiltreExtensions(fichier.extension, options))
            continue;
        if (!genreAutorise(fichier.genre, options))
            continue;

        std::optional<LigneFichier> ligneFichier = examinateur.examiner(fichier);
        if (!ligneFichier)
            continue;
        LigneParcours ligne;
        ligne.cellules = std::move(ligneFichier->cellules);
        if (ligne.cellules.isEmpty())
            ligne.cellules.append(fichier.nomLong);
        ligne.nomCourt = fichier.nomCourt;
        ligne.rowData = static_cast<int>(resultat.lstDocuments.size());
        if (options.Surligner && ligneFichier->aMetadonnees)
            ligne.couleurNom = options.CouleurSurlignage;
        if (entree.isHidden)
            ligne.couleurNom = options.CouleurCaches;
        resultat.lstDocuments.append(ligne.nomCourt);
        resultat.lignes.append(std::move(ligne));
    }
    return resultat;
}

cachelignes::ResultatEcritureCache ecrireCacheFin(const ContexteParcours& contexte,
                                                  const OptionsParcours& options,
                                                  const ResultatParcours& resultat,
                                                  const QList<cachelignes::LigneCache>& lignesGrille)
{
    if (!contexte.estNTFS || !options.UtiliserCacheNTFS || resultat.cacheUtilise)
        return {};
    namedstreams::StreamStore& flux = contexte.flux ? *contexte.flux : namedstreams::systemStreams();
    const QString dossier = cheminDossier(contexte.dossier);
    // A scan stopped with Escape, or one that found no row, writes nothing and
    // leaves the stream as it is: the scan read the folder because the stream
    // was empty or unusable. After Refresh, though, the stream was not read
    // and may hold older rows naming files that are gone: it is emptied.
    if (resultat.interrompu || lignesGrille.isEmpty()) {
        if (contexte.forcerRelecture)
            cachelignes::viderCache(flux, dossier, options.NomFluxCache);
        return {};
    }
    return cachelignes::ecrireCache(flux, dossier, options.NomFluxCache, lignesGrille);
}

QString texteNbFichiers(int n, const QString& fichier, const QString& fichiers)
{
    if (n == 1)
        return QStringLiteral("1 ") + fichier;
    return QString::number(n) + u' ' + fichiers;
}

QString texteNbDocuments(int n, bool interrompu, const QString& document, const QString& documents,
                         const QString& pasComplet)
{
    QString texte = n == 1 ? QStringLiteral("1 ") + document : QString::number(n) + u' ' + documents;
    if (interrompu)
        texte += QStringLiteral(" [") + pasComplet + u']';
    return texte;
}

} // namespace parcours
