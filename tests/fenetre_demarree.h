// A main window started over a temporary program folder, with scripted answers,
// a recording shell and the launchers the test gives: the fixture the tests of the
// menus and of the settings dialogs share; and the fresh program state every
// test of the main window starts from.
#pragma once

#include "config/configuration_files.h"
#include "config/messages_reglages.h"
#include "config/ini_access.h"
#include "config/table_cles.h"
#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "windowcontext/etat_dialogues.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/shell.h"

#include "test_support.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The program's state as at start-up, before the window is built (the window
// brings its own configuration and state): English texts, no failure report
// installed, no settings left unwritten.
inline void reinitialiserEtatFenetre()
{
    TextesLangue().chargerAnglais();
    setOpeningFailureReport({});
    oublierReglagesNonEcrits();
}

// The fresh program state for a fixture that holds its window as a member:
// derived from before the window, it resets the state before the window is
// built and the texts once the window is gone.
struct EtatFenetreInitial {
    EtatFenetreInitial() { reinitialiserEtatFenetre(); }
    ~EtatFenetreInitial() { TextesLangue().chargerAnglais(); }
    EtatFenetreInitial(const EtatFenetreInitial&) = delete;
    EtatFenetreInitial& operator=(const EtatFenetreInitial&) = delete;
};

// Makes the configuration the program folder names remember `dossier`,
// unless it remembers a folder already: the first activation of a window
// started there opens a folder of the test's own, never the folder the test
// program runs in (the remembered folder's default).
inline void retenirDossierDemarrage(const QString& dossier)
{
    FichiersConfiguration fichiers;
    fichiers.NomConfiguration = lireChoixConfiguration(cheminChoixConfiguration(programFolder())).Nom;
    definirCheminsConfiguration(fichiers, programFolder());
    // A configuration that nothing can be stored in (a folder at its name) is
    // the test's to deal with: it runs the window from a folder of its own.
    if (nativepath::isDirectory(fichiers.FichierINI))
        return;
    if (LireINI(reglages::configuration::Repertoire, fichiers.FichierINI).isEmpty()) {
        ASSERT_TRUE(EcrireINI(reglages::configuration::Repertoire, dossier, fichiers.FichierINI));
    }
}

// The main window as the program starts it: loaded without a batch run,
// shown and active (its first activation opens the remembered folder,
// `dossier` unless the test's configuration names another); then `dossier`
// listed with automatic update on.
inline void demarrerFenetre(frmVardolinDocsOffice& f, const QString& dossier)
{
    retenirDossierDemarrage(dossier);
    f.relais.modeBatch = [](const QStringList&) { return 0; };
    ASSERT_EQ(f.Form_Initialize({}), std::nullopt);
    // Shown first: the first activation opens the last folder.
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::processEvents();
    f.parcours->MAJAutomatique = true;
    ASSERT_TRUE(f.parcours->ouvrirDossier(dossier));
    QApplication::processEvents();
}

// The same for a window built here, with the dialogs and commands its menus
// start (none by default).
inline void demarrerFenetre(std::unique_ptr<frmVardolinDocsOffice>& f, const QString& dossier,
                            LanceursDialogues lanceurs = {})
{
    frmVardolinDocsOffice::Sources sources;
    sources.lanceurs = std::move(lanceurs);
    f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
    demarrerFenetre(*f, dossier);
}

class FenetreDemarreeTest : public ::testing::Test {
protected:
    void SetUp() override { reinitialiserEtatFenetre(); }
    void TearDown() override
    {
        f.reset();
        TextesLangue().chargerAnglais();
    }

    // A key of a file of the program folder.
    void ecrire(const QString& section, const QString& cle, const QString& valeur,
                const QString& nom = QStringLiteral("Vardolin.ini"))
    {
        ASSERT_TRUE(EcrireINI(section, cle, valeur, dossier.file(nom)));
    }

    // Starts the window on a folder holding one file, listed; the folder is
    // also the one the configuration remembers, which the window's first
    // activation opens.
    void demarrer()
    {
        liste = dossier.file(QStringLiteral("liste"));
        ASSERT_TRUE(testsupport::writeFile(liste + QStringLiteral("/a.txt"), "a"));
        retenirDossierDemarrage(liste);
        frmVardolinDocsOffice::Sources sources;
        sources.lanceurs = lanceurs;
        f = std::make_unique<frmVardolinDocsOffice>(nullptr, std::move(sources));
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->parcours->MAJAutomatique = true;
        ASSERT_TRUE(f->parcours->ouvrirDossier(liste));
        ASSERT_EQ(f->Chemins->path(), liste);
        ASSERT_FALSE(f->lblNbFichiers->text().isEmpty());
    }

    // Whether a gesture lists the shown folder again: a file added before it
    // is counted only by a new scan.
    bool relu(const std::function<void()>& geste)
    {
        const QString avant = f->lblNbFichiers->text();
        EXPECT_TRUE(testsupport::writeFile(f->Chemins->path() + QStringLiteral("/n%1.txt").arg(++nouveaux), "n"));
        geste();
        return f->lblNbFichiers->text() != avant;
    }

    testsupport::ScopedProgramFolder dossier;
    // The dialogs and commands the window's menus start, given when demarrer
    // builds it: none unless the test sets some (lanceursProgramme(): all).
    LanceursDialogues lanceurs;
    ScriptedInteraction boites;
    ScopedInteraction installee{boites};
    RecordingShell shell;
    ScopedDesktopShell shellInstalle{shell};
    std::unique_ptr<frmVardolinDocsOffice> f;
    QString liste;
    int nouveaux = 0;
};
