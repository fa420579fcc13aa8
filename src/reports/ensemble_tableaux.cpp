/*
 * Implements the report set: it turns the two hidden lists into entries and back, finds a folder
 * among stored ones, walks a folder's sub-folders, and builds and writes the combined HTML page.
 * EcrirePageEnsemble drives a run: it fills the placeholder values and the page name, scans each
 * active, readable entry through the caller's `scanner`, passes the kept sections to
 * TextePageEnsemble, writes the page and only then clears older pages. The caller's callbacks
 * (`scanner`, `interrompu`, `entreSections`, and the lister's `ceder` and `compte`) are called at
 * the points the walk or run reaches. Sections are numbered 1 to N in list order, and the index
 * and the headings share those numbers.
 */
#include "reports/ensemble_tableaux.h"

#include "config/nettoyage_texte.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "reports/rapport_commun.h"
#include "reports/rapport_html.h"


// ---- The set in the main window's lists ----

QList<EntreeListeTableaux> EntreesEnsemble(const ListeCachee& tableaux, const ListeCachee& libelles)
{
    // Entries are paired by position: the i-th title goes with the i-th folder, so the two lists
    // must stay in step.
    QList<EntreeListeTableaux> entrees;
    for (qsizetype i = 0; i < tableaux.ListCount(); ++i)
        entrees << EntreeListeTableaux{tableaux.List(i), libelles.List(i), tableaux.Selected(i)};
    return entrees;
}

void RemplirListesEnsemble(ListeCachee& tableaux, ListeCachee& libelles,
                           const QList<EntreeListeTableaux>& entrees)
{
    // Both lists are emptied first, so afterwards they hold exactly the given entries; the active
    // mark is kept only in `tableaux`, as its selection.
    tableaux.Clear();
    libelles.Clear();
    for (const EntreeListeTableaux& e : entrees) {
        tableaux.AddItem(e.dossier, e.actif);
        libelles.AddItem(e.titre);
    }
}

qsizetype IndexDossierEnsemble(const QStringList& dossiers, const QString& dossier)
{
    // Returns the first match, so a folder listed twice gives its earliest index.
    for (qsizetype i = 0; i < dossiers.size(); ++i)
        if (sameFolder(dossiers[i], dossier))
            return i;
    return -1;
}

// ---- Sub-folders ----

ListeurSousDossiers::ListeurSousDossiers(const folderenum::FolderSource* source)
    : source_(source ? source : &folderenum::systemFolders())
{
}

QStringList ListeurSousDossiers::lister(const QString& racine, int maximum)
{
    QStringList trouves;
    // Reset on each call, so TotalDirs counts this listing only.
    TotalDirs = 0;
    // One frame a folder being walked: its sub-folders and the next one to enter.
    struct Cadre {
        QStringList enfants;
        qsizetype suivant = 0;
    };
    // Reads one folder, appends its sub-folders; false once the count is full.
    auto lire = [&](const QString& dossier, Cadre& cadre) {
        if (ceder)
            ceder();
        const folderenum::FolderListing liste = source_->list(dossier);
        // A folder that cannot be listed adds nothing, but the walk goes on (true).
        if (!liste.ok)
            return true;
        for (const folderenum::FolderEntry& e : liste.entries) {
            // A skipped folder never gets a frame, so nothing below a dot folder or a symbolic
            // link is read.
            if (!e.isDirectory || e.isSymlink || e.name.startsWith(QLatin1Char('.')))
                continue;
            // Checked before counting, so exactly `maximum` folders are kept: with maximum 3, a
            // fourth folder stops the walk with three listed.
            if (TotalDirs >= maximum)
                return false;
            ++TotalDirs;
            // A name that is not UTF-8 is walked by its bytes like any other.
            const QString chemin = joinPath(dossier, e.pathName.isEmpty() ? e.name : e.pathName);
            trouves << chemin;
            cadre.enfants << chemin;
            if (compte)
                compte(TotalDirs);
        }
        // False when the count reached the maximum exactly, so no further folder is read.
        return TotalDirs < maximum;
    };

    // The first frame holds the root's sub-folders; the root's own path is never added to
    // `trouves`.
    QList<Cadre> pile(1);
    if (!lire(racine, pile.back()))
        return trouves;
    while (!pile.isEmpty()) {
        // `haut` is used only before `append`, which may move the frames in memory.
        Cadre& haut = pile.back();
        if (haut.suivant >= haut.enfants.size()) {
            pile.removeLast();
            continue;
        }
        // `suivant` moves on before the descent, so that when this frame is back on top its next
        // sibling is taken. With root holding A and B, and A holding A1, the result is A, B, A/A1.
        const QString dossier = haut.enfants[haut.suivant++];
        pile.append(Cadre{});
        // The count is full: the frames still stacked are left unread.
        if (!lire(dossier, pile.back()))
            break;
    }
    return trouves;
}

// ---- The combined page ----

