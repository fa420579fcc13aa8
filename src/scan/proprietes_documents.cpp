/*
 * Builds one grid row from a file's OLE property sets through the property component.
 * LigneDepuisComposant opens the file, reads its summary set, and walks the columns in
 * ResultatProprietes. It fills each cell through a Lecture, which records whether any shown value
 * was found. That mark becomes aMetadonnees, and it decides whether a file with only the summary
 * set is listed at all. FormeTempsEdition and ApplicationSansPrefixe shape two of the cells, and
 * the component is released before each return.
 */
#include "scan/proprietes_documents.h"

#include "platform/vb_strings.h"

#include <cstdlib>

namespace {

QString sansBlancs(const QString& texte)
{
    return vb::trim(texte);
}

// A cell text: NUL becomes a blank and the en dash a hyphen.
QString nettoye(QString texte)
{
    texte.replace(QChar(u'\0'), QChar(u' '));
    texte.replace(QChar(u'\u2013'), QChar(u'-'));
    return texte;
}

// Reads what the component gives for one open file, marking what is found.
class Lecture {
public:
    Lecture(PropertyComponent& composant, bool heureLocale)
        : c_(composant)
        , heureLocale_(heureLocale)
    {
    }

    // Starts false and only ever turns true: a non-empty trimmed text, a non-zero number or a
    // valid date sets it. Callers also set it directly for values not read through a getter.
    bool marque = false;

    QString texte(std::optional<QString> (PropertyComponent::*getter)())
    {
        const QString t = sansBlancs((c_.*getter)().value_or(QString()));
        marque = marque || !t.isEmpty();
        return t;
    }
    std::int32_t nombre(std::optional<std::int32_t> (PropertyComponent::*getter)())
    {
        const std::int32_t n = (c_.*getter)().value_or(0);
        marque = marque || n != 0;
        return n;
    }
    // The date to show, invalid for the zero date.
    QDateTime date(std::optional<QDateTime> (PropertyComponent::*getter)())
    {
        QDateTime d = (c_.*getter)().value_or(QDateTime());
        if (!d.isValid())
            return {};
        // The mark is set before any conversion, so the local-time setting never changes whether a
        // file has metadata.
        marque = true;
        if (heureLocale_)
            d = c_.ConvertToLocalTime(d);
        return d;
    }

private:
    PropertyComponent& c_;
    bool heureLocale_;
};

} // namespace

QString FormeTempsEdition(std::int32_t minutes)
{
    if (minutes == 0)
        return {};
    // The value is widened before taking its absolute value, because the absolute value of the
    // lowest 32-bit minute count does not fit in 32 bits.
    const std::int64_t n = std::llabs(static_cast<std::int64_t>(minutes));
    const std::int64_t h = n / 60;
    const std::int64_t m = n % 60;
    // Hours and minutes are padded to at least two digits and never cut. For example, 125 gives
    // "02 h 05 min", -5 gives "-00 h 05 min" and 6000 gives "100 h 00 min".
    return QStringLiteral("%1%2 h %3 min")
        .arg(minutes < 0 ? QStringLiteral("-") : QString())
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'));
}

QString ApplicationSansPrefixe(const QString& application)
{
    const QString prefixe = QStringLiteral("Microsoft ");
    // The size test keeps a value that is exactly the prefix, or shorter, as it stands, so the
    // cell never becomes empty. The match is case-sensitive.
    if (application.size() > prefixe.size() && application.startsWith(prefixe, Qt::CaseSensitive))
        return application.mid(prefixe.size());
    return application;
}

