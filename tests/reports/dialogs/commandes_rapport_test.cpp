#include "config/options_html.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "reports/dialogs/commandes_rapport.h"
#include "test_support.h"

#include "platform/widgets/desktop_shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct FenetreRapport : ::testing::Test {
    testsupport::ScopedProgramFolder home;
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees{boites};
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};
    QTemporaryDir dossier;
    frmVardolinDocsOffice fenetre;

    // The report options as a fresh start has them, whatever a test before this
    // one in the same program read.
    void SetUp() override { optionsHTML() = OptionsHTML{}; }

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

    bool occupe() const { return !fenetre.cmdHTML->isEnabled() || !fenetre.mnuActions->menuAction()->isEnabled(); }
};

} // namespace

TEST_F(FenetreRapport, HtmlReportIsWrittenInTheShownFolderAndOpenedOnce)
{
    remplir(3);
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

TEST_F(FenetreRapport, EmptyGridGivesTheMessageAndNoFile)
{
    fenetre.parcours->afficherDossier(dossier.path());
    cmdHTML_Click(fenetre);
    cmdCSV_Click(fenetre);
    EXPECT_EQ(boites.messages(), QStringList({QStringLiteral("Cannot build HTML report"), QStringLiteral("Cannot build CSV report")}));
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_TRUE(QDir(dossier.path()).isEmpty());
}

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
    boites.answers.push_back(Interaction::Answer::No);
    cmdCSV_Click(fenetre);
    EXPECT_FALSE(QFile::exists(dossier.filePath(QStringLiteral("Vardolin.csv"))));
    boites.answers.push_back(Interaction::Answer::Yes);
    cmdCSV_Click(fenetre);
    EXPECT_TRUE(QFile::exists(dossier.filePath(QStringLiteral("Vardolin.csv"))));
    ASSERT_EQ(boites.calls.size(), 2);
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
    const QString lanceur = outils.filePath(QStringLiteral("xdg-open"));
    ASSERT_TRUE(testsupport::writeFile(lanceur, "#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n"));
    ASSERT_TRUE(QFile::setPermissions(lanceur, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray ancienPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(outils.path()) + ':' + ancienPath);
    SystemDesktopShell systeme;
    ScopedDesktopShell systemeInstalle{systeme};

    fenetre.show();
    QTest::mouseClick(fenetre.cmdHTML, Qt::LeftButton);
    QElapsedTimer attente;
    attente.start();
    while (boites.messages().isEmpty() && attente.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Nothing more comes afterwards.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qputenv("PATH", ancienPath);

    const auto appels = boites.callsOf(ScriptedInteraction::Kind::MessageBox);
    ASSERT_EQ(appels.size(), 1);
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
    bureau.result = false;
    fenetre.show();
    QTest::mouseClick(fenetre.cmdHTML, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_TRUE(boites.messages().first().contains(bureau.opened.first()));
}
