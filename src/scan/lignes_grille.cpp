/*
 * Builds a grid row's cells from a reader's metadata and the listing facts, one cell per column,
 * in column order. The kind's descriptor supplies the common values and whether the row has
 * metadata. It also supplies the values it lends to other columns and the custom property values.
 * Each column takes a lent value first, then its own source; a column with no source stays empty.
 * IPTC columns and any other unlisted property go through the default branch.
 */
#include "scan/lignes_grille.h"

#include "scan/formes_dates.h"

#include <optional>
#include <span>
#include <utility>

namespace {

// Maps each IPTC column to its field; any other property gives an empty string, so in the row
// builder such a column ends empty.
QString valeurIPTC(Propriete p, const ValeursIPTCType& i)
{
    using enum Propriete;
    switch (p) {
    case IPTCEditStatus: return i.EditStatus;
    case IPTCPriority: return i.Priority;
    case IPTCSupplementalCategory: return i.SupplementalCategory;
    case IPTCFixtureIdentifier: return i.FixtureIdentifier;
    case IPTCReleaseDate: return i.ReleaseDate;
    case IPTCReleaseTime: return i.ReleaseTime;
    case IPTCSpecialInstructions: return i.SpecialInstructions;
    case IPTCReferenceService: return i.ReferenceService;
    case IPTCReferenceDate: return i.ReferenceDate;
    case IPTCReferenceNumber: return i.ReferenceNumber;
    case IPTCCreatedTime: return i.CreatedTime;
    case IPTCOriginatingProgram: return i.OriginatingProgram;
    case IPTCProgramVersion: return i.ProgramVersion;
    case IPTCObjectCycle: return i.ObjectCycle;
    case IPTCBylineTitle: return i.BylineTitle;
    case IPTCCity: return i.City;
    case IPTCProvinceState: return i.ProvinceState;
    case IPTCCountryCode: return i.CountryCode;
    case IPTCCountry: return i.Country;
    case IPTCOriginalTransmissionReference: return i.OriginalTransmissionReference;
    case IPTCCredit: return i.Credit;
    case IPTCSource: return i.Source;
    case IPTCCopyright: return i.Copyright;
    case IPTCContact: return i.Contact;
    case IPTCLocalCaption: return i.LocalCaption;
    case IPTCCaptionWriter: return i.CaptionWriter;
    case IPTCImageType: return i.ImageType;
    default: return {};
    }
}

// The value a kind lends to the column, when it lends one there.
std::optional<QString> valeurPretee(std::span<const PretColonne> prets, Propriete colonne,
                                    const MetadonneesFichier& m)
{
    // Only the first loan for the column counts. A loan marked siNonVide whose value is empty
    // gives nothing, and later loans for the same column are not looked at, so the column falls
    // back to its own source.
    for (const PretColonne& pret : prets) {
        if (pret.colonne != colonne)
            continue;
        QString valeur = pret.valeur(m);
        if (pret.siNonVide && valeur.isEmpty())
            return std::nullopt;
        return valeur;
    }
    return std::nullopt;
}

} // namespace

QString TexteBooleen(bool valeur)
{
    // Fixed English words, whatever the user's language.
    return valeur ? QStringLiteral("True") : QStringLiteral("False");
}