namespace {

// Each page line ends with CR LF.
const QString kFinLigne = QStringLiteral("\r\n");

// An entry without a title is named by its folder, in its shown form.
QString titreOuDossier(const SectionPage& s)
{
    return s.titre.isEmpty() ? nativepath::shown(s.dossier) : s.titre;
}

bool dossierLisible(const QString& dossier)
{
    // The folder must both exist as a directory and be listable, or it is skipped before any scan.
    return nativepath::isDirectory(dossier) && folderenum::canList(dossier);
}

} // namespace

QString TextePageEnsemble(const ExecutionPageEnsemble& x, const QList<SectionPage>& sections,
                          const VariablesRapport& variables)
{
    const DonneesRapport& d = x.base;
    const QString dossierPage = DossierRapport(x.ensemble.PathListeTableaux);
    const QString couleur = CouleurHTML(static_cast<std::uint32_t>(d.options.CouleurTitre));
    const int total = int(sections.size());

    QString page;
    // Every piece handed to `ligne` becomes one page line.
    auto ligne = [&page](const QString& l) { page += l + kFinLigne; };

    // Head, with the script of the drop-down index.
    for (const QString& l : DebutPageHTML(d.titrePage))
        ligne(l);
    ligne(QStringLiteral("<SCRIPT LANGUAGE=\"Javascript\">"));
    ligne(QStringLiteral("<!--"));
    ligne(QStringLiteral("function Gotolink() {"));
    ligne(QStringLiteral("var selection;"));
    ligne(QStringLiteral("selection=document.forms[\"links\"].elements[\"choix\"];"));
    ligne(QStringLiteral("window.location=selection.options[selection.selectedIndex]."));
    ligne(QStringLiteral("value;"));
    ligne(QStringLiteral("}"));
    ligne(QStringLiteral("//-->"));
    ligne(QStringLiteral("</SCRIPT>"));
    ligne(QStringLiteral("</head>"));

    // Top of the body.
    const QStringList haut = HautDePageHTML(d, dossierPage, variables);
    // The Top anchor, which each heading links back to, goes right after the first line of the
    // page top; `value(0)` gives an empty line when that list is empty.
    ligne(haut.value(0));
    ligne(QStringLiteral("<a name=\"Top\"></a>"));
    for (qsizetype i = 1; i < haut.size(); ++i)
        ligne(haut[i]);

    // The index: the same numbers as the sections below.
    if (x.ensemble.IndexListes && total > 1) {
        if (x.ensemble.IndexType) {
            ligne(QStringLiteral("<form name=\"links\">"));
            ligne(QStringLiteral("<p align=\"left\">"));
            ligne(QStringLiteral("<select size=\"1\" name=\"choix\" onChange=\"Gotolink()\" style=\"background-color: #%1; color: #000080; font-weight: bold\">").arg(couleur));
        } else {
            ligne(QStringLiteral("<ol>"));
        }
        // Index entries link to the anchors 1 to total written in the section headings below.
        for (int n = 1; n <= total; ++n) {
            const QString texte = EchapperHTML(titreOuDossier(sections[n - 1]));
            if (x.ensemble.IndexType)
                ligne(QStringLiteral("<option value=\"#%1\">%2</option>").arg(n).arg(texte));
            else
                ligne(QStringLiteral("<li><a href=\"#%1\">%2</a></li>").arg(n).arg(texte));
        }
        if (x.ensemble.IndexType) {
            ligne(QStringLiteral("</select>"));
            ligne(QStringLiteral("</form>"));
        } else {
            ligne(QStringLiteral("</ol>"));
        }
    }

    // The sections.
    QString imageTitre;
    // The title image goes in only when its file exists; every heading then uses the same address.
    if (ImageExiste(d.options.ImageDebutTableau))
        imageTitre = QStringLiteral("<img src=\"")
                     + AdresseImage(d, dossierPage, d.options.ImageDebutTableau, QStringLiteral("-headerReport"))
                     + QStringLiteral("\" border=\"0\">");
    int compteur = 0;
    for (int n = 1; n <= total; ++n) {
        const SectionPage& s = sections[n - 1];
        const GrilleRapport& g = s.scan.grille;
        // Row 0 holds the captions, so a grid of 4 rows counts 3 documents; an empty grid counts
        // 0.
        const int nombre = std::max(0, g.nbLignes() - 1);
        // Built by concatenation: a title may hold "%1" and must come out as written.
        const QString numero = QString::number(n);
        ligne(QStringLiteral("<a name=\"") + numero + QStringLiteral("\"><h3 align=\"center\"></a><a href=\"#Top\">")
              + imageTitre + QStringLiteral("</a>&nbsp;") + EchapperHTML(titreOuDossier(s)) + QStringLiteral("&nbsp;[")
              + numero + QLatin1Char('/') + QString::number(total) + QStringLiteral("] : ") + QString::number(nombre)
              + QStringLiteral(" document(s) </h3>"));
        // The running sum feeds the total line at the end of the page.
        compteur += nombre;
        // Only the caption row, or no row at all: the "no documents" text replaces the table.
        if (g.nbLignes() <= 1) {
            ligne(QStringLiteral("<font color=\"#FF0000\"><center>") + EchapperHTML(x.texteAucunFichier)
                  + QStringLiteral("</center></font>"));
        } else {
            // A copy of the shared data takes this section's column order and sort, so each table
            // prints as its own scan showed it.
            DonneesRapport section = d;
            section.OrdreColonnes = s.scan.OrdreColonnes;
            section.ColonneTri = s.scan.ColonneTri;
            section.TriCroissant = s.scan.TriCroissant;
            ligne(QStringLiteral("<div align=\"center\"><center>"));
            ligne(QStringLiteral("<table border=\"5\" cellspacing=\"1\" cellpadding=\"4\">"));
            // Unlike the single report, hidden columns are written too.
            for (const QString& l : LignesTableauHTML(section, g, DossierRapport(s.dossier), true))
                ligne(l);
            ligne(QStringLiteral("</table>"));
            ligne(QStringLiteral("</center></div>"));
            // After each table, progress goes back to 0 against this section's file count.
            if (d.progression)
                d.progression(0, std::max(0, g.nbLignes() - 1));
        }
        // The folder address is printed only when the title differs from the folder and the option
        // is on; substitutions turn it into a link.
        if (!TitreEstDossier(s.titre, s.dossier) && d.options.DisplayDirectory)
            ligne(QStringLiteral("<div align=\"right\"><address>")
                  + EchapperHTML(LienHypertexte(s.dossier, d.lstPaths, d.lstSubstitutions))
                  + QStringLiteral("</address></div>"));
        // A rule follows each section whose entry is not the set's last entry.
        if (!s.derniere)
            ligne(QStringLiteral("<br><hr size=\"10\">"));
    }

    // The end.
    if (x.ensemble.TotalDocuments)
        ligne(QStringLiteral("<hr>") + EchapperHTML(x.texteTotal) + QStringLiteral(" = ") + QString::number(compteur));
    for (const QString& l : BasDePageHTML(d, dossierPage, variables))
        ligne(l);
    ligne(QStringLiteral("</body>"));
    ligne(QStringLiteral("</html>"));
    return page;
}

