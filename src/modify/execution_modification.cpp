/*
 * Turns the dialog's entries into a modification request, applies that request to each target file
 * through a PropertyComponent, and builds the end message from the run's report. preparerDemande
 * trims and checks the entries and may refuse the request before any file is opened.
 * executerModification opens, edits, saves and releases one file at a time between beginRun and
 * endRun. It sorts each file into saved, not saved, without properties, partly refused, or with a
 * note. messageFinModification turns these groups into a short text, adding full details when the
 * text leaves some files out.
 */
#include "modify/execution_modification.h"

#include "config/textes_interface.h"
#include "config/textes_refus.h"
#include "platform/vb_strings.h"

#include <QStringList>

#include <cmath>

// A user row is active when it has a name (see preparerDemande).
bool DemandeModification::aUneLigneUtilisateur() const
{
    for (const DemandeUtilisateur& u : utilisateur) {
        if (u.active)
            return true;
    }
    return false;
}

bool DemandeModification::aUneDemande() const
{
    // A request that has only user rows still counts as a request.
    for (const DemandeResume& r : resume) {
        if (r.ecrire)
            return true;
    }
    return aUneLigneUtilisateur();
}

namespace {

ConditionDemande condition(const QString& code, const QString& texteComparaison)
{
    ConditionDemande c;
    c.comparaison = vb::trim(texteComparaison);
    // Code "1" tests for empty and "3" for different; any other code, "2" included, sets neither,
    // so a comparison means equal.
    c.siVide = code == QLatin1String("1");
    c.siDifferent = code == QLatin1String("3");
    return c;
}

// A number as the revision row takes it: rounded half to even into 32 bits.
std::optional<qint32> nombreRevision(const QString& texte)
{
    const auto n = vb::numericValue(texte);
    if (!n)
        return std::nullopt;
    // clng gives no value for a number outside 32 bits, so such a revision is refused like text.
    return vb::clng(*n);
}

} // namespace

PreparationDemande preparerDemande(const std::array<SaisieResume, 4>& resume,
                                   const std::array<SaisieUtilisateur, 4>& utilisateur)
{
    PreparationDemande p;
    for (const SaisieResume& ligne : resume) {
        if (ligne.propriete == ProprieteResume::Aucune)
            continue;
        // Slot is property minus one: Titre goes to 0, Categorie to 8. If two rows named the same
        // property, the later row would replace the earlier one, since the slot is reset first.
        DemandeResume& d = p.demande.resume[std::size_t(int(ligne.propriete) - 1)];
        d = DemandeResume();
        d.ecrire = true;
        d.valeur = vb::trim(ligne.valeur);
        d.condition = condition(ligne.code, ligne.texteComparaison);
        if (ligne.propriete != ProprieteResume::Revision)
            continue;
        if (!d.valeur.isEmpty()) {
            const auto n = nombreRevision(d.valeur);
            if (!n) {
                // The refusal ends the preparation at once; later rows are not read.
                p.refus = RefusDemande::RevisionNonNumerique;
                return p;
            }
            d.revision = *n;
        }
        if (!d.condition.comparaison.isEmpty()) {
            // A comparison must be a whole number: "equals abc" would otherwise
            // match every file.
            const auto n = vb::numericValue(d.condition.comparaison);
            // Example: "3" gives 3; "2.5" parses but is not whole; "abc" does not parse. Neither
            // of the last two gives a comparison.
            const bool entier = n && std::floor(*n) == *n && vb::clng(*n).has_value();
            if (entier)
                d.comparaisonRevision = *vb::clng(*n);
            else if (ligne.code == QLatin1String("2") || ligne.code == QLatin1String("3")) {
                p.refus = RefusDemande::RevisionNonNumerique;
                return p;
            }
        }
    }
    // All four user rows are filled in, active or not.
    for (std::size_t k = 0; k < utilisateur.size(); ++k) {
        const SaisieUtilisateur& ligne = utilisateur[k];
        DemandeUtilisateur& u = p.demande.utilisateur[k];
        u.nom = vb::trim(ligne.nom);
        u.valeur = vb::trim(ligne.valeur);
        u.condition = condition(ligne.code, ligne.texteComparaison);
        u.active = !u.nom.isEmpty();
    }
    // Only reached without a revision refusal, so that refusal takes precedence.
    if (!p.demande.aUneDemande())
        p.refus = RefusDemande::AucunePropriete;
    return p;
}

