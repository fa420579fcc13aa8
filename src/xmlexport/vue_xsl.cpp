/*
 * Shows an XML file of the repository, either opened as it is or after a transformation.
 * AfficherVueXSL checks the file, stores the stylesheet choice and runs the transformer.
 * SuiviTransformation captions each stage and turns the stylesheet's comments into the result
 * path. The outcome's failing stage picks the message. For an SVG result, a wrapper page is
 * written and opened in its place.
 */
#include "xmlexport/vue_xsl.h"

#include "config/programme.h"
#include "config/nettoyage_texte.h"
#include "config/ouverture_documents.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/replacing_file.h"
#include "platform/vb_strings.h"

#include <QUrl>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Follows the stages on the dialog's label and picks the result file once
// the stylesheet has parsed.
class SuiviTransformation final : public xsltransform::TransformObserver {
public:
    // Holds references only, so it must not outlive the request, the output or the texts;
    // AfficherVueXSL keeps it on its own stack.
    SuiviTransformation(const DemandeVueXSL& d, SortieVueXSL& sortie, const TextesInterface& textes)
        : d_(d), sortie_(sortie), textes_(textes)
    {
    }

    void stageStarting(xsltransform::Stage stage) override
    {
        switch (stage) {
        case xsltransform::Stage::Stylesheet: sortie_.etape(textes_.TexteXML(30), false); break;
        case xsltransform::Stage::Document: sortie_.etape(textes_.TexteXML(31), false); break;
        case xsltransform::Stage::Transformation: sortie_.etape(textes_.TexteXML(32), false); break;
        // The other stages leave the caption as it is.
        default: break;
        }
    }

    QString outputPath(const QStringList& commentaires) override
    {
        // demandee is kept even when refused, so that a Refused outcome can name in its message
        // what the stylesheet asked for.
        demandee = extensionDemandee(commentaires);
        const std::optional<QString> ext = extensionAutorisee(demandee);
        if (!ext)
            return {};
        extension = *ext;
        chemin = cheminResultat(d_.RepertoireXML, d_.nomXML, d_.nomXSL, extension);
        return chemin;
    }

    // Read by AfficherVueXSL after transform returns; chemin and extension stay empty until an
    // allowed extension was found.
    QString demandee;
    QString extension;
    QString chemin;

private:
    const DemandeVueXSL& d_;
    SortieVueXSL& sortie_;
    const TextesInterface& textes_;
};

// Puts the two buttons back on every way out.
class BoutonsRetablis {
public:
    // The buttons go off for the transformation only; the destructor turns them back on at every
    // return after it, failures included.
    explicit BoutonsRetablis(SortieVueXSL& s) : s_(s) { s_.boutonsActifs(false); }
    ~BoutonsRetablis() { s_.boutonsActifs(true); }
    BoutonsRetablis(const BoutonsRetablis&) = delete;
    BoutonsRetablis& operator=(const BoutonsRetablis&) = delete;

private:
    SortieVueXSL& s_;
};

} // namespace

const QStringList& extensionsResultatAutorisees()
{
    // This order is the order the refusal message lists them in.
    static const QStringList liste = {
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("xhtml"), QStringLiteral("xml"),
        QStringLiteral("svg"), QStringLiteral("txt"),  QStringLiteral("csv"),   QStringLiteral("rtf"),
    };
    return liste;
}

QString nomDeBase(const QString& nom)
{
    // Only the last dot counts: "a.b.xml" gives "a.b", and ".hidden" gives an empty name.
    const qsizetype point = nom.lastIndexOf(u'.');
    return point < 0 ? nom : nom.left(point);
}

QString extensionDemandee(const QStringList& commentaires)
{
    static const QString marque = QStringLiteral("extension=");
    QString extension = QStringLiteral("htm");
    for (const QString& c : commentaires) {
        const qsizetype at = c.indexOf(marque);
        if (at >= 0)
            extension = vb::trim(QStringView(c).mid(at + marque.size()));
    }
    return extension;
}

