/*
 * Tests the main window's HTML and CSV report commands, which write a report into the folder the
 * window shows and then hand it to the desktop to open. The commands are driven either directly
 * with cmdHTML_Click and cmdCSV_Click or by mouse clicks on the buttons. Each test then checks
 * what was opened, which messages or questions were shown, and which files exist. Some tests
 * answer scripted questions in order. Others use real modal boxes or a real system desktop shell
 * with a fake launcher on PATH. A second fixture starts a full window on a folder of earlier
 * reports and checks which ones end up in a temporary trash.
 */
#include "config/options_html.h"
#include "config/date_longue.h"
#include "fenetre_ensemble.h"
#include "fenetres_test_support.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "reports/anciens_rapports.h"
#include "boites_modales.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "reports/dialogs/commandes_rapport.h"
#include "test_support.h"

#include "platform/widgets/desktop_shell.h"
#include "bureau_enregistre.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// Pairs a scoped program folder with a main window, so every test starts from a fresh window whose
// settings file lives in that folder.
struct FenetreRapport : ::testing::Test, BureauEnregistre {
    testsupport::ScopedProgramFolder home;
    frmVardolinDocsOffice fenetre;

    void SetUp() override
    {
        // The settings the window stores as it goes (the folder listed) have a file.
        fenetre.configuration.fichiers.FichierINI = home.file(QStringLiteral("Vardolin.ini"));
    }

    // Shows dossier in the window and adds one grid row per file, writing each file with the
    // content "x". Names hold &, < and >, characters HTML escapes, so reports must carry them.
    // Every column after the first gets "v" plus its index: with three columns, row 0 is "f0 &
    // <x>.txt", "v1", "v2".
    void remplir(int fichiers)
    {
        fenetre.parcours->afficherDossier(dossier.path());
        for (int i = 0; i < fichiers; ++i) {
            const QString nom = QStringLiteral("f%1 & <x>.txt").arg(i);
            testsupport::writeFile(dossier.filePath(nom), "x");
            QStringList cellules;
            cellules << nom;
            for (int c = 1; c < fenetre.gridFiles->Cols(); ++c)
                cellules << QStringLiteral("v%1").arg(c);
            fenetre.gridFiles->AddItem(cellules, i);
        }
    }

    // True while either the HTML button or the Actions menu is disabled; the tests read this as
    // the window still being in its busy state.
    bool occupe() const { return !fenetre.cmdHTML->isEnabled() || !fenetre.mnuActions->menuAction()->isEnabled(); }
};

} // namespace