namespace {

// The decision of a text condition; `estVide` and `egal` read the current value
// only when the condition needs it.
template <class EstVide, class Egal>
bool conditionRemplie(const ConditionDemande& c, EstVide estVide, Egal egal)
{
    // A non-empty comparison decides alone; the "if empty" flag is then ignored.
    if (!c.comparaison.isEmpty())
        return c.siDifferent ? !egal(c.comparaison) : egal(c.comparaison);
    if (c.siVide)
        return estVide();
    // No test: the value is always written.
    return true;
}

bool valeurVide(const UserValue& v)
{
    return v.type == UserValue::Type::Empty || (v.type == UserValue::Type::Text && v.text.isEmpty());
}

// A stored value against a comparison text: numbers compare as numbers when
// the text is one, everything else as the text it shows.
bool valeurEgale(const UserValue& v, const QString& texte)
{
    switch (v.type) {
    case UserValue::Type::Text: return v.text == texte;
    case UserValue::Type::Integer:
    case UserValue::Type::Real: {
        // Example: an Integer 3 equals "3" and "3.0"; against "abc" it is never equal.
        const auto n = vb::numericValue(texte);
        if (!n)
            return false;
        return (v.type == UserValue::Type::Integer ? double(v.integer) : v.real) == *n;
    }
    // conditionRemplie only compares against a non-empty text, so an Empty value never matches
    // here.
    case UserValue::Type::Empty: return texte.isEmpty();
    case UserValue::Type::Date:
    // Dates and booleans compare by the text they convert to.
    case UserValue::Type::Boolean: return v.toText() == texte;
    }
    return false;
}

struct AccesTexte {
    std::optional<QString> (PropertyComponent::*lire)();
    bool (PropertyComponent::*ecrire)(const QString&);
};

// Revision is handled separately by appliquerDemande, and Aucune is never written, so both get no
// accessors.
AccesTexte acces(ProprieteResume p)
{
    switch (p) {
    case ProprieteResume::Titre: return {&PropertyComponent::GetTitle, &PropertyComponent::SetTitle};
    case ProprieteResume::Auteur: return {&PropertyComponent::GetAuthor, &PropertyComponent::SetAuthor};
    case ProprieteResume::Sujet: return {&PropertyComponent::GetSubject, &PropertyComponent::SetSubject};
    case ProprieteResume::MotsCles: return {&PropertyComponent::GetKeywords, &PropertyComponent::SetKeywords};
    case ProprieteResume::Commentaires: return {&PropertyComponent::GetComments, &PropertyComponent::SetComments};
    case ProprieteResume::Responsable: return {&PropertyComponent::GetManager, &PropertyComponent::SetManager};
    case ProprieteResume::Societe: return {&PropertyComponent::GetCompany, &PropertyComponent::SetCompany};
    case ProprieteResume::Categorie: return {&PropertyComponent::GetCategory, &PropertyComponent::SetCategory};
    case ProprieteResume::Aucune:
    case ProprieteResume::Revision: break;
    }
    return {nullptr, nullptr};
}

QString raison(const PropertyComponent& composant, const QString& parDefaut)
{
    // The component's last reason, or the given default when that reason has no text.
    const QString r = texteRefus(composant.lastReason());
    return r.isEmpty() ? parDefaut : r;
}

// The work on one open file. False, with the reason, when the file must be
// left unsaved; the reasons of requests refused on a file that is still saved
// go into `partiels`. `lecture` is what ReadSummaryInfo said of a property set
// it could not read (with the summary set read, only the document summary).
bool appliquerDemande(PropertyComponent& c, const DemandeModification& demande, std::uint32_t bits,
                      const QString& lecture, QString& echec, QStringList& partiels)
{
    // A refusal names the property it refuses.
    const auto refus = [&](const QString& nom, const QString& parDefaut) {
        // Example form: "Title: reason", with the caption from legendePropriete.
        return nom + QStringLiteral(": ") + raison(c, parDefaut);
    };
    for (int i = 0; i < kProprietesResume; ++i) {
        const DemandeResume& d = demande.resume[std::size_t(i)];
        if (!d.ecrire)
            continue;
        // Slot i is property i + 1, the same mapping as in preparerDemande.
        const ProprieteResume p = ProprieteResume(i + 1);
        const QString nom = legendePropriete(p);
        if (p == ProprieteResume::Revision) {
            bool lectureRatee = false;
            std::optional<double> courant;
            bool courantVide = false;
            // A failed read only sets lectureRatee, so the caller can refuse the whole file.
            const auto lire = [&] {
                const auto texte = c.GetRevisions();
                if (!texte) {
                    lectureRatee = true;
                    return;
                }
                courantVide = vb::trim(*texte).isEmpty();
                courant = vb::numericValue(*texte);
            };
            bool ecrire = true;
            if (d.comparaisonRevision) {
                lire();
                // A current revision that is not a number cannot be compared: the row is noted as
                // partial and skipped, and the file can still be saved.
                if (!lectureRatee && !courant) {
                    partiels << TexteModify(36).arg(nom);
                    continue;
                }
                if (!lectureRatee) {
                    const bool egal = *courant == double(*d.comparaisonRevision);
                    ecrire = d.condition.siDifferent ? !egal : egal;
                }
            } else if (d.condition.siVide) {
                lire();
                // For "if empty", the revision counts as empty when blank or equal to 1. Example:
                // current "1" is overwritten, "2" is not.
                ecrire = courantVide || (courant && *courant == 1.0);
            }
            if (lectureRatee) {
                echec = refus(nom, TexteModify(37));
                return false;
            }
            if (ecrire && !c.SetRevisions(d.revision)) {
                echec = refus(nom, TexteModify(38));
                return false;
            }
            continue;
        }
        const AccesTexte a = acces(p);
        bool lectureRatee = false;
        std::optional<QString> courant;
        // The property is read at most once, and only when the condition needs it; after a failed
        // read, a static empty string keeps the returned reference valid.
        const auto valeur = [&]() -> const QString& {
            if (!courant && !lectureRatee) {
                courant = (c.*a.lire)();
                lectureRatee = !courant;
            }
            static const QString vide;
            return courant ? *courant : vide;
        };
        const bool ecrire = conditionRemplie(
            d.condition, [&] { return valeur().isEmpty(); }, [&](const QString& t) { return valeur() == t; });
        // A failed read makes the whole file unsaved, not just this property.
        if (lectureRatee) {
            echec = refus(nom, TexteModify(37));
            return false;
        }
        if (ecrire && !(c.*a.ecrire)(d.valeur)) {
            echec = refus(nom, TexteModify(38));
            return false;
        }
    }

    if (!demande.aUneLigneUtilisateur())
        return true;
    // The user-defined set was not read. Every user row is then reported as one partial note,
    // carrying ReadSummaryInfo's reason when there is one.
    if (!(bits & PropertyComponent::Doc_Info)) {
        partiels << (lecture.isEmpty()
                         ? TexteModify(39)
                         : TexteModify(40) + u' ' + lecture);
        return true;
    }
    for (const DemandeUtilisateur& u : demande.utilisateur) {
        if (!u.active)
            continue;
        // Counted for each row, since earlier rows may have added or deleted properties.
        const auto nombre = c.UserCount();
        if (!nombre) {
            partiels << refus(u.nom, TexteModify(37));
            continue;
        }
        std::optional<std::int32_t> trouve;
        QString nomStocke;
        bool nomIllisible = false;
        for (std::int32_t id = 0; id < *nombre; ++id) {
            const auto nom = c.UserDirectory(id);
            if (!nom) {
                nomIllisible = true;
                break;
            }
            // Names match without regard to case; the first match wins. nomStocke keeps the stored
            // spelling, so UserSet rewrites under the existing name.
            if (nom->compare(u.nom, Qt::CaseInsensitive) == 0) {
                trouve = id;
                nomStocke = *nom;
                break;
            }
        }
        if (nomIllisible) {
            partiels << refus(u.nom, TexteModify(37));
            continue;
        }
        // A missing property counts as empty; a row whose condition the file
        // fails neither deletes nor adds.
        std::optional<UserValue> courant;
        bool lectureRatee = false;
        if (trouve) {
            courant = c.UserGet(*trouve);
            lectureRatee = !courant;
        }
        // A value that cannot be read makes the condition fail, so the row is passed over.
        const bool remplie =
            !lectureRatee
            && conditionRemplie(
                u.condition, [&] { return !courant || valeurVide(*courant); },
                [&](const QString& t) { return courant ? valeurEgale(*courant, t) : t.isEmpty(); });
        if (!remplie)
            continue;
        bool fait = true;
        // With an empty value, an existing property is deleted. Otherwise an existing one is
        // replaced and a missing one added. A missing property with an empty value leaves nothing
        // to do, and fait stays true.
        if (trouve && u.valeur.isEmpty())
            fait = c.UserDelete(*trouve);
        else if (trouve)
            fait = c.UserSet(*trouve, nomStocke, UserValue::fromText(u.valeur));
        else if (!u.valeur.isEmpty())
            fait = c.UserAdd(u.nom, UserValue::fromText(u.valeur));
        if (!fait)
            partiels << refus(u.nom, TexteModify(49));
    }
    return true;
}

} // namespace