std::optional<QString> extensionAutorisee(const QString& demandee)
{
    // The list's own spelling is returned, so "HTML" asked for gives "html".
    for (const QString& e : extensionsResultatAutorisees()) {
        if (demandee.compare(e, Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

QString cheminResultat(const QString& repertoire, const QString& nomXML, const QString& nomXSL,
                       const QString& extension)
{
    return joinPath(repertoire, nomDeBase(nomXML) + QStringLiteral(" {") + nomDeBase(nomXSL) +
                                    QStringLiteral("}.") + extension);
}

QString pageEnveloppeSVG(const QString& nomXML, const QString& nomXSL)
{
    // The name is built like cheminResultat's, without the folder, since the page sits beside the
    // SVG and links to it by name.
    const QString nomSVG = nomDeBase(nomXML) + QStringLiteral(" {") + nomDeBase(nomXSL) + QStringLiteral("}.svg");
    // Blanks and braces become %20, %7B and %7D so the relative link resolves, and the HTML
    // escaping keeps the attribute intact.
    const QString lien = EchapperHTML(QString::fromLatin1(QUrl::toPercentEncoding(nomSVG)));
    const QStringList lignes = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"),
        QStringLiteral("<HTML>"),
        QStringLiteral("<HEAD></HEAD>"),
        QStringLiteral("<BODY>"),
        QStringLiteral("<OBJECT data=\"") + lien +
            QStringLiteral("\" height=\"16300\" width=\"980\" type=\"image/svg-xml\">"),
        QStringLiteral("</OBJECT>"),
        QStringLiteral("</BODY>"),
        QStringLiteral("</HTML>"),
    };
    // Joining leaves the last line unended, hence the extra CR LF.
    return lignes.join(kCrLf) + kCrLf;
}

ResultatVueXSL AfficherVueXSL(const DemandeVueXSL& d, SortieVueXSL& sortie,
                              xsltransform::XslTransformer& moteur, const TextesInterface& textes)
{
    ResultatVueXSL r;
    // Clears the caption a previous display may have left.
    sortie.etape(QString(), false);
    const QString cheminXML = joinPath(d.RepertoireXML, d.nomXML);
    // On this path fin stays Inconnu and nothing is opened.
    if (d.nomXML.isEmpty() || !nativepath::exists(cheminXML)) {
        interaction().messageBox(TitreMessages(), textes.TexteXML(29) + kCrLf + d.NomFichierXML,
                                 Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return r;
    }
    // Stored before the "none" check, so choosing none is remembered too.
    sortie.memoriserXSL(d.nomXSL);
    if (d.nomXSL == textes.TexteXML(17)) {
        OuvrirDocument(cheminXML);
        r.fin = ResultatVueXSL::Fin::Ouvert;
        r.ouvert = cheminXML;
        return r;
    }

    // Made after the early returns, so opening a file as it is never touches the buttons.
    BoutonsRetablis boutons(sortie);
    SuiviTransformation suivi(d, sortie, textes);
    const xsltransform::Outcome o = moteur.transform(cheminXML, joinPath(d.RepertoireXML, d.nomXSL), suivi);
    // Sets Echec and returns a copy of r.
    const auto echec = [&](const QString& titre, const QString& texte) {
        interaction().messageBox(titre, texte, Interaction::Icon::Critical, Interaction::Buttons::Ok);
        r.fin = ResultatVueXSL::Fin::Echec;
        return r;
    };
    switch (o.failedAt) {
    case xsltransform::Stage::None:
        break;
    case xsltransform::Stage::Unavailable:
        sortie.etape(QString(), false);
        return echec(TitreMessages(), textes.TexteXML(35) + kCrLf + textes.TexteXML(43));
    case xsltransform::Stage::Stylesheet:
        return echec(QStringLiteral("Error loading the Transform"),
                     QStringLiteral("XSL file: ") + d.nomXSL + kCrLf + xsltransform::failureReport(o, o.stylesheetError));
    case xsltransform::Stage::Refused:
        // echec only shows the message here; fin is then set to Refuse instead of Echec. %1 is
        // what was asked and %2 the allowed list.
        echec(TitreMessages(), QStringLiteral("XSL file: ") + d.nomXSL + kCrLf +
                                   textes.TexteXML(48).arg(suivi.demandee,
                                                           extensionsResultatAutorisees().join(QStringLiteral(", ")))
                                   + kCrLf + textes.TexteXML(49));
        r.fin = ResultatVueXSL::Fin::Refuse;
        return r;
    case xsltransform::Stage::Document:
        return echec(QStringLiteral("Error loading the XML"),
                     QStringLiteral("XML file: ") + d.nomXML + kCrLf + xsltransform::failureReport(o, o.documentError));
    case xsltransform::Stage::Transformation:
        return echec(textes.TexteXML(33), xsltransform::failureReport(o, o.documentError));
    }

    QString aOuvrir = suivi.chemin;
    if (suivi.extension == QStringLiteral("svg")) {
        // For "report {list}.svg" the page "report {list}.htm" is written beside it and opened
        // instead; an earlier file of that name is replaced.
        aOuvrir = cheminResultat(d.RepertoireXML, d.nomXML, d.nomXSL, QStringLiteral("htm"));
        ReplacingFile page(aOuvrir);
        const QByteArray octets = pageEnveloppeSVG(d.nomXML, d.nomXSL).toUtf8();
        // The chain stops at the first failing step, and errorString tells which failure it was.
        if (!page.open() || !page.write(octets) || !page.commit()) {
            return echec(textes.TexteXML(33),
                         textes.TexteXML(44) + kCrLf + aOuvrir + kCrLf + page.errorString());
        }
    }
    // termine true switches the caption to its end colour.
    sortie.etape(textes.TexteXML(34), true);
    OuvrirDocument(aOuvrir);
    r.fin = ResultatVueXSL::Fin::Affiche;
    r.ouvert = aOuvrir;
    return r;
}
