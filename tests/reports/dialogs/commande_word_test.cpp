#include "config/chemins_configuration.h"
#include "config/options_configuration.h"
#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/docx_document.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "reports/dialogs/commande_word.h"

#include "fakes/fake_word_processor.h"
#include "fenetre_demarree.h"
#include "paquet_docx.h"
#include "test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The main window as the program builds it (the real launchers), shown, over a
// folder of files; documents go to a folder of the test, the desktop records
// what it is asked to open.
class BoutonWordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reinitialiserEtatFenetre();
    }
    void TearDown() override { f.reset(); }

    // Starts the window on `dossierListe` holding `n` files, shown and active.
    void demarrer(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(testsupport::writeFile(dossierListe + QStringLiteral("/doc %1.txt").arg(i), "a"));
        ASSERT_TRUE(QDir().mkpath(dossierListe));
        demarrerFenetre(f, dossierListe, lanceursProgramme());
        ASSERT_EQ(f->gridFiles->Rows(), n + 1);
    }

    void cliquerWord()
    {
        QTest::mouseClick(f->cmdWord, Qt::LeftButton);
        QApplication::processEvents();
    }

    // With VARDOLIN_SCREENSHOT_DIR set, the window as it is now, for a look.
    void capture(const QString& nom) const
    {
        const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
        if (!dossier.isEmpty())
            f->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }

    bool occupe() const { return !f->lblWait->isHidden() || !f->mnuActions->menuAction()->isEnabled(); }

    testsupport::ScopedProgramFolder programme;
    QTemporaryDir racine;
    QString dossierListe = racine.filePath(QStringLiteral("listed"));
    QString documents = racine.filePath(QStringLiteral("reports"));
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees{boites};
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};
    DocxWordProcessor docx{documents, 30};
    ScopedWordProcessor docxInstalle{docx};
    std::unique_ptr<frmVardolinDocsOffice> f;
};

} // namespace

TEST_F(BoutonWordTest, EachClickWritesANewDocumentAndOpensItOnce)
{
    demarrer(3);
    capture(QStringLiteral("word-button-on"));
    ASSERT_TRUE(f->cmdWord->isEnabled());
    ASSERT_TRUE(f->mnuActionsWord->isEnabled());
    // The listed folder is read-only: the report does not need to write there.
    ASSERT_TRUE(QFile::setPermissions(dossierListe, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    cliquerWord();
    ASSERT_EQ(bureau.opened.size(), 1);
    cliquerWord();
    ASSERT_EQ(bureau.opened.size(), 2);
    // The Tools menu item does the same.
    f->mnuActionsWord->trigger();
    QApplication::processEvents();
    ASSERT_EQ(bureau.opened.size(), 3);
    QFile::setPermissions(dossierListe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_EQ(QStringList(bureau.opened).removeDuplicates(), 0);
    for (const QString& chemin : bureau.opened) {
        EXPECT_EQ(QFileInfo(chemin).absolutePath(), QDir(documents).absolutePath());
        const testsupport::DocumentDocx d = testsupport::lireDocx(chemin);
        ASSERT_TRUE(d.lu);
        ASSERT_EQ(d.tableaux.size(), 1);
        EXPECT_EQ(d.tableaux[0].size(), 4); // captions and three files
        EXPECT_EQ(d.paragraphes.value(0).texteGras, f->lblDossier->text());
    }
    EXPECT_EQ(QDir(dossierListe).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_TRUE(boites.messages().isEmpty());
    EXPECT_FALSE(occupe());
    EXPECT_TRUE(f->cmdWord->isEnabled());
}

TEST_F(BoutonWordTest, EmptyFolderKeepsTheButtonOffAndTheCommandSaysSo)
{
    demarrer(0);
    capture(QStringLiteral("word-button-off"));
    EXPECT_FALSE(f->cmdWord->isEnabled());
    EXPECT_FALSE(f->mnuActionsWord->isEnabled());
    cliquerWord();
    EXPECT_TRUE(boites.messages().isEmpty());

    // Reached anyway (a launcher called directly): the message, no document.
    cmdWord_Click(*f);
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].text, QStringLiteral("Cannot build Word report"));
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(documents));
}

TEST_F(BoutonWordTest, NoColumnShownGivesTheCannotBuildMessage)
{
    demarrer(2);
    for (int c = 0; c < f->gridFiles->Cols(); ++c)
        f->gridFiles->setColWidth(c, 0);
    cliquerWord();
    EXPECT_EQ(boites.messages(), QStringList{QStringLiteral("Cannot build Word report")});
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(occupe());
}

// A document that cannot be written says why, as the system says it; one
// written but not opened says why as Open does (the desktop's opener missing,
// its application not started).
TEST_F(BoutonWordTest, ADocumentThatCannotBeWrittenOrOpenedSaysCannotRunWordAndWhy)
{
    demarrer(2);
    // A file where the reports folder should be.
    ASSERT_TRUE(testsupport::writeFile(documents, "x"));
    cliquerWord();
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].text, QStringLiteral("Cannot run Word\r\n") + documents +
                                        QStringLiteral("\r\nCannot create the folder ") + documents +
                                        QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Critical);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(occupe());
    EXPECT_TRUE(f->cmdWord->isEnabled());
    ASSERT_TRUE(QFile::remove(documents));

    struct Cas {
        DesktopShell::Opening pourquoi;
        QString texte;
    };
    const Cas cas[] = {
        {DesktopShell::Opening::NoOpener,
         QStringLiteral("The desktop's opener (xdg-open) is not installed, so this file cannot be opened:")},
        {DesktopShell::Opening::Failed,
         QStringLiteral("The application that opens this file could not be started:")},
        {DesktopShell::Opening::NoApplication, QStringLiteral("No application could open this file:")},
    };
    bureau.result = false;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        boites.calls.clear();
        bureau.opened.clear();
        bureau.failure = c.pourquoi;
        cliquerWord();
        ASSERT_EQ(bureau.opened.size(), 1);
        ASSERT_EQ(boites.calls.size(), 1);
        EXPECT_EQ(boites.calls[0].text, QStringLiteral("Cannot run Word\r\n") + c.texte + QStringLiteral("\r\n") +
                                            bureau.opened.first());
        EXPECT_TRUE(bureau.opened.first().startsWith(documents + QLatin1Char('/')));
    }
}

