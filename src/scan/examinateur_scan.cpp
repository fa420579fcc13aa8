/*
 * Turns one walked file into a grid row or into nothing. A file with no reader kind goes to the
 * property component first; a row from the component is returned as it is. Otherwise the kind's
 * reader fills the metadata when a shown column needs it. The listing switches then decide whether
 * a row is built from the readers' values. The settings in `reglages` are read at every call, so
 * they must be set before the scan.
 */
#include "scan/examinateur_scan.h"

#include "scan/lignes_grille.h"
#include "scan/proprietes_documents.h"
#include "config/genres_fichiers.h"
#include "platform/mac_comments.h"
#include "readers/reader_file.h"

namespace {

bool colonneAffichee(const ResultatProprietes& p, Propriete propriete)
{
    for (const ColonneGrille& c : p.colonnes)
        if (c.propriete == propriete)
            return true;
    return false;
}

} // namespace

// With no component given, the object makes and owns one in propre_ and composant_ points to it;
// propre_ is declared first, so it is set before composant_ reads it.
ExaminateurScan::ExaminateurScan(PropertyComponent* composant, const namedstreams::StreamStore* flux)
    : propre_(composant ? nullptr : createCompoundPropertyComponent())
    , composant_(composant ? composant : propre_.get())
    , flux_(flux)
{
}

std::optional<parcours::LigneFichier> ExaminateurScan::examiner(const parcours::FichierParcouru& fichier)
{
    // Without property settings, an empty default result is used, so no column counts as shown.
    static const ResultatProprietes sansColonnes;
    const ResultatProprietes& p = reglages.proprietes ? *reglages.proprietes : sansColonnes;
    PropertyComponent& composant = *composant_;
    const namedstreams::StreamStore& flux = flux_ ? *flux_ : namedstreams::systemStreams();

    FaitsFichier faits;
    faits.nomLong = fichier.nomLong;
    // Names here have no separate short form.
    if (fichier.entree) {
        faits.taille = fichier.entree->size;
        faits.creation = fichier.entree->created;
        faits.modification = fichier.entree->modified;
        faits.cache = fichier.entree->isHidden;
    }

    if (fichier.genre == ReaderKind::None) {
        // The Macintosh comments are read only when their column is shown.
        if (colonneAffichee(p, Propriete::CommentairesMacintosh))
            faits.commentairesMacintosh = maccomments::readMacintoshComments(flux, fichier.chemin);
        const std::optional<LigneGrille> ligne = LigneDepuisComposant(
            composant, fichier.chemin, faits, p, {reglages.EstNTFS, reglages.HeureLocale});
        // When the component gives no row, the file goes on to the readers' path below.
        if (ligne)
            return parcours::LigneFichier{ligne->cellules, ligne->aMetadonnees};
    }

    ReaderContext contexte;
    contexte.OptAccentsMac = p.OptAccentsMac;
    contexte.NomPerso = p.choix.NomPerso;
    contexte.AffichePerso = p.choix.AfficherPerso;
    contexte.onShortRead = reglages.lectureCourte;

    MetadonneesFichier m;
    m.clearForScan();
    // The kind's reader, unless the shown columns need nothing it reads.
    const DescripteurGenre& descripteur = descripteurGenre(fichier.genre);
    bool lecteurLance = false;
    // `besoin` names a flag of the shown columns' definition. The reader runs when the kind has
    // one and either needs no flag or its flag is set.
    if (descripteur.lire && (!descripteur.besoin || p.definition.*descripteur.besoin)) {
        runReaderOnFile(fichier.chemin, descripteur.lire, m, contexte);
        lecteurLance = true;
    }

    // The readers' row: listed for the selection switches, or for a reader
    // that ran (and found something, for a kind that says so).
    const bool liste = reglages.InclureTout || reglages.InclureExtensions
                       || (lecteurLance && (!descripteur.trouve || descripteur.trouve(m)));
    if (!liste)
        return std::nullopt;
    composant.ReleaseFile();
    const LigneGrille ligne = LigneDepuisLecteurs(faits, fichier.genre, lecteurLance,
                                                  m, p.colonnes, p.choix);
    return parcours::LigneFichier{ligne.cellules, ligne.aMetadonnees};
}
