/*
 * Builds the HTML report as one string of CR LF lines and writes it in one go. EcrireRapportHTML
 * fills the placeholder values and the base name, then appends in order the head from
 * DebutPageHTML, then HautDePageHTML (body tag, header image and text), a title line, the rows
 * from LignesTableauHTML, the folder address, BasDePageHTML and the closing tags. AdresseImage
 * either copies an image beside the page or links to it through the path substitutions. Earlier
 * reports are trashed only after EcrirePageHTML succeeds, and the new file's name is kept out of
 * that.
 */
#include "reports/rapport_html.h"

#include "platform/file_operations.h"
#include "platform/native_path.h"
#include "platform/vb_strings.h"
#include "readers/metadonnees_fichier.h"

#include "reports/rapport_commun.h"
#include "config/nettoyage_texte.h"

#include <QRegularExpression>

namespace {

const QString kFinLigne = QStringLiteral("\r\n");

// Copies an image beside the report under `nomCopie` (both by their bytes);
// copying a file onto itself leaves it alone. Failures are ignored, as the
// page refers to the copy in any case.
void copierImage(const QString& source, const QString& destination)
{
    fileops::copyFileReplacing(source, destination);
}

} // namespace

bool ImageExiste(const QString& chemin)
{
    // An image counts only when regularFileSize returns a value for its path.
    return nativepath::regularFileSize(chemin).has_value();
}

QString AdresseImage(const DonneesRapport& d, const QString& dossier, const QString& image,
                     const QString& suffixe)
{
    if (d.options.ImagesSuivent) {
        // The copy stays beside the page whatever the stored prefix holds.
        // The copy keeps the image's extension, so the browser knows its kind.
        const std::optional<QString> extension = nameExtension(image);
        // Built from the filtered prefix, the suffix and the image's extension: prefix "rapport",
        // suffix "-header" and "logo.gif" give "rapport-header.gif". With no extension, no dot is
        // added.
        const QString nom = PrefixeRapport(d.options.PrefixeTableau) + suffixe
                            + (extension ? u'.' + *extension : QString());
        copierImage(image, joinPath(dossier, nom));
        // The copy is referred to by its bare name, percent-encoded and then escaped for the
        // attribute, so the page finds it in its own folder.
        return EchapperHTML(AdresseEncodee(nom));
    }
    return EchapperHTML(LienHypertexte(image, d.lstPaths, d.lstSubstitutions));
}

QString CouleurHTML(std::uint32_t c)
{
    // The value holds red in its low byte, then green, then blue. 0x00FF8000 gives red 00, green
    // 80, blue FF, so "0080FF".
    return QStringLiteral("%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool EstNombre(const QString& texte)
{
    // Accepts digits grouped in threes by a blank, comma, dot or no-break space, or plain digits,
    // with an optional fraction; or a fraction alone such as ",5"; then an optional exponent. "1
    // 234,5" and "-3e2" match, "12a" does not.
    static const QRegularExpression nombre(QStringLiteral(
        "^ *[+-]?((\\d{1,3}([ ,.\\x{00A0}]\\d{3})+|\\d+)([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)? *$"));
    return nombre.match(texte).hasMatch();
}

QStringList DebutPageHTML(const QString& titrePage)
{
    return {QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("<meta charset=\"utf-8\">"),
            QStringLiteral("<title>") + EchapperHTML(titrePage) + QStringLiteral("</title>")};
}

bool EcrirePageHTML(const QString& chemin, const QString& page, QString* erreur)
{
    // Written by the folder's bytes: the page lands in a folder whose name is
    // not UTF-8 as in any other.
    return fileops::replaceFile(chemin, QByteArray("\xEF\xBB\xBF") + page.toUtf8(), erreur);
}

QStringList HautDePageHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables)
{
    QStringList lignes;
    // The background attribute is written only when the image file exists; otherwise the body tag
    // is bare.
    if (ImageExiste(d.options.ImageFond))
        lignes << QStringLiteral("<body background=\"") + AdresseImage(d, dossier, d.options.ImageFond, QStringLiteral("-background")) + QStringLiteral("\">");
    else
        lignes << QStringLiteral("<body>");
    lignes += EnTeteHTML(d, dossier, variables);
    return lignes;
}

namespace {

// A centred image (copied as `suffixe`), then the user's own HTML as
// written, its placeholders replaced; what is not set is left out.
QStringList ImageEtTexte(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables,
                         const QString& image, const QString& suffixe, const QString& texte)
{
    QStringList lignes;
    // Both parts are optional: a missing image file or an empty text just adds no line.
    if (ImageExiste(image))
        lignes << QStringLiteral("<p align=\"center\"><img src=\"") + AdresseImage(d, dossier, image, suffixe) + QStringLiteral("\"></p>");
    if (!texte.isEmpty())
        lignes << RemplacerVariables(texte, variables);
    return lignes;
}

} // namespace

QStringList EnTeteHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables)
{
    return ImageEtTexte(d, dossier, variables, d.options.ImageEnTete, QStringLiteral("-header"), d.options.TexteEnTete);
}