RapportModification executerModification(PropertyComponent& c, const DemandeModification& demande,
                                         const QList<CibleModification>& cibles, bool estNTFS,
                                         const ProgressionModification& progression)
{
    RapportModification rapport;
    // On a file system other than NTFS, the file is also opened transacted.
    const std::uint32_t drapeaux =
        PropertyComponent::OpenReadWrite | (estNTFS ? 0u : PropertyComponent::STGM_TRANSACTED);
    constexpr std::uint32_t ensembles = PropertyComponent::Sum_Info | PropertyComponent::Doc_Info;
    QStringList chemins;
    for (const CibleModification& cible : cibles)
        chemins << cible.chemin;
    // The component receives every path before the first file is opened.
    c.beginRun(chemins);
    for (const CibleModification& cible : cibles) {
        // Released before each open, so nothing from the previous target stays open.
        c.ReleaseFile();
        std::uint32_t bits = 0;
        QString refus;
        QString lecture;
        const bool ouvert = c.OpenFile(cible.chemin, drapeaux);
        if (ouvert) {
            // The returned bits tell which property sets were read; lecture keeps the reason given
            // for a set that was not.
            bits = c.ReadSummaryInfo();
            lecture = texteRefus(c.lastReason());
        } else {
            refus = raison(c, TexteModify(41));
        }
        // Neither set was read, so nothing can be written to this file.
        if (!(bits & ensembles)) {
            // A file of another kind, or a compound file without property
            // sets, is only counted; one whose sets cannot be read (damaged,
            // malformed, unreadable) or that may not be written while it
            // holds some is named with its reason.
            bool aucunEnsemble = c.lastFileHoldsNoPropertySets();
            if (ouvert) {
                refus = raison(c, TexteModify(42));
            } else {
                // The read-write open failed, so a read-only open tells a file without property
                // sets apart from one that merely cannot be written.
                c.ReleaseFile();
                if (c.OpenFile(cible.chemin, PropertyComponent::OpenRead))
                    aucunEnsemble = !(c.ReadSummaryInfo() & ensembles) && c.lastFileHoldsNoPropertySets();
                else
                    aucunEnsemble = c.lastFileHoldsNoPropertySets();
            }
            if (aucunEnsemble)
                rapport.sansProprietes << cible.entree;
            else
                rapport.nonEnregistres << EchecFichier{cible.entree, refus};
        } else {
            QString echec;
            QStringList partiels;
            // Chain: a refused edit, or a failed save, makes the file unsaved. A save that changed
            // nothing while some rows were refused also counts as unsaved. Any other outcome
            // counts as saved.
            if (!appliquerDemande(c, demande, bits, lecture, echec, partiels))
                rapport.nonEnregistres << EchecFichier{cible.entree, echec};
            else if (!c.SaveSummaryInfo())
                rapport.nonEnregistres << EchecFichier{cible.entree, raison(c, TexteModify(43))};
            else if (!partiels.isEmpty() && !c.lastSaveChangedFile()) {
                // Every change it would have had was refused: it is as it was
                // (what an interrupted save left beside it settled all the same).
                rapport.nonEnregistres << EchecFichier{cible.entree, partiels.join(QStringLiteral("; "))};
                // The save's note is reported even though the file is counted as unsaved.
                if (const refusal::Reason note = c.lastSaveNote(); !note.isEmpty())
                    rapport.remarques << EchecFichier{cible.entree, texteRefus(note)};
            } else {
                ++rapport.enregistres;
                // Saved, but some rows were refused; their reasons are kept apart.
                if (!partiels.isEmpty())
                    rapport.partiels << EchecFichier{cible.entree, partiels.join(QStringLiteral("; "))};
                if (const refusal::Reason note = c.lastSaveNote(); !note.isEmpty())
                    rapport.remarques << EchecFichier{cible.entree, texteRefus(note)};
            }
        }
        // Released after each file, whatever the outcome.
        c.ReleaseFile();
        // The callback gets the target's own position, not the loop index.
        if (progression)
            progression(cible.position);
    }
    c.endRun();
    return rapport;
}

