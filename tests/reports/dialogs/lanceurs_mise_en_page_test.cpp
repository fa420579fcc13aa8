// The report layout dialogs opened from the main window's Configuration menu
// (F9, F11, F12), and what the next report makes of their settings.
#include "config/ini_access.h"
#include "config/options_html.h"
#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_browser.h"
#include "reports/dialogs/commandes_rapport.h"
#include "reports/dialogs/frm_colonnes_html.h"
#include "reports/dialogs/frm_options_html.h"
#include "reports/dialogs/frm_parcourir.h"
#include "reports/dialogs/frm_substitutions_paths.h"
#include "reports/rapport_html.h"
#include "fenetres_test_support.h"
#include "test_support.h"
#include "bureau_enregistre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the main window with the program's launchers, so that F9, F11 and F12 open the real layout
// dialogs, and gives it one file row to report on.
class LanceursMiseEnPage : public ::testing::Test, protected BureauEnregistre {
protected:
    void SetUp() override
    {
        TextesLangue().chargerAnglais();
        frmVardolinDocsOffice::Sources sources;
        sources.lanceurs = lanceursProgramme();
        fenetre = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
        // The INI and substitutions files live in the temporary program folder, so what the
        // dialogs save can be read back and compared.
        fenetre->configuration.fichiers.FichierINI = home.file(QStringLiteral("Vardolin.ini"));
        fenetre->configuration.fichiers.FichierSubstitutions = home.file(QStringLiteral("Vardolin.pat"));
        fenetre->configuration.html.EffacerAnciensTableaux = false;
        fenetres::montrer(*fenetre);
        (void)QTest::qWaitForWindowActive(fenetre.get());

        fenetre->parcours->afficherDossier(dossier.path());
        ASSERT_TRUE(testsupport::writeFile(dossier.filePath("a.doc"), "x"));
        // Three columns, as the displayed properties would give.
        fenetre->gridFiles->setCols(3);
        const QStringList legendes = {QStringLiteral("   File name"), QStringLiteral(" Title"), QStringLiteral(" Author")};
        for (int c = 0; c < 3; ++c) {
            fenetre->gridFiles->setTextMatrix(0, c, legendes[c]);
            fenetre->gridFiles->setColWidth(c, 1500);
        }
        fenetre->proprietes.definition.OrdreColonnes = {0, 1, 2};
        QStringList cellules = {QStringLiteral("a.doc")};
        for (int c = 1; c < fenetre->gridFiles->Cols(); ++c)
            cellules << QStringLiteral("v%1").arg(c);
        fenetre->gridFiles->AddItem(cellules, 0);
    }
    void TearDown() override
    {
        fenetre.reset();
    }

    // Presses a key on the main window; `conduite` drives the dialog it opens
    // modally, which must be of class D, and closes it.
    template <typename D>
    void presser(Qt::Key touche, const std::function<void(D&)>& conduite)
    {
        // The check fails with the key's name when that key opens no dialog of class D.
        EXPECT_TRUE(fenetres::presserPourDialogue<D>(fenetre.get(), touche, conduite)) << "no dialog for key " << touche;
    }

    QByteArray rapportHTML()
    {
        // A fixed date and time keeps each report's content the same from run to run; the report
        // is one file opened on the recorded desktop.
        cmdHTML_Click(*fenetre, QDateTime(QDate(2005, 1, 5), QTime(9, 5)));
        EXPECT_EQ(bureau.opened.size(), 1);
        // takeFirst empties the record so the next report starts clean, and an empty array is
        // returned when nothing was opened.
        return bureau.opened.isEmpty() ? QByteArray() : testsupport::readFile(bureau.opened.takeFirst());
    }

    testsupport::ScopedProgramFolder home;
    std::unique_ptr<frmVardolinDocsOffice> fenetre;
};

} // namespace