// A fixed moment is passed so the report's date does not depend on the clock; exactly one opened
// path, directly inside the shown folder and existing on disk, is expected.
TEST_F(FenetreRapport, HtmlReportIsWrittenInTheShownFolderAndOpenedOnce)
{
    remplir(3);
    // Records cmdWord's state before the click, so the check is that it was restored, not that it
    // has a fixed value.
    const bool wordActif = fenetre.cmdWord->isEnabled();
    const QDateTime moment(QDate(2005, 1, 5), QTime(9, 5));
    cmdHTML_Click(fenetre, moment);
    // The busy state puts every control back as it was.
    EXPECT_EQ(fenetre.cmdWord->isEnabled(), wordActif);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_TRUE(bureau.opened.first().startsWith(dossier.path() + QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(bureau.opened.first()));
    EXPECT_TRUE(boites.messages().isEmpty());
    EXPECT_FALSE(occupe());
    EXPECT_TRUE(fenetre.lblWait->isHidden());
}

// With a folder shown but no rows, each command gives only its "Cannot build" message, nothing is
// opened and the folder stays empty.
TEST_F(FenetreRapport, EmptyGridGivesTheMessageAndNoFile)
{
    fenetre.parcours->afficherDossier(dossier.path());
    cmdHTML_Click(fenetre);
    cmdCSV_Click(fenetre);
    EXPECT_EQ(boites.messages(), QStringList({QStringLiteral("Cannot build HTML report"), QStringLiteral("Cannot build CSV report")}));
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_TRUE(QDir(dossier.path()).isEmpty());
}

// A row exists but the shown folder "gone" does not, so writing fails: one message, nothing
// opened, and the busy state still ends.
TEST_F(FenetreRapport, UnwritableFolderSaysSoLeavesTheBusyStateAndOpensNothing)
{
    remplir(1);
    fenetre.parcours->afficherDossier(dossier.filePath(QStringLiteral("gone")));
    cmdHTML_Click(fenetre);
    EXPECT_TRUE(bureau.opened.isEmpty());
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_FALSE(occupe());
}

TEST_F(FenetreRapport, CsvAsksFirstAndWritesOnlyOnYes)
{
    remplir(2);
    // Answers are consumed in order: this No must stop the first click before any file is written.
    boites.answers.push_back(Interaction::Answer::No);
    cmdCSV_Click(fenetre);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("Vardolin.csv"))));
    boites.answers.push_back(Interaction::Answer::Yes);
    cmdCSV_Click(fenetre);
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("Vardolin.csv"))));
    ASSERT_EQ(boites.calls.size(), 2);
    // The question joins file and folder with CRLF, e.g. "Build CSV report 'Vardolin.csv'\r\nin
    // directory '/tmp/d'".
    EXPECT_EQ(boites.calls[0].text, QStringLiteral("Build CSV report 'Vardolin.csv'\r\nin directory '") + dossier.path() + QStringLiteral("'"));
    EXPECT_FALSE(occupe());
    EXPECT_TRUE(bureau.opened.isEmpty());
}

