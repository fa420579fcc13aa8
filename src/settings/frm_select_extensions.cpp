/*
 * Builds and runs the modal file selection dialog with three options: files by metadata kind, by
 * extension lists, or all files, plus a hidden-files box. The constructor lays out the widgets and
 * then calls Form_Load, which sets the texts and fills the controls from the stored options
 * through a Saisie. optExtensions_Click enables only the controls of the chosen option. On OK,
 * saisie() reads the controls back and RefusSaisie vets them. The options are then written to the
 * configuration file, and only after that does the shared configuration change and the dialog
 * close accepted.
 */
#include "settings/frm_select_extensions.h"

#include "config/configuration_files.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "windowcontext/etat_dialogues.h"
#include "platform/interaction.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/vb_units.h"
#include "settings/couleurs_controles.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace selectionfichiers;

namespace {

// Background colours for the two list fields, passed through vbunits::toQColor: the first when the
// extension lists are in use, the second when they are disabled.
constexpr qint32 kFondActif = qint32(0x80000009);   // caption text (white)
constexpr qint32 kFondInactif = qint32(0x8000000F); // button face

// A sunken horizontal line between the option groups.
QFrame* ligneSeparation(QWidget* parent)
{
    auto* l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

// Messages of this dialog join the program's name and version with a blank.
void message(const QString& texte)
{
    interaction().messageBox(TitreProgramme() + QLatin1Char(' ') + VersionProgramme(), texte,
                             Interaction::Icon::Information, Interaction::Buttons::Ok);
}

} // namespace

frmSelectExtensions::frmSelectExtensions(EtatConfiguration& configuration, QWidget* parent)
    : QDialog(parent), configuration_(configuration)
{
    setObjectName(QStringLiteral("frmSelectExtensions"));
    setModal(true);
    auto* principal = new QVBoxLayout(this);

    // Creates the radio button for option i, stores it at optExtensions[i] and reacts only to
    // toggled(true), so a button being unchecked by another choice triggers nothing.
    const auto option = [&](int i) {
        auto* o = dialogcontrols::named<QRadioButton>(this, QStringLiteral("optExtensions%1").arg(i));
        optExtensions[std::size_t(i)] = o;
        principal->addWidget(o);
        connect(o, &QRadioButton::toggled, this, [this, i](bool choisi) {
            if (choisi)
                optExtensions_Click(i);
        });
    };
    // An indented sub-layout, 24 pixels in from the left, holding the controls that belong to the
    // option just added.
    const auto retrait = [&] {
        auto* l = new QVBoxLayout;
        l->setContentsMargins(24, 0, 0, 0);
        principal->addLayout(l);
        return l;
    };

    option(Metadonnees);
    QVBoxLayout* genresBox = retrait();
    const auto caseGenre = [&](const char* nom) {
        auto* c = dialogcontrols::named<QCheckBox>(this, QString::fromLatin1(nom));
        genresBox->addWidget(c);
        return c;
    };
    chkInclureOffice = caseGenre("chkInclureOffice");
    chkInclureOO = caseGenre("chkInclureOO");
    chkInclureHTML = caseGenre("chkInclureHTML");
    chkInclurePDF = caseGenre("chkInclurePDF");
    chkInclureJPEG = caseGenre("chkInclureJPEG");
    chkInclureXMP = caseGenre("chkInclureXMP");
    principal->addWidget(ligneSeparation(this));

    option(Extensions);
    QVBoxLayout* listes = retrait();
    const auto liste = [&](QLabel*& etiquette, QLineEdit*& texte, const char* nomEtiquette, const char* nomTexte) {
        etiquette = dialogcontrols::plainLabel(this, QString::fromLatin1(nomEtiquette));
        texte = dialogcontrols::named<QLineEdit>(this, QString::fromLatin1(nomTexte));
        // The buddy lets the label's access key move focus to its text field.
        etiquette->setBuddy(texte);
        listes->addWidget(etiquette);
        listes->addWidget(texte);
    };
    liste(lblExtensions, txtExtensions, "lblExtensions", "txtExtensions");
    liste(lblExtensionsExcluded, txtExtensionsExcluded, "lblExtensionsExcluded", "txtExtensionsExcluded");
    principal->addWidget(ligneSeparation(this));

    option(Tout);

    auto* bas = new QHBoxLayout;
    bas->setContentsMargins(0, 10, 0, 0);
    cmdOK = dialogcontrols::defaultButton(this, QStringLiteral("cmdOK"));
    chkInclureCaches = dialogcontrols::named<QCheckBox>(this, QStringLiteral("chkInclureCaches"));
    cmdAnnuler = dialogcontrols::button(this, QStringLiteral("cmdAnnuler"));
    bas->addWidget(cmdOK);
    bas->addStretch(1);
    bas->addWidget(chkInclureCaches);
    bas->addStretch(1);
    bas->addWidget(cmdAnnuler);
    principal->addLayout(bas);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnuler, &QPushButton::clicked, this, [this] { cmdAnnuler_Click(); });
    // Runs last, once every control exists, since it sets texts and states on all of them.
    Form_Load();
}

