/*
 * The XML export dialog: it builds its three frames, loads the stored XML options, lets the user
 * choose the prefix, the repository of exports, the folder to analyse and the metadata families,
 * then runs the export and lists the exports and stylesheets found in the repository. The
 * constructor fills the missing parts of the environment, construire builds and connects the
 * widgets, and Form_Load fills them from the settings file. cmdOK_Click stores the options, checks
 * the name and the folder, and switches to the busy state. It then runs ExecuterExportXML with the
 * dialog as the progress sink: ceder, dossierCommence and fichierEcrit feed progression_, which is
 * shown at the scan's cadence. The flag enCours_ is shared by the handlers: while it is set, OK
 * acts as Stop and closing, Cancel and removal are refused.
 */
#include "xmlexport/dialogs/frm_export_xml.h"

#include "config/cles_reglages.h"
#include "config/messages_reglages.h"
#include "config/programme.h"
#include "config/date_longue.h"
#include "config/noms_acceptables.h"
#include "config/ouverture_documents.h"
#include "config/textes_anglais.h"
#include "config/textes_interface.h"
#include "batch/mode_batch.h"
#include "platform/folder_enumeration.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/vb_strings.h"
#include "platform/volumes.h"
#include "platform/widgets/dialog_controls.h"
#include "platform/widgets/screen_fit.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "platform/xsl_transform.h"
#include "scan/cadence_evenements.h"
#include "xmlexport/dialogs/lien_label.h"
#include "xmlexport/execution_export_xml.h"
#include "xmlexport/nom_export_xml.h"
#include "xmlexport/suppression_exports.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Joins the lines of the message and question texts.
const QString kCrLf = QStringLiteral("\r\n");

// VB colours of the dialog: red 255, grey &H808080.
const QColor kRouge(255, 0, 0);
// Grey is used for the example name under the prefix, red for the error texts.
const QColor kGris(0x80, 0x80, 0x80);

// Only WindowText of a copy of the label's palette changes; the label's other colours stay as they
// were.
void colorer(QLabel* label, const QColor& couleur)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, couleur);
    label->setPalette(p);
}

// The system highlight colour (&H8000000D).
QColor couleurSurlignage(const QWidget* w)
{
    // The Active group gives the same colour whether the dialog has the focus or not.
    return w->palette().color(QPalette::Active, QPalette::Highlight);
}

// A label that shows a path: it never widens the dialog; the whole path is
// in its tooltip.
QLabel* etiquetteChemin(QWidget* parent, const char* nom)
{
    // With an Ignored horizontal policy the width a long path asks for is not counted by the
    // layout; the 120 pixel minimum keeps some of it visible.
    QLabel* l = dialogcontrols::plainLabel(parent, QString::fromLatin1(nom));
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setMinimumWidth(120);
    return l;
}

QCheckBox* caseACocher(QWidget* parent, const char* nom, const QString& texte = {})
{
    auto* c = new QCheckBox(texte, parent);
    c->setObjectName(QString::fromLatin1(nom));
    return c;
}

// The files of a folder matching one extension, sorted without regard to
// case; regular files only.
QStringList fichiersDe(const QString& dossier, const QString& motif)
{
    QStringList noms;
    if (dossier.isEmpty())
        return noms;
    // Listed by the names' bytes: a name that is not UTF-8 reaches its own file.
    const QString extension = motif.mid(1); // "*.xml": ".xml"
    // The extension is the pattern without its "*": for "*.xml" it is ".xml". A name must be
    // longer than the extension, so a file named just ".xml" (4 characters, not above 4) is left
    // out, while "a.XML" is kept.
    for (const folderenum::FolderEntry& f : folderenum::listFolder(dossier).entries) {
        if (f.isRegularFile && f.pathName.size() > extension.size()
            && f.pathName.endsWith(extension, Qt::CaseInsensitive))
            noms << f.pathName;
    }
    // Ties of the case-blind compare are broken by the exact compare, so the order is fixed:
    // "A.xml" comes before "a.xml", since 'A' is below 'a'.
    std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return noms;
}

// Inserts a text at its sorted place (without regard to case).
void insererTrie(QComboBox* liste, const QString& texte)
{
    // A linear scan goes past every item that sorts at or before the text, so a text equal without
    // regard to case goes after the items already there. Every item is compared, the first one
    // included.
    int i = 0;
    while (i < liste->count() && liste->itemText(i).compare(texte, Qt::CaseInsensitive) <= 0)
        ++i;
    liste->insertItem(i, texte);
}

} // namespace

