/*
 * Reads and writes the settings files of one configuration: the choice file (name, condition set,
 * mass-update switch, window placement), section Configuration of N.ini through its key table, and
 * the record files of the reports list and of the path substitutions. Names taken from a file pass
 * nomDansDossier before use, else the default stays. The reports list is read with its unreadable
 * lines set aside, and ecrireListeTableaux reads the file again just before writing so those lines
 * go back near the entries they followed. Neither list writer writes over a file that exists but
 * cannot be read as records.
 */
#include "config/configuration_files.h"

#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/vb_strings.h"

#include <algorithm>


namespace {

namespace cleChoix = reglages::choix;

// A missing or empty key, a text that is no number, or a number vb::clng gives no value for all
// give no value, so the caller can tell an absent field from a stored 0.
std::optional<qint32> placementValue(const QString& file, const reglages::CleFixe& key)
{
    const QString v = LireINI(key, file);
    if (v.isEmpty())
        return std::nullopt;
    const std::optional<double> number = vb::numericValue(v);
    if (!number)
        return std::nullopt;
    const std::optional<qint32> rounded = vb::clng(*number);
    if (!rounded)
        return std::nullopt;
    return *rounded;
}

} // namespace

bool nomDansDossier(const QString& nom)
{
    // Refusing "/" keeps the name to one path component; "." and ".." are refused as they name the
    // folder itself or its parent.
    return !nom.isEmpty() && !nom.contains(QLatin1Char('/')) && !nom.contains(QChar(u'\0'))
           && nom != QLatin1String(".") && nom != QLatin1String("..");
}

QString cheminChoixConfiguration(const QString& dossierProgramme)
{
    return ownFilePath(dossierProgramme, QStringLiteral("ChoixConfiguration.ini"));
}

void definirCheminsConfiguration(FichiersConfiguration& fichiers, const QString& dossierProgramme)
{
    const QString& nom = fichiers.NomConfiguration;
    // The three files share one base name: NomConfiguration "Vardolin" gives Vardolin.ini,
    // Vardolin.txt and Vardolin.pat, each looked up through ownFilePath.
    fichiers.FichierINI = ownFilePath(dossierProgramme, nom + QStringLiteral(".ini"));
    fichiers.FichierListeTableaux = ownFilePath(dossierProgramme, nom + QStringLiteral(".txt"));
    fichiers.FichierSubstitutions = ownFilePath(dossierProgramme, nom + QStringLiteral(".pat"));
}

ChoixConfiguration lireChoixConfiguration(const QString& fichierChoix)
{
    ChoixConfiguration choix;
    const QString nom = LireINI(cleChoix::Nom, fichierChoix);
    // A name that fails nomDansDossier, an empty or missing key included, leaves kNomParDefaut in
    // place.
    if (nomDansDossier(nom))
        choix.Nom = nom;
    const QString conditions = LireINI(cleChoix::NomConditions, fichierChoix);
    if (nomDansDossier(conditions))
        choix.NomConditions = conditions;
    // DisableMassUpdate is 0 when the key is absent.
    choix.DisableMassUpdate = iniform::readNumber(cleChoix::DisableMassUpdate, fichierChoix, 0);
    // Each placement field is read on its own, so a file holding only Left and Top gives those two
    // and leaves the other three empty.
    choix.placement.WindowState = placementValue(fichierChoix, cleChoix::WindowState);
    choix.placement.Left = placementValue(fichierChoix, cleChoix::Left);
    choix.placement.Top = placementValue(fichierChoix, cleChoix::Top);
    choix.placement.Width = placementValue(fichierChoix, cleChoix::Width);
    choix.placement.Height = placementValue(fichierChoix, cleChoix::Height);
    return choix;
}

bool ecrirePlacementFenetre(const QString& fichierChoix, qint32 windowState, qint32 left,
                            qint32 top, qint32 width, qint32 height, QString* raison)
{
    // The five keys go in one writeIniKeys call, so the file receives all of them or none.
    return writeIniKeys({assignation(cleChoix::WindowState, QString::number(windowState)),
                         assignation(cleChoix::Left, QString::number(left)),
                         assignation(cleChoix::Top, QString::number(top)),
                         assignation(cleChoix::Width, QString::number(width)),
                         assignation(cleChoix::Height, QString::number(height))},
                        fichierChoix, raison);
}