// With no application for the report (the desktop's launcher finds no method),
// one message names the report instead of nothing happening.
TEST_F(FenetreRapport, ReportThatNoApplicationOpensGivesOneMessageNamingIt)
{
    remplir(2);
    QTemporaryDir outils;
    // A shell script named like the desktop launcher prints its "no method available" error and
    // exits with status 3.
    const QString lanceur = outils.filePath(QStringLiteral("xdg-open"));
    ASSERT_TRUE(testsupport::writeFile(lanceur, "#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n"));
    ASSERT_TRUE(QFile::setPermissions(lanceur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray ancienPath = qgetenv("PATH");
    // Putting the script's folder first on PATH makes it the launcher found; PATH is put back
    // before any ASSERT can return early.
    qputenv("PATH", QFile::encodeName(outils.path()) + ':' + ancienPath);
    SystemDesktopShell systeme;
    // Installs the system desktop shell for the rest of the test, so the click goes through the
    // script.
    ScopedDesktopShell systemeInstalle{systeme};

    fenetre.show();
    QTest::mouseClick(fenetre.cmdHTML, Qt::LeftButton);
    QElapsedTimer attente;
    attente.start();
    // The message can arrive after the click returns, so events are processed in 50 ms slices
    // until one appears or 20000 ms pass.
    while (boites.messages().isEmpty() && attente.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Nothing more comes afterwards.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qputenv("PATH", ancienPath);

    const auto appels = boites.callsOf(ScriptedInteraction::Kind::MessageBox);
    ASSERT_EQ(appels.size(), 1);
    // Exactly one .htm* file is expected, and the warning must name its full path.
    const QStringList rapports = QDir(dossier.path()).entryList({QStringLiteral("*.htm*")}, QDir::Files);
    ASSERT_EQ(rapports.size(), 1);
    EXPECT_TRUE(appels.first().text.contains(QStringLiteral("No application could open"))) << appels.first().text.toStdString();
    EXPECT_TRUE(appels.first().text.contains(dossier.filePath(rapports.first()))) << appels.first().text.toStdString();
    EXPECT_EQ(appels.first().icon, Interaction::Icon::Warning);
}

// A document that the desktop cannot even start opening says so the same way.
TEST_F(FenetreRapport, ReportThatCannotBeOpenedAtAllGivesOneMessage)
{
    remplir(1);
    // The recording shell still records the path but reports failure, so exactly one message
    // naming that path is expected.
    bureau.result = false;
    fenetre.show();
    QTest::mouseClick(fenetre.cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_TRUE(boites.messages().first().contains(bureau.opened.first()));
}

// ---- Earlier reports ----

namespace {

// A started window showing a folder that holds earlier reports beside the
// user's own files named alike, a folder and a link named like reports.
class AnciensRapportsFenetre : public FenetreEnsemble {
protected:
    using Entree = testsupport::EntreeDossier;

    // Writes AjouterDate=1 in the HTML section of the settings file so new reports carry the date,
    // creates the entries in "shown", then starts the window on it.
    void preparer(const QList<Entree>& entrees)
    {
        ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("AjouterDate"), QStringLiteral("1"),
                              home.file(QStringLiteral("Vardolin.ini"))));
        montre = home.file(QStringLiteral("shown"));
        testsupport::creerEntrees(montre, entrees, notes());
        demarrer(montre);
    }

    void verifier(const QList<Entree>& entrees) { testsupport::verifierEntrees(montre, entrees, notes(), corbeille); }

    QString notes() const { return home.file(QStringLiteral("notes.txt")); }

    // The reports of one extension dated today in the folder: the one just
    // written, whatever the minute.
    QStringList nouveaux(const QString& extension) const
    {
        // Matches names shaped like "Vardolin March 1, 2004 - 10 h 00.csv", with today's long date
        // in place of that one.
        const QString debut = QStringLiteral("Vardolin ") + DateLongue() + QStringLiteral(" - ");
        QStringList noms;
        for (const QString& nom : QDir(montre).entryList(QDir::Files))
            if (nom.startsWith(debut) && nom.endsWith(extension))
                noms << nom;
        return noms;
    }

    testsupport::CorbeilleTemporaire corbeille;
    QString montre;
};

} // namespace

// The page opened must be the only today-dated .html in the folder; two items are expected in the
// trash, as many as entries marked true.
TEST_F(AnciensRapportsFenetre, HtmlButtonSendsOnlyEarlierReportsToTheTrash)
{
    const QList<Entree>& entrees = testsupport::dossierRapportsHTML();
    preparer(entrees);
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(QStringList({QFileInfo(bureau.opened[0]).fileName()}), nouveaux(QStringLiteral(".html")));
    verifier(entrees);
    EXPECT_EQ(corbeille.noms().size(), 2);
}

// Real modal boxes answer Yes. The first box must be a question naming the new dated CSV. The two
// entries marked true are expected in the trash, and the button is enabled again afterwards.
TEST_F(AnciensRapportsFenetre, CsvButtonAsksNamingTheNewFileAndKeepsTheUsersOwn)
{
    const QList<Entree> entrees = {
        {"Vardolin.csv", Entree::Fichier, true},
        {"Vardolin March 1, 2004 - 10 h 00.csv", Entree::Fichier, true},
        {"Vardolin_budget_final.csv", Entree::Fichier, false},
        {"Vardolin notes.csv", Entree::Fichier, false},
        {"Vardolin.html", Entree::Fichier, false},
    };
    preparer(entrees);
    BoitesModales boitesReelles;
    boitesReelles.repondre(QMessageBox::Yes);
    QTest::mouseClick(f->cmdCSV, Qt::LeftButton);
    ASSERT_FALSE(boitesReelles.boites.isEmpty());
    const BoitesModales::Boite& question = boitesReelles.boites.first();
    EXPECT_EQ(question.icone, QMessageBox::Question);
    const QStringList csv = nouveaux(QStringLiteral(".csv"));
    ASSERT_EQ(csv.size(), 1);
    EXPECT_TRUE(question.texte.startsWith(QStringLiteral("Build CSV report '") + csv[0] + QStringLiteral("'\r\n")))
        << question.texte.toStdString();
    verifier(entrees);
    EXPECT_EQ(corbeille.noms().size(), 2);
    EXPECT_TRUE(f->cmdCSV->isEnabled());
}

// A prefix read from the settings file that climbs out of the folder: the page
// and the images copied beside it stay in the shown folder, and their links hold.
TEST_F(AnciensRapportsFenetre, StoredPrefixKeepsThePageAndItsImagesInTheFolder)
{
    // The folder holds only "Vardolin.html", marked false, so nothing is expected in the trash.
    preparer({{"Vardolin.html", Entree::Fichier, false}});
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("pictures/logo.jpg")), "JPEGDATA"));
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("escape-header.jpg")), "the user's picture"));
    OptionsHTML& o = f->configuration.html;
    // "../escape" with no date turns into the name "..escape", e.g. "..escape.html", kept in the
    // shown folder.
    o.PrefixeTableau = QStringLiteral("../escape");
    o.AjouterDate = false;
    o.ImagesSuivent = true;
    o.ImageEnTete = home.file(QStringLiteral("pictures/logo.jpg"));
    o.ImagePied = o.ImageEnTete;
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(bureau.opened[0], montre + QStringLiteral("/..escape.html"));
    // The user's picture beside the shown folder must keep its content, and no footer copy may
    // appear there.
    EXPECT_EQ(testsupport::readFile(home.file(QStringLiteral("escape-header.jpg"))), QByteArray("the user's picture"));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("escape-footer.jpg"))));
    const QByteArray page = testsupport::readFile(bureau.opened[0]);
    // Both copies must hold the logo's bytes, and the page must link them by bare file name.
    for (const char* copie : {"..escape-header.jpg", "..escape-footer.jpg"}) {
        EXPECT_EQ(testsupport::readFile(montre + QLatin1Char('/') + QLatin1String(copie)), QByteArray("JPEGDATA")) << copie;
        EXPECT_TRUE(page.contains(QByteArray("<img src=\"") + copie + "\">")) << copie;
    }
    EXPECT_TRUE(corbeille.noms().isEmpty());
}

