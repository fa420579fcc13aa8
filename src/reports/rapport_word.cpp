/*
 * Builds the word-processor report from the grid snapshot. It takes the shown columns, opens a
 * document named after the report base name and types a centred heading. It then fills a table
 * with one table row per grid row and shows the document. Progress runs from 0 to the last row
 * index and is set back to 0 after the document is shown. The document's outcome is copied into
 * the result.
 */
#include "reports/rapport_word.h"

#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/word_document.h"
#include "reports/rapport_commun.h"

ResultatRapportWord EcrireRapportWord(const DonneesRapport& d, WordProcessor& traitement)
{
    using Issue = ResultatRapportWord::Issue;
    ResultatRapportWord r;
    const GrilleRapport& g = d.grille;
    const QList<int> colonnes = ColonnesRapport(d);
    // A table needs a row of files and a column to show.
    if (g.nbLignes() < 2 || colonnes.isEmpty())
        return r;

    const QString DateTableau = d.dateLongue;
    const QString HeureTableau = HeureRapport(d.maintenant.time());
    const QString nom = NomBaseRapport(d.options.PrefixeTableau, d.options.AjouterDate, DateTableau, HeureTableau);
    const std::unique_ptr<WordDocument> document = traitement.addDocument(nom);
    if (!document) {
        r.issue = Issue::EchecDocument;
        return r;
    }
    document->setLandscape();

    // Heading: the folder in bold, then the date and time, centred; the table
    // goes under it, left-aligned.
    document->setParagraphAlignment(AlignementParagraphe::Centre);
    document->setBold(true);
    document->typeText(nativepath::shown(d.dossierAffiche));
    document->setBold(false);
    document->typeText(QStringLiteral(" ") + DateTableau + QStringLiteral(" ") + HeureTableau + QStringLiteral("\r\n\r\n"));
    document->setParagraphAlignment(AlignementParagraphe::Gauche);

    document->addTable(g.nbLignes(), int(colonnes.size()));
    document->setHeadingRow();
    // Progress is counted in grid rows: with 5 grid rows it runs from 0 to 4.
    const int maxProgression = g.nbLignes() - 1;
    if (d.progression)
        d.progression(0, maxProgression);

    const QString dossier = DossierRapport(d.dossierAffiche);
    for (int rang = 0; rang < g.nbLignes(); ++rang) {
        for (int j = 0; j < colonnes.size(); ++j) {
            const int c = colonnes[j];
            const QString texte = g.texte(rang, c);
            // Grid row 0 is the caption row, so table rows match grid rows one for one; table
            // cells start at 1, hence rang + 1 and j + 1.
            document->setCellText(rang + 1, j + 1, texte);
            if (rang == 0)
                document->setCellShading(1, j + 1, 15);
            else if (c == 0)
                document->addCellHyperlink(rang + 1, j + 1, joinPath(dossier, g.nomFichier(rang)));
        }
        if (d.progression)
            d.progression(rang, maxProgression);
    }

    QString raison;
    const bool montre = document->show(&raison);
    if (d.progression)
        d.progression(0, maxProgression);
    // The issue follows only from show(); the detail, reason, opening and notice are copied
    // whatever it returned.
    r.issue = montre ? Issue::Ouvert : Issue::EchecDocument;
    r.detail = raison;
    r.raison = document->failureReason();
    r.ouverture = document->opening();
    r.remarque = document->notice();
    return r;
}