frmExportXML::frmExportXML(EtatConfiguration& configuration, VariablesExportXML& variables, QWidget* parent,
                           EnvironnementExportXML env)
    : QDialog(parent)
    , configuration_(configuration)
    , variables_(variables)
    , env_(std::move(env))
{
    // The environment's defaults are set before construire, since the folder browser is built with
    // env_.volumes; Form_Load comes after, since it fills the built widgets.
    setObjectName(QStringLiteral("frmExportXML"));
    if (env_.volumes == nullptr)
        env_.volumes = &volumes::systemVolumes();
    if (env_.transformateur == nullptr)
        env_.transformateur = &xsltransform::defaultXslTransformer();
    if (!env_.preparerAnalyse)
        env_.preparerAnalyse = initialiserContexteProgramme;
    construire();
    Form_Load();
}

frmExportXML::~frmExportXML() = default;

void frmExportXML::construire()
{
    using namespace dialogcontrols;
    setModal(true);
    setSizeGripEnabled(true);

    // ---- Export file ----
    Frame1 = named<QGroupBox>(this, QStringLiteral("Frame1"));
    lblPrefixeXML = plainLabel(Frame1, QStringLiteral("lblPrefixeXML"));
    txtPrefixeXML = named<QLineEdit>(Frame1, QStringLiteral("txtPrefixeXML"));
    lblPrefixeXML->setBuddy(txtPrefixeXML);
    lblErrPrefixeXML = etiquetteChemin(Frame1, "lblErrPrefixeXML");
    chkAjouterDate = caseACocher(Frame1, "chkAjouterDate");
    lblIn = plainLabel(Frame1, QStringLiteral("lblIn"));
    lblDirectoryFile = etiquetteChemin(Frame1, "lblDirectoryFile");
    lblDirectoryFile->setFrameShape(QFrame::StyledPanel);
    cmdParcourir = button(Frame1, QStringLiteral("cmdParcourir"));
    auto* g1 = new QGridLayout(Frame1);
    g1->addWidget(lblPrefixeXML, 0, 0);
    g1->addWidget(txtPrefixeXML, 0, 1);
    g1->addWidget(chkAjouterDate, 0, 2);
    g1->addWidget(lblErrPrefixeXML, 1, 1, 1, 2);
    g1->addWidget(lblIn, 2, 0);
    g1->addWidget(lblDirectoryFile, 2, 1);
    g1->addWidget(cmdParcourir, 2, 2);
    g1->setColumnStretch(1, 1);

    // ---- Folder to analyse ----
    Frame2 = named<QGroupBox>(this, QStringLiteral("Frame2"));
    // The drive list, the folder list and the file-system label belong to the browser; they are
    // kept as members so that the busy state and the tab order can reach them.
    navigateur = new FolderBrowser(Frame2, env_.volumes);
    navigateur->setObjectName(QStringLiteral("navigateur"));
    Lecteurs = navigateur->drives();
    Chemins = navigateur->folders();
    lblFSName = navigateur->fileSystemLabel();
    navigateur->setMinimumSize(260, 220);
    // The doubled ampersand shows as one "&" instead of marking a shortcut key.
    chkOffice = caseACocher(Frame2, "chkOffice", QStringLiteral("Office && W2K"));
    chkOO = caseACocher(Frame2, "chkOO", QStringLiteral("OpenOffice"));
    chkPDF = caseACocher(Frame2, "chkPDF", QStringLiteral("PDF"));
    chkIPTC = caseACocher(Frame2, "chkIPTC", QStringLiteral("IPTC"));
    chkIPTCMac = caseACocher(Frame2, "chkIPTCMac");
    chkXMP = caseACocher(Frame2, "chkXMP", QStringLiteral("XMP"));
    chkEmptyElements = caseACocher(Frame2, "chkEmptyElements");
    lbllblRepertoire = plainLabel(Frame2, QStringLiteral("lbllblRepertoire"));
    lblRepertoire = etiquetteChemin(Frame2, "lblRepertoire");
    lblNbRepertoire = plainLabel(Frame2, QStringLiteral("lblNbRepertoire"));
    lbllblFichier = plainLabel(Frame2, QStringLiteral("lbllblFichier"));
    lblFichier = etiquetteChemin(Frame2, "lblFichier");
    lblNbFichier = plainLabel(Frame2, QStringLiteral("lblNbFichier"));
    lblMessage = etiquetteChemin(Frame2, "lblMessage");
    cmdOK = defaultButton(Frame2, QStringLiteral("cmdOK"));
    cmdOK->setMinimumHeight(32);

    auto* familles = new QGridLayout;
    familles->addWidget(chkOffice, 0, 0);
    familles->addWidget(chkOO, 0, 1);
    familles->addWidget(chkPDF, 1, 0);
    familles->addWidget(chkXMP, 1, 1);
    familles->addWidget(chkIPTC, 2, 0);
    familles->addWidget(chkIPTCMac, 2, 1);
    familles->addWidget(chkEmptyElements, 3, 0, 1, 2);
    auto* progres = new QGridLayout;
    progres->addWidget(lbllblRepertoire, 0, 0);
    progres->addWidget(lblNbRepertoire, 0, 1);
    progres->addWidget(lblRepertoire, 1, 0, 1, 2);
    progres->addWidget(lbllblFichier, 2, 0);
    progres->addWidget(lblNbFichier, 2, 1);
    progres->addWidget(lblFichier, 3, 0, 1, 2);
    progres->setColumnStretch(0, 1);
    auto* droite = new QVBoxLayout;
    droite->addLayout(familles);
    droite->addSpacing(8);
    droite->addLayout(progres);
    droite->addStretch(1);
    droite->addWidget(lblMessage);
    droite->addWidget(cmdOK);
    auto* h2 = new QHBoxLayout(Frame2);
    h2->addWidget(navigateur, 1);
    h2->addLayout(droite, 1);

    // ---- Display ----
    Frame3 = named<QGroupBox>(this, QStringLiteral("Frame3"));
    lblSelectXML = plainLabel(Frame3, QStringLiteral("lblSelectXML"));
    lstXML = named<QComboBox>(Frame3, QStringLiteral("lstXML"));
    lstXML->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lstXML->setMinimumContentsLength(20);
    lblSelectXSL = plainLabel(Frame3, QStringLiteral("lblSelectXSL"));
    lstXSL = named<QComboBox>(Frame3, QStringLiteral("lstXSL"));
    lstXSL->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lstXSL->setMinimumContentsLength(20);
    cmdVoirXML = button(Frame3, QStringLiteral("cmdVoirXML"));
    lblMessageAfficher = etiquetteChemin(Frame3, "lblMessageAfficher");
    lblEditerXSL = named<LienLabel>(Frame3, QStringLiteral("lblEditerXSL"));
    lblSupprimerXML = named<LienLabel>(Frame3, QStringLiteral("lblSupprimerXML"));
    auto* g3 = new QGridLayout(Frame3);
    g3->addWidget(lblSelectXML, 0, 0);
    g3->addWidget(lstXML, 0, 1);
    g3->addWidget(lblSelectXSL, 1, 0);
    g3->addWidget(lstXSL, 1, 1);
    g3->addWidget(lblEditerXSL, 1, 2);
    // The stage caption has the row's width beside the button; the removal
    // link goes below it.
    g3->addWidget(cmdVoirXML, 2, 0);
    g3->addWidget(lblMessageAfficher, 2, 1, 1, 2);
    g3->addWidget(lblSupprimerXML, 3, 2);
    g3->setColumnStretch(1, 1);

    cmdAnnuler = button(this, QStringLiteral("cmdAnnuler"));
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    bas->addWidget(cmdAnnuler);

    // The three frames scroll when the screen is too small for them; Cancel
    // stays in sight below.
    auto* corps = new QWidget;
    corps->setObjectName(QStringLiteral("corps"));
    auto* v = new QVBoxLayout(corps);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Frame1);
    v->addWidget(Frame2, 1);
    v->addWidget(Frame3);
    // The body holding the frames goes into a scroll area, which takes the stretch; the Cancel row
    // is added outside it.
    defilement_ = screenfit::scrollingBody(this, QStringLiteral("defilement"), corps);
    auto* mise = new QVBoxLayout(this);
    mise->addWidget(defilement_, 1);
    mise->addLayout(bas);

    // Top to bottom, left to right.
    chainTabOrder({txtPrefixeXML, chkAjouterDate, cmdParcourir, Lecteurs, Chemins, chkOffice, chkOO,
                   chkPDF, chkXMP, chkIPTC, chkIPTCMac, chkEmptyElements, cmdOK, lstXML, lstXSL,
                   cmdVoirXML, cmdAnnuler});

    // textChanged also fires on setText from the code, so Form_Load's setting of the prefix runs
    // this handler too.
    connect(txtPrefixeXML, &QLineEdit::textChanged, this, [this] { txtPrefixeXML_Change(); });
    connect(chkAjouterDate, &QCheckBox::toggled, this, [this] { chkAjouterDate_Click(); });
    connect(chkIPTC, &QCheckBox::toggled, this, [this] { chkIPTC_Click(); });
    connect(cmdParcourir, &QPushButton::clicked, this, [this] { cmdParcourir_Click(); });
    connect(navigateur, &FolderBrowser::pathChanged, this, [this] { Chemins_Change(); });
    connect(navigateur, &FolderBrowser::volumeChanged, this, [this] { volumeChange(); });
    // remplirXSL blocks this signal while it refills the list; its callers then call lstXSL_Click
    // themselves.
    connect(lstXSL, &QComboBox::currentIndexChanged, this, [this] { lstXSL_Click(); });
    connect(lblEditerXSL, &LienLabel::clicked, this, [this] { lblEditerXSL_Click(); });
    connect(lblSupprimerXML, &LienLabel::clicked, this, [this] { lblSupprimerXML_Click(); });
    connect(cmdAnnuler, &QPushButton::clicked, this, [this] { cmdAnnuler_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdVoirXML, &QPushButton::clicked, this, [this] { cmdVoirXML_Click(); });
}