std::optional<LigneGrille> LigneDepuisComposant(PropertyComponent& composant,
                                                const QString& chemin,
                                                const FaitsFichier& fichier,
                                                const ResultatProprietes& proprietes,
                                                const OptionsProprietesDocuments& options)
{
    // Releases any file still held before opening this one, so the component holds at most this
    // file.
    composant.ReleaseFile();
    std::uint32_t ensembles = 0;
    if (composant.OpenFile(chemin, options.EstNTFS ? kOuvertureNTFS : kOuvertureAutre))
        ensembles = composant.ReadSummaryInfo();
    // A failed open leaves the count of sets at 0, so a file that cannot be opened is treated like
    // one with no property set.
    if (ensembles == 0) {
        composant.ReleaseFile();
        return std::nullopt;
    }
    std::int32_t nombreUtilisateur = 0;
    if (ensembles & PropertyComponent::User_Info)
        nombreUtilisateur = std::max<std::int32_t>(composant.UserCount().value_or(0), 0);

    Lecture lecture(composant, options.HeureLocale);
    LigneGrille ligne;
    const QList<ColonneGrille>& colonnes = proprietes.colonnes;
    ligne.cellules.reserve(colonnes.size());
    using C = PropertyComponent;
    for (const ColonneGrille& colonne : colonnes) {
        using enum Propriete;
        QString cellule;
        switch (colonne.propriete) {
        case NomFichier: cellule = fichier.nomLong; break;
        case NomCourt: cellule = fichier.nomCourt.isEmpty() ? fichier.nomLong : fichier.nomCourt; break;
        case Application: cellule = nettoye(ApplicationSansPrefixe(lecture.texte(&C::GetApplication))); break;
        case Titre: cellule = nettoye(lecture.texte(&C::GetTitle)); break;
        case Auteur: cellule = nettoye(lecture.texte(&C::GetAuthor)); break;
        case Sujet: cellule = nettoye(lecture.texte(&C::GetSubject)); break;
        case MotsCles: cellule = nettoye(lecture.texte(&C::GetKeywords)); break;
        case Modele: cellule = nettoye(lecture.texte(&C::GetTemplate)); break;
        case Commentaires: cellule = nettoye(lecture.texte(&C::GetComments)); break;
        case CommentairesMacintosh:
            cellule = fichier.commentairesMacintosh;
            lecture.marque = lecture.marque || !cellule.isEmpty();
            break;
        case DernierAuteur: cellule = nettoye(lecture.texte(&C::GetLastAuthor)); break;
        // The revision text is not passed through nettoye, unlike the other text cells.
        case Revision: cellule = lecture.texte(&C::GetRevisions); break;
        case Pages: cellule = QString::number(lecture.nombre(&C::GetNumberOfPages)); break;
        case Paragraphes: cellule = QString::number(lecture.nombre(&C::GetNumberOfParagraphs)); break;
        case Lignes: cellule = QString::number(lecture.nombre(&C::GetNumberOfLines)); break;
        case Mots: cellule = QString::number(lecture.nombre(&C::GetNumberOfWords)); break;
        case Caracteres: cellule = QString::number(lecture.nombre(&C::GetNumberOfCharacters)); break;
        case Octets: {
            const std::int32_t octets = lecture.nombre(&C::GetNumberOfBytes);
            // The file's whole 64-bit size when the document counts none.
            cellule = octets != 0 ? QString::number(octets) : QString::number(fichier.taille);
            break;
        }
        case Notes: cellule = QString::number(lecture.nombre(&C::GetNumberOfNotes)); break;
        case Diapositives: cellule = QString::number(lecture.nombre(&C::GetNumberOfSlides)); break;
        case Responsable: cellule = nettoye(lecture.texte(&C::GetManager)); break;
        case Compagnie: cellule = nettoye(lecture.texte(&C::GetCompany)); break;
        case Categorie: cellule = nettoye(lecture.texte(&C::GetCategory)); break;
        case Securite: cellule = QString::number(lecture.nombre(&C::GetSecurity)); break;
        case Cree: {
            const QDateTime d = lecture.date(&C::GetCreateDate);
            // A document without a creation date shows the file system's creation date instead,
            // and the file-modification date plays the same role for the save date below. The
            // print date has no such fallback and shows "-".
            cellule = d.isValid() ? FormeDateDocument(d) : FormeDateFichier(fichier.creation);
            break;
        }
        case DerniereSauvegarde: {
            const QDateTime d = lecture.date(&C::GetLastSaveDate);
            cellule = d.isValid() ? FormeDateDocument(d) : FormeDateFichier(fichier.modification);
            break;
        }
        case DerniereImpression: {
            const QDateTime d = lecture.date(&C::GetLastPrintDate);
            cellule = d.isValid() ? FormeDateDocument(d) : QStringLiteral("-");
            break;
        }
        case TempsEdition: cellule = FormeTempsEdition(lecture.nombre(&C::GetTotalEditTime)); break;
        case Perso: {
            // A personal column stays empty unless personal values are shown, the file has user
            // properties, and the column's slot indexes NomPerso.
            if (!proprietes.definition.AfficherPersonnelles || nombreUtilisateur <= 0)
                break;
            if (colonne.slot < 0 || colonne.slot >= kNombrePerso)
                break;
            const QString& nom = proprietes.choix.NomPerso[static_cast<size_t>(colonne.slot)];
            // The column's name is matched against each user entry in turn, and only the first
            // match fills the cell. A match sets the mark even when its value is empty.
            for (std::int32_t id = 0; id < nombreUtilisateur; ++id) {
                if (composant.UserDirectory(id).value_or(QString()) != nom)
                    continue;
                lecture.marque = true;
                // Our property layer decodes each set by its code page, so
                // the value needs no repair of its characters.
                const UserValue valeur = composant.UserGet(id).value_or(UserValue());
                cellule = nettoye(sansBlancs(valeur.toText()));
                break;
            }
            break;
        }
        default:
            // The OpenOffice.org, HTML, PDF and IPTC columns stay empty.
            break;
        }
        ligne.cellules.append(cellule);
    }
    composant.ReleaseFile();
    ligne.aMetadonnees = lecture.marque;
    // A file with only the summary set and no shown value is left to the readers' row. Any other
    // combination of sets, such as one that also holds the user set, is listed here even when
    // every cell is empty.
    if (ensembles == PropertyComponent::Sum_Info && !ligne.aMetadonnees)
        return std::nullopt;
    return ligne;
}
