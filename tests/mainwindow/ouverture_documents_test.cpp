// Every document the window opens goes one way to the desktop, and a document
// that does not open is told in a message box from the first start on: a file
// that is gone, no application, an application or browser that fails to start,
// no text editor that can show the file.
#include "config/configuration_files.h"
#include "config/ouverture_documents.h"
#include "mainwindow/frm_about.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "mainwindow/menus_principal.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/docx_document.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/widgets/desktop_shell.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/widget_interaction.h"

#include "fenetre_demarree.h"
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The search path as the program started.
const QByteArray kCheminDepart = qgetenv("PATH");

// Runs the event loop until `fait` holds or a long while has passed (the
// desktop's programs run on their own).
bool attendre(const std::function<bool()>& fait)
{
    QElapsedTimer t;
    t.start();
    while (!fait() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return fait();
}

// Programs standing in for the desktop's, alone on the search path: xdg-open
// exits with a chosen status, xdg-mime names the default text editor, editors
// and terminals write the arguments they were given, one a line, into a trace.
// The desktop entries live in a data folder of their own.
class BureauTemoin {
public:
    BureauTemoin()
    {
        QDir(racine_.path()).mkpath(QStringLiteral("bin"));
        QDir(racine_.path()).mkpath(QStringLiteral("traces"));
        QDir(racine_.path()).mkpath(QStringLiteral("data/applications"));
        QDir(racine_.path()).mkpath(QStringLiteral("config"));
        for (const char* v : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
            anciens_.append({v, qgetenv(v)});
        qputenv("PATH", QFile::encodeName(racine_.filePath(QStringLiteral("bin"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(racine_.filePath(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(racine_.filePath(QStringLiteral("nodata"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(racine_.filePath(QStringLiteral("config"))));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(racine_.filePath(QStringLiteral("noconfig"))));
        xdgOpen(0);
        editeurParDefaut({});
    }
    ~BureauTemoin()
    {
        for (const auto& [nom, valeur] : anciens_)
            qputenv(nom, valeur);
    }

    // xdg-open, which notes its argument and exits with `statut`.
    void xdgOpen(int statut) { script(QStringLiteral("xdg-open"), QStringLiteral("exit %1\n").arg(statut)); }
    // xdg-open that waits until the file `porte` is there (or its own folder
    // is gone), then exits with `statut`: a launcher whose application runs
    // for a while before it fails.
    void xdgOpenApres(const QString& porte, int statut)
    {
        script(QStringLiteral("xdg-open"),
               QStringLiteral("while [ ! -e '%1' ] && [ -d '%2' ]; do sleep 0.05; done\nexit %3\n")
                   .arg(porte, racine_.path())
                   .arg(statut));
    }
    // The same for a file whose name ends with `fin` only; any other opens at once.
    void xdgOpenApresPour(const QString& fin, const QString& porte, int statut)
    {
        script(QStringLiteral("xdg-open"),
               QStringLiteral("case \"$1\" in *'%1') ;; *) exit 0 ;; esac\n"
                              "while [ ! -e '%2' ] && [ -d '%3' ]; do sleep 0.05; done\nexit %4\n")
                   .arg(fin, porte, racine_.path())
                   .arg(statut));
    }
    // A desktop without xdg-open.
    void sansXdgOpen() { QFile::remove(racine_.filePath(QStringLiteral("bin/xdg-open"))); }
    // xdg-mime that never answers: it notes that it was asked (a line in
    // traces/xdg-mime.log), then waits until it is stopped.
    void xdgMimeMuet()
    {
        script(QStringLiteral("xdg-mime"),
               QStringLiteral("echo asked >> '%1'\nexec '%2' 600\n")
                   .arg(racine_.filePath(QStringLiteral("traces/xdg-mime.log")), QString::fromLocal8Bit(sleep_)),
               false);
    }
    // A program that adds its arguments, one a line, to traces/NAME.log at
    // each start.
    void programmeQuiAjoute(const QString& nom)
    {
        script(nom, QStringLiteral("printf '%s\\n' \"$@\" >> '%1'\n")
                        .arg(racine_.filePath(QStringLiteral("traces/") + nom + QStringLiteral(".log"))),
               false);
    }
    // The lines a program added to its log so far.
    QList<QByteArray> journal(const QString& nom) const
    {
        QByteArray contenu = testsupport::readFile(racine_.filePath(QStringLiteral("traces/") + nom + QStringLiteral(".log")));
        if (contenu.endsWith('\n'))
            contenu.chop(1);
        return contenu.isEmpty() ? QList<QByteArray>() : contenu.split('\n');
    }
    // What xdg-mime names as the default application for text/plain.
    void editeurParDefaut(const QString& entree)
    {
        script(QStringLiteral("xdg-mime"), QStringLiteral("echo '%1'\n").arg(entree), false);
    }
    // A program that only notes its arguments.
    void programme(const QString& nom) { script(nom, QString()); }
    // A desktop entry of the data folder, listed for text/plain.
    void entree(const QString& nom, const QString& exec, bool terminal)
    {
        testsupport::writeFile(racine_.filePath(QStringLiteral("data/applications/") + nom),
                               QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=%3\n"
                                              "MimeType=text/plain;\n")
                                   .arg(nom, exec, terminal ? QStringLiteral("true") : QStringLiteral("false"))
                                   .toUtf8());
        listees_ << nom;
        testsupport::writeFile(racine_.filePath(QStringLiteral("data/applications/mimeinfo.cache")),
                               ("[MIME Cache]\ntext/plain=" + listees_.join(u';') + ";\n").toUtf8());
    }
    // Forgets every trace.
    void effacerTraces()
    {
        QDir traces(racine_.filePath(QStringLiteral("traces")));
        for (const QString& nom : traces.entryList(QDir::Files))
            traces.remove(nom);
    }
    // The arguments a program was started with, once it has noted them all.
    std::optional<QList<QByteArray>> trace(const QString& nom, bool attendreTrace = true) const
    {
        const QString fichier = racine_.filePath(QStringLiteral("traces/") + nom);
        if (attendreTrace)
            attendre([&] { return QFile::exists(fichier); });
        if (!QFile::exists(fichier))
            return std::nullopt;
        QByteArray contenu = testsupport::readFile(fichier);
        if (contenu.endsWith('\n'))
            contenu.chop(1);
        return contenu.split('\n');
    }

private:
    void script(const QString& nom, const QString& suite, bool noter = true)
    {
        const QString chemin = racine_.filePath(QStringLiteral("bin/") + nom);
        QByteArray texte = "#!/bin/sh\n";
        if (noter) {
            // Written beside, then renamed into place: a trace that exists is whole.
            const QByteArray trace = QFile::encodeName(racine_.filePath(QStringLiteral("traces/") + nom));
            texte += "printf '%s\\n' \"$@\" > '" + trace + ".part' && '" + mv_ + "' -f '" + trace + ".part' '" + trace
                     + "'\n";
        }
        texte += suite.toUtf8();
        testsupport::writeFile(chemin, texte);
        QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir racine_;
    // Found on the search path the tests started with, before any desktop's
    // programs stood alone on it.
    const QByteArray mv_ = QFile::encodeName(QStandardPaths::findExecutable(
        QStringLiteral("mv"), QString::fromLocal8Bit(kCheminDepart).split(u':', Qt::SkipEmptyParts)));
    const QByteArray sleep_ = QFile::encodeName(QStandardPaths::findExecutable(
        QStringLiteral("sleep"), QString::fromLocal8Bit(kCheminDepart).split(u':', Qt::SkipEmptyParts)));
    QList<std::pair<const char*, QByteArray>> anciens_;
    QStringList listees_;
};

// The program's own message boxes and notices: each one shown is noted with
// the window it stands over and whether it was modal. A modal box is closed
// with Enter (when `relacher` is set, the user first lets go over the box of
// the mouse button that opened it); a notice inside a window, which takes no
// input, is closed with a click on its button, unless `garderAvis` is set.
class BoitesReelles {
public:
    BoitesReelles()
    {
        QObject::connect(&veille_, &QTimer::timeout, [this] {
            if (auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                noter(*boite);
                if (relacher)
                    QTest::mouseRelease(boite, Qt::LeftButton, {}, boite->rect().center());
                QTest::keyClick(boite, Qt::Key_Return);
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                for (NoticeBar* avis : w->findChildren<NoticeBar*>()) {
                    if (!avis->isVisible() || vus_.contains(avis))
                        continue;
                    vus_ << avis;
                    textes << avis->text();
                    parents << avis->parentWidget();
                    modales << false;
                    if (!garderAvis)
                        QTest::mouseClick(avis->closeButton(), Qt::LeftButton);
                }
            }
        });
        veille_.start(20);
    }
    QStringList textes;
    QList<QPointer<QWidget>> parents;
    QList<bool> modales;
    bool relacher = false;
    bool garderAvis = false;

private:
    void noter(QMessageBox& boite)
    {
        textes << boite.text();
        parents << boite.parentWidget();
        modales << (boite.isModal() || boite.windowModality() != Qt::NonModal);
    }

    QList<QPointer<QWidget>> vus_;
    WidgetInteraction boites_;
    ScopedInteraction installees_{boites_};
    QTimer veille_;
};

class OuvertureDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dossier));
        for (const char* nom : {"a.txt", "b.txt"})
            ASSERT_TRUE(testsupport::writeFile(dossier + u'/' + QString::fromLatin1(nom), "x"));
        ASSERT_TRUE(testsupport::writeBytePath(QFile::encodeName(dossier) + "/caf\xe9.txt", "x"));
    }
    void TearDown() override
    {
        f.reset();
        setOpeningFailureReport({});
        // A name that is not UTF-8 is beyond the temporary folder's own clean-up.
        std::remove(cheminCafe.constData());
    }

    // The program as it starts: its launchers, then the window, shown over the
    // listed folder.
    void demarrer()
    {
        f.reset();
        reinitialiserEtatFenetre();
        demarrerFenetre(f, dossier, lanceursProgramme());
        ASSERT_GE(f->gridFiles->Rows(), 4);
    }

    int ligne(const QString& nomAffiche) const
    {
        for (int r = 1; r < f->gridFiles->Rows(); ++r)
            if (f->gridFiles->TextMatrix(r, 0) == nomAffiche)
                return r;
        return -1;
    }
    QPoint centre(int r) const
    {
        return f->gridFiles->visualRect(f->gridFiles->gridModel()->index(r - 1, 0)).center();
    }
    void cliquerLigne(int r) { QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, {}, centre(r)); }
    void doubleCliquerLigne(int r)
    {
        cliquerLigne(r);
        QTest::mouseDClick(f->gridFiles->viewport(), Qt::LeftButton, {}, centre(r));
        QTest::mouseRelease(f->gridFiles->viewport(), Qt::LeftButton, {}, centre(r));
    }
    // The user back at the window (a message box closed) presses a key.
    void touche(Qt::Key cle, Qt::KeyboardModifiers modificateurs = {})
    {
        f->activateWindow();
        QApplication::processEvents();
        QTest::keyClick(f.get(), cle, modificateurs);
    }
    // Tools, then an item by its shortcut letter, as from the keyboard.
    void outils(Qt::Key lettre)
    {
        touche(Qt::Key_T, Qt::AltModifier);
        ASSERT_TRUE(attendre([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), lettre);
        QApplication::processEvents();
    }

    testsupport::ScopedProgramFolder programme;
    QTemporaryDir racine;
    QString dossier = racine.filePath(QStringLiteral("listed"));
    QByteArray cheminCafe = QFile::encodeName(dossier) + "/caf\xe9.txt";
    BureauTemoin bureau;
    BoitesReelles boites;
    SystemDesktopShell systeme;
    ScopedDesktopShell systemeInstalle{systeme};
    DocxWordProcessor docx{racine.filePath(QStringLiteral("reports")), 30};
    ScopedWordProcessor docxInstalle{docx};
    std::unique_ptr<frmVardolinDocsOffice> f;
};

} // namespace

// From the first start on, a document for which the desktop finds no
// application is told, whichever command opened it.
TEST_F(OuvertureDocuments, AtAFreshStartEveryDocumentThatFindsNoApplicationIsTold)
{
    bureau.xdgOpen(3);
    ASSERT_TRUE(testsupport::writeFile(programme.file(QStringLiteral("Language/VardolinHelpEN.htm")), "<html/>"));
    ASSERT_TRUE(ecrireListeTableaux(programme.file(QStringLiteral("Vardolin.txt")), {{dossier, QStringLiteral("Listed"), true}}));
    struct Cas {
        const char* commande;
        std::function<void()> geste;
        QString document; // the end of the path the message names
    };
    const Cas cas[] = {
        {"Word report", [this] { QTest::mouseClick(f->cmdWord, Qt::LeftButton); }, ".docx"},
        {"combined page", [this] { QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton); },
         ".html"},
        {"HTML report", [this] { QTest::mouseClick(f->cmdHTML, Qt::LeftButton); }, ".html"},
        {"double click", [this] { doubleCliquerLigne(ligne(QStringLiteral("b.txt"))); },
         "/listed/b.txt"},
        {"Tools, Open", [this] {
             cliquerLigne(ligne(QStringLiteral("b.txt")));
             outils(Qt::Key_O);
         }, "/listed/b.txt"},
        {"help", [this] { touche(Qt::Key_F1); }, "VardolinHelpEN.htm"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.commande);
        demarrer();
        boites.textes.clear();
        c.geste();
        if (!attendre([&] { return !boites.textes.isEmpty(); })) {
            ADD_FAILURE() << "nothing was said";
            continue;
        }
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(boites.textes.size(), 1) << boites.textes.join(u'|').toStdString();
        EXPECT_TRUE(boites.textes.first().startsWith(QStringLiteral("No application could open this file:\r\n")))
            << boites.textes.first().toStdString();
        EXPECT_TRUE(boites.textes.first().endsWith(c.document)) << boites.textes.first().toStdString();
    }
}

// What xdg-open's exit says is what the message says: the file is gone, no
// application takes it, or its application (the browser for the help page)
// did not start.
TEST_F(OuvertureDocuments, TheMessageSaysWhyTheDocumentDidNotOpen)
{
    ASSERT_TRUE(testsupport::writeFile(programme.file(QStringLiteral("Language/VardolinHelpEN.htm")), "<html/>"));
    struct Cas {
        int sortie;
        bool aide;
        QString debut;
    };
    const Cas cas[] = {
        {2, false, QStringLiteral("This file cannot be found")},
        {3, false, QStringLiteral("No application could open this file")},
        {4, false, QStringLiteral("The application that opens this file could not be started")},
        {4, true, QStringLiteral("The application that opens this file could not be started")},
        {1, false, QStringLiteral("The application that opens this file could not be started")},
    };
    demarrer();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.sortie);
        bureau.xdgOpen(c.sortie);
        bureau.effacerTraces();
        boites.textes.clear();
        if (c.aide)
            touche(Qt::Key_F1);
        else
            doubleCliquerLigne(ligne(QStringLiteral("a.txt")));
        ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
        EXPECT_TRUE(boites.textes.first().startsWith(c.debut)) << boites.textes.first().toStdString();
    }
    // A launcher that succeeds says nothing.
    bureau.xdgOpen(0);
    bureau.effacerTraces();
    boites.textes.clear();
    doubleCliquerLigne(ligne(QStringLiteral("a.txt")));
    ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(boites.textes.isEmpty()) << boites.textes.join(u'|').toStdString();
}

// A file renamed elsewhere after the listing cannot be found; the box that
// says so takes the release of the double click, and the next click on a
// caption sorts all the same.
TEST_F(OuvertureDocuments, AFileRenamedElsewhereCannotBeFoundAndTheGridStillTakesClicks)
{
    demarrer();
    const int r = ligne(QStringLiteral("a.txt"));
    ASSERT_TRUE(QFile::rename(dossier + QStringLiteral("/a.txt"), dossier + QStringLiteral("/renamed.txt")));
    // The double click's release goes to the box it opens.
    boites.relacher = true;
    cliquerLigne(r);
    QTest::mouseDClick(f->gridFiles->viewport(), Qt::LeftButton, {}, centre(r));
    boites.relacher = false;
    ASSERT_EQ(boites.textes.size(), 1) << boites.textes.join(u'|').toStdString();
    EXPECT_EQ(boites.textes.first(), QStringLiteral("This file cannot be found:\r\n") + dossier + QStringLiteral("/a.txt"));
    EXPECT_FALSE(bureau.trace(QStringLiteral("xdg-open"), false).has_value()) << "the desktop was asked all the same";

    // The next click, on a caption, sorts.
    const HeaderPicture avant = f->gridFiles->CellPicture(0);
    const QString premiere = f->gridFiles->TextMatrix(1, 0);
    QHeaderView* entete = f->gridFiles->horizontalHeader();
    QTest::mouseClick(entete->viewport(), Qt::LeftButton, {},
                      QPoint(entete->sectionViewportPosition(0) + 20, entete->height() / 2));
    EXPECT_NE(f->gridFiles->CellPicture(0), avant);
    EXPECT_NE(f->gridFiles->TextMatrix(1, 0), premiere);

    // Open with Notepad says the file cannot be found too.
    boites.textes.clear();
    cliquerLigne(ligne(QStringLiteral("a.txt")));
    outils(Qt::Key_N);
    ASSERT_EQ(boites.textes.size(), 1);
    EXPECT_EQ(boites.textes.first(), QStringLiteral("This file cannot be found:\r\n") + dossier + QStringLiteral("/a.txt"));
}

// "Open with Notepad" reaches a text editor the user can see: the default
// one, in the desktop's terminal when it runs in one; without a terminal,
// another installed editor; and when none can start, a message names the
// file. The editor gets the file by its name's bytes.
TEST_F(OuvertureDocuments, OpenWithNotepadFindsAnEditorThatShowsOrSaysSo)
{
    struct Cas {
        const char* desktop;
        std::function<void(BureauTemoin&)> installer;
        QString lance;              // the program that got the file, empty for none
        QList<QByteArray> arguments;
    };
    QByteArray fichier;
    const Cas cas[] = {
        {"terminal editor and a terminal",
         [](BureauTemoin& b) {
             b.entree(QStringLiteral("vi-like.desktop"), QStringLiteral("vi-like %F"), true);
             b.programme(QStringLiteral("vi-like"));
             b.programme(QStringLiteral("x-terminal-emulator"));
             b.editeurParDefaut(QStringLiteral("vi-like.desktop"));
         },
         QStringLiteral("x-terminal-emulator"), {"-e", "vi-like", cheminCafe}},
        {"terminal editor, no terminal, a graphical editor installed",
         [](BureauTemoin& b) {
             b.entree(QStringLiteral("vi-like.desktop"), QStringLiteral("vi-like %F"), true);
             b.entree(QStringLiteral("pad.desktop"), QStringLiteral("pad --new-window %U"), false);
             b.programme(QStringLiteral("vi-like"));
             b.programme(QStringLiteral("pad"));
             b.editeurParDefaut(QStringLiteral("vi-like.desktop"));
         },
         QStringLiteral("pad"), {"--new-window", "file://" + QByteArray(cheminCafe).replace("\xe9", "%E9")}},
        {"graphical default",
         [](BureauTemoin& b) {
             b.entree(QStringLiteral("pad.desktop"), QStringLiteral("pad %f"), false);
             b.programme(QStringLiteral("pad"));
             b.editeurParDefaut(QStringLiteral("pad.desktop"));
         },
         QStringLiteral("pad"), {cheminCafe}},
        {"terminal editor and nothing else",
         [](BureauTemoin& b) {
             b.entree(QStringLiteral("vi-like.desktop"), QStringLiteral("vi-like %F"), true);
             b.programme(QStringLiteral("vi-like"));
             b.editeurParDefaut(QStringLiteral("vi-like.desktop"));
         },
         QString(), {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.desktop);
        BureauTemoin propre;
        c.installer(propre);
        demarrer();
        boites.textes.clear();
        const int r = ligne(nativepath::shown(nativepath::fromBytes("caf\xe9.txt")));
        ASSERT_GT(r, 0);
        cliquerLigne(r);
        outils(Qt::Key_N);
        if (c.lance.isEmpty()) {
            ASSERT_EQ(boites.textes.size(), 1);
            EXPECT_EQ(boites.textes.first(), QStringLiteral("No text editor could be started for this file:\r\n")
                                                 + nativepath::shown(nativepath::fromBytes(cheminCafe)));
            EXPECT_FALSE(propre.trace(QStringLiteral("vi-like"), false).has_value());
            continue;
        }
        const std::optional<QList<QByteArray>> trace = propre.trace(c.lance);
        ASSERT_TRUE(trace.has_value()) << "the editor did not start";
        EXPECT_EQ(*trace, c.arguments);
        EXPECT_TRUE(boites.textes.isEmpty()) << boites.textes.join(u'|').toStdString();
    }
}

// The About box's link goes to the desktop the same way: the user's guide as
// xdg-open's one argument, and an application that does not start is told.
// A web address goes the same way to the browser, and a browser that does not
// start is told as such.
TEST_F(OuvertureDocuments, AnApplicationOrBrowserThatDoesNotStartIsTold)
{
    const QString guide = programme.file(QStringLiteral("Language/VardolinHelpEN.htm"));
    ASSERT_TRUE(testsupport::writeFile(guide, "<html/>"));
    demarrer();
    bureau.xdgOpen(4);
    bureau.effacerTraces();
    boites.textes.clear();
    ASSERT_EQ(frmAbout::adresseSite(), guide);
    {
        frmAbout apropos(f.get());
        apropos.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&apropos));
        QTest::mouseClick(apropos.lblLink, Qt::LeftButton, {}, apropos.lblLink->rect().center());
        ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    }
    EXPECT_EQ(boites.textes.first(),
              QStringLiteral("The application that opens this file could not be started:\r\n") + guide);
    std::optional<QList<QByteArray>> trace = bureau.trace(QStringLiteral("xdg-open"));
    ASSERT_TRUE(trace.has_value());
    EXPECT_EQ(*trace, QList<QByteArray>{QFile::encodeName(guide)});

    const QString adresse = QStringLiteral("https://example.org/vardolin");
    bureau.effacerTraces();
    boites.textes.clear();
    f->activateWindow();
    EXPECT_TRUE(OuvrirDocument(adresse));
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    EXPECT_EQ(boites.textes.first(), QStringLiteral("The browser could not be started for this address:\r\n") + adresse);
    trace = bureau.trace(QStringLiteral("xdg-open"));
    ASSERT_TRUE(trace.has_value());
    EXPECT_EQ(*trace, QList<QByteArray>{adresse.toUtf8()});
}