void frmExportXML::legendes()
{
    setWindowTitle(TexteMain(30));
    Frame1->setTitle(TexteXML(1));
    lblPrefixeXML->setText(TexteXML(2));
    chkAjouterDate->setText(TexteXML(3));
    lblIn->setText(TexteXML(4));
    cmdParcourir->setText(TexteMain(42));
    Frame2->setTitle(TexteXML(5));
    chkIPTCMac->setText(TexteXML(6));
    chkEmptyElements->setText(TexteXML(37));
    lbllblRepertoire->setText(TexteXML(7));
    lbllblFichier->setText(TexteXML(8));
    cmdOK->setText(TexteXML(9));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    Frame3->setTitle(TexteXML(10));
    lblSelectXML->setText(TexteXML(11));
    lblSelectXSL->setText(TexteXML(12));
    cmdVoirXML->setText(TexteXML(13));
    lblSupprimerXML->setText(TexteXML(14));
    lblEditerXSL->setText(TexteXML(15));
    cmdAnnuler->setText(TexteXML(16));
    // Wide enough for the longest stage caption of the display.
    int large = 0;
    // The label is measured against texts 30 to 34, the stage captions, plus the margin on both
    // sides and 4 pixels.
    for (int n = 30; n <= 34; ++n)
        large = std::max(large, lblMessageAfficher->fontMetrics().horizontalAdvance(TexteXML(n)));
    lblMessageAfficher->setMinimumWidth(large + 2 * lblMessageAfficher->margin() + 4);
}

