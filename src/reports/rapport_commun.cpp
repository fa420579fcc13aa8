/*
 * Builds the names, folders, links and placeholder texts that the HTML and CSV reports share, and
 * trashes earlier reports. GrilleRapport's accessors return empty text or "visible" instead of
 * failing on indexes out of range, and ColonnesRapport and the writers lean on that when they map
 * report positions to grid columns. A report name goes through PrefixeRapport and then
 * NomBaseRapport. NomsRapport rebuilds that same shape as a regular expression, so
 * EffacerAnciensRapports can pick out only names the naming could have produced. Links go through
 * estSousChemin and LienHypertexte, which percent-encode from the stored bytes with
 * AdresseEncodee.
 */
#include "reports/rapport_commun.h"

#include "config/date_longue.h"
#include "config/noms_acceptables.h"
#include "platform/file_operations.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"

#include <QTime>
#include <QUrl>

QString GrilleRapport::texte(int ligne, int colonne) const
{
    // A row or column out of range gives an empty string, so a short row reads as blank cells
    // instead of failing.
    if (ligne < 0 || ligne >= lignes.size())
        return {};
    const QStringList& l = lignes[ligne];
    return colonne >= 0 && colonne < l.size() ? l[colonne] : QString();
}

QString GrilleRapport::nomFichier(int ligne) const
{
    // noms.value gives an empty string past the list's end, so a row with no stored name falls
    // back to the text of its column 0.
    const QString nom = noms.value(ligne);
    return nom.isEmpty() ? texte(ligne, 0) : nom;
}

bool GrilleRapport::colonneVisible(int colonne) const
{
    // A width of 0 hides a column; a column beyond the width list counts as visible.
    return colonne >= 0 && colonne < largeurs.size() ? largeurs[colonne] != 0 : true;
}

QList<int> ColonnesRapport(const DonneesRapport& d)
{
    const GrilleRapport& g = d.grille;
    const int nbColonnes = g.nbColonnes();
    QList<int> colonnes;
    for (int p = 0; p < nbColonnes; ++p) {
        // A position past the end of OrdreColonnes stands for itself. With OrdreColonnes {2, 0}
        // and 3 columns, positions 0, 1, 2 give columns 2, 0, 2; duplicates are kept.
        const int c = p < d.OrdreColonnes.size() ? d.OrdreColonnes[p] : p;
        // Entries out of range (-1 or 5 with 3 columns) and hidden columns are dropped, so the
        // list can be shorter than the column count.
        if (c >= 0 && c < nbColonnes && g.colonneVisible(c))
            colonnes.append(c);
    }
    return colonnes;
}

QString HeureRapport(const QTime& heure)
{
    return QStringLiteral("%1 h %2")
        .arg(heure.hour(), 2, 10, QLatin1Char('0'))
        .arg(heure.minute(), 2, 10, QLatin1Char('0'));
}

QString PrefixeRapport(const QString& prefixe)
{
    // As the options dialog does it: each forbidden character goes, first
    // occurrence first, until none is left.
    QString p = prefixe;
    // Each pass removes one character, so the loop ends after at most as many passes as the prefix
    // has characters.
    while (const std::optional<QChar> c = caractereInterdit(p))
        p.remove(p.indexOf(*c), 1);
    return p;
}

QString NomBaseRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                       const QString& heure)
{
    QString nom = PrefixeRapport(prefixe);
    // With the date option this gives prefix, a blank, the long date, " - " and the time, such as
    // "rapport <date> - 09 h 05".
    if (ajouterDate)
        nom += QLatin1Char(' ') + dateLongue + QStringLiteral(" - ") + heure;
    // Applied to the whole assembled name, so a "/" coming from the date text is caught as well.
    nom.replace(QLatin1Char('/'), QLatin1Char('-'));
    return nom;
}