QStringList BasDePageHTML(const DonneesRapport& d, const QString& dossier, const VariablesRapport& variables)
{
    return ImageEtTexte(d, dossier, variables, d.options.ImagePied, QStringLiteral("-footer"), d.options.TextePied);
}

QStringList LignesTableauHTML(const DonneesRapport& d, const GrilleRapport& g, const QString& dossier,
                              bool colonnesCachees)
{
    QStringList lignes;
    auto ligne = [&lignes](const QString& l) { lignes << l; };
    // Cells get nowrap unless wrapping is allowed in the options.
    const QString opt = d.options.RenvoiALaLigne ? QString() : QStringLiteral(" nowrap");
    const int maxProgression = std::max(0, g.nbLignes() - 1);
    const QString couleur = CouleurHTML(static_cast<std::uint32_t>(d.options.CouleurTitre));
    const QString lienDossier = LienHypertexte(dossier, d.lstPaths, d.lstSubstitutions);
    // Adds a "/" only when the link lacks one, so exactly one "/" separates the folder link from
    // the encoded file name.
    const QString lienDossierSlash = lienDossier.endsWith(QLatin1Char('/')) ? lienDossier : lienDossier + QLatin1Char('/');
    const int nbColonnes = g.nbColonnes();
    for (int rang = 0; rang < g.nbLignes(); ++rang) {
        ligne(QStringLiteral("<tr>"));
        for (int p = 0; p < nbColonnes; ++p) {
            // The same position-to-column mapping as ColonnesRapport, except that hidden columns
            // stay when colonnesCachees is set.
            const int c = p < d.OrdreColonnes.size() ? d.OrdreColonnes[p] : p;
            if (c < 0 || c >= nbColonnes || (!colonnesCachees && !g.colonneVisible(c)))
                continue;
            const QString t = g.texte(rang, c);
            // Only blanks are taken off for this test: a tab is text.
            if (vb::trim(t).isEmpty()) {
                // A blank cell is written as &nbsp; in every row, the caption row included.
                ligne(QStringLiteral("<td>&nbsp;</td>"));
            } else if (rang == 0) {
                if (c != d.ColonneTri) {
                    ligne(QStringLiteral("<td bgcolor=\"#%1\" align=\"center\"%2>%3</td>").arg(couleur, opt, EchapperHTML(t)));
                } else {
                    QString fleche;
                    // The sort arrow appears only with PoliceWebdings; TriCroissant picks which of
                    // the two characters is drawn.
                    if (d.PoliceWebdings)
                        fleche = QStringLiteral("<font FACE=\"Webdings\"><small>%1</small></font>&nbsp;")
                                     .arg(d.TriCroissant ? QLatin1Char('5') : QLatin1Char('6'));
                    ligne(QStringLiteral("<td bgcolor=\"#%1\"  align=\"center\"%2>%3<b>%4</b></td>")
                              .arg(couleur, opt, fleche, EchapperHTML(t)));
                }
            } else if (c == 0) {
                // The link takes the name the file is stored under: the shown
                // name may have lost bytes that are not UTF-8.
                const QString href = lienDossierSlash + AdresseEncodee(g.nomFichier(rang));
                ligne(QStringLiteral("<td%1><a href=\"%2\">%3</a></td>").arg(opt, EchapperHTML(href), EchapperHTML(t)));
            } else if (EstNombre(t)) {
                // Cells that EstNombre accepts are centred; other text keeps the default
                // alignment.
                ligne(QStringLiteral("<td align=\"center\"%1>%2</td>").arg(opt, EchapperHTML(t)));
            } else {
                ligne(QStringLiteral("<td%1>%2</td>").arg(opt, EchapperHTML(t)));
            }
        }
        ligne(QStringLiteral("</tr>"));
        if (d.progression)
            d.progression(rang, maxProgression);
    }
    return lignes;
}