QDateTime frmExportXML::maintenant() const
{
    // A clock from the environment replaces the system time when it is given, so the example name
    // and the export name can use a fixed time.
    return env_.maintenant ? env_.maintenant() : QDateTime::currentDateTime();
}

QString frmExportXML::fichierINI() const
{
    return configuration_.fichiers.FichierINI;
}

void frmExportXML::Form_Load()
{
    OptionsXML& o = configuration_.xml;
    VariablesExportXML& v = variables_;
    // Every key of the section, with the settings' own forms and defaults;
    // the repository falls back (unstored) to the program folder's "xml".
    const OptionsXML lu = lireOptionsXML(fichierINI(), programFolder());
    // The stored analysis folder is read here, before the browser moves: each path it shows can
    // pass through Chemins_Change, which rewrites DirectoryXML in the configuration.
    const QString dossierMemorise = lu.DirectoryXML;
    o = lu;

    // The prefix; its change handler shows the example.
    txtPrefixeXML->setText(o.PrefixeXML);

    // The repository.
    v.RepertoireXML = o.DirectoryFileXML;
    lblDirectoryFile->setText(v.RepertoireXML);
    lblDirectoryFile->setToolTip(v.RepertoireXML);

    // 2, 4 to 6. The lists and the remembered stylesheet.
    remplirXML();
    // The newest-looking order is not sought: the first name in sorted order is selected.
    if (lstXML->count() > 0)
        lstXML->setCurrentIndex(0);
    remplirXSL();
    // The stylesheet is found by an exact, case-sensitive match; without one, the none entry that
    // remplirXSL selected stays.
    if (!o.FileXSL.isEmpty()) {
        for (int i = 0; i < lstXSL->count(); ++i) {
            if (lstXSL->itemText(i) == o.FileXSL) {
                lstXSL->setCurrentIndex(i);
                break;
            }
        }
    }

    // 7 to 10. The options.
    chkAjouterDate->setChecked(o.AjouterDateXML);
    chkOffice->setChecked(o.OptXMLOffice);
    chkOO->setChecked(o.OptXMLOO);
    chkPDF->setChecked(o.OptXMLPDF);
    chkIPTC->setChecked(o.OptXMLIPTC);
    // Mac accents can be chosen only with IPTC, the same rule chkIPTC_Click keeps.
    chkIPTCMac->setEnabled(o.OptXMLIPTC);
    chkIPTCMac->setChecked(o.OptAccentsMac);
    chkXMP->setChecked(o.OptXMLXMP);
    chkEmptyElements->setChecked(o.OptXMLVides);

    // 11 to 13. The folder to analyse; the home folder when there is none
    // yet. When the remembered one cannot be opened, the list shows the home
    // folder, but the folder to analyse and the stored DirectoryXML keep
    // their text until the user moves the list.
    if (!dossierMemorise.isEmpty())
        v.DossierAnalyseXML = dossierMemorise;
    // With no folder yet, the home folder is shown normally, and Chemins_Change may store it as
    // the folder to analyse.
    if (v.DossierAnalyseXML.isEmpty()) {
        navigateur->setPath(QDir::homePath());
    } else if (!navigateur->setPath(v.DossierAnalyseXML)) {
        // listeSansMemoire_ makes Chemins_Change ignore the fallback to the home folder, so the
        // remembered text survives; the previous value is put back rather than false.
        const bool avant = listeSansMemoire_;
        listeSansMemoire_ = true;
        navigateur->setPath(QDir::homePath());
        listeSansMemoire_ = avant;
    }
    // Called once by hand so that the file system, its extended-attribute flag and the volume
    // label match the first path shown.
    volumeChange();

    // The export file name.
    v.NomFichierXML = joinPath(lblDirectoryFile->text(),
                               nomFichierExportXML(txtPrefixeXML->text(), o.AjouterDateXML, maintenant()));

    // The captions.
    legendes();
    // Shows whether the edit link applies to the selected stylesheet, since its signal was blocked
    // while the list was filled.
    lstXSL_Click();
}

