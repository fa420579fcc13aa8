// The main window opens the export dialog from its XML button and F7.
#include "config/chemins_configuration.h"
#include "config/options_configuration.h"
#include "config/textes_interface.h"
#include "fakes/scripted_interaction.h"
#include "windowcontext/etat_dialogues.h"
#include "windowcontext/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "platform/interaction.h"
#include "xmlexport/dialogs/frm_export_xml.h"

#include "fenetre_demarree.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class LanceurExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        reinitialiserEtatFenetre();
    }
    void TearDown() override { f.reset(); }

    // The window as the program starts it, over the test's program folder,
    // whose configuration remembers a folder of its own.
    void demarrer()
    {
        const QString documents = dossier.file(QStringLiteral("documents"));
        ASSERT_TRUE(QDir().mkpath(documents));
        retenirDossierDemarrage(documents);
        frmVardolinDocsOffice::Sources sources;
        sources.lanceurs = lanceurs;
        f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->show();
        QApplication::processEvents();
    }

    // Opens the dialog with a gesture and closes it with Exit once it shows;
    // true when it showed as the modal window.
    bool ouvreLeDialogue(const std::function<void()>& geste)
    {
        bool vu = false;
        QTimer::singleShot(0, [&vu] {
            auto* d = qobject_cast<frmExportXML*>(QApplication::activeModalWidget());
            if (d == nullptr)
                return;
            vu = d->isVisible() && d->windowTitle() == QStringLiteral("XML Export");
            QTest::mouseClick(d->cmdAnnuler, Qt::LeftButton);
        });
        geste();
        return vu;
    }

    testsupport::ScopedProgramFolder dossier;
    LanceursDialogues lanceurs;
    ScriptedInteraction boites;
    ScopedInteraction installee{boites};
    std::unique_ptr<frmVardolinDocsOffice> f;
};

TEST_F(LanceurExport, WithoutTheLauncherTheButtonAndItemStayOff)
{
    demarrer();
    EXPECT_FALSE(f->cmdXML->isEnabled());
    EXPECT_FALSE(f->mnuExportXML->isEnabled());
}

TEST_F(LanceurExport, ButtonAndF7OpenTheDialogModally)
{
    lanceurs = lanceursProgramme();
    demarrer();
    ASSERT_TRUE(f->cmdXML->isEnabled());
    ASSERT_TRUE(f->mnuExportXML->isEnabled());
    EXPECT_EQ(f->mnuExportXML->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_TRUE(ouvreLeDialogue([this] { QTest::mouseClick(f->cmdXML, Qt::LeftButton); }));
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_TRUE(ouvreLeDialogue([this] { QTest::keyClick(f.get(), Qt::Key_F7); }));
}

} // namespace
