// A started main window over a temporary program folder, for the tests of the
// settings dialogs: scripted answers, a recording shell, a listed folder.
#pragma once

#include "config/programme.h"

#include "boites_modales.h"
#include "fenetre_demarree.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The box of a settings file that could not be written: a warning under the
// program's title, naming the file and the system's reason.
inline void verifierBoiteReglages(const BoitesModales::Boite& b, const QString& fichier, const QString& raison)
{
    EXPECT_EQ(b.titre, TitreMessages());
    EXPECT_EQ(b.icone, QMessageBox::Warning);
    EXPECT_EQ(b.texte, testsupport::failedWriteMessage(fichier, raison));
}

class FenetreTest : public FenetreDemarreeTest {
protected:
    QString fichier(const QString& nom = QStringLiteral("Vardolin.ini")) const { return dossier.file(nom); }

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
};