namespace {

// "1 file", "2 files".
QString fichiers(qsizetype nombre)
{
    // Example: 1 gives "1 " plus text 43; 0 or 2 use the plural text 44.
    return QString::number(nombre) + u' ' + TexteMain(nombre == 1 ? 43 : 44);
}

// The first few files with their reasons into the message, every one into the
// details; false when the message leaves some out.
bool nommer(const QList<EchecFichier>& echecs, QStringList& lignes, QStringList& details)
{
    for (qsizetype i = 0; i < echecs.size(); ++i) {
        const QString ligne = echecs[i].entree + QStringLiteral(": ") + echecs[i].raison;
        // Only the first kEchecsNommes go into the message; every file goes into the details, and
        // "..." marks those left out.
        if (i < kEchecsNommes)
            lignes << ligne;
        details << ligne;
    }
    if (echecs.size() <= kEchecsNommes)
        return true;
    lignes << QStringLiteral("...");
    return false;
}

} // namespace

MessageFinModification messageFinModification(const RapportModification& rapport)
{
    QStringList lignes;
    QStringList details;
    bool toutNomme = true;
    // Files without properties count as not saved, in the same total.
    const qsizetype nonEnregistres = rapport.nonEnregistres.size() + rapport.sansProprietes.size();
    if (nonEnregistres > 0) {
        lignes << fichiers(nonEnregistres) + u' ' + TexteModify(44);
        details << lignes.last() + QLatin1Char(':');
        toutNomme = nommer(rapport.nonEnregistres, lignes, details);
        if (!rapport.sansProprietes.isEmpty()) {
            lignes << fichiers(rapport.sansProprietes.size()) + u' ' + TexteModify(45);
            // Files without properties are never named in the message, only in the details, so
            // details are always produced when there are any.
            toutNomme = false;
            for (const QString& entree : rapport.sansProprietes)
                details << entree + QStringLiteral(": ") + TexteModify(46);
        }
    }
    // A group of files named under its count and text, after a blank line.
    const auto groupe = [&](const QList<EchecFichier>& entrees, int texte) {
        if (entrees.isEmpty())
            return;
        if (!lignes.isEmpty()) {
            lignes << QString();
            details << QString();
        }
        lignes << fichiers(entrees.size()) + u' ' + TexteModify(texte);
        details << lignes.last() + QLatin1Char(':');
        // nommer is called before the && so each group's details are always filled; an earlier
        // false is kept.
        toutNomme = nommer(entrees, lignes, details) && toutNomme;
    };
    groupe(rapport.partiels, 47);
    groupe(rapport.remarques, 50);
    // What was saved comes first, so the count of failures is never read as
    // the whole run's.
    if (!lignes.isEmpty())
        lignes.prepend(fichiers(rapport.enregistres) + u' ' + TexteModify(48));
    MessageFinModification message;
    message.texte = lignes.join(QLatin1Char('\n'));
    // Details are only set when the message left some files out.
    if (!toutNomme)
        message.details = details.join(QLatin1Char('\n'));
    return message;
}