// A document whose application fails only after a while is told over the
// window that asked for it, not over the dialog the user opened meanwhile
// (the window was not held while the desktop's opener ran); when the window
// that asked is gone by then, over the main window.
TEST_F(OuvertureDocuments, AFailureToldLaterStandsOverTheWindowThatAsked)
{
    // The user's guide, which the About box links to.
    ASSERT_TRUE(testsupport::writeFile(programme.file(QStringLiteral("Language/VardolinHelpEN.htm")), "<html/>"));
    demarrer();
    const QString porte = racine.filePath(QStringLiteral("gate"));
    bureau.xdgOpenApres(porte, 4);

    // The HTML report, then F4 while its page has not opened: the dialog shows
    // (modal), the launcher fails; once the box is closed, Escape closes the
    // dialog.
    boites.textes.clear();
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    QPointer<QWidget> dialogue;
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || qobject_cast<QMessageBox*>(modal))
            return;
        if (!dialogue) {
            dialogue = modal;
            testsupport::writeFile(porte, "");
        } else if (modal == dialogue && !boites.textes.isEmpty()) {
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    veille.start(20);
    touche(Qt::Key_F4);
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    ASSERT_TRUE(attendre([&] { return !dialogue || !dialogue->isVisible(); }));
    veille.stop();
    EXPECT_TRUE(boites.textes.first().startsWith(QStringLiteral("The application that opens this file could not be started:")))
        << boites.textes.first().toStdString();
    ASSERT_EQ(boites.parents.size(), 1);
    EXPECT_EQ(boites.parents.first(), f.get());

    // Asked from the About box, which is closed before the launcher fails.
    QFile::remove(porte);
    bureau.effacerTraces();
    boites.textes.clear();
    boites.parents.clear();
    {
        frmAbout apropos(f.get());
        apropos.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&apropos));
        QTest::mouseClick(apropos.lblLink, Qt::LeftButton, {}, apropos.lblLink->rect().center());
        ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    }
    testsupport::writeFile(porte, "");
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    ASSERT_EQ(boites.parents.size(), 1);
    EXPECT_EQ(boites.parents.first(), f.get());
}