QString MessageRapportNonEcrit(const QString& texte, const QString& chemin, const QString& raison)
{
    QString message = texte + QStringLiteral("\r\n") + nativepath::shown(chemin);
    if (!raison.isEmpty())
        message += QStringLiteral("\r\n") + raison;
    return message;
}

QString DossierRapport(const QString& dossierAffiche)
{
    QString d = dossierAffiche;
    // Drops every trailing "/" but never the last character: "/a/b//" becomes "/a/b", "/" stays
    // "/", and an empty text stays empty.
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

bool TitreEstDossier(const QString& titre, const QString& dossier)
{
    return titre == dossier || titre == nativepath::shown(dossier);
}

QString AdresseEncodee(const QString& chemin, const QByteArray& garder)
{
    // Encodes the bytes nativepath::toBytes gives rather than the UTF-16 text. Reading the result
    // back as Latin-1 is lossless because percent-encoding leaves only ASCII.
    return QString::fromLatin1(nativepath::toBytes(chemin).toPercentEncoding(garder));
}

bool estSousChemin(const QString& chemin, const QString& prefixe)
{
    // Names differing in case are different folders, and a folder's name
    // running on ("/x/database" after "/x/data") is another folder.
    if (prefixe.isEmpty() || !chemin.startsWith(prefixe, Qt::CaseSensitive))
        return false;
    // Matches when the path equals the prefix, when the prefix already ends with "/" ("/x/" holds
    // "/x/a"), or when the path's next character is "/". "/x/database" fails against "/x/data" at
    // its 'b'.
    return chemin.size() == prefixe.size() || prefixe.endsWith(QLatin1Char('/'))
           || chemin.at(prefixe.size()) == QLatin1Char('/');
}

QString LienHypertexte(const QString& chemin, const QStringList& lstPaths,
                       const QStringList& lstSubstitutions)
{
    // Pairs past the shorter list are ignored. The first prefix that holds the path wins, so the
    // order of lstPaths decides when one substitution path lies inside another.
    const qsizetype n = std::min(lstPaths.size(), lstSubstitutions.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& prefixe = lstPaths[i];
        if (estSousChemin(chemin, prefixe)) {
            // Only the rest after the prefix is encoded; the substitute goes in as given. Prefix
            // "/x/data", substitute S and path "/x/data/a b.doc" give S followed by "/a%20b.doc".
            const QString reste = chemin.mid(prefixe.size());
            return lstSubstitutions[i] + AdresseEncodee(reste, "/");
        }
    }
    // file:// followed by the absolute path: file:///home/a.doc
    return QStringLiteral("file://") + AdresseEncodee(chemin, "/");
}

QString RemplacerVariables(QString texte, const VariablesRapport& v)
{
    // Each placeholder is replaced in this order, case-sensitively, capitalised form first. A
    // value that itself holds a later placeholder (a user name holding "%Computer") is replaced
    // again by the later step.
    const std::pair<const char*, const QString*> etapes[] = {
        {"%Date", &v.DateTableau},       {"%date", &v.DateTableau},
        {"%Time", &v.HeureTableau},      {"%time", &v.HeureTableau},
        {"%User", &v.NomUtilisateur},    {"%user", &v.NomUtilisateur},
        {"%Computer", &v.NomOrdinateur}, {"%computer", &v.NomOrdinateur},
        {"%Version", &v.VersionWindows}, {"%version", &v.VersionWindows},
    };
    for (const auto& [marque, valeur] : etapes)
        texte.replace(QLatin1String(marque), *valeur, Qt::CaseSensitive);
    return texte;
}

FormeDateLongue formeDateLongue(const TextesInterface& textes)
{
    // The same texts DateLongue takes.
    FormeDateLongue f;
    // m runs from 1 to 12, so TexteHTML(21) to (32) fill mois in month order.
    for (int m = 1; m <= 12; ++m)
        f.mois << textes.TexteHTML(20 + m);
    // Only the exact text "DDMMYYYY" puts the day first; any other text gives month-first dates.
    f.jourEnPremier = textes.TexteHTML(33) == QLatin1String("DDMMYYYY");
    return f;
}

NomsRapport::NomsRapport(const QString& prefixe, const QString& extension, const FormeDateLongue& forme)
    : prefixe_(PrefixeRapport(prefixe))
    , extension_(extension)
{
    // The date and time part as NomBaseRapport puts it together from DateLongue
    // and HeureRapport: a month name of the language (with the "/" the base name
    // turns into "-"), a day without leading zero, a four-digit year, then
    // two-digit hours and minutes.
    QStringList mois;
    // Each month name gets "/" turned into "-", as NomBaseRapport does to the finished name, and
    // is then escaped so that it matches literally.
    for (QString m : forme.mois)
        mois << QRegularExpression::escape(m.replace(QLatin1Char('/'), QLatin1Char('-')));
    const QString nomMois = QStringLiteral("(?:") + mois.join(QLatin1Char('|')) + QLatin1Char(')');
    const QString jour = QStringLiteral("(?:[1-9]|[12][0-9]|3[01])");
    const QString annee = QStringLiteral("[0-9]{4}");
    // Day first gives day, blank, month, blank, year; otherwise it is month, blank, day, ", ",
    // year.
    const QString date = forme.jourEnPremier ? jour + u' ' + nomMois + u' ' + annee
                                             : nomMois + u' ' + jour + QStringLiteral(", ") + annee;
    const QString heure = QStringLiteral("(?:[01][0-9]|2[0-3]) h [0-5][0-9]");
    // With no month names the pattern stays empty, and produit then accepts only the bare
    // prefix-plus-extension name.
    if (!forme.mois.isEmpty())
        dateHeure_.setPattern(QRegularExpression::anchoredPattern(u' ' + date + QStringLiteral(" - ") + heure));
}

bool NomsRapport::produit(const QString& nom) const
{
    // An empty prefix never matches. A name too short to hold both prefix and extension is refused
    // here, which keeps the length passed to sliced from going negative.
    if (prefixe_.isEmpty() || nom.size() < prefixe_.size() + extension_.size())
        return false;
    if (!nom.startsWith(prefixe_, Qt::CaseSensitive) || !nom.endsWith(extension_, Qt::CaseSensitive))
        return false;
    const QString milieu = nom.sliced(prefixe_.size(), nom.size() - prefixe_.size() - extension_.size());
    // Exactly the prefix followed by the extension is the name the naming gives without the date
    // option.
    if (milieu.isEmpty())
        return true;
    // For prefix "rapport" and ".html", the name "rapport 3 <month> <year> - 09 h 05.html" leaves
    // the middle " 3 <month> <year> - 09 h 05", which the pattern must match whole.
    return !dateHeure_.pattern().isEmpty() && dateHeure_.match(milieu).hasMatch();
}

QStringList EffacerAnciensRapports(const QString& dossier, const QString& prefixe, const QString& extension,
                                   const FormeDateLongue& forme, const QString& garder)
{
    QStringList restes;
    const NomsRapport noms(prefixe, extension, forme);
    // Names as their bytes hold them: a folder or a name that is not UTF-8 is
    // reached by the same bytes, and a name that is not UTF-8 is no report's.
    const folderenum::FolderListing liste = folderenum::listFolder(dossier);
    for (const folderenum::FolderEntry& e : liste.entries) {
        // Links, folders, special files and the file to keep are all skipped before the name is
        // even tested.
        if (!e.isRegularFile || e.isSymlink || e.isDirectory || e.pathName == garder)
            continue;
        if (!noms.produit(e.pathName))
            continue;
        // A failed move does not stop the loop; the name is gathered for the caller.
        if (!fileops::moveToTrash(folderenum::joinPath(dossier, e.pathName)))
            restes << e.pathName;
    }
    return restes;
}
