// A started main window over a temporary program folder, for the tests of the
// settings dialogs: scripted answers, a recording shell, a listed folder.
#pragma once

#include "config/fichiers_configuration.h"
#include "config/ini_access.h"
#include "config/options_configuration.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "mainwindow/etat_dialogues.h"
#include "mainwindow/etat_principal.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/menus_principal.h"
#include "platform/interaction.h"
#include "platform/shell.h"

#include "test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class FenetreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        etatPrincipal() = EtatPrincipal{};
        fichiersConfiguration() = FichiersConfiguration{};
        optionsConfiguration() = OptionsConfiguration{};
        etatDialogues() = EtatDialogues{};
        lanceursDialogues() = LanceursDialogues{};
        TextesLangue().chargerAnglais();
    }
    void TearDown() override
    {
        f.reset();
        lanceursDialogues() = LanceursDialogues{};
        TextesLangue().chargerAnglais();
    }

    QString fichier(const QString& nom = QStringLiteral("Vardolin.ini")) const { return dossier.file(nom); }

    void ecrire(const QString& section, const QString& cle, const QString& valeur,
                const QString& nom = QStringLiteral("Vardolin.ini"))
    {
        ASSERT_TRUE(EcrireINI(section, cle, valeur, fichier(nom)));
    }

    // Starts the window on a folder holding one file, listed.
    void demarrer()
    {
        f = std::make_unique<frmVardolinDocsOffice>();
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        liste = dossier.file(QStringLiteral("liste"));
        ASSERT_TRUE(testsupport::writeFile(liste + QStringLiteral("/a.txt"), "a"));
        f->parcours->MAJAutomatique = true;
        ASSERT_TRUE(f->parcours->ouvrirDossier(liste));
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

    // The grid's header captions, leading blanks dropped.
    QStringList entetes() const
    {
        QStringList t;
        for (int c = 0; c < f->gridFiles->Cols(); ++c)
            t << f->gridFiles->TextMatrix(0, c).trimmed();
        return t;
    }

    // Runs a gesture that opens a modal dialog, and drives the dialog from the
    // event loop it runs (the dialog must be closed by `pilote`).
    template <class Dialogue>
    void pendantDialogue(const std::function<void()>& geste, const std::function<void(Dialogue&)>& pilote)
    {
        bool vu = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<Dialogue*>(QApplication::activeModalWidget());
            if (!d)
                return;
            vu = true;
            pilote(*d);
            if (d->isVisible())
                d->reject();
        });
        geste();
        EXPECT_TRUE(vu) << "the dialog did not open";
    }

    static void cliquer(QAbstractButton* b)
    {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }

    testsupport::ScopedProgramFolder dossier;
    ScriptedInteraction boites;
    ScopedInteraction installee{boites};
    RecordingShell shell;
    ScopedDesktopShell shellInstalle{shell};
    std::unique_ptr<frmVardolinDocsOffice> f;
    QString liste;
    int nouveaux = 0;
};
