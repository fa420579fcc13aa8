/*
 * Helpers for the HTML layout dialog: example texts for the report name, header, footer and help,
 * built from numbered interface texts; a search for a path already defined among the
 * substitutions; a check and the storing of a column order in the [Columns] section; the picture
 * files of a folder; splitting a path; and the reading of a scaled-down picture preview. Each
 * function stands alone and shares no state with the others.
 */
#include "reports/mise_en_page_html.h"

#include "config/ini_access.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "readers/metadonnees_fichier.h"
#include "reports/rapport_commun.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>

QString exempleNomRapport(const QString& prefixe, bool ajouterDate, const QString& dateLongue,
                          const QTime& heure)
{
    // Built with the same NomBaseRapport the real reports use, so the example matches the name
    // that will be written.
    return TexteHTML(20) + u' ' + NomBaseRapport(prefixe, ajouterDate, dateLongue, HeureRapport(heure))
           + QStringLiteral(".html");
}

QString texteExempleEnTete()
{
    // `%Date` stays literal so that the example shows the placeholder itself.
    return QStringLiteral("<center><h2>") + TexteHTML(49) + QStringLiteral("</h2><h3><i>%Date</i></h3></center>");
}

QString texteExemplePied()
{
    return QStringLiteral("<br><marquee style=\"color:#0000FF\"><i>") + TexteHTML(50)
           + QStringLiteral(" <b>%Time</b> ") + TexteHTML(51)
           + QStringLiteral(" </i><b>%User</b><i> ") + TexteHTML(52)
           + QStringLiteral(" </i><b>%Computer</b><i> ") + TexteHTML(53)
           + QStringLiteral(" </i><b>%Version</b></marquee>")
           + QStringLiteral("<br><center><h3>") + TexteHTML(54) + QStringLiteral("</center></h3>")
           + QStringLiteral("<center><small>") + TexteHTML(55) + u' '
           + TitreProgramme() + u' ' + VersionProgramme() + QStringLiteral("</small></center>");
}

QString texteAideHTML()
{
    const QStringList lignes = {
        TexteHTML(34),
        QStringLiteral("<h1>") + TexteHTML(35) + QStringLiteral("</h1>"),
        QStringLiteral("..."),
        QStringLiteral("<h6>") + TexteHTML(36) + QStringLiteral("</h6>"),
        QStringLiteral("<b>") + TexteHTML(37) + QStringLiteral("</b>"),
        QStringLiteral("<i>") + TexteHTML(38) + QStringLiteral("</i>"),
        QStringLiteral("<u>") + TexteHTML(39) + QStringLiteral("</u>"),
        QStringLiteral("<br> -> ") + TexteHTML(40),
        QStringLiteral("<hr> -> ") + TexteHTML(41),
        QString(),
        TexteHTML(42),
        QStringLiteral("%Date -> ") + TexteHTML(43),
        QStringLiteral("%Time -> ") + TexteHTML(44),
        QStringLiteral("%User -> ") + TexteHTML(45),
        QStringLiteral("%Computer -> ") + TexteHTML(46),
        QStringLiteral("%Version -> ") + TexteHTML(47),
    };
    // Lines are joined with CR LF; the empty entry gives a blank line between the two groups.
    return lignes.join(QStringLiteral("\r\n"));
}

int indexCheminDefini(const QList<Substitution>& paires, const QString& chemin, int sauf)
{
    // `sauf` skips one row, the one being edited, so that it does not match itself; -1 skips none.
    // Paths are compared exactly, with case.
    for (int i = 0; i < paires.size(); ++i) {
        if (i != sauf && paires[i].chemin == chemin)
            return i;
    }
    return -1;
}