void frmExportXML::volumeChange()
{
    VariablesExportXML& v = variables_;
    v.SystemeFichiers = navigateur->fileSystemName();
    v.EstNTFSXML = navigateur->keepsExtendedAttributes();
    // The volume label is left empty while the browser has no path.
    v.NomVolume = navigateur->path().isEmpty() ? QString() : env_.volumes->volumeOf(navigateur->path()).label;
}

void frmExportXML::remplirXML()
{
    lstXML->clear();
    for (const QString& nom : fichiersDe(variables_.RepertoireXML, QStringLiteral("*.xml")))
        lstXML->addItem(nom);
}

void frmExportXML::remplirXSL()
{
    // Without the blocker, each clear and insert would run lstXSL_Click on a half-filled list.
    const QSignalBlocker bloque(lstXSL);
    lstXSL->clear();
    // The none entry (text 17) is sorted in among the stylesheets by insererTrie, so it may not
    // stay first; findText selects it again wherever it landed.
    lstXSL->addItem(TexteXML(17));
    lstXSL->setCurrentIndex(0);
    for (const QString& nom : fichiersDe(variables_.RepertoireXML, QStringLiteral("*.xsl")))
        insererTrie(lstXSL, nom);
    lstXSL->setCurrentIndex(lstXSL->findText(TexteXML(17), Qt::MatchExactly));
}

void frmExportXML::selectionnerXML(const QString& nom)
{
    // Index -1 first, so no item stays selected when no name matches without regard to case.
    lstXML->setCurrentIndex(-1);
    for (int i = 0; i < lstXML->count(); ++i) {
        if (lstXML->itemText(i).compare(nom, Qt::CaseInsensitive) == 0) {
            lstXML->setCurrentIndex(i);
            break;
        }
    }
}

void frmExportXML::txtPrefixeXML_Change()
{
    // Each pass drops the first forbidden character and calls setText, which runs this handler
    // again, until none is left. The innermost call shows the grey example, then each outer pass
    // writes the red error over it, so the error is what remains.
    if (const std::optional<QString> reste = sansPremierInterdit(txtPrefixeXML->text())) {
        // Runs this handler again for the shortened text.
        txtPrefixeXML->setText(*reste);
        txtPrefixeXML->setCursorPosition(int(txtPrefixeXML->text().size()));
        lblErrPrefixeXML->setText(TexteConfiguration(6));
        colorer(lblErrPrefixeXML, kRouge);
        return;
    }
    chkAjouterDate_Click();
}

void frmExportXML::chkAjouterDate_Click()
{
    // Each change rebuilds the example from the current time, so the date part follows the clock.
    lblErrPrefixeXML->setText(exempleNomXML(txtPrefixeXML->text(), chkAjouterDate->isChecked(), maintenant()));
    colorer(lblErrPrefixeXML, kGris);
}

void frmExportXML::chkIPTC_Click()
{
    if (chkIPTC->isChecked()) {
        chkIPTCMac->setEnabled(true);
    } else {
        // Clearing IPTC also clears the Mac accents, so no hidden option stays on.
        chkIPTCMac->setChecked(false);
        chkIPTCMac->setEnabled(false);
    }
}

