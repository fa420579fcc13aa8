// Showing an XML file of the repository: as it is, opened with its
// application, or transformed by a stylesheet of the repository into a result
// file beside it ("report {list}.htm" for report.xml and list.xsl), which is
// then opened. A stylesheet names its result's extension in a top-level
// comment holding "extension="; an SVG result gets a small HTML page that
// embeds it.
#pragma once

#include "platform/xsl_transform.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TextesInterface;

// The extensions a stylesheet may ask for.
const QStringList& extensionsResultatAutorisees();

// The name up to its last ".", not included (the whole name without one).
QString nomDeBase(const QString& nom);

// The extension the stylesheet's top-level comments ask for: "htm" unless a
// comment holds "extension=" (case-sensitive); then the text after its first
// "extension=", blanks around it removed. The last such comment wins; a
// comment without the marker changes nothing. The text is as the stylesheet
// gives it: see extensionAutorisee.
QString extensionDemandee(const QStringList& commentaires);

// The extension in lower case when it is one of the allowed ones (compared
// without regard to case); no value otherwise.
std::optional<QString> extensionAutorisee(const QString& demandee);

// repository/"xmlBase {xslBase}.extension".
QString cheminResultat(const QString& repertoire, const QString& nomXML, const QString& nomXSL,
                       const QString& extension);

// The eight lines of the page that embeds an SVG result, each ended by CR LF;
// the result's name is percent-encoded and escaped in the data attribute.
QString pageEnveloppeSVG(const QString& nomXML, const QString& nomXSL);

// What the view shows while it works and where it reports.
class SortieVueXSL {
public:
    virtual ~SortieVueXSL() = default;
    // The stage caption (red while working; the highlight colour at the end).
    virtual void etape(const QString& legende, bool termine) = 0;
    // The Build and Display buttons, off while a transformation runs.
    virtual void boutonsActifs(bool actifs) = 0;
    // Stores the chosen stylesheet (the key FileXSL).
    virtual void memoriserXSL(const QString& nomXSL) = 0;
};

struct DemandeVueXSL {
    QString RepertoireXML;
    QString nomXML;        // the text of the XML list
    QString nomXSL;        // the text of the XSL list; TexteXML(17) means none
    QString NomFichierXML; // named by the "unknown file" message
};

// What a display did, for the tests and the dialog.
struct ResultatVueXSL {
    enum class Fin { Inconnu, Ouvert, Refuse, Echec, Affiche };
    Fin fin = Fin::Inconnu;
    QString ouvert; // the file handed to the desktop
};

// The Display button's work. Messages go through interaction(), files are
// opened through the desktop shell.
ResultatVueXSL AfficherVueXSL(const DemandeVueXSL& demande, SortieVueXSL& sortie,
                              xsltransform::XslTransformer& moteur, const TextesInterface& textes);
