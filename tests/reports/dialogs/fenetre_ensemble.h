// A started main window over a temporary program folder, with the real
// launchers installed, scripted answers and a recording shell; and the
// gestures the report-set tests share (clicks on grid rows and captions,
// screenshots when VARDOLIN_SCREENSHOT_DIR names a folder).
#pragma once

#include "config/ini_access.h"
#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "windowcontext/etat_dialogues.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/widgets/flex_grid.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

class FenetreEnsemble : public ::testing::Test {
protected:
    void SetUp() override
    {
        reinitialiserEtatFenetre();
    }
    void TearDown() override { f.reset(); }

    // A folder under the program folder, with `fichiers` files in it.
    QString creerDossier(const QString& nom, int fichiers = 1)
    {
        const QString d = home.file(nom);
        QDir().mkpath(d);
        for (int i = 0; i < fichiers; ++i)
            testsupport::writeFile(d + QStringLiteral("/doc%1.txt").arg(i), "x");
        return d;
    }

    // Starts the window (which loads the configuration and its report set) and
    // shows `dossier`, scanned.
    void demarrer(const QString& dossier = {})
    {
        frmVardolinDocsOffice::Sources sources;
        sources.lanceurs = lanceursProgramme();
        f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->etatPrincipal.PremiereActivation = false;
        f->show();
        QApplication::processEvents();
        const QString d = dossier.isEmpty() ? creerDossier(QStringLiteral("shown")) : dossier;
        f->parcours->MAJAutomatique = true;
        ASSERT_TRUE(f->parcours->ouvrirDossier(d));
        ASSERT_EQ(f->dossierAffiche(), d);
        ASSERT_EQ(f->lblDossier->text(), nativepath::shown(d));
    }

    QString fichierListe() const { return f->configuration.fichiers.FichierListeTableaux; }

    testsupport::ScopedProgramFolder home;
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees{boites};
    RecordingShell bureau;
    ScopedDesktopShell bureauInstalle{bureau};
    std::unique_ptr<frmVardolinDocsOffice> f;
};

// Clicks a cell of a grid: row 0 is the caption row.
inline void cliquerCellule(FlexGrid* grille, int ligne, int colonne, bool double_ = false)
{
    if (ligne == 0) {
        QHeaderView* entete = grille->horizontalHeader();
        const QPoint p(entete->sectionViewportPosition(colonne) + entete->sectionSize(colonne) / 2,
                       entete->height() / 2);
        QTest::mouseClick(entete->viewport(), Qt::LeftButton, {}, p);
        return;
    }
    const QRect r = grille->visualRect(grille->gridModel()->index(ligne - 1, colonne));
    if (double_) {
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grille->viewport(), Qt::LeftButton, {}, r.center());
    } else {
        QTest::mouseClick(grille->viewport(), Qt::LeftButton, {}, r.center());
    }
}

// Saves a picture of a window when VARDOLIN_SCREENSHOT_DIR names a folder.
inline void photographier(QWidget* fenetre, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        return;
    QApplication::processEvents();
    QTest::qWait(150);
    fenetre->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    // On a real display, the whole screen too: title bar and frame included.
    const QString ecran = qEnvironmentVariable("DISPLAY");
    if (!ecran.isEmpty() && QGuiApplication::platformName() == QStringLiteral("xcb"))
        QProcess::execute(QStringLiteral("import"), {QStringLiteral("-display"), ecran, QStringLiteral("-window"),
                                                     QStringLiteral("root"), dossier + QLatin1Char('/') + nom
                                                                                 + QStringLiteral("-screen.png")});
}