// A document that no application could open is found out only once the
// desktop's opener has tried its fallbacks, while the user does something
// else: it is told in a notice inside the window that asked, which is not
// modal and takes no focus, so that the next click (here on another report
// button) and the next key still reach the window.
TEST_F(OuvertureDocuments, AFailureFoundOutLaterTakesNeitherTheNextClickNorTheKeyboard)
{
    demarrer();
    const QString porte = racine.filePath(QStringLiteral("gate"));
    bureau.xdgOpenApresPour(QStringLiteral(".html"), porte, 3);
    boites.garderAvis = true;
    // The HTML report: its page goes to the desktop's opener, which finds out
    // later that nothing opens it.
    QTest::mouseClick(f->cmdHTML, Qt::LeftButton);
    ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    bureau.effacerTraces();
    boites.textes.clear();
    boites.parents.clear();
    boites.modales.clear();
    // The state of the application at the moment the message shows.
    bool modaleActive = true;
    bool fenetreActive = false;
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const bool boite = qobject_cast<QMessageBox*>(w) && w->isVisible();
            bool avis = false;
            for (NoticeBar* n : w->findChildren<NoticeBar*>())
                avis = avis || n->isVisible();
            if (boite || avis) {
                veille.stop();
                modaleActive = QApplication::activeModalWidget() != nullptr;
                fenetreActive = QApplication::activeWindow() == f.get();
                // The user clicks the Word report button as the message shows.
                QTest::mouseClick(f->cmdWord, Qt::LeftButton);
                return;
            }
        }
    });
    veille.start(5);
    testsupport::writeFile(porte, "");
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    ASSERT_TRUE(attendre([&] { return !veille.isActive(); }));
    EXPECT_FALSE(modaleActive) << "the message took the application's input";
    EXPECT_TRUE(fenetreActive) << "the message took the window's activation";
    EXPECT_EQ(boites.modales, QList<bool>{false});
    ASSERT_EQ(boites.parents.size(), 1);
    EXPECT_EQ(boites.parents.first(), f.get());
    EXPECT_TRUE(boites.textes.first().startsWith(QStringLiteral("No application could open this file:\r\n")))
        << boites.textes.first().toStdString();
    EXPECT_TRUE(boites.textes.first().endsWith(QStringLiteral(".html"))) << boites.textes.first().toStdString();
    // The click reached its button: the Word report was made and opened.
    EXPECT_TRUE(attendre([&] {
        const std::optional<QList<QByteArray>> ouvert = bureau.trace(QStringLiteral("xdg-open"), false);
        return ouvert && ouvert->value(0).endsWith(".docx");
    })) << "the click on the Word button was lost";
    // A key goes to the window too: F5 lists the folder again.
    const QString avant = f->lblNbFichiers->text();
    ASSERT_TRUE(testsupport::writeFile(dossier + QStringLiteral("/c.txt"), "c"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f.get(), Qt::Key_F5);
    EXPECT_TRUE(attendre([&] { return f->lblNbFichiers->text() != avant; })) << "F5 did not reach the window";
    for (NoticeBar* n : f->findChildren<NoticeBar*>())
        n->close();
}

