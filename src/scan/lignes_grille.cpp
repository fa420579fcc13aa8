#include "scan/lignes_grille.h"

#include "scan/formes_dates.h"

namespace {

// The first of the texts that is not empty.
QString premierNonVide(std::initializer_list<const QString*> textes)
{
    for (const QString* t : textes)
        if (!t->isEmpty())
            return *t;
    return {};
}

void preterSiNonVide(const QString& valeur, QString& cible)
{
    if (!valeur.isEmpty())
        cible = valeur;
}

// Sets the has-metadata mark and the common values of the kind, and lends
// values to other families' columns (in the copy `m`).
bool valeursDuGenre(ReaderKind genre, MetadonneesFichier& m, const QString& titrePage,
                    ValeursCommunes& v)
{
    switch (genre) {
    case ReaderKind::OpenOffice: {
        const ValeursOpenOfficeType& oo = m.OpenOffice.ValeursOpenOffice;
        v.Application = oo.Generator;
        v.Titre = oo.Title;
        v.Commentaires = oo.Description;
        v.Sujet = oo.Subject;
        v.MotsCles = oo.Keywords;
        v.Auteur = oo.InitialCreator;
        v.DernierAuteur = oo.Creator;
        v.Cree = oo.CreationDate;
        v.DerniereSauvegarde = oo.Date;
        v.DerniereImpression = oo.PrintDate;
        v.Modele = oo.Template;
        return true;
    }
    case ReaderKind::Pdf: {
        const GroupePDF& pdf = m.Pdf;
        const ValeursPDFType& p = pdf.ValeursPDF;
        const bool marque = !pdf.VersionPDF.isEmpty() || !pdf.AuteurPDF.isEmpty()
                            || !p.CreationDate.isEmpty() || !p.ModDate.isEmpty()
                            || !p.Creator.isEmpty() || !p.Producer.isEmpty() || !p.Title.isEmpty()
                            || !p.Subject.isEmpty() || !p.Keywords.isEmpty() || !p.Pages.isEmpty();
        if (!pdf.ChiffrePDF) {
            v.Titre = p.Title;
            v.Auteur = pdf.AuteurPDF;
            v.Sujet = p.Subject;
            v.MotsCles = p.Keywords;
            v.Cree = p.CreationDate;
            v.DerniereSauvegarde = p.ModDate;
            v.Application = p.Creator;
        }
        m.OpenOffice.ValeursOpenOffice.PageCount = p.Pages;
        return marque;
    }
    case ReaderKind::Html: {
        const ValeursHTMLType& h = m.Html.ValeursHTML;
        v.Titre = titrePage;
        v.Application = h.Generator;
        v.Categorie = h.Category;
        v.Auteur = h.Creator;
        v.MotsCles = h.Keywords;
        v.Sujet = h.Description;
        v.Cree = h.Date;
        m.OpenOffice.ValeursOpenOffice.Language = h.Language;
        m.Iptc.ValeursIPTC.Copyright = h.Rights;
        return !titrePage.isEmpty();
    }
    case ReaderKind::Iptc: {
        const ValeursIPTCType& i = m.Iptc.ValeursIPTC;
        v.Titre = i.ObjectName;
        v.Auteur = i.Byline;
        v.MotsCles = i.Keywords;
        v.Sujet = i.Caption;
        v.Cree = i.CreatedDate;
        v.Categorie = i.Category;
        v.Commentaires = i.Headline;
        // Datasets actually read: the tagged text may also hold the empty
        // elements of the export's empty-element option.
        return m.Iptc.datasetsFound;
    }
    case ReaderKind::Xmp: {
        const ValeursXMPType& x = m.Xmp.ValeursXMP;
        ValeursIPTCType& iptc = m.Iptc.ValeursIPTC;
        v.Titre = premierNonVide({&x.Title, &x.DcTitle});
        preterSiNonVide(x.Headline, iptc.Headline);
        v.Commentaires = iptc.Headline;
        v.Auteur = premierNonVide({&x.Author, &x.CaptionWriter, &x.DcCreator});
        v.MotsCles = premierNonVide({&x.Keywords, &x.DcSubject});
        v.Sujet = premierNonVide({&x.Description, &x.DcDescription});
        v.Cree = premierNonVide({&x.PDFCreationDate, &x.CreateDate});
        v.DerniereSauvegarde = x.ModifyDate;
        v.Application = premierNonVide({&x.CreatorTool, &x.PDFCreator});
        preterSiNonVide(x.Rights, iptc.Copyright);
        preterSiNonVide(x.Producer, m.Pdf.ValeursPDF.Producer);
        preterSiNonVide(x.Credit, iptc.Credit);
        preterSiNonVide(x.AuthorsPosition, iptc.BylineTitle);
        preterSiNonVide(x.TransmissionReference, iptc.OriginalTransmissionReference);
        preterSiNonVide(x.City, iptc.City);
        preterSiNonVide(x.State, iptc.ProvinceState);
        preterSiNonVide(x.Country, iptc.Country);
        preterSiNonVide(x.Source, iptc.Source);
        preterSiNonVide(x.Instructions, iptc.SpecialInstructions);
        return m.Xmp.XMPTrouve;
    }
    case ReaderKind::None:
        break;
    }
    return false;
}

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

QString valeurPerso(ReaderKind genre, const MetadonneesFichier& m, const QString& nom, int slot)
{
    if (genre == ReaderKind::OpenOffice) {
        for (size_t k = 0; k < m.OpenOffice.NomsUtilisateurOpenOffice.size(); ++k)
            if (m.OpenOffice.NomsUtilisateurOpenOffice[k] == nom)
                return m.OpenOffice.ValeursUtilisateurOpenOffice[k];
        return {};
    }
    if (genre == ReaderKind::Html && slot >= 0 && slot < static_cast<int>(m.Html.ValeurPerso.size()))
        return m.Html.ValeurPerso[static_cast<size_t>(slot)];
    return {};
}

} // namespace