OptionsConfiguration lireOptionsConfiguration(const QString& fichierINI, bool systemeNT,
                                              const QString& dossierCourant)
{
    OptionsConfiguration o;
    // Every key of the table is read first; the values below that depend on other values or on the
    // system are then corrected.
    for (const reglages::Cle<OptionsConfiguration>& cle : reglages::clesConfiguration())
        reglages::lire(cle, o, fichierINI);
    // An unusable Langue is replaced by the default-constructed options' Langue, not kept.
    if (!nomDansDossier(o.Langue))
        o.Langue = OptionsConfiguration{}.Langue;
    if (o.DernierRepertoire.isEmpty())
        o.DernierRepertoire = dossierCourant;
    o.ExtensionsSelectedMaj = vb::ucase(o.ExtensionsSelected);
    o.ExtensionsExcludedMaj = vb::ucase(o.ExtensionsExcluded);
    o.ExtensionsSelectedForModificationMaj = vb::ucase(o.ExtensionsSelectedForModification);
    // Off a system that is not NT the cache flag is forced off, whatever the file holds.
    o.UtiliserCacheNTFS = systemeNT && o.UtiliserCacheNTFS;
    // A value outside 1 to 5, such as 0 or 6, gives the default-constructed value.
    if (o.LignesTexte < 1 || o.LignesTexte > 5)
        o.LignesTexte = OptionsConfiguration{}.LignesTexte;
    return o;
}

bool ecrireSelectionFichiers(const OptionsConfiguration& o, const QString& fichierINI, QString* raison)
{
    QList<ini::Assignment> cles;
    // Only the first kClesSelection keys of the table belong to the selection dialog; each may add
    // one, two or no assignments, in the table's order.
    for (const reglages::Cle<OptionsConfiguration>& cle :
         reglages::clesConfiguration().first(reglages::configuration::kClesSelection))
        cles.append(reglages::assignations(cle, o));
    return writeIniKeys(cles, fichierINI, raison);
}

namespace {

// The entry a reports-list record stands for; no value for a malformed record.
std::optional<EntreeListeTableaux> entreeListeTableaux(const QList<recordfile::ReadField>& r)
{
    EntreeListeTableaux e;
    // The three-field form is tested first; a record of exactly two fields with a boolean second
    // field is the legacy form, and any other shape is malformed.
    if (r.size() >= 3 && recordfile::toBoolean(r[2])) {
        // "folder","title",#TRUE#
        e.dossier = r[0].text;
        e.titre = r[1].text;
        e.actif = *recordfile::toBoolean(r[2]);
    } else if (r.size() == 2 && recordfile::toBoolean(r[1])) {
        // Legacy "folder/title",#TRUE#: split at the first "/".
        const QString& champ = r[0].text;
        // "Reports/Monthly sales" gives folder "Reports" and title "Monthly sales"; with no "/"
        // the whole field is the folder and the title stays empty.
        const qsizetype slash = champ.indexOf(QLatin1Char('/'));
        e.dossier = slash < 0 ? champ : champ.left(slash);
        e.titre = slash < 0 ? QString() : champ.mid(slash + 1);
        e.actif = *recordfile::toBoolean(r[1]);
    } else {
        return std::nullopt;
    }
    // A folder whose name is not UTF-8 is stored as its file URL.
    e.dossier = nativepath::fromStoredText(e.dossier);
    // The title falls back to the folder as shown only after the folder has been decoded.
    if (e.titre.isEmpty())
        e.titre = nativepath::shown(e.dossier);
    return e;
}

} // namespace