void frmExportXML::cmdParcourir_Click()
{
    VariablesExportXML& v = variables_;
    const std::optional<QString> choisi = interaction().chooseFolder(TexteXML(28), v.RepertoireXML);
    // A cancelled or empty choice keeps the current repository and its lists.
    if (!choisi || choisi->isEmpty())
        return;
    v.RepertoireXML = *choisi;
    lblDirectoryFile->setText(v.RepertoireXML);
    lblDirectoryFile->setToolTip(v.RepertoireXML);
    // The new repository is written to the settings file at once; a failed write is told, but the
    // change still holds for this session.
    configuration_.xml.DirectoryFileXML = v.RepertoireXML;
    QString raison;
    const bool ecrit =
        reglages::ecrire(reglages::xml::DirectoryFileXML, configuration_.xml, fichierINI(), &raison);
    direSiNonEcrit(ecrit, fichierINI(), raison);
    remplirXML();
    if (lstXML->count() > 0)
        lstXML->setCurrentIndex(0);
    remplirXSL();
    // Index 0 is the first item in sorted order, which can be a stylesheet rather than the none
    // entry remplirXSL selected; lstXSL_Click is called in case the index did not change.
    lstXSL->setCurrentIndex(0);
    lstXSL_Click();
}

void frmExportXML::Chemins_Change()
{
    // Set only while Form_Load falls back to the home folder.
    if (listeSansMemoire_)
        return;
    VariablesExportXML& v = variables_;
    const QString chemin = navigateur->path();
    v.DossierAnalyseXML = chemin;
    configuration_.xml.DirectoryXML = chemin;
    QString raison;
    const bool ecrit =
        reglages::ecrire(reglages::xml::DirectoryXML, configuration_.xml, fichierINI(), &raison);
    direSiNonEcrit(ecrit, fichierINI(), raison);
    // The stored setting keeps the path as the browser gives it; only the folder to analyse loses
    // its trailing slash: "/home/u/" becomes "/home/u", while "/" stays whole.
    if (v.DossierAnalyseXML.size() > 1 && v.DossierAnalyseXML.endsWith(u'/'))
        v.DossierAnalyseXML.chop(1);
}

void frmExportXML::lstXSL_Click()
{
    // The index is -1 only while the list is empty.
    if (lstXSL->currentIndex() < 0)
        return;
    // The none entry names no file, so there is nothing to edit.
    lblEditerXSL->setEnabled(lstXSL->currentText() != TexteXML(17));
}

void frmExportXML::lblEditerXSL_Click()
{
    if (lstXSL->currentText() == TexteXML(17) || lstXSL->currentIndex() < 0)
        return;
    OuvrirDansEditeurTexte(joinPath(variables_.RepertoireXML, lstXSL->currentText()));
}

void frmExportXML::lblSupprimerXML_Click()
{
    // No removal while an export is being written.
    if (enCours_)
        return;
    const VariablesExportXML& v = variables_;
    // The question shows the repository and the patterns of the files to be removed, separated by
    // two spaces.
    const QString question = TexteXML(18) + kCrLf + v.RepertoireXML + kCrLf + kCrLf +
                             motifsSuppression().join(QStringLiteral("  ")) + kCrLf + kCrLf +
                             TexteXML(41);
    if (!interaction().askYesNo(TitreMessages(), question))
        return;
    // Every name the removal hands back is shown in one warning, one per line; the export list is
    // then refilled and the last export selected again.
    const QStringList restes = supprimerAnciensFichiers(v.RepertoireXML, programFolder(), {batch::logFileName()});
    if (!restes.isEmpty()) {
        interaction().inform(TitreMessages(),
                             TexteXML(42) + kCrLf +
                                 restes.join(kCrLf),
                             Interaction::Icon::Warning);
    }
    remplirXML();
    selectionnerXML(v.NomFichierXML);
}

void frmExportXML::cmdAnnuler_Click()
{
    // Cancel goes through reject so that the same guard applies as for Escape.
    reject();
}

void frmExportXML::reject()
{
    // Escape and Exit wait for the run to be stopped.
    if (enCours_)
        return;
    QDialog::reject();
}

void frmExportXML::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events, such as the window manager restoring the window, are skipped, and
    // place_ sizes the dialog only on its first show.
    if (event->spontaneous() || place_)
        return;
    // Sized once its texts are in: what the frames need, within the screen
    // (the window manager's frame left out).
    place_ = true;
    // The room comes from the environment when placeEcran is set, else from the screen. The height
    // counts the body, the margins, the spacing and the Cancel row. When it does not fit, a
    // vertical scroll bar will take width, so its width is added. Example: a body of 600 by 900,
    // margins of 10, spacing 6 and a 30 pixel Cancel give 956; with 800 of room the width becomes
    // 620 plus the bar, and both sides are cut to the room.
    const QSize place = screenfit::roomForDialog(placeEcran ? placeEcran() : screen()->availableGeometry().size());
    const QMargins marges = layout()->contentsMargins();
    const QSize contenu = defilement_->widget()->sizeHint();
    int largeur = contenu.width() + marges.left() + marges.right();
    const int hauteur = contenu.height() + marges.top() + marges.bottom() + layout()->spacing()
                        + cmdAnnuler->sizeHint().height();
    if (hauteur > place.height())
        largeur += defilement_->verticalScrollBar()->sizeHint().width();
    resize(std::min(largeur, place.width()), std::min(hauteur, place.height()));
    // A position the user or the code already set is kept; otherwise the dialog is centred on the
    // parent's window, or on the screen.
    if (!testAttribute(Qt::WA_Moved))
        move(parentWidget() != nullptr ? parentWidget()->window()->geometry().center() - rect().center()
                                       : screen()->availableGeometry().center() - rect().center());
}

