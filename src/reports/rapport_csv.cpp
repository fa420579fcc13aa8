/*
 * Turns the report grid into semicolon-separated text and writes it to the report folder. TexteCSV
 * walks every row over the columns ColonnesRapport picks, and each cell goes through ChampCSV.
 * EcrireRapportCSV puts a UTF-8 byte-order mark in front and hands the bytes to
 * fileops::replaceFile.
 */
#include "reports/rapport_csv.h"

#include "reports/rapport_commun.h"

#include "platform/file_operations.h"

QString ChampCSV(const QString& texte)
{
    QString champ = texte;
    // Quotes are doubled first, but the need for quoting is tested on the original text: a"b
    // becomes "a""b".
    champ.replace(QLatin1Char('"'), QLatin1String("\"\""));
    if (texte.contains(QLatin1Char('"')) || texte.contains(QLatin1Char(';'))
        || texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n')))
        champ = QLatin1Char('"') + champ + QLatin1Char('"');
    return champ;
}

QString TexteCSV(const DonneesRapport& d)
{
    const GrilleRapport& g = d.grille;
    const QList<int> colonnes = ColonnesRapport(d);
    // std::max keeps the progress maximum at 0 for an empty grid instead of -1.
    const int maxProgression = std::max(0, g.nbLignes() - 1);
    QString texte;
    for (int rang = 0; rang < g.nbLignes(); ++rang) {
        QString ligne;
        bool premier = true;
        for (const int c : colonnes) {
            if (!premier)
                ligne += QLatin1Char(';');
            premier = false;
            ligne += ChampCSV(g.texte(rang, c));
        }
        // CR LF ends every line, the last one included.
        texte += ligne + QStringLiteral("\r\n");
        if (d.progression)
            d.progression(rang, maxProgression);
    }
    return texte;
}

ResultatRapport EcrireRapportCSV(const DonneesRapport& d, const QString& nomTableau)
{
    ResultatRapport r;
    r.NomTableau = nomTableau;
    const QString dossier = DossierRapport(d.dossierAffiche);
    r.chemin = joinPath(dossier, nomTableau + QStringLiteral(".csv"));
    if (d.progression)
        d.progression(0, std::max(0, d.grille.nbLignes() - 1));
    // These three bytes are the UTF-8 byte-order mark.
    const QByteArray octets = QByteArray("\xEF\xBB\xBF") + TexteCSV(d).toUtf8();
    r.ecrit = fileops::replaceFile(r.chemin, octets, &r.erreur);
    if (d.progression)
        d.progression(0, std::max(0, d.grille.nbLignes() - 1));
    return r;
}