// Without xdg-open, opening a document says that the desktop's opener is
// missing; "Open with Notepad" on a desktop that names no editor, where
// xdg-open then finds no application, says that no text editor started.
TEST_F(OuvertureDocuments, AMissingOpenerAndAnEditorThatNothingStartsAreToldAsSuch)
{
    demarrer();
    const QString a = dossier + QStringLiteral("/a.txt");
    bureau.sansXdgOpen();
    boites.textes.clear();
    doubleCliquerLigne(ligne(QStringLiteral("a.txt")));
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    EXPECT_EQ(boites.textes, QStringList{QStringLiteral("The desktop's opener (xdg-open) is not installed, so this "
                                                        "file cannot be opened:\r\n") + a});

    bureau.xdgOpen(3);
    bureau.effacerTraces();
    boites.textes.clear();
    cliquerLigne(ligne(QStringLiteral("a.txt")));
    outils(Qt::Key_N);
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    for (int i = 0; i < 30; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(boites.textes, QStringList{QStringLiteral("No text editor could be started for this file:\r\n") + a});
}

// Open and Open with Notepad on several selected files that fail for one
// cause say it once, naming the files.
TEST_F(OuvertureDocuments, SeveralFilesThatFailForOneCauseAreToldOnce)
{
    demarrer();
    ASSERT_EQ(f->gridFiles->Rows(), 4);
    QStringList montres;
    for (int r = 1; r < f->gridFiles->Rows(); ++r)
        montres << dossier + u'/' + f->gridFiles->TextMatrix(r, 0);
    const auto toutSelectionner = [&] {
        cliquerLigne(1);
        QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
        ASSERT_EQ(f->gridFiles->selectedRows(), (QList<int>{1, 2, 3}));
    };
    // Lets the window go on a while: a second message would show meanwhile.
    const auto laisserFaire = [] {
        for (int i = 0; i < 30; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };

    bureau.sansXdgOpen();
    boites.textes.clear();
    toutSelectionner();
    outils(Qt::Key_O);
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    laisserFaire();
    EXPECT_EQ(boites.textes, QStringList{TexteMain(124) + QStringLiteral("\r\n") + montres.join(QStringLiteral("\r\n"))});

    // No editor, nor an opener to try last: one message for the three files.
    boites.textes.clear();
    toutSelectionner();
    outils(Qt::Key_N);
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    laisserFaire();
    EXPECT_EQ(boites.textes, QStringList{TexteMain(123) + QStringLiteral("\r\n") + montres.join(QStringLiteral("\r\n"))});
}

// The notice of a document that did not open stands along the window's
// bottom edge: the grid ends above it, so that none of its rows lies under
// it, and takes the room back once the notice is closed.
TEST_F(OuvertureDocuments, TheGridMakesRoomForANoticeAndTakesItBack)
{
    demarrer();
    const int hauteur = f->gridFiles->height();
    const auto basGrille = [this] { return f->gridFiles->mapTo(f.get(), QPoint(0, f->gridFiles->height())).y(); };
    bureau.xdgOpen(3);
    boites.garderAvis = true;
    doubleCliquerLigne(ligne(QStringLiteral("a.txt")));
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    QApplication::processEvents();
    const QList<NoticeBar*> avis = f->findChildren<NoticeBar*>();
    ASSERT_EQ(avis.size(), 1);
    ASSERT_TRUE(avis.first()->isVisible());
    EXPECT_LE(basGrille(), avis.first()->y());
    EXPECT_LT(f->gridFiles->height(), hauteur);

    QTest::mouseClick(avis.first()->closeButton(), Qt::LeftButton);
    // Closed (its deletion waits for the event loop).
    ASSERT_TRUE(attendre([&] {
        const QList<NoticeBar*> restants = f->findChildren<NoticeBar*>();
        return std::none_of(restants.begin(), restants.end(), [](NoticeBar* n) { return n->isVisible(); });
    }));
    EXPECT_EQ(f->gridFiles->height(), hauteur);
}

// "Open with Notepad" on three files, on a desktop whose xdg-mime never
// answers: the desktop is asked once which editor it has (and waited for
// once), not once per file, and every file reaches the installed editor.
TEST_F(OuvertureDocuments, NotepadOnSeveralFilesAsksTheDesktopOnce)
{
    bureau.xdgMimeMuet();
    bureau.entree(QStringLiteral("pad.desktop"), QStringLiteral("pad %f"), false);
    bureau.programmeQuiAjoute(QStringLiteral("pad"));
    demarrer();
    boites.textes.clear();
    ASSERT_EQ(f->gridFiles->Rows(), 4);
    cliquerLigne(1);
    QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
    ASSERT_EQ(f->gridFiles->selectedRows(), (QList<int>{1, 2, 3}));
    QList<QByteArray> attendus;
    for (int r = 1; r <= 3; ++r)
        attendus << nativepath::toBytes(f->parcours->cheminFichierLigne(r));

    QElapsedTimer montre;
    montre.start();
    outils(Qt::Key_N);
    const qint64 ecoule = montre.elapsed();
    ASSERT_TRUE(attendre([&] { return bureau.journal(QStringLiteral("pad")).size() >= 3; }))
        << "the editor got " << bureau.journal(QStringLiteral("pad")).size() << " files";
    EXPECT_EQ(bureau.journal(QStringLiteral("xdg-mime")).size(), 1) << "the desktop was asked more than once";
    QList<QByteArray> recus = bureau.journal(QStringLiteral("pad"));
    std::sort(recus.begin(), recus.end());
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(recus, attendus);
    EXPECT_TRUE(boites.textes.isEmpty()) << boites.textes.join(u'|').toStdString();
    // One wait, not three (each is 3 s).
    EXPECT_LT(ecoule, 9000);
    RecordProperty("notepad_three_files_ms", int(ecoule));
}

namespace {

// Counts the failures the desktop reports later, then tells them as the
// program does.
class RapportsComptes {
public:
    RapportsComptes()
    {
        precedent_ = setOpeningFailureReport(
            [this](const QStringList& documents, const QStringList& ditsAvant, DesktopShell::Opening pourquoi) {
                ++nombre;
                if (precedent_)
                    precedent_(documents, ditsAvant, pourquoi);
            });
    }
    ~RapportsComptes() { setOpeningFailureReport(std::move(precedent_)); }
    int nombre = 0;

private:
    OpeningFailureReport precedent_;
};

// The notices shown in a window.
QList<NoticeBar*> avisMontres(QWidget& fenetre)
{
    QList<NoticeBar*> montres;
    for (NoticeBar* n : fenetre.findChildren<NoticeBar*>())
        if (n->isVisible())
            montres << n;
    return montres;
}

} // namespace

// Open on three files that the desktop's opener finds, only once it has
// started, that no application takes: one notice names the three files, as
// when the failure is known at once, not three notices.
TEST_F(OuvertureDocuments, FailuresFoundOutLaterForOneCauseAreOneNotice)
{
    demarrer();
    RapportsComptes rapports;
    const QString porte = racine.filePath(QStringLiteral("gate"));
    bureau.xdgOpenApres(porte, 3);
    boites.garderAvis = true;
    boites.textes.clear();
    cliquerLigne(1);
    QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, Qt::ShiftModifier, centre(3));
    ASSERT_EQ(f->gridFiles->selectedRows(), (QList<int>{1, 2, 3}));
    QStringList montres;
    for (int r = 1; r <= 3; ++r)
        montres << nativepath::shown(f->parcours->cheminFichierLigne(r));
    outils(Qt::Key_O);
    ASSERT_TRUE(bureau.trace(QStringLiteral("xdg-open")).has_value());
    testsupport::writeFile(porte, "");
    ASSERT_TRUE(attendre([&] { return rapports.nombre == 3; })) << rapports.nombre << " failures told";
    QApplication::processEvents();

    const QList<NoticeBar*> avis = avisMontres(*f);
    ASSERT_EQ(avis.size(), 1);
    // The files in the order of the grid, whatever order the desktop found
    // out about them in.
    EXPECT_EQ(avis.first()->text(), TexteMain(125) + QStringLiteral("\r\n") + montres.join(QStringLiteral("\r\n")));
    // The notice stands whole above the window's bottom edge, the grid above it.
    EXPECT_LE(avis.first()->geometry().bottom(), f->height());
    EXPECT_GE(avis.first()->height(), avis.first()->sizeHint().height());
    for (NoticeBar* n : avis)
        n->close();
}

// The same file opened twice, and twice found out to open with nothing: one
// notice, not two stacked; once it is closed, the next failure is told again.
TEST_F(OuvertureDocuments, TheSameNoticeIsNotShownTwice)
{
    demarrer();
    RapportsComptes rapports;
    bureau.xdgOpen(3);
    boites.garderAvis = true;
    const int r = ligne(QStringLiteral("a.txt"));
    doubleCliquerLigne(r);
    ASSERT_TRUE(attendre([&] { return rapports.nombre == 1; }));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    doubleCliquerLigne(r);
    ASSERT_TRUE(attendre([&] { return rapports.nombre == 2; }));
    QApplication::processEvents();
    QList<NoticeBar*> avis = avisMontres(*f);
    ASSERT_EQ(avis.size(), 1);
    EXPECT_EQ(avis.first()->text(), TexteMain(109) + QStringLiteral("\r\n") + dossier + QStringLiteral("/a.txt"));

    QTest::mouseClick(avis.first()->closeButton(), Qt::LeftButton);
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    doubleCliquerLigne(r);
    ASSERT_TRUE(attendre([&] { return rapports.nombre == 3; }));
    QApplication::processEvents();
    avis = avisMontres(*f);
    EXPECT_EQ(avis.size(), 1);
    for (NoticeBar* n : avis)
        n->close();
}

// A notice makes the grid lower: the row the user opened, near the grid's
// bottom edge, stays in view above the notice that names its file.
TEST_F(OuvertureDocuments, ANoticeKeepsTheCurrentRowInView)
{
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(testsupport::writeFile(dossier + QStringLiteral("/n%1.txt").arg(i, 2, 10, QLatin1Char('0')), "n"));
    demarrer();
    FlexGrid& grille = *f->gridFiles;
    const auto enVue = [&grille](int r) {
        const QRect rect = grille.visualRect(grille.gridModel()->index(r - 1, 0));
        return rect.top() >= 0 && rect.bottom() < grille.viewport()->height();
    };
    int derniere = 1;
    while (derniere + 1 < grille.Rows() && enVue(derniere + 1))
        ++derniere;
    ASSERT_LT(derniere + 1, grille.Rows()) << "every row is in view";
    // The row above the last one in view: a press on the last one, within
    // the view's scrolling margin, could scroll it.
    --derniere;
    bureau.xdgOpen(3);
    boites.garderAvis = true;
    const QString nom = grille.TextMatrix(derniere, 0);
    doubleCliquerLigne(derniere);
    ASSERT_EQ(grille.Row(), derniere);
    ASSERT_EQ(grille.TextMatrix(derniere, 0), nom);
    ASSERT_TRUE(attendre([&] { return !boites.textes.isEmpty(); })) << "nothing was said";
    QApplication::processEvents();
    const QList<NoticeBar*> avis = f->findChildren<NoticeBar*>();
    ASSERT_EQ(avis.size(), 1);
    ASSERT_TRUE(boites.textes.first().endsWith(grille.TextMatrix(derniere, 0)))
        << boites.textes.first().toStdString() << " / " << grille.TextMatrix(derniere, 0).toStdString();
    EXPECT_TRUE(enVue(derniere));
    EXPECT_EQ(grille.Row(), derniere);
    // Above the notice.
    const QRect ligne = grille.visualRect(grille.gridModel()->index(derniere - 1, 0));
    EXPECT_LT(grille.viewport()->mapTo(f.get(), ligne.bottomLeft()).y(), avis.first()->y());
    for (NoticeBar* n : avis)
        n->close();
}