void frmExportXML::closeEvent(QCloseEvent* event)
{
    // The window cannot be closed while the run is going on.
    if (enCours_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmExportXML::cmdOK_Click()
{
    // 1.
    if (vb::trim(txtPrefixeXML->text()).isEmpty()) {
        interaction().messageBox(TitreMessages(), TexteXML(20), Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return;
    }
    // 2.
    if (enCours_) {
        // While a run is going on, OK is the Stop button.
        arreter();
        return;
    }

    // The options, stored in one write, in their order (the settings
    // table's forms: a box as "1" or "0").
    OptionsXML& o = configuration_.xml;
    VariablesExportXML& v = variables_;
    o.PrefixeXML = vb::trim(txtPrefixeXML->text());
    o.AjouterDateXML = chkAjouterDate->isChecked();
    o.OptXMLOffice = chkOffice->isChecked();
    o.OptXMLOO = chkOO->isChecked();
    o.OptXMLPDF = chkPDF->isChecked();
    o.OptXMLIPTC = chkIPTC->isChecked();
    o.OptAccentsMac = chkIPTCMac->isChecked();
    o.OptXMLXMP = chkXMP->isChecked();
    o.OptXMLVides = chkEmptyElements->isChecked();
    // The options that could not be stored are said once the run is over (or
    // refused), never from inside it, whose progress lets the event loop run.
    const RetenueReglages apresLaConstruction;
    {
        QString raison;
        // All the options go in one write; a failure is only reported, and the run still goes on
        // with them.
        const bool ecrit = ecrireOptionsXMLConstruire(o, fichierINI(), &raison);
        direSiNonEcrit(ecrit, fichierINI(), raison);
    }

    // The name; the whole name passes the name check (the date part
    // comes from the language texts).
    const QDateTime quand = maintenant();
    // The name and the header's DateGeneration use the same instant, so the date in the name and
    // in the document agree.
    v.NomFichierXML = nomFichierExportXML(txtPrefixeXML->text(), o.AjouterDateXML, quand);
    if (!nomAcceptable(v.NomFichierXML)) {
        interaction().messageBox(TitreMessages(), TexteConfiguration(6) + kCrLf + v.NomFichierXML,
                                 Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return;
    }
    const QString repertoire = lblDirectoryFile->text();
    const QString chemin = joinPath(repertoire, v.NomFichierXML);
    // The remembered folder may be gone (the list then shows another one
    // until the user picks a folder): nothing to export.
    if (!nativepath::isDirectory(v.DossierAnalyseXML)) {
        interaction().messageBox(TitreMessages(),
                                 QStringLiteral("Unknown directory to analyze:") + kCrLf
                                     + nativepath::shown(v.DossierAnalyseXML),
                                 Interaction::Icon::Warning, Interaction::Buttons::Ok);
        return;
    }

    // 5.
    if (nativepath::nameTaken(chemin)) {
        const QString question = TexteXML(22) + QStringLiteral(" '") + v.NomFichierXML + QStringLiteral("' ") +
                                 TexteXML(23) + kCrLf + repertoire + kCrLf + kCrLf + TexteXML(24);
        // Any answer but Yes leaves the existing file alone.
        if (interaction().messageBox(TitreProgramme() + u' ' + VersionProgramme(), question,
                                     Interaction::Icon::Question,
                                     Interaction::Buttons::YesNo) != Interaction::Answer::Yes)
            return;
    }

    // 6, 7.
    etatOccupe();
    // A fresh state gives counters at 0, as the analysis requires.
    etat_ = EtatExportXML{};
    etat_.EstNTFSXML = v.EstNTFSXML;

    // 8 to 10.
    EnTeteExportXML entete;
    entete.TitreProgramme = TitreProgramme();
    entete.VersionProgramme = VersionProgramme();
    entete.NomVolume = v.NomVolume;
    entete.SystemeFichiers = v.SystemeFichiers;
    entete.DateGeneration = DateLongue(quand.date()) + u' ' + quand.time().toString(QStringLiteral("HH:mm"));
    ContexteAnalyseXML ctx;
    // preparerAnalyse fills the layers, by default initialiserContexteProgramme. The state, the
    // options and this dialog as the progress sink are set after it, so they replace anything it
    // set.
    env_.preparerAnalyse(ctx);
    ctx.etat = &etat_;
    ctx.options = o;
    ctx.progression = this;
    // Each short read and each cut text gets its own warning, with the file's path.
    ctx.onShortRead = [](const QString& path) {
        interaction().inform(TitreMessages(), messageLectureCourte(path), Interaction::Icon::Warning);
    };
    ctx.onTextCut = [](const QString& path, const QString& field) {
        interaction().inform(TitreMessages(), messageTexteCoupe(field) + kCrLf + path, Interaction::Icon::Warning);
    };
    // The cadence lives only on this stack frame: cadence_ points to it during the run and is
    // cleared before it is destroyed, so ceder never reads it afterwards.
    progression_ = {};
    CadenceEvenements cadence;
    cadence_ = &cadence;
    const ResultatExportXML r = ExecuterExportXML(chemin, entete, v.DossierAnalyseXML, ctx);
    cadence_ = nullptr;
    // Shows any counts recorded since the last cadence tick, such as the last file.
    montrerProgression();

    // 11.
    etatRepos(r.fin != ResultatExportXML::Fin::Echec);
    if (r.fin == ResultatExportXML::Fin::Echec) {
        interaction().messageBox(TitreMessages(), messageEcritureImpossible(chemin, r.erreur),
                                 Interaction::Icon::Critical, Interaction::Buttons::Ok);
    }
}

void frmExportXML::arreter()
{
    // Clearing the flag ends the run at its next yield, where continuer reads it.
    etat_.ExportXMLEnCours = false;
    interaction().messageBox(TitreMessages(), TexteXML(21), Interaction::Icon::Critical, Interaction::Buttons::Ok);
}

void frmExportXML::etatOccupe()
{
    // Frame2 itself stays enabled so that OK, inside it, can be clicked as Stop; its other
    // controls are disabled one by one.
    enCours_ = true;
    cmdOK->setText(TexteXML(26));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame3, Lecteurs, Chemins, chkOffice, chkOO, chkPDF,
                                                      chkIPTC, chkIPTCMac, chkXMP, cmdParcourir, cmdVoirXML,
                                                      cmdAnnuler, lblSupprimerXML, lblEditerXSL})
        w->setEnabled(false);
    lblMessageAfficher->clear();
    lblMessage->setText(TexteXML(25));
    colorer(lblMessage, kRouge);
    lblRepertoire->clear();
    lblNbRepertoire->clear();
    lblFichier->clear();
    lblNbFichier->clear();
}

void frmExportXML::etatRepos(bool afficherFin)
{
    enCours_ = false;
    // The list is refilled so that the new export appears, and it is selected.
    remplirXML();
    selectionnerXML(variables_.NomFichierXML);
    if (afficherFin) {
        lblMessage->setText(TexteXML(27));
        colorer(lblMessage, couleurSurlignage(this));
    } else {
        lblMessage->clear();
    }
    cmdOK->setText(TexteXML(9));
    cmdOK->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    for (QWidget* w : std::initializer_list<QWidget*>{Frame1, Frame3, Lecteurs, Chemins, chkOffice, chkOO, chkPDF,
                                                      chkIPTC, chkXMP, cmdParcourir, cmdVoirXML, cmdAnnuler,
                                                      lblSupprimerXML})
        w->setEnabled(true);
    // The edit link is left to lstXSL_Click and Mac accents to the IPTC box, so both come back
    // only when they apply.
    chkIPTCMac->setEnabled(chkIPTC->isChecked());
    lstXSL_Click();
}

void frmExportXML::ceder()
{
    // The labels and the events at the scan's cadence: at every entry they
    // would cost more than the export itself.
    if (cadence_ == nullptr || cadence_->maintenant()) {
        montrerProgression();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // The hook runs after every yield, whether events were processed or not.
    if (env_.apresCession)
        env_.apresCession();
}

void frmExportXML::dossierCommence(const QString& folder, std::int32_t count)
{
    // The folder is only recorded here; montrerProgression shows it later.
    progression_.dossier = folder;
    progression_.nbDossiers = count;
    progression_.aMontrer = true;
}

void frmExportXML::fichierEcrit(const QString& name, std::int32_t count)
{
    progression_.fichier = name;
    progression_.nbFichiers = count;
    progression_.aMontrer = true;
}

void frmExportXML::montrerProgression()
{
    if (!progression_.aMontrer)
        return;
    progression_.aMontrer = false;
    // A count of 0 leaves its labels as they are, so before the first file the file labels stay as
    // etatOccupe cleared them.
    if (progression_.nbDossiers > 0) {
        lblNbRepertoire->setText(QString::number(progression_.nbDossiers));
        lblRepertoire->setText(progression_.dossier);
    }
    if (progression_.nbFichiers > 0) {
        lblNbFichier->setText(QString::number(progression_.nbFichiers));
        lblFichier->setText(progression_.fichier);
    }
}