QList<int> ordreColonnesValide(const QList<int>& ordre, int n)
{
    QList<int> grille(std::max(n, 0));
    for (int c = 0; c < n; ++c)
        grille[c] = c;
    // Any order of the wrong length or with a column out of range gives the identity order. With n
    // 3, {2,0,1} is kept, {0,1} gives {0,1,2}, {0,3,1} gives {0,1,2}; a negative n gives an empty
    // list.
    if (ordre.size() != n)
        return grille;
    // A stored order may print a column twice and another not at all: it is
    // shown as it is, so that OK stores it back unchanged.
    for (int c : ordre) {
        if (c < 0 || c >= n)
            return grille;
    }
    return ordre;
}

bool ecrireOrdreColonnes(const QList<int>& ordre, const QString& fichierINI, QString* raison)
{
    const QString section = QStringLiteral("Columns");
    QList<ini::Assignment> cles;
    cles.append({section, QStringLiteral("NbColumns"), QString::number(ordre.size())});
    for (int i = 0; i < ordre.size(); ++i)
        cles.append({section, QString::number(i + 1), QString::number(ordre[i] + 1)});
    return writeIniKeys(cles, fichierINI, raison);
}

QStringList fichiersImages(const QString& dossier)
{
    QStringList noms;
    const folderenum::FolderListing liste = folderenum::listFolder(dossier);
    for (const folderenum::FolderEntry& e : liste.entries) {
        // Only regular files count; the extension is compared in upper case, so "a.jpg" and
        // "B.Jpeg" both match.
        if (!e.isRegularFile || e.isDirectory)
            continue;
        const QString ext = upperExtension(e.name);
        if (ext == u"GIF" || ext == u"JPG" || ext == u"JPEG")
            noms << (e.pathName.isEmpty() ? e.name : e.pathName);
    }
    return noms;
}

std::optional<CheminSepare> separerChemin(const QString& chemin)
{
    // Splits at the last "/": "/x/y.jpg" gives "/x" and "y.jpg", "/a.gif" gives "/" and "a.gif",
    // and a path with no "/" gives no value.
    const qsizetype barre = chemin.lastIndexOf(u'/');
    if (barre < 0)
        return std::nullopt;
    return CheminSepare{barre == 0 ? QStringLiteral("/") : chemin.left(barre), chemin.mid(barre + 1)};
}

QSize tailleApercu(const QSize& naturelle, int cote)
{
    const int w = naturelle.width();
    const int h = naturelle.height();
    if (w <= 0 || h <= 0)
        return {};
    if (w <= cote && h <= cote)
        return naturelle;
    // The longer side becomes `cote` and the other keeps the ratio: 400×200 with cote 100 gives
    // 100×50, 200×400 gives 50×100; the minimum of 1 keeps 1000×1 at 100×1.
    if (h > w)
        return {std::max(1, static_cast<int>(std::lround(double(w) / h * cote))), cote};
    return {cote, std::max(1, static_cast<int>(std::lround(double(h) / w * cote)))};
}

QImage lireApercu(const QString& chemin, int cote, int limiteMo)
{
    // Opened by the path's bytes: a name that is not UTF-8 is read as it is.
    QFile fichier;
    if (!nativepath::openFile(fichier, chemin, QIODevice::ReadOnly))
        return {};
    QImageReader lecteur(&fichier);
    // Orientation data is not applied, so the decoded size is the size asked for.
    lecteur.setAutoTransform(false);
    // The decoder refuses a picture that would need more than `limiteMo` megabytes, and the
    // preview is then empty.
    lecteur.setAllocationLimit(limiteMo);
    const QSize naturelle = lecteur.size();
    if (!naturelle.isValid() || naturelle.isEmpty())
        return {};
    // The decoder scales as it reads (the JPEG decoder by whole steps, others
    // line by line), so a large picture never lands whole in memory.
    const QSize cible = tailleApercu(naturelle, cote);
    if (cible != naturelle)
        lecteur.setScaledSize(cible);
    QImage image = lecteur.read();
    if (image.isNull())
        return {};
    // A decoder that scales only by whole steps may return another size; a final smooth scaling
    // gives exactly `cible`.
    if (image.size() != cible)
        image = image.scaled(cible, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
