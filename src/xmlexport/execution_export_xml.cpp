/*
 * Runs one export from start to end: it opens a replacing file, points the context at a document
 * over it, writes the header and lets AnalyserDossierXML write the body. The closing tag is
 * written only if ExportXMLEnCours is still set afterwards. The counters are reset before each
 * analysis. The earlier file is replaced only when no write failed and the commit succeeds;
 * otherwise it is cancelled.
 */
#include "xmlexport/execution_export_xml.h"

#include "config/textes_interface.h"
#include "platform/replacing_file.h"

QString dossierPourAnalyse(const QString& dossier)
{
    QString d = dossier;
    // Trailing slashes are removed down to one character, so "/a//" becomes "/a" and then "/a/",
    // while "/" stays as it is.
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return d == QStringLiteral("/") ? d : d + u'/';
}

QString messageEcritureImpossible(const QString& chemin, const QString& raison)
{
    return TexteXML(45) + QStringLiteral("\r\n") + chemin +
           (raison.isEmpty() ? QString() : QStringLiteral("\r\n") + raison);
}

ResultatExportXML ExecuterExportXML(const QString& chemin, const EnTeteExportXML& entete,
                                    const QString& dossier, ContexteAnalyseXML& ctx)
{
    ResultatExportXML r;
    EtatExportXML& etat = *ctx.etat;
    ReplacingFile fichier(chemin);
    if (!fichier.open()) {
        etat.ExportXMLEnCours = false;
        r.erreur = fichier.errorString();
        return r;
    }
    DocumentExportXML document(fichier.device());
    ctx.document = &document;
    document.ecrireLignes(lignesEnTeteXML(entete));
    etat.CompteurIdXML = 0;
    etat.NbDossiersXML = 0;
    etat.NbFichiersXML = 0;
    etat.ExportXMLEnCours = true;
    AnalyserDossierXML(dossierPourAnalyse(dossier), ctx);
    // Read before the flag is cleared below; reading it after that would make every run look
    // stopped.
    const bool arrete = !etat.ExportXMLEnCours;
    if (!arrete)
        document.ecrireLigne(ligneFinXML());
    etat.ExportXMLEnCours = false;
    ctx.document = nullptr;

    // Checked before the commit, so a document with a failed write never takes the place of the
    // earlier file.
    if (document.ecritureEchouee()) {
        fichier.cancel();
        r.erreur = document.erreur();
        return r;
    }
    if (!fichier.commit()) {
        r.erreur = fichier.errorString();
        return r;
    }
    r.fin = arrete ? ResultatExportXML::Fin::Arrete : ResultatExportXML::Fin::Complet;
    return r;
}
