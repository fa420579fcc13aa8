// The Display button of the export dialog: the XSL view's stage captions on
// the dialog's label, its buttons and the stored stylesheet.
#include "config/cles_reglages.h"
#include "config/messages_reglages.h"
#include "config/textes_interface.h"
#include "xmlexport/dialogs/frm_export_xml.h"
#include "xmlexport/vue_xsl.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

class SortieDialogue final : public SortieVueXSL {
public:
    explicit SortieDialogue(frmExportXML& f) : f_(f) {}

    void etape(const QString& legende, bool termine) override
    {
        QPalette p = f_.lblMessageAfficher->palette();
        p.setColor(QPalette::WindowText,
                   termine ? f_.palette().color(QPalette::Active, QPalette::Highlight) : QColor(255, 0, 0));
        f_.lblMessageAfficher->setPalette(p);
        f_.lblMessageAfficher->setText(legende);
        f_.lblMessageAfficher->repaint();
    }

    void boutonsActifs(bool actifs) override
    {
        // A disabled button hands the focus on; the Display button gets it
        // back when it had it, so the keys go on where the user left them.
        if (!actifs)
            focusAffichage_ = f_.cmdVoirXML->hasFocus();
        f_.cmdOK->setEnabled(actifs);
        f_.cmdVoirXML->setEnabled(actifs);
        if (actifs && focusAffichage_)
            f_.cmdVoirXML->setFocus(Qt::OtherFocusReason);
    }

    void memoriserXSL(const QString& nomXSL) override
    {
        f_.configuration().xml.FileXSL = nomXSL;
        const QString& fichier = f_.configuration().fichiers.FichierINI;
        QString raison;
        const bool ecrit = reglages::ecrire(reglages::xml::FileXSL, f_.configuration().xml, fichier, &raison);
        direSiNonEcrit(ecrit, fichier, raison);
    }

private:
    frmExportXML& f_;
    bool focusAffichage_ = false;
};

} // namespace

void frmExportXML::cmdVoirXML_Click()
{
    const VariablesExportXML& v = variables_;
    DemandeVueXSL d;
    d.RepertoireXML = v.RepertoireXML;
    d.nomXML = lstXML->currentText();
    d.nomXSL = lstXSL->currentText();
    d.NomFichierXML = v.NomFichierXML;
    SortieDialogue sortie(*this);
    AfficherVueXSL(d, sortie, *transformateur(), TextesLangue());
}