ListeTableauxLue lireListeTableauxEntiere(const QString& fichier)
{
    ListeTableauxLue lue;
    // The same test that builds an entry is handed to the reader as its validity test.
    const auto valide = [](const QList<recordfile::ReadField>& r) { return entreeListeTableaux(r).has_value(); };
    const auto records = recordfile::readSourcedRecordFile(fichier, valide);
    // A file that cannot be read gives two empty lists.
    if (!records)
        return lue;
    for (const recordfile::SourcedRecord& r : *records) {
        // A malformed record is passed over; the records after it still count.
        const std::optional<EntreeListeTableaux> e =
            r.passedOver ? std::nullopt : entreeListeTableaux(r.fields);
        if (e)
            lue.entrees << *e;
        else
            lue.illisibles << LigneIllisible{r.line, lue.entrees.size(), r.lines};
    }
    return lue;
}

QList<EntreeListeTableaux> lireListeTableaux(const QString& fichier)
{
    return lireListeTableauxEntiere(fichier).entrees;
}

namespace {

// A list file that is there but cannot be read was never read into the lists
// that would replace it: it is not written over by them.
bool listeRemplacable(const QString& fichier)
{
    // A free name can always be written; an existing file only when it parses as records.
    return !nativepath::nameTaken(fichier) || recordfile::readRecordFile(fichier).has_value();
}

bool nonRemplacable(QString* erreur)
{
    if (erreur)
        *erreur = TexteMain(114);
    return false;
}

} // namespace

bool ecrireListeTableaux(const QString& fichier, const QList<EntreeListeTableaux>& entrees, QString* erreur)
{
    // Checked before anything is built, so an unreadable file is never touched.
    if (!listeRemplacable(fichier))
        return nonRemplacable(erreur);
    QList<recordfile::Record> records;
    // A folder whose name is not UTF-8 cannot stand as it is in a UTF-8 text
    // file: it is stored as its file URL, which reads back as its bytes.
    for (const EntreeListeTableaux& e : entrees)
        records << recordfile::Record{nativepath::storedText(e.dossier), e.titre, e.actif};
    // The lines the file holds that could not be read stay in it, each after
    // the entry it followed (or, that one gone, the nearest one above it that
    // is still there), in their order.
    const ListeTableauxLue avant = lireListeTableauxEntiere(fichier);
    QList<recordfile::KeptLine> gardees;
    for (const LigneIllisible& l : avant.illisibles) {
        qsizetype apres = 0;
        // Walks back from the last entry read above the line to the first whose folder is still in
        // the new list; apres becomes its position plus one, or stays 0 (top). Old A,B,C with a
        // line after B, new list A,C: B is not found, A is at 0, so apres is 1 and the line
        // follows A.
        for (qsizetype j = std::min(l.entreesAvant, avant.entrees.size()) - 1; j >= 0 && apres == 0; --j) {
            for (qsizetype p = 0; p < entrees.size(); ++p) {
                if (entrees[p].dossier == avant.entrees[j].dossier) {
                    apres = p + 1;
                    break;
                }
            }
        }
        gardees << recordfile::KeptLine{apres, l.texte};
    }
    // A stable sort orders the lines by position while keeping lines that share a position in
    // their file order.
    std::stable_sort(gardees.begin(), gardees.end(),
                     [](const recordfile::KeptLine& a, const recordfile::KeptLine& b) { return a.after < b.after; });
    return recordfile::writeRecordFile(fichier, records, gardees, erreur);
}

QList<Substitution> lireSubstitutions(const QString& fichier)
{
    QList<Substitution> substitutions;
    const auto records = recordfile::readRecordFile(fichier);
    if (!records)
        return substitutions;
    for (const auto& r : *records) {
        // The first record with fewer than two fields ends the reading; the records after it are
        // dropped.
        if (r.size() < 2)
            break;
        substitutions << Substitution{r[0].text, r[1].text};
    }
    return substitutions;
}

bool ecrireSubstitutions(const QString& fichier, const QList<Substitution>& substitutions, QString* erreur)
{
    if (!listeRemplacable(fichier))
        return nonRemplacable(erreur);
    QList<recordfile::Record> records;
    for (const Substitution& s : substitutions)
        records << recordfile::Record{s.chemin, s.remplacement};
    // No kept lines are passed, so lines that could not be read are not carried over.
    return recordfile::writeRecordFile(fichier, records, {}, erreur);
}