QString TexteBooleen(bool valeur)
{
    return valeur ? QStringLiteral("True") : QStringLiteral("False");
}

LigneGrille LigneDepuisLecteurs(const FaitsFichier& fichier, ReaderKind genre, bool lecteurLance,
                                const MetadonneesFichier& metadonnees, const QString& titrePage,
                                const QList<ColonneGrille>& colonnes, const ChoixProprietes& choix)
{
    LigneGrille ligne;
    MetadonneesFichier m = metadonnees;
    ValeursCommunes v;
    if (lecteurLance)
        ligne.aMetadonnees = valeursDuGenre(genre, m, titrePage, v);

    const ValeursOpenOfficeType& oo = m.OpenOffice.ValeursOpenOffice;
    const ValeursHTMLType& html = m.Html.ValeursHTML;
    const GroupePDF& pdf = m.Pdf;

    ligne.cellules.reserve(colonnes.size());
    for (const ColonneGrille& colonne : colonnes) {
        using enum Propriete;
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
        case Notes: case Diapositives: case Responsable: case Compagnie: case Securite: break;
        case Categorie: cellule = v.Categorie; break;
        case Cree:
            cellule = v.Cree.isEmpty() ? FormeDateFichier(fichier.creation) : v.Cree;
            break;
        case DerniereSauvegarde:
            cellule = v.DerniereSauvegarde.isEmpty() ? FormeDateFichier(fichier.modification)
                                                     : v.DerniereSauvegarde;
            break;
        case DerniereImpression: cellule = v.DerniereImpression; break;
        case TempsEdition: cellule = oo.EditingDuration; break;
        case Perso:
            if (colonne.slot >= 0 && colonne.slot < kNombrePerso)
                cellule = valeurPerso(genre, m, choix.NomPerso[static_cast<size_t>(colonne.slot)],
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
        case PDFEncrypted: cellule = TexteBooleen(pdf.ChiffrePDF); break;
        case PDFVersion: cellule = pdf.VersionPDF; break;
        case PDFProducer: cellule = pdf.ChiffrePDF ? QString() : pdf.ValeursPDF.Producer; break;
        default: cellule = valeurIPTC(colonne.propriete, m.Iptc.ValeursIPTC); break;
        }
        ligne.cellules.append(cellule);
    }
    return ligne;
}
