// Settings files that cannot be written: the window goes on with the values it
// holds, says so once per file and run with the system's reason, and never
// opens that box inside the resize, scan or close step that wrote.
#include "mainwindow/frm_vardolin_docs_office.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"

#include "boites_modales.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The message for a settings file that cannot be written, with its reason.
QString nonEcrit(const QString& fichier, const QString& raison)
{
    return testsupport::failedWriteMessage(fichier, raison);
}

// Counts the boxes asked for while the window handles a resize: each resize
// event of the window is handed to it from inside this filter, which the
// application runs before anything else sees the event (its layout, which
// resizes the window's parts, included), so the count before and after
// covers the window's whole handling of it.
class BoitesPendantRedimensionnement : public QObject {
public:
    BoitesPendantRedimensionnement(QWidget& fenetre, const ScriptedInteraction& boites)
        : fenetre_(fenetre), boites_(boites)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~BoitesPendantRedimensionnement() override { QApplication::instance()->removeEventFilter(this); }

    int redimensionnements = 0;
    int boitesPendant = 0;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        if (objet != &fenetre_ || evenement->type() != QEvent::Resize || dedans_)
            return false;
        dedans_ = true;
        const qsizetype avant = boites_.calls.size();
        QApplication::sendEvent(&fenetre_, evenement);
        boitesPendant += int(boites_.calls.size() - avant);
        ++redimensionnements;
        dedans_ = false;
        return true;
    }

private:
    QWidget& fenetre_;
    const ScriptedInteraction& boites_;
    bool dedans_ = false;
};

class ReglagesNonEcrits : public FenetreDemarreeTest {
protected:
    void SetUp() override
    {
        FenetreDemarreeTest::SetUp();
        // Folders stand at the settings files' names: nothing can be written there.
        ASSERT_TRUE(QDir().mkpath(ini()));
        ASSERT_TRUE(QDir().mkpath(choix()));
        listee = dossier.file(QStringLiteral("listed"));
        ASSERT_TRUE(testsupport::writeFile(listee + QStringLiteral("/a.txt"), "a"));
        ASSERT_TRUE(QDir().mkpath(listee + QStringLiteral("/sub")));
    }

    QString ini() const { return dossier.file(QStringLiteral("Vardolin.ini")); }
    QString choix() const { return dossier.file(QStringLiteral("ChoixConfiguration.ini")); }

    void TearDown() override
    {
        FenetreDemarreeTest::TearDown();
        if (!dossierDeDepart.isEmpty())
            QDir::setCurrent(dossierDeDepart);
    }