ResultatPageEnsemble EcrirePageEnsemble(const ExecutionPageEnsemble& x)
{
    ResultatPageEnsemble r;
    const DonneesRapport& d = x.base;

    VariablesRapport variables;
    // The header and footer placeholders get the run's date, its time, and the user, computer and
    // system names.
    variables.DateTableau = d.dateLongue;
    variables.HeureTableau = HeureRapport(d.maintenant.time());
    variables.NomUtilisateur = d.NomUtilisateur;
    variables.NomOrdinateur = d.NomOrdinateur;
    variables.VersionWindows = d.VersionWindows;
    // The base name is built from the prefix, optionally the date, and the time; the page goes
    // into the set's folder as `<name>.html`.
    const QString nom = NomBaseRapport(d.options.PrefixeTableau, d.options.AjouterDate, d.dateLongue,
                                       variables.HeureTableau);
    const QString dossierPage = DossierRapport(x.ensemble.PathListeTableaux);
    r.chemin = joinPath(dossierPage, nom + QStringLiteral(".html"));

    // Each active folder that exists and can be read, scanned in list order.
    QList<SectionPage> sections;
    for (qsizetype i = 0; i < x.entrees.size(); ++i) {
        const EntreeListeTableaux& e = x.entrees[i];
        // Runs before the stop check, so events (such as Escape) are handled even when no folder
        // has files.
        if (x.entreSections)
            x.entreSections();
        // Stopped: the result comes back with nothing written and `ecrit` false.
        if (x.interrompu()) {
            r.interrompu = true;
            return r;
        }
        // Inactive or unreadable entries are skipped without calling the scanner.
        if (!e.actif || !dossierLisible(e.dossier))
            continue;
        // Without a scanner every entry yields no value, and the page has no sections.
        std::optional<SectionScannee> scan = x.scanner ? x.scanner(e.dossier) : std::nullopt;
        // Asked again after the scan, which may take long, so a stop during it still writes
        // nothing.
        if (x.interrompu()) {
            r.interrompu = true;
            return r;
        }
        if (!scan)
            continue;
        // `derniere` marks the last entry of the list, not the last section kept.
        sections << SectionPage{e.dossier, e.titre, std::move(*scan), i == x.entrees.size() - 1};
    }

    const QString page = TextePageEnsemble(x, sections, variables);
    // The counts reuse the same rule as the headings: rows less the caption row, never below 0.
    r.NumeroTableau = int(sections.size());
    for (const SectionPage& s : sections)
        r.CompteurDocuments += std::max(0, s.scan.grille.nbLignes() - 1);
    // On failure `r.erreur` gets the system's reason and older pages stay.
    r.ecrit = EcrirePageHTML(r.chemin, page, &r.erreur);
    // Older pages go only once the new one is complete, and never the new one.
    if (r.ecrit && d.options.EffacerAnciensTableaux)
        EffacerAnciensRapports(dossierPage, d.options.PrefixeTableau, QStringLiteral(".html"), d.formeDate,
                               nom + QStringLiteral(".html"));
    return r;
}
