/*
 * Runs the Word report command. It warns when the grid has no rows or the snapshot shows no
 * column. Otherwise it writes the document from a snapshot of the grid while the window is busy,
 * then reports a document failure and any remark.
 */
#include "reports/dialogs/commande_word.h"

#include "config/programme.h"
#include "config/ouverture_documents.h"
#include "config/textes_interface.h"
#include "windowcontext/contexte_fenetre.h"
#include "platform/interaction.h"
#include "platform/docx_document.h"
#include "reports/dialogs/commandes_rapport.h"
#include "reports/rapport_commun.h"
#include "reports/rapport_word.h"

void cmdWord_Click(ContexteFenetre& f, const QDateTime& maintenant)
{
    using Issue = ResultatRapportWord::Issue;
    if (f.nombreLignes() == 0) {
        interaction().inform(TitreMessages(), TexteMain(69), Interaction::Icon::Warning);
        return;
    }
    // The report works on this snapshot: a scan started later cannot mix in
    // another folder's rows.
    const DonneesRapport d = DonneesRapportFenetre(f, maintenant);
    if (ColonnesRapport(d).isEmpty()) {
        interaction().inform(TitreMessages(), TexteMain(69), Interaction::Icon::Warning);
        return;
    }
    ResultatRapportWord r;
    {
        // The busy state lasts only while the document is written; its scope ends before any
        // message box appears.
        EtatOccupe occupe(f);
        r = EcrireRapportWord(d, wordProcessor());
    }
    if (r.issue == Issue::EchecDocument) {
        QString texte = TexteMain(70);
        // When the document was not opened, that reason, built with the detail, is shown instead
        // of the separate detail and raison lines.
        if (r.ouverture != DesktopShell::Opening::Started) {
            // Written, not opened: why, as Open says it.
            texte += QStringLiteral("\r\n") + TexteDocumentNonOuvert(r.detail, r.ouverture);
        } else {
            if (!r.detail.isEmpty())
                texte += QStringLiteral("\r\n") + r.detail;
            if (!r.raison.isEmpty())
                texte += QStringLiteral("\r\n") + r.raison;
        }
        interaction().inform(TitreMessages(), texte, Interaction::Icon::Critical);
    }
    // The remark is shown on its own, and also after a failure message.
    if (!r.remarque.isEmpty())
        interaction().inform(TitreMessages(), r.remarque, Interaction::Icon::Warning);
}