// The order here is the one Form_Load and saisie() rely on: index i pairs with kGenresInclus[i]
// and with TexteSelect(i + 1).
std::array<QCheckBox*, 6> frmSelectExtensions::genres() const
{
    return {chkInclureOffice, chkInclureOO, chkInclureHTML, chkInclurePDF, chkInclureJPEG, chkInclureXMP};
}

void frmSelectExtensions::Form_Load()
{
    setWindowTitle(TexteMain(6));
    const std::array<QCheckBox*, 6> cases = genres();
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i]->setText(TexteSelect(int(i) + 1));
    optExtensions[Metadonnees]->setText(TexteSelect(7));
    optExtensions[Extensions]->setText(TexteSelect(8));
    optExtensions[Tout]->setText(TexteSelect(9));
    chkInclureCaches->setText(TexteSelect(10));
    lblExtensions->setText(TexteSelect(14));
    lblExtensionsExcluded->setText(TexteSelect(15));
    cmdOK->setText(TexteConfiguration(3));
    cmdAnnuler->setText(TexteConfiguration(5));

    // The controls start from the stored options; each kind box reads the Saisie member that
    // kGenresInclus selects for its index.
    const Saisie s = SaisieDepuis(configuration_.options);
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i]->setChecked(s.genres.*kGenresInclus[i]);
    txtExtensions->setText(s.inclure);
    txtExtensionsExcluded->setText(s.exclure);
    chkInclureCaches->setChecked(s.caches);
    optExtensions[std::size_t(s.option)]->setChecked(true);
    // Called as well as the check above because toggled fires only on a change of state, so the
    // enabling is applied even when the option was already checked.
    optExtensions_Click(s.option);
}

void frmSelectExtensions::optExtensions_Click(int index)
{
    // Example: for Extensions the two fields and their labels are enabled and the kind boxes
    // disabled; for Tout every control handled here is disabled.
    const bool listes = index == Extensions;
    for (QLineEdit* t : {txtExtensions, txtExtensionsExcluded}) {
        t->setEnabled(listes);
        colorerFond(t, vbunits::toQColor(listes ? kFondActif : kFondInactif));
    }
    lblExtensions->setEnabled(listes);
    lblExtensionsExcluded->setEnabled(listes);
    for (QCheckBox* c : genres())
        c->setEnabled(index == Metadonnees);
}

Saisie frmSelectExtensions::saisie() const
{
    Saisie s;
    const std::array<QCheckBox*, 6> cases = genres();
    for (std::size_t i = 0; i < cases.size(); ++i)
        s.genres.*kGenresInclus[i] = cases[i]->isChecked();
    // Extensions wins over Tout, and Metadonnees is the fallback, also taken when no button is
    // checked.
    s.option = optExtensions[Extensions]->isChecked() ? Extensions
               : optExtensions[Tout]->isChecked()     ? Tout
                                                      : Metadonnees;
    s.inclure = txtExtensions->text();
    s.exclure = txtExtensionsExcluded->text();
    s.caches = chkInclureCaches->isChecked();
    return s;
}

void frmSelectExtensions::cmdOK_Click()
{
    const Saisie s = saisie();
    // A refusal gives the TexteSelect index of its message; the dialog stays open with the entry
    // unchanged.
    if (const std::optional<int> refus = RefusSaisie(s)) {
        message(TexteSelect(*refus));
        return;
    }
    // One write of its keys; the selection changes only once it is stored.
    const OptionsConfiguration nouvelles = OptionsDepuis(s, configuration_.options);
    const QString fichier = configuration_.fichiers.FichierINI;
    QString raison;
    // On a failed write the reason is shown and the dialog stays open; configuration_.options
    // keeps its old value.
    if (!ecrireSelectionFichiers(nouvelles, fichier, &raison)) {
        direMessageReglages(TexteEcritureImpossible(fichier, raison));
        return;
    }
    configuration_.options = nouvelles;
    accept();
}

void frmSelectExtensions::cmdAnnuler_Click()
{
    reject();
}

// The dialog lives on the stack for the exec; Accepted comes only from cmdOK_Click after a
// successful write.
bool ouvrirSelectExtensions(EtatConfiguration& configuration, QWidget* parent)
{
    frmSelectExtensions dialogue(configuration, parent);
    return dialogue.exec() == QDialog::Accepted;
}
