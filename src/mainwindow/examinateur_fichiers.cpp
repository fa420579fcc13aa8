/*
 * Turns one scanned file into its grid row. genreLecteur maps the scan's file kind to a reader
 * kind. ExaminateurFichiers::examiner runs the matching metadata reader, or the property component
 * for Office files, then builds the row and decides whether the file is listed. The examiner keeps
 * one MetadonneesFichier, cleared at the start of each call. Its Reglages are fixed at
 * construction and supply the column definition, the reader options, and the component and stream
 * store; a null component or store is replaced by the program's own.
 */
#include "mainwindow/examinateur_fichiers.h"

#include "mainwindow/lignes_grille.h"
#include "platform/mac_comments.h"
#include "readers/html_reader.h"
#include "readers/iptc_reader.h"
#include "readers/openoffice_reader.h"
#include "readers/pdf_reader.h"
#include "readers/xmp_reader.h"

ReaderKind genreLecteur(parcours::GenreFichier genre)
{
    switch (genre) {
    case parcours::GenreFichier::OpenOffice: return ReaderKind::OpenOffice;
    case parcours::GenreFichier::Pdf: return ReaderKind::Pdf;
    case parcours::GenreFichier::Html: return ReaderKind::Html;
    case parcours::GenreFichier::Iptc: return ReaderKind::Iptc;
    case parcours::GenreFichier::Xmp: return ReaderKind::Xmp;
    case parcours::GenreFichier::Office: return ReaderKind::None;
    }
    return ReaderKind::None;
}

// Null component and stream store are replaced by the program-wide ones, so examiner dereferences
// both without checks. Whether Macintosh comments are shown is read once here, not for each file.
ExaminateurFichiers::ExaminateurFichiers(Reglages reglages) : r_(std::move(reglages))
{
    if (!r_.composant)
        r_.composant = &ProprietesOLE();
    if (!r_.flux)
        r_.flux = &namedstreams::systemStreams();
    commentairesAffiches_ = r_.proprietes.choix.affiche(Propriete::CommentairesMacintosh);
}

std::optional<parcours::LigneFichier> ExaminateurFichiers::examiner(const parcours::FichierParcouru& f)
{
    using parcours::GenreFichier;
    const DefinitionColonnes& definition = r_.proprietes.definition;
    // The readers only add what they find, so without this clearing the previous file's values
    // would land in this row.
    metadonnees_.clearForScan();

    FaitsFichier faits;
    faits.nomLong = f.nomLong;
    // No 8.3 names here: the entry has no separate short name.
    if (f.entree) {
        faits.taille = f.entree->size;
        faits.creation = f.entree->created;
        faits.modification = f.entree->modified;
        faits.cache = f.entree->isHidden;
    }

    bool lecteurLance = false;
    QString titrePage;
    switch (f.genre) {
    case GenreFichier::OpenOffice:
        if (definition.LireOpenOffice) {
            LireMetaOpenOffice(f.chemin, metadonnees_, r_.contexte);
            lecteurLance = true;
        }
        break;
    case GenreFichier::Pdf:
        if (definition.LirePDF) {
            LireMetaPDF(f.chemin, metadonnees_.Pdf, r_.contexte);
            lecteurLance = true;
        }
        break;
    case GenreFichier::Html:
        LireMetaHTML(f.chemin, titrePage, metadonnees_, r_.contexte);
        lecteurLance = true;
        break;
    case GenreFichier::Iptc:
        if (definition.LireIPTC) {
            metadonnees_.clearIptcTaggedText();
            LireMetaIPTC(f.chemin, metadonnees_, r_.contexte);
            lecteurLance = true;
        }
        break;
    case GenreFichier::Xmp:
        LireMetaXMP(f.chemin, metadonnees_, r_.contexte);
        lecteurLance = true; // it always runs; what lists the file is a property found
        break;
    case GenreFichier::Office: {
        if (commentairesAffiches_)
            faits.commentairesMacintosh = maccomments::readMacintoshComments(*r_.flux, f.chemin);
        // Office files count as read even when the component gives no row. A row returns at once,
        // before the release and the listing rule below. No row falls through with lecteurLance
        // false.
        ++lectures;
        std::optional<LigneGrille> ligne =
            LigneDepuisComposant(*r_.composant, f.chemin, faits, r_.proprietes, r_.documents);
        if (ligne)
            return parcours::LigneFichier{std::move(ligne->cellules), ligne->aMetadonnees};
        break;
    }
    }
    if (lecteurLance)
        ++lectures;
    // Before any readers' row the component lets go of whatever it holds.
    r_.composant->ReleaseFile();

    // A file is listed when every file or the extension lists are wanted. Otherwise an XMP file
    // needs a property actually found, and any other kind only needs its reader to have run.
    // Example: a PDF with LirePDF off and neither include flag set gives lecteurLance false, so no
    // row.
    const bool liste = r_.InclureTout || r_.InclureExtensions ||
                       (f.genre == GenreFichier::Xmp ? metadonnees_.Xmp.XMPTrouve : lecteurLance);
    if (!liste)
        return std::nullopt;
    LigneGrille ligne = LigneDepuisLecteurs(faits, genreLecteur(f.genre), lecteurLance, metadonnees_,
                                            titrePage, r_.proprietes.colonnes, r_.proprietes.choix);
    return parcours::LigneFichier{std::move(ligne.cellules), ligne.aMetadonnees};
}
