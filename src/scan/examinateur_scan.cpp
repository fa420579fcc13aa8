#include "scan/examinateur_scan.h"

#include "scan/lignes_grille.h"
#include "scan/proprietes_documents.h"
#include "platform/mac_comments.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"

namespace {

bool colonneAffichee(const ResultatProprietes& p, Propriete propriete)
{
    for (const ColonneGrille& c : p.colonnes)
        if (c.propriete == propriete)
            return true;
    return false;
}

} // namespace

ExaminateurScan::ExaminateurScan(PropertyComponent* composant, const namedstreams::StreamStore* flux)
    : composant_(composant)
    , flux_(flux)
{
}

std::optional<parcours::LigneFichier> ExaminateurScan::examiner(const parcours::FichierParcouru& fichier)
{
    static const ResultatProprietes sansColonnes;
    const ResultatProprietes& p = reglages.proprietes ? *reglages.proprietes : sansColonnes;
    PropertyComponent& composant = composant_ ? *composant_ : ProprietesOLE();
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
        if (colonneAffichee(p, Propriete::CommentairesMacintosh))
            faits.commentairesMacintosh = maccomments::readMacintoshComments(flux, fichier.chemin);
        const std::optional<LigneGrille> ligne = LigneDepuisComposant(
            composant, fichier.chemin, faits, p, {reglages.EstNTFS, reglages.HeureLocale});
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
    QString titrePage;
    bool lecteurLance = false;
    const DefinitionColonnes& besoins = p.definition;
    switch (fichier.genre) {
    case ReaderKind::OpenOffice:
        if (besoins.LireOpenOffice) {
            LireMetaOpenOffice(fichier.chemin, m, contexte);
            lecteurLance = true;
        }
        break;
    case ReaderKind::Pdf:
        if (besoins.LirePDF) {
            LireMetaPDF(fichier.chemin, m.Pdf, contexte);
            lecteurLance = true;
        }
        break;
    case ReaderKind::Html:
        LireMetaHTML(fichier.chemin, titrePage, m, contexte);
        lecteurLance = true;
        break;
    case ReaderKind::Iptc:
        if (besoins.LireIPTC) {
            m.clearIptcTaggedText();
            LireMetaIPTC(fichier.chemin, m, contexte);
            lecteurLance = true;
        }
        break;
    case ReaderKind::Xmp:
        LireMetaXMP(fichier.chemin, m, contexte);
        lecteurLance = true;
        break;
    case ReaderKind::None:
        break;
    }

    // The readers' row: listed for the selection switches, a reader that ran
    // (the XMP reader only when it took a property).
    const bool liste = reglages.InclureTout || reglages.InclureExtensions
                       || (lecteurLance && fichier.genre != ReaderKind::Xmp)
                       || m.Xmp.XMPTrouve;
    if (!liste)
        return std::nullopt;
    composant.ReleaseFile();
    const LigneGrille ligne = LigneDepuisLecteurs(faits, fichier.genre, lecteurLance,
                                                  m, titrePage, p.colonnes, p.choix);
    return parcours::LigneFichier{ligne.cellules, ligne.aMetadonnees};
}