    // The window shown and its start over, with what it had to say said.
    // Nothing can be stored, so no folder is remembered: the first
    // activation opens the folder the program runs in, here the test's own.
    void demarrerEtAttendre()
    {
        dossierDeDepart = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(listee));
        demarrerFenetre(f, listee);
        attendreEvenements();
    }
    static void attendreEvenements()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The window resized as a window manager does it, the resize handled.
    void redimensionner(BoitesPendantRedimensionnement& temoin, QSize taille)
    {
        const int avant = temoin.redimensionnements;
        f->resize(taille);
        ASSERT_TRUE(QTest::qWaitFor([&] { return temoin.redimensionnements > avant; }));
        attendreEvenements();
    }

    QList<int> largeurs() const
    {
        QList<int> out;
        for (int c = 0; c < f->gridFiles->Cols(); ++c)
            out << f->gridFiles->ColWidth(c);
        return out;
    }

    // A menu of the menu bar opened with a click, then one of its items clicked.
    void cliquerMenu(QMenu* menu, QAction* item)
    {
        QMenuBar* barre = f->menuBar();
        QTest::mouseClick(barre, Qt::LeftButton, {}, barre->actionGeometry(menu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        attendreEvenements();
    }

    // A folder of the folder list opened from the keyboard: the arrow moves
    // the highlight one entry, Enter opens it.
    void ouvrirAuClavier(Qt::Key fleche)
    {
        f->Chemins->setFocus();
        QTest::keyClick(f->Chemins, fleche);
        QTest::keyClick(f->Chemins, Qt::Key_Return);
        attendreEvenements();
    }

    QString listee;
    QString dossierDeDepart;
};

// Resizing the window twice on a settings file that cannot be written: each
// resize finds no stored width and sets equal ones, whose storing fails. The
// box is not opened inside the resize (its own event loop would take in more
// geometry events mid-layout); it is said once, with the reason; and the
// widths set stay for the run instead of being set and stored anew.
TEST_F(ReglagesNonEcrits, ResizingTwiceSaysOnceFromTheEventLoopAndKeepsTheWidths)
{
    demarrerEtAttendre();
    const QString message = nonEcrit(ini(), QStringLiteral("A folder has this name"));
    EXPECT_EQ(boites.messages(), QStringList{message});

    BoitesPendantRedimensionnement temoin(*f, boites);
    const QSize depart = f->size();
    redimensionner(temoin, depart + QSize(80, 40));
    const QList<int> apresPremier = largeurs();
    redimensionner(temoin, depart + QSize(200, 60));
    EXPECT_EQ(temoin.boitesPendant, 0);
    EXPECT_EQ(boites.messages(), QStringList{message});
    // The widths set at the start stand for stored ones all run long.
    EXPECT_EQ(largeurs(), apresPremier);
    EXPECT_TRUE(f->isVisible());
}

// Folder changes, menu switches and the end of the run each write a settings
// file: each file that cannot be written is told once a run, with the reason,
// and every switch still acts for the run.
TEST_F(ReglagesNonEcrits, EachFileIsToldOnceARunWhateverWritesIt)
{
    demarrerEtAttendre();
    const QString surIni = nonEcrit(ini(), QStringLiteral("A folder has this name"));
    ASSERT_EQ(boites.messages(), QStringList{surIni});

    // Into the sub-folder and back, twice.
    for (int i = 0; i < 2; ++i) {
        ouvrirAuClavier(Qt::Key_Down);
        ASSERT_EQ(f->Chemins->path(), listee + QStringLiteral("/sub"));
        ouvrirAuClavier(Qt::Key_Up);
        ASSERT_EQ(f->Chemins->path(), listee);
    }
    // Two switches of the Configuration menu.
    const bool bulles = f->mnuToolTips->isChecked();
    cliquerMenu(f->mnuConfiguration, f->mnuToolTips);
    EXPECT_NE(f->mnuToolTips->isChecked(), bulles);
    const bool heure = f->mnuLocalTime->isChecked();
    cliquerMenu(f->mnuConfiguration, f->mnuLocalTime);
    EXPECT_NE(f->mnuLocalTime->isChecked(), heure);
    EXPECT_NE(f->configuration.options.HeureLocale, heure);
    EXPECT_EQ(boites.messages(), QStringList{surIni});

    // The end writes the placement to the choice file (told now, once) and the
    // folder, widths and sort to the configuration file (told already).
    f->close();
    attendreEvenements();
    EXPECT_EQ(boites.messages(),
              (QStringList{surIni, nonEcrit(choix(), QStringLiteral("A folder has this name"))}));
    for (const ScriptedInteraction::Call& c : boites.calls)
        EXPECT_EQ(c.icon, Interaction::Icon::Warning);
}

// At start-up the box waits until the first listing of the folder has
// ended: opened before, its modal loop would run that listing under it, where
// Escape closes the box instead of stopping the scan.
TEST_F(ReglagesNonEcrits, AtStartUpTheBoxWaitsForTheFirstListing)
{
    // What the window shows at the moment each message box shows.
    struct Vue {
        bool premiereActivationFaite = false;
        int lignes = 0;
    };
    QList<Vue> vues;
    class Temoin : public QObject {
    public:
        std::function<void()> vu;
        bool eventFilter(QObject* objet, QEvent* evenement) override
        {
            if (evenement->type() == QEvent::Show && qobject_cast<QMessageBox*>(objet))
                vu();
            return false;
        }
    } temoin;
    temoin.vu = [&] {
        vues.append({f && !f->etatPrincipal.PremiereActivation, f ? f->gridFiles->Rows() : 0});
    };
    QApplication::instance()->installEventFilter(&temoin);
    BoitesModales reelles;
    demarrerEtAttendre();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reelles.boites.isEmpty(); }, 20000));
    attendreEvenements();
    QApplication::instance()->removeEventFilter(&temoin);
    ASSERT_EQ(reelles.textes(), QStringList{nonEcrit(ini(), QStringLiteral("A folder has this name"))});
    ASSERT_EQ(vues.size(), 1);
    EXPECT_TRUE(vues.first().premiereActivationFaite) << "the box opened before the first listing";
    EXPECT_EQ(vues.first().lignes, 2) << "the folder's file was not listed yet";
}

} // namespace
