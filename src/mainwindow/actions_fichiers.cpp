#include "mainwindow/actions_fichiers.h"

#include "config/programme.h"
#include "config/noms_acceptables.h"
#include "config/ouverture_documents.h"
#include "config/textes_interface.h"
#include "platform/file_operations.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/shell.h"
#include "platform/widgets/flex_grid.h"

QList<int> LignesSelectionnees(const FlexGrid& grille)
{
    const int ligne = grille.Row();
    const int autre = grille.RowSel();
    if (ligne < 1 || ligne >= grille.Rows())
        return {};
    // A selection made upwards acts on its rows like one made downwards.
    const int debut = std::max(1, std::min(ligne, autre));
    const int fin = std::min(grille.Rows() - 1, std::max(ligne, autre));
    QList<int> lignes;
    for (int r = debut; r <= fin; ++r)
        lignes << r;
    return lignes;
}

QString CheminLigne(const ContexteActions& c, int ligne, bool parNomCourt, bool repli)
{
    const QString affiche = c.grille->TextMatrix(ligne, 0);
    QString nom = affiche;
    const QString court = c.nomCourt ? c.nomCourt(c.grille->RowData(ligne)) : QString();
    const bool douteux = affiche.contains(QLatin1Char('|')) || affiche.contains(QLatin1Char('?'));
    // A name whose bytes are not UTF-8 is shown lossily: only its kept bytes
    // reach the file (the shown text may name another file).
    const bool octetsGardes = nativepath::hasEscapedBytes(court);
    if ((parNomCourt || (repli && douteux) || octetsGardes) && !court.isEmpty())
        nom = court;
    return joinPath(c.dossier(), nom);
}

void mnuOuvrir_Click(const ContexteActions& c)
{
    QStringList chemins;
    for (int ligne : LignesSelectionnees(*c.grille))
        chemins << CheminLigne(c, ligne, false, true);
    OuvrirDocuments(chemins);
}

void mnuOuvrirNotepad_Click(const ContexteActions& c)
{
    QStringList chemins;
    for (int ligne : LignesSelectionnees(*c.grille))
        chemins << CheminLigne(c, ligne, false, true);
    OuvrirDocumentsDansEditeur(chemins);
}

void mnuProprietes_Click(const ContexteActions& c)
{
    for (int ligne : LignesSelectionnees(*c.grille))
        desktopShell().showProperties(CheminLigne(c, ligne, true));
}

void mnuSupprimer_Click(const ContexteActions& c)
{
    QStringList chemins;
    for (int ligne : LignesSelectionnees(*c.grille))
        chemins << CheminLigne(c, ligne, false);
    if (!chemins.isEmpty()) {
        // One confirmation for all the files, then each goes to the trash.
        QStringList montres;
        for (const QString& chemin : chemins)
            montres << nativepath::shown(chemin);
        const QString question = chemins.size() == 1
            ? TexteMain(115).arg(montres.first())
            : TexteMain(116).arg(chemins.size()) + QLatin1Char('\n') + montres.join(QLatin1Char('\n'));
        // A "No" moves nothing; the grid is listed again all the same.
        if (interaction().askYesNo(TitreMessages(), question)) {
            QStringList echecs;
            for (const QString& chemin : chemins) {
                QString erreur;
                if (!fileops::moveToTrash(chemin, &erreur))
                    echecs << nativepath::shown(chemin) + QStringLiteral(" (") + erreur + QLatin1Char(')');
            }
            if (!echecs.isEmpty())
                interaction().inform(TitreMessages(),
                                     TexteMain(117) + QLatin1Char('\n')
                                         + echecs.join(QLatin1Char('\n')),
                                     Interaction::Icon::Warning);
        }
    }
    if (c.actualiser)
        c.actualiser();
}

bool NouveauNomAcceptable(const QString& nom)
{
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String(".."))
        return false;
    for (QChar ch : nom)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            return false;
    return nomAcceptable(nom);
}

QString NomRenomme(const QString& actuel, const QString& saisi)
{
    // The shown text has one U+FFFD for each byte kept as it was, so both have
    // the same length and the same characters elsewhere.
    const QString montre = nativepath::shown(actuel);
    const qsizetype plafond = std::min(montre.size(), saisi.size());
    qsizetype debut = 0;
    while (debut < plafond && montre[debut] == saisi[debut])
        ++debut;
    qsizetype fin = 0;
    while (fin < plafond - debut && montre[montre.size() - 1 - fin] == saisi[saisi.size() - 1 - fin])
        ++fin;
    return actuel.left(debut) + saisi.mid(debut, saisi.size() - debut - fin) + actuel.right(fin);
}

void mnuRenommer_Click(const ContexteActions& c)
{
    mnuRenommer_Click(c, c.grille->Row());
}

void mnuRenommer_Click(const ContexteActions& c, int ligne)
{
    if (ligne < 1 || ligne >= c.grille->Rows())
        return;
    const QString affiche = c.grille->TextMatrix(ligne, 0);
    const QString court = c.nomCourt ? c.nomCourt(c.grille->RowData(ligne)) : affiche;
    const std::optional<QString> reponse = interaction().inputBox(TitreProgramme(), TexteMain(88), affiche);
    if (!reponse || reponse->isEmpty())
        return;
    // Names are compared exactly: a change of letter case is a rename here.
    // A name whose bytes are not UTF-8 is offered as its shown text: that text
    // given back unchanged renames nothing.
    const QString actuel = court.isEmpty() ? affiche : court;
    if (*reponse == actuel || *reponse == nativepath::shown(actuel))
        return;
    if (!NouveauNomAcceptable(*reponse)) {
        interaction().inform(TitreMessages(), TexteConfiguration(6));
        return;
    }
    const QString nouveau = NomRenomme(actuel, *reponse);
    const QString dossier = c.dossier();
    const QString cible = joinPath(dossier, nouveau);
    QString erreur;
    if (!fileops::renameNoReplace(joinPath(dossier, actuel), cible, &erreur)) {
        // The system's reason, worded for the user where it is the usual one.
        if (nativepath::exists(cible))
            erreur = TexteMain(118) + u' ' + nativepath::shown(nouveau);
        interaction().inform(TitreMessages(),
                             TexteMain(89) + QLatin1Char('\n') + affiche + QLatin1Char('\n') + erreur);
    }
    // The grid shows the folder as it now is, the file under its new name (or
    // gone, when it was no longer there to rename), as after a delete.
    if (c.actualiser)
        c.actualiser();
}