// The record of the documents written, when it cannot be updated, is said
// once: the first report that cannot be noted there tells it, the next do not.
TEST_F(BoutonWordTest, ARecordThatCannotBeUpdatedIsSaidOnce)
{
    demarrer(2);
    // A folder where the record should be.
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/.vardolin-written")));
    cliquerWord();
    ASSERT_EQ(bureau.opened.size(), 1);
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].text,
              QStringLiteral("The record of the reports written in this folder cannot be updated, so this report "
                             "will not be cleared out with the old ones:\r\n") +
                  documents + QStringLiteral("/.vardolin-written"));
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);
    cliquerWord();
    EXPECT_EQ(bureau.opened.size(), 2);
    EXPECT_EQ(boites.calls.size(), 1);
}

TEST_F(BoutonWordTest, TheReportRunsInsideTheBusyStateWithoutYielding)
{
    demarrer(40);
    FakeWordProcessor faux;
    ScopedWordProcessor fauxInstalle(faux);
    // A timer armed when the document is added would run at the first yield
    // to the event loop; it has not run when the document is shown.
    bool minuterie = false;
    bool occupePendant = false;
    bool minuterieAvantAffichage = true;
    faux.aLAjout = [&] { QTimer::singleShot(0, f.get(), [&] { minuterie = true; }); };
    faux.aLAffichage = [&] {
        occupePendant = occupe() && !f->cmdWord->isEnabled() && !f->cmdHTML->isEnabled();
        minuterieAvantAffichage = minuterie;
        capture(QStringLiteral("word-busy"));
    };
    cliquerWord();
    EXPECT_EQ(faux.montres, 1);
    EXPECT_EQ(faux.lignes, 41);
    EXPECT_TRUE(occupePendant);
    EXPECT_FALSE(minuterieAvantAffichage);
    EXPECT_FALSE(occupe());
    EXPECT_TRUE(f->cmdWord->isEnabled());
    EXPECT_EQ(f->ProgressBar1->value(), 0);
}