LigneGrille LigneDepuisLecteurs(const FaitsFichier& fichier, ReaderKind genre, bool lecteurLance,
                                const MetadonneesFichier& m,
                                const QList<ColonneGrille>& colonnes, const ChoixProprietes& choix)
{
    const DescripteurGenre& descripteur = descripteurGenre(genre);
    LigneGrille ligne;
    ValeursCommunes v;
    // Unless the reader ran and the kind gives common values, v stays empty and aMetadonnees keeps
    // its default; the columns fed from v are then empty and the dates fall back to the file
    // times.
    if (lecteurLance && descripteur.valeursCommunes)
        ligne.aMetadonnees = descripteur.valeursCommunes(m, v);
    // What the kind lends to other families' columns, from a reader that ran.
    const std::span<const PretColonne> prets =
        lecteurLance ? descripteur.prets : std::span<const PretColonne>();

    const ValeursOpenOfficeType& oo = m.OpenOffice.ValeursOpenOffice;
    const ValeursHTMLType& html = m.Html.ValeursHTML;
    const GroupePDF& pdf = m.Pdf;

    // Every pass appends exactly one cell, either the lent value before `continue` or the cell at
    // the end, so the row has as many cells as there are columns.
    ligne.cellules.reserve(colonnes.size());
    for (const ColonneGrille& colonne : colonnes) {
        using enum Propriete;
        if (!prets.empty()) {
            if (std::optional<QString> pretee = valeurPretee(prets, colonne.propriete, m)) {
                ligne.cellules.append(std::move(*pretee));
                continue;
            }
        }
        QString cellule;
        switch (colonne.propriete) {
        case NomFichier: cellule = fichier.nomLong; break;
        case NomCourt: cellule = fichier.nomCourt; break;
        case Application: cellule = v.Application; break;
        case Titre: cellule = v.Titre; break;
        case Auteur: cellule = v.Auteur; break;
        case Sujet: cellule = v.Sujet; break;
        case MotsCles: cellule = v.MotsCles; break;
        case Modele: cellule = v.Modele; break;
        case Commentaires: cellule = v.Commentaires; break;
        // No value of its own here; only a kind's loan fills this cell.
        case CommentairesMacintosh: break;
        case DernierAuteur: cellule = v.DernierAuteur; break;
        case Revision: cellule = oo.EditingCycles; break;
        case Pages: cellule = oo.PageCount; break;
        case Paragraphes: cellule = oo.ParagraphCount; break;
        case Lignes: cellule = oo.RowCount; break;
        case Mots: cellule = oo.WordCount; break;
        case Caracteres: cellule = oo.CharacterCount; break;
        // The whole 64-bit size: a file over 2 GB shows its size, not a
        // negative number.
        case Octets: cellule = QString::number(fichier.taille); break;
        // These columns have no value of their own here; only a kind's loan fills them.
        case Notes: case Diapositives: case Responsable: case Compagnie: case Securite: break;
        case Categorie: cellule = v.Categorie; break;
        case Cree:
            // When the reader gave no creation date, the file's birth time is shown, for example
            // "2004/03/07 09:05:00" in local time.
            cellule = v.Cree.isEmpty() ? FormeDateFichier(fichier.creation) : v.Cree;
            break;
        case DerniereSauvegarde:
            cellule = v.DerniereSauvegarde.isEmpty() ? FormeDateFichier(fichier.modification)
                                                     : v.DerniereSauvegarde;
            break;
        case DerniereImpression: cellule = v.DerniereImpression; break;
        case TempsEdition: cellule = oo.EditingDuration; break;
        case Perso:
            // The slot must lie between 0 and kNombrePerso - 1; a slot of -1, or a kind without
            // custom values, leaves the cell empty.
            if (descripteur.valeurPerso && colonne.slot >= 0 && colonne.slot < kNombrePerso)
                cellule = descripteur.valeurPerso(m, choix.NomPerso[static_cast<size_t>(colonne.slot)],
                                                  colonne.slot);
            break;
        case OOPrintedBy: cellule = oo.PrintedBy; break;
        case OOLanguage: cellule = oo.Language; break;
        case OOTables: cellule = oo.TableCount; break;
        case OODraws: cellule = oo.DrawCount; break;
        case OOOle: cellule = oo.OleObjectCount; break;
        case OOCells: cellule = oo.CellCount; break;
        case OOObjects: cellule = oo.ObjectCount; break;
        case Publisher: cellule = html.Publisher; break;
        case Contributor: cellule = html.Contributor; break;
        case Type: cellule = html.Type; break;
        case Format: cellule = html.Format; break;
        case Identifier: cellule = html.Identifier; break;
        case Source: cellule = html.Source; break;
        case Relation: cellule = html.Relation; break;
        case Coverage: cellule = html.Coverage; break;
        // Shown as "True" or "False".
        case PDFEncrypted: cellule = TexteBooleen(pdf.ChiffrePDF); break;
        case PDFVersion: cellule = pdf.VersionPDF; break;
        // For an encrypted PDF the producer cell is left empty.
        case PDFProducer: cellule = pdf.ChiffrePDF ? QString() : pdf.ValeursPDF.Producer; break;
        // Any column not named above is looked up among the IPTC fields, and a property that is
        // not one of them gives an empty cell.
        default: cellule = valeurIPTC(colonne.propriete, m.Iptc.ValeursIPTC); break;
        }
        ligne.cellules.append(cellule);
    }
    return ligne;
}
