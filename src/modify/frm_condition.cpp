/*
 * Edits the condition of the one row that the owning dialog names as being edited. The row offers
 * four exclusive choices, and only the last two take a comparison text. The constructor builds and
 * wires the widgets, then Form_Load fills the captions and restores the row's stored code and text
 * from the owner. Picking a choice only enables or dims the text box. Nothing reaches the owner
 * until OK, which trims the text, stores a code and text through definirCondition, then has the
 * owner write its whole condition set.
 */
#include "modify/frm_condition.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/legende_fenetre.h"
#include "modify/lignes_conditions.h"
#include "modify/zone_valeur.h"
#include "platform/interaction.h"
#include "platform/vb_strings.h"
#include "platform/widgets/dialog_controls.h"

#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>

// With no parent given, the owner's row dialog becomes the parent.
frmCondition::frmCondition(LignesConditions& frm, QWidget* parent)
    : QDialog(parent ? parent : &frm.dialogueLignes())
    , frm_(frm)
    , ligne_(frm.ligneConditionEditee())
{
    setObjectName(QStringLiteral("frmCondition"));
    using namespace dialogcontrols;
    lblPropriete = plainLabel(this, QStringLiteral("lblPropriete"));
    QFont gras = lblPropriete->font();
    gras.setBold(true);
    lblPropriete->setFont(gras);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(lblPropriete);
    for (int i = 0; i < 4; ++i) {
        optCondition[std::size_t(i)] = named<QRadioButton>(this, QStringLiteral("optCondition_%1").arg(i));
        mise->addWidget(optCondition[std::size_t(i)]);
        // toggled fires both for the button losing the check and for the one gaining it; acting
        // only on true runs optCondition_Click once per change, for the newly chosen index.
        connect(optCondition[std::size_t(i)], &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche)
                optCondition_Click(i);
        });
    }
    txtCondition = named<ZoneValeur>(this, QStringLiteral("txtCondition"));
    // Three text lines plus 12 pixels of margin; with a 16-pixel line spacing the box is 60 pixels
    // high.
    txtCondition->setFixedHeight(fontMetrics().lineSpacing() * 3 + 12);
    mise->addWidget(txtCondition);
    cmdOK = defaultButton(this, QStringLiteral("cmdOK"));
    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));
    txtCondition->setBoutonParDefaut(cmdOK);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(cmdOK);
    boutons->addWidget(cmdAnnuler);
    mise->addLayout(boutons);
    connect(cmdOK, &QPushButton::clicked, this, &frmCondition::cmdOK_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &frmCondition::cmdAnnuler_Click);
    setMinimumWidth(420);
    // Runs last because it checks a radio button, whose handler needs txtCondition to exist
    // already.
    Form_Load();
}

void frmCondition::Form_Load()
{
    const QString nom = frm_.nomProprieteLigne(ligne_);
    setWindowTitle(frm_.dialogueLignes().windowTitle() + QStringLiteral(" - ") + TexteModify(12));
    // Rows below 4 take their name from a list and rows 4 to 7 from a typed name, so each group
    // gets its own caption, with the property name on the line below.
    lblPropriete->setText(texteAffiche(TexteModify(ligne_ < 4 ? 13 : 14)) + QLatin1Char('\n') + nom);
    optCondition[0]->setText(TexteModify(15));
    optCondition[1]->setText(TexteModify(16) + QStringLiteral(" '") + nom + QStringLiteral("' ") + TexteModify(17));
    optCondition[2]->setText(TexteModify(18));
    optCondition[3]->setText(TexteModify(19));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));

    const StockCondition& c = frm_.conditionLigne(ligne_);
    // Any Tag other than "1", "2" or "3", empty included, selects choice 0.
    const int choix = c.Tag == QLatin1String("1") ? 1 : c.Tag == QLatin1String("2") ? 2 : c.Tag == QLatin1String("3") ? 3 : 0;
    optCondition[std::size_t(choix)]->setChecked(true);
    // Called directly as well, so the text box matches the restored choice even when no toggle
    // signal fired.
    optCondition_Click(choix);
    // The stored text is restored even for choices 0 and 1, where the box stays disabled.
    txtCondition->setTexte(c.Text);
}

void frmCondition::optCondition_Click(int index)
{
    const bool comparaison = index >= 2;
    txtCondition->setEnabled(comparaison);
    fondEnUsage(txtCondition, comparaison);
}

void frmCondition::cmdOK_Click()
{
    const QString texte = vb::trim(txtCondition->texte());
    txtCondition->setTexte(texte);
    // Choice 1 stores code "1" with an empty text, dropping anything typed in the box.
    if (optCondition[1]->isChecked()) {
        frm_.definirCondition(ligne_, QStringLiteral("1"), QString());
    } else if (optCondition[2]->isChecked() || optCondition[3]->isChecked()) {
        // An empty comparison text is refused: the message shows, nothing is stored and the editor
        // stays open.
        if (texte.isEmpty()) {
            interaction().messageBox(TitreMessages(), TexteModify(25), Interaction::Icon::Information,
                                     Interaction::Buttons::Ok);
            return;
        }
        frm_.definirCondition(ligne_, optCondition[2]->isChecked() ? QStringLiteral("2") : QStringLiteral("3"),
                              texte);
    } else {
        frm_.definirCondition(ligne_, QString(), QString());
    }
    // The row's condition is already stored in the owner before the set is written, and the editor
    // closes whatever the write returns.
    frm_.EcrireConditions();
    accept();
}

void frmCondition::cmdAnnuler_Click()
{
    // Cancel leaves the owner's row untouched.
    reject();
}