// A report that cannot be written (its folder is gone) is named in a real
// message box with the system's reason, for the HTML and the CSV buttons.
TEST_F(FenetreRapport, AReportNotWrittenNamesItsFileAndTheSystemsReason)
{
    remplir(1);
    const QString parti = dossier.filePath(QStringLiteral("gone"));
    fenetre.parcours->afficherDossier(parti);
    fenetre.show();
    // The window is shown and exposed before real modal boxes are raised over it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    // The folder that refused the report is named with the reason.
    const QString raison = QStringLiteral("Cannot create a file in the folder ") + parti + QStringLiteral(": ") +
                           QString::fromLocal8Bit(std::strerror(ENOENT));
    struct Cas {
        QPushButton* bouton;
        QString texte;
        QString extension;
    };
    const Cas cas[] = {
        {fenetre.cmdHTML, QStringLiteral("Cannot build HTML report"), QStringLiteral(".html")},
        {fenetre.cmdCSV, QStringLiteral("Cannot build CSV report"), QStringLiteral(".csv")},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.extension.toStdString());
        BoitesModales modales;
        // Only the CSV button asks first, so only it needs a Yes queued.
        if (c.bouton == fenetre.cmdCSV)
            modales.repondre(QMessageBox::Yes); // build the CSV report?
        QTest::mouseClick(c.bouton, Qt::LeftButton);
        // Zero pending answers means the queued Yes was used by the question.
        EXPECT_EQ(modales.enAttente(), 0);
        ASSERT_FALSE(modales.boites.isEmpty());
        // The last box must have three CRLF-separated lines: the title, the report's full path
        // inside the missing folder ending in its extension, and the reason.
        const QStringList lignes = modales.boites.last().texte.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lignes.size(), 3) << modales.boites.last().texte.toStdString();
        EXPECT_EQ(lignes[0], c.texte);
        EXPECT_TRUE(lignes[1].startsWith(parti + QLatin1Char('/'))) << lignes[1].toStdString();
        EXPECT_TRUE(lignes[1].endsWith(c.extension)) << lignes[1].toStdString();
        EXPECT_EQ(lignes[2], raison);
        EXPECT_EQ(modales.boites.last().icone, QMessageBox::Warning);
    }
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(occupe());
}