ResultatRapport EcrireRapportHTML(const DonneesRapport& d)
{
    ResultatRapport r;
    const GrilleRapport& g = d.grille;
    const int maxProgression = std::max(0, g.nbLignes() - 1);
    // Progress starts at 0 before anything is built.
    if (d.progression)
        d.progression(0, maxProgression);

    r.variables.DateTableau = d.dateLongue;
    r.variables.HeureTableau = HeureRapport(d.maintenant.time());
    r.variables.NomUtilisateur = d.NomUtilisateur;
    r.variables.NomOrdinateur = d.NomOrdinateur;
    r.variables.VersionWindows = d.VersionWindows;
    r.NomTableau = NomBaseRapport(d.options.PrefixeTableau, d.options.AjouterDate, d.dateLongue,
                                  r.variables.HeureTableau);
    const QString dossier = DossierRapport(d.dossierAffiche);
    r.chemin = joinPath(dossier, r.NomTableau + QStringLiteral(".html"));

    QString page;
    auto ligne = [&page](const QString& l) { page += l + kFinLigne; };

    for (const QString& l : DebutPageHTML(d.titrePage))
        ligne(l);
    ligne(QStringLiteral("</head>"));

    for (const QString& l : HautDePageHTML(d, dossier, r.variables))
        ligne(l);

    QString imageTitre;
    if (ImageExiste(d.options.ImageDebutTableau))
        imageTitre = QStringLiteral("<img src=\"") + AdresseImage(d, dossier, d.options.ImageDebutTableau, QStringLiteral("-headerReport")) + QStringLiteral("\">&nbsp;");

    // The title is the label of the first lstTableaux entry whose normalised folder equals this
    // one, otherwise the folder itself. lstLibelles.value gives an empty title when the label list
    // is shorter.
    QString titre = dossier;
    for (qsizetype i = 0; i < d.lstTableaux.size(); ++i) {
        if (DossierRapport(d.lstTableaux[i]) == dossier) {
            titre = d.lstLibelles.value(i);
            break;
        }
    }
    ligne(QStringLiteral("<h3 align=\"center\">") + imageTitre + EchapperHTML(nativepath::shown(titre)) + QStringLiteral(" : ")
          + QString::number(std::max(0, g.nbLignes() - 1)) + QStringLiteral(" document(s)</h3>"));
    ligne(QStringLiteral("<div align=\"center\"><center>"));
    ligne(QStringLiteral("<table border=\"5\" cellspacing=\"1\" cellpadding=\"4\">"));

    const QString lienDossier = LienHypertexte(dossier, d.lstPaths, d.lstSubstitutions);
    // false leaves hidden columns out of the single-folder report.
    for (const QString& l : LignesTableauHTML(d, g, dossier, false))
        ligne(l);
    ligne(QStringLiteral("</table>"));
    ligne(QStringLiteral("</center></div>"));

    // The folder address is printed only when the title is not the folder itself and
    // DisplayDirectory is set.
    if (!TitreEstDossier(titre, dossier) && d.options.DisplayDirectory)
        ligne(QStringLiteral("<div align=\"right\"><address>") + EchapperHTML(lienDossier) + QStringLiteral("</address></div>"));

    for (const QString& l : BasDePageHTML(d, dossier, r.variables))
        ligne(l);
    ligne(QStringLiteral("</body>"));
    ligne(QStringLiteral("</html>"));

    // Trashing is tied to r.ecrit, so a failed write removes no earlier report.
    r.ecrit = EcrirePageHTML(r.chemin, page, &r.erreur);
    // Earlier reports go once the new one is complete, never the new one.
    if (r.ecrit && d.options.EffacerAnciensTableaux)
        EffacerAnciensRapports(dossier, d.options.PrefixeTableau, QStringLiteral(".html"), d.formeDate,
                               r.NomTableau + QStringLiteral(".html"));
    if (d.progression)
        d.progression(0, maxProgression);
    return r;
}