TEST_F(LanceursMiseEnPage, MenuItemsAreEnabledWithTheirKeys)
{
    EXPECT_TRUE(fenetre->mnuColonnes->isEnabled());
    EXPECT_TRUE(fenetre->mnuConfigurationHTML->isEnabled());
    EXPECT_TRUE(fenetre->mnuHypertext->isEnabled());
    EXPECT_EQ(fenetre->mnuColonnes->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(fenetre->mnuConfigurationHTML->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(fenetre->mnuHypertext->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(LanceursMiseEnPage, SubstitutionMakesTheNextReportsLink)
{
    presser<frmSubstitutionsPaths>(Qt::Key_F12, [&](frmSubstitutionsPaths& d) {
        d.txtPath->setFocus();
        QTest::keyClicks(d.txtPath, dossier.path());
        d.txtSubstitution->setFocus();
        QTest::keyClicks(d.txtSubstitution, QStringLiteral("http://intranet/docs"));
        fenetres::cliquer(d.cmdAjouter);
        // The same folder again is refused; in other letter case it is
        // another folder, with its own substitution.
        fenetres::cliquer(d.cmdAjouter);
        // The upper-cased folder is a separate path in a case-sensitive comparison, so it is
        // accepted with its own replacement.
        d.txtPath->setText(dossier.path().toUpper());
        d.txtSubstitution->setText(QStringLiteral("http://upper"));
        fenetres::cliquer(d.cmdAjouter);
        fenetres::cliquer(d.cmdOK);
    });
    EXPECT_EQ(boites.messages(), QStringList({"Path already defined"}));
    EXPECT_EQ(fenetre->lstPaths.items(), QStringList({dossier.path(), dossier.path().toUpper()}));
    EXPECT_EQ(fenetre->lstSubstitutions.items(), QStringList({"http://intranet/docs", "http://upper"}));
    const QByteArray page = rapportHTML();
    // The link joins the replacement and the file name. The upper-case pair is never used because
    // the listed folder has its original case.
    EXPECT_TRUE(page.contains("href=\"http://intranet/docs/a.doc\"")) << page.toStdString();
    EXPECT_FALSE(page.contains("http://upper")) << page.toStdString();
}

TEST_F(LanceursMiseEnPage, ColumnOrderChangesTheNextHtmlAndCsvReports)
{
    const QString c0 = fenetre->gridFiles->TextMatrix(0, 0);
    const QString c1 = fenetre->gridFiles->TextMatrix(0, 1);
    const QByteArray avant = rapportHTML();
    // Before any change, the caption of column 0 comes before that of column 1 in the page.
    ASSERT_LT(avant.indexOf(c0.toUtf8()), avant.indexOf(c1.toUtf8()));

    // Cancel stores nothing: the INI file stays byte for byte.
    ASSERT_TRUE(EcrireINI(QStringLiteral("Configuration"), QStringLiteral("Repertoire"), dossier.path(),
                          fenetre->configuration.fichiers.FichierINI));
    const QByteArray ini = testsupport::readFile(fenetre->configuration.fichiers.FichierINI);
    presser<frmColonnesHTML>(Qt::Key_F9, [&](frmColonnesHTML& d) {
        // Selects the first column and moves it down, then cancels: the file must keep every byte.
        fenetres::cliquerEntree(d.lstColonnes, 0);
        fenetres::cliquer(d.cmdDescendre);
        fenetres::cliquer(d.cmdAnnuler);
    });
    EXPECT_EQ(testsupport::readFile(fenetre->configuration.fichiers.FichierINI), ini);

    presser<frmColonnesHTML>(Qt::Key_F9, [&](frmColonnesHTML& d) {
        fenetres::cliquerEntree(d.lstColonnes, 0);
        fenetres::cliquer(d.cmdDescendre);
        fenetres::cliquer(d.cmdOK);
    });
    // OK stores the swapped order in the window's definition and in the INI file's Columns
    // section.
    EXPECT_EQ(fenetre->proprietes.definition.OrdreColonnes.mid(0, 2), QList<int>({1, 0}));
    EXPECT_EQ(LireINI(QStringLiteral("Columns"), QStringLiteral("1"), fenetre->configuration.fichiers.FichierINI),
              QStringLiteral("2"));
    // The grid keeps its own order.
    EXPECT_EQ(fenetre->gridFiles->TextMatrix(0, 0), c0);

    const QByteArray page = rapportHTML();
    EXPECT_GT(page.indexOf(c0.toUtf8()), page.indexOf(c1.toUtf8()));

    // Queues a Yes for the question the CSV export asks before writing.
    boites.answers.push_back(Interaction::Answer::Yes);
    cmdCSV_Click(*fenetre, QDateTime(QDate(2005, 1, 5), QTime(9, 5)));
    const QStringList csv = QDir(dossier.path()).entryList({QStringLiteral("*.csv")});
    ASSERT_EQ(csv.size(), 1);
    const QString texte = QString::fromUtf8(testsupport::readFile(dossier.filePath(csv.first())));
    // The header is the first line of the CSV, with lines ending in CRLF; captions are trimmed
    // because the grid's captions start with blanks.
    const QString entete = texte.section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_GT(entete.indexOf(c0.trimmed()), entete.indexOf(c1.trimmed())) << entete.toStdString();
}

TEST_F(LanceursMiseEnPage, ColourAndImageReachTheNextReportOnlyThroughOk)
{
    QTemporaryDir images;
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(QStringLiteral("reports/wide.jpg")), images.filePath("wide.jpg")));
    // Queues blue (0x0000FF) for the colour picker, picks wide.jpg as the header image through the
    // nested frmParcourir, and makes sure chkImagesSuivent ends checked, whatever its starting
    // state.
    auto choisir = [&](frmOptionsHTML& d) {
        boites.colours.push_back(0x0000FF);
        fenetres::cliquer(d.cmdCouleur);
        fenetres::cliquer(d.cmdParcourirEnTete);
        auto* navigateur = d.findChild<frmParcourir*>();
        ASSERT_NE(navigateur, nullptr);
        ASSERT_TRUE(navigateur->navigateur->setPath(images.path()));
        fenetres::cliquerEntree(navigateur->File1, 0);
        fenetres::cliquer(navigateur->cmdOK);
        QApplication::processEvents();
        EXPECT_EQ(d.txtImageEntete->text(), images.filePath("wide.jpg"));
        if (!d.chkImagesSuivent->isChecked())
            fenetres::cliquer(d.chkImagesSuivent);
    };

    const QByteArray ini = testsupport::readFile(fenetre->configuration.fichiers.FichierINI);
    presser<frmOptionsHTML>(Qt::Key_F11, [&](frmOptionsHTML& d) {
        choisir(d);
        fenetres::cliquer(d.cmdAnnuler);
    });
    // After Cancel the colour stays 65535, which the page writes as #FFFF00, and no header image
    // is set.
    EXPECT_EQ(fenetre->configuration.html.CouleurTitre, 65535);
    EXPECT_TRUE(fenetre->configuration.html.ImageEnTete.isEmpty());
    EXPECT_EQ(testsupport::readFile(fenetre->configuration.fichiers.FichierINI), ini);
    QByteArray page = rapportHTML();
    EXPECT_TRUE(page.contains("bgcolor=\"#FFFF00\""));
    EXPECT_FALSE(page.contains("bgcolor=\"#FF0000\""));

    presser<frmOptionsHTML>(Qt::Key_F11, [&](frmOptionsHTML& d) {
        choisir(d);
        fenetres::cliquer(d.cmdOK);
    });
    // The stored colour keeps its low byte first: 0x0000FF is written #FF0000.
    EXPECT_EQ(fenetre->configuration.html.CouleurTitre, 0x0000FF);
    page = rapportHTML();
    EXPECT_TRUE(page.contains("bgcolor=\"#FF0000\""));
    // The chosen picture is copied into the report's folder as the only .jpg file, with the same
    // bytes as the original.
    const QStringList copies = QDir(dossier.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(testsupport::readFile(dossier.filePath(copies.first())),
              testsupport::readFile(images.filePath("wide.jpg")));
    // The page refers to the copy by its bare name, so it resolves next to the report.
    EXPECT_TRUE(page.contains(("<img src=\"" + copies.first() + "\"").toUtf8()));
}
