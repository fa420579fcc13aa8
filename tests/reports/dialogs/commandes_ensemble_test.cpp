#include "reports/dialogs/commandes_ensemble.h"

#include "config/configuration_files.h"
#include "fenetre_ensemble.h"
#include "reports/dialogs/frm_ensemble_tableaux.h"

#include "boites_modales.h"
#include "reports/captures_page.h"
#include "corbeille_temporaire.h"
#include "test_support.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>


TEST_F(FenetreEnsemble, PlusKeepsTheFolderInTheSetAcrossARestart)
{
    demarrer();
    const QString montre = f->lblDossier->text();
    ASSERT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    ASSERT_FALSE(f->cmdSupprimerEnsemble->isEnabled());
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    EXPECT_FALSE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_TRUE(f->cmdSupprimerEnsemble->isEnabled());
    EXPECT_EQ(testsupport::readFile(fichierListe()),
              QByteArray("\"") + montre.toUtf8() + "\",\"" + montre.toUtf8() + "\",#TRUE#\r\n");

    // A restart loads it again; showing the folder enables "-".
    f.reset();
    demarrer(montre);
    ASSERT_EQ(f->lstTableaux.items(), QStringList({montre}));
    EXPECT_TRUE(f->lstTableaux.Selected(0));
    EXPECT_EQ(f->lstLibelles.items(), QStringList({montre}));
    EXPECT_FALSE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_TRUE(f->cmdSupprimerEnsemble->isEnabled());
    EXPECT_TRUE(boites.messages().isEmpty());
}

// The folder shown was removed by another program: "+" says it is unknown and
// leaves the report set and its file as they were.
TEST_F(FenetreEnsemble, PlusRefusesAFolderThatIsGone)
{
    const QString parti = creerDossier(QStringLiteral("Gone"));
    demarrer(parti);
    ASSERT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    ASSERT_TRUE(QDir(parti).removeRecursively());
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    EXPECT_EQ(boites.messages(), QStringList{TexteMain(63) + QStringLiteral("\r\n") + parti});
    EXPECT_TRUE(f->lstTableaux.items().isEmpty());
    EXPECT_TRUE(testsupport::readFile(fichierListe()).isEmpty());
}

TEST_F(FenetreEnsemble, ALegacyTwoFieldLineLoadsAsFolderAndTitle)
{
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Vardolin.txt")),
                                       "\"C:\\Docs/My title\",#FALSE#\r\nbroken line\r\n\"/srv/b\",\"B\",#TRUE#\r\n"));
    demarrer();
    EXPECT_EQ(f->lstTableaux.items(), QStringList({"C:\\Docs", "/srv/b"}));
    EXPECT_EQ(f->lstLibelles.items(), QStringList({"My title", "B"}));
    EXPECT_FALSE(f->lstTableaux.Selected(0));
    EXPECT_TRUE(f->lstTableaux.Selected(1));
}

TEST_F(FenetreEnsemble, PlusAndMinusCompareFoldersExactly)
{
    const QString montre = creerDossier(QStringLiteral("Shown"));
    const QString autreCasse = creerDossier(QStringLiteral("shown"));
    ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), {{autreCasse, "lower", true}}));
    demarrer(montre);
    // Another letter case is another folder: "+" is the one enabled, and adds it.
    ASSERT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    EXPECT_EQ(f->lstTableaux.items(), QStringList({autreCasse, montre}));

    // The same folder written with a trailing "/" is already there.
    const QByteArray avant = testsupport::readFile(fichierListe());
    f->parcours->afficherDossier(montre + QLatin1Char('/'));
    f->cmdAjouterEnsemble->setEnabled(true);
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    EXPECT_EQ(boites.messages(), QStringList({TexteList(30)}));
    EXPECT_EQ(testsupport::readFile(fichierListe()), avant);
    EXPECT_FALSE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_TRUE(f->cmdSupprimerEnsemble->isEnabled());
}

TEST_F(FenetreEnsemble, MinusRewritesTheOthersWithTheirOwnTitlesAndMarks)
{
    const QString a = creerDossier(QStringLiteral("a"));
    const QString b = creerDossier(QStringLiteral("b"));
    const QString c = creerDossier(QStringLiteral("c"));
    ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")),
                                    {{a, "A", true}, {b, "B", false}, {c, "C", false}}));
    demarrer(b);
    ASSERT_TRUE(f->cmdSupprimerEnsemble->isEnabled());
    QTest::mouseClick(f->cmdSupprimerEnsemble, Qt::LeftButton);
    EXPECT_EQ(lireListeTableaux(fichierListe()), QList<EntreeListeTableaux>({{a, "A", true}, {c, "C", false}}));
    EXPECT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_FALSE(f->cmdSupprimerEnsemble->isEnabled());

    // Not in the set: the message, nothing written.
    const QByteArray avant = testsupport::readFile(fichierListe());
    f->cmdSupprimerEnsemble->setEnabled(true);
    QTest::mouseClick(f->cmdSupprimerEnsemble, Qt::LeftButton);
    EXPECT_EQ(boites.messages(), QStringList({TexteMain(86)}));
    EXPECT_EQ(testsupport::readFile(fichierListe()), avant);
    EXPECT_TRUE(f->cmdAjouterEnsemble->isEnabled());
    EXPECT_FALSE(f->cmdSupprimerEnsemble->isEnabled());

    // The only entry removed leaves an empty file.
    ASSERT_TRUE(ecrireListeTableaux(fichierListe(), {{b, "B", true}}));
    f->lstTableaux.Clear();
    f->lstLibelles.Clear();
    f->lstTableaux.AddItem(b, true);
    f->lstLibelles.AddItem(QStringLiteral("B"));
    cmdSupprimerEnsemble_Click(*f);
    EXPECT_TRUE(QFile::exists(fichierListe()));
    EXPECT_TRUE(testsupport::readFile(fichierListe()).isEmpty());
}

TEST_F(FenetreEnsemble, AFailedWriteLeavesTheListsAsTheFileHasThem)
{
    demarrer();
    testsupport::writeFile(home.file(QStringLiteral("plain")), "x");
    f->configuration.fichiers.FichierListeTableaux = home.file(QStringLiteral("plain/Vardolin.txt"));
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    ASSERT_EQ(boites.calls.size(), 1);
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Warning);
    // What failed, on which file, and why.
    EXPECT_EQ(boites.calls[0].text,
              testsupport::failedMakeMessage(home.file(QStringLiteral("plain/Vardolin.txt")),
                                              QStringLiteral("Cannot create a file in the folder %1: %2")
                                                  .arg(home.file(QStringLiteral("plain")),
                                                       QString::fromLocal8Bit(std::strerror(ENOTDIR)))));
    EXPECT_EQ(f->lstTableaux.ListCount(), 0);
    EXPECT_TRUE(f->cmdAjouterEnsemble->isEnabled());
}

// ---- The combined page ----

class PageEnsembleFenetre : public FenetreEnsemble {
protected:
    void preparer(int fichiersParDossier = 2)
    {
        a = creerDossier(QStringLiteral("alpha <1>"), fichiersParDossier);
        b = creerDossier(QStringLiteral("beta"), fichiersParDossier + 1);
        inactif = creerDossier(QStringLiteral("inactive"), 1);
        absent = home.file(QStringLiteral("missing"));
        reglerPages({{a, "Alpha & co", true}, {absent, "Missing", true}, {inactif, "Off", false}, {b, "", true}});
        // The window starts on the first section's folder: it is scanned again.
        demarrer(a);
        testsupport::writeFile(a + QStringLiteral("/added later.txt"), "x");
        depart = f->Chemins->path();
    }

    // The report set, and the pages written as "Set" into the folder `pages`.
    void reglerPages(const QList<EntreeListeTableaux>& entrees)
    {
        pages = home.file(QStringLiteral("pages"));
        QDir().mkpath(pages);
        ASSERT_TRUE(ecrireListeTableaux(home.file(QStringLiteral("Vardolin.txt")), entrees));
        ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PathListeTableaux"), pages,
                              home.file(QStringLiteral("Vardolin.ini"))));
        ASSERT_TRUE(EcrireINI(QStringLiteral("HTML"), QStringLiteral("PrefixeTableau"), QStringLiteral("Set"),
                              home.file(QStringLiteral("Vardolin.ini"))));
    }

    QString page() const { return QString::fromUtf8(testsupport::readFile(bureau.opened.value(0))); }

    // The window closed as the run starts: the run ends without a page, the
    // lists go back, and the window closes afterwards.
    void fermerPendantExecution()
    {
        QTimer::singleShot(0, f.get(), [this] { f->close(); });
        QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
        EXPECT_TRUE(bureau.opened.isEmpty());
        EXPECT_EQ(f->Chemins->path(), depart);
        EXPECT_TRUE(f->isVisible());
        QTest::qWait(50);
        EXPECT_FALSE(f->isVisible());
    }

    QString a, b, inactif, absent, pages, depart;
};

TEST_F(PageEnsembleFenetre, OnePageOverTheActiveFoldersThatExist)
{
    preparer();
    // Automatic update off: every section is scanned all the same, and the
    // switch is off again afterwards.
    f->chkMAJAutomatique->setChecked(false);
    ASSERT_FALSE(f->parcours->MAJAutomatique);
    ASSERT_TRUE(f->cmdHTMLEnsemble->isEnabled());
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);

    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(bureau.opened[0], pages + QStringLiteral("/Set.html"));
    const QString t = page();
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("<option value=\"#(\\d+)\">")), QStringList({"1", "2"}));
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("<a name=\"(\\d+)\"><h3")), QStringList({"1", "2"}));
    EXPECT_EQ(testsupport::captures(t, QStringLiteral("\\[(\\d+/\\d+)\\] : (?:\\d+)")), QStringList({"1/2", "2/2"}));
    EXPECT_TRUE(t.contains(QStringLiteral("&nbsp;Alpha &amp; co&nbsp;[1/2] : 3 document(s) </h3>")));
    EXPECT_TRUE(t.contains(QStringLiteral("&nbsp;") + b + QStringLiteral("&nbsp;[2/2] : 3 document(s) </h3>")));
    EXPECT_TRUE(t.contains(QStringLiteral("<hr>Total documents count = 6")));
    EXPECT_TRUE(t.contains(QStringLiteral("added later.txt")));
    EXPECT_FALSE(t.contains(QStringLiteral("Missing")));
    EXPECT_FALSE(t.contains(QStringLiteral("Off")));
    EXPECT_TRUE(boites.messages().isEmpty());

    // The lists are back, the grid keeps the last section, the switch is as it was.
    EXPECT_EQ(f->Chemins->path(), depart);
    EXPECT_EQ(f->lblDossier->text(), b);
    EXPECT_FALSE(f->parcours->MAJAutomatique);
    EXPECT_FALSE(f->chkMAJAutomatique->isChecked());
    EXPECT_TRUE(f->chkMAJAutomatique->isEnabled());
    EXPECT_TRUE(f->lblWait->isHidden());
    EXPECT_TRUE(f->cmdHTMLEnsemble->isEnabled());
}

// Watches the report commands while "Please wait..." shows: each time one of
// them changes state, and each time the run moves the folder list to its
// next section, the report buttons and the Tools menu must be disabled.
class TemoinAttente final : public QObject {
public:
    explicit TemoinAttente(frmVardolinDocsOffice& f)
        : f_(f)
    {
        for (QWidget* b : boutons())
            b->installEventFilter(this);
        connect(f.mnuActions->menuAction(), &QAction::changed, this, [this] { echantillonner("Tools changed"); });
        connect(f.Chemins, &FolderList::pathChanged, this, [this] { echantillonner("next section"); });
    }

    bool eventFilter(QObject* objet, QEvent* e) override
    {
        if (e->type() == QEvent::EnabledChange)
            echantillonner(qPrintable(objet->objectName() + QStringLiteral(" changed")));
        return false;
    }

    int echantillons = 0;
    QStringList fautes;

private:
    QList<QWidget*> boutons() const { return {f_.cmdHTML, f_.cmdCSV, f_.cmdWord, f_.cmdHTMLEnsemble}; }

    void echantillonner(const char* quand)
    {
        if (f_.lblWait->isHidden())
            return;
        ++echantillons;
        QStringList actifs;
        for (QWidget* b : boutons())
            if (b->isEnabled())
                actifs << b->objectName();
        if (f_.mnuActions->menuAction()->isEnabled())
            actifs << QStringLiteral("Tools");
        if (!actifs.isEmpty())
            fautes << QString::fromUtf8(quand) + QStringLiteral(": ") + actifs.join(QStringLiteral(", "));
    }

    frmVardolinDocsOffice& f_;
};

TEST_F(PageEnsembleFenetre, TheReportCommandsStayDisabledWhileTheSetRuns)
{
    // Twelve sections with rows, each of which enables the report buttons
    // when its scan ends.
    QList<EntreeListeTableaux> entrees;
    for (int i = 0; i < 12; ++i)
        entrees.append({creerDossier(QStringLiteral("section %1").arg(i), 3), QString(), true});
    reglerPages(entrees);
    demarrer(entrees[0].dossier);
    const QList<QWidget*> boutons{f->cmdHTML, f->cmdCSV, f->cmdWord, f->cmdHTMLEnsemble};
    for (QWidget* b : boutons)
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    TemoinAttente temoin(*f);
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);

    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_TRUE(boites.messages().isEmpty());
    EXPECT_GE(temoin.echantillons, 12);
    EXPECT_TRUE(temoin.fautes.isEmpty()) << "enabled while \"Please wait...\" shows:\n"
                                         << temoin.fautes.join(u'\n').toStdString();
    // Afterwards every command is there again.
    EXPECT_TRUE(f->lblWait->isHidden());
    for (QWidget* b : boutons)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->mnuActions->menuAction()->isEnabled());
}

TEST_F(PageEnsembleFenetre, OnlyEarlierCombinedPagesGoToTheTrash)
{
    testsupport::CorbeilleTemporaire corbeille;
    preparer();
    const QString ancienne = QStringLiteral("Set December 31, 2004 - 23 h 59.html");
    ASSERT_TRUE(testsupport::writeFile(pages + QLatin1Char('/') + ancienne, "earlier page"));
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set notes.html"), "the user's notes"));
    ASSERT_TRUE(testsupport::writeFile(pages + QStringLiteral("/Set.htm"), "the user's page"));
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_EQ(bureau.opened[0], pages + QStringLiteral("/Set.html"));
    EXPECT_EQ(testsupport::readFile(pages + QStringLiteral("/Set notes.html")), QByteArray("the user's notes"));
    EXPECT_EQ(testsupport::readFile(pages + QStringLiteral("/Set.htm")), QByteArray("the user's page"));
    EXPECT_FALSE(QFile::exists(pages + QLatin1Char('/') + ancienne));
    EXPECT_EQ(corbeille.lire(ancienne.toUtf8()), std::optional<QByteArray>("earlier page"));
    EXPECT_EQ(corbeille.noms(), QStringList({ancienne}));
}

TEST_F(PageEnsembleFenetre, EscapeDuringTheRunEndsItWithoutAPage)
{
    preparer(30);
    QTimer::singleShot(0, f.get(), [this] { QTest::keyClick(f->gridFiles, Qt::Key_Escape); });
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(pages + QStringLiteral("/Set.html")));
    EXPECT_EQ(f->Chemins->path(), depart);
    EXPECT_TRUE(f->parcours->MAJAutomatique);
    EXPECT_TRUE(f->chkMAJAutomatique->isEnabled());
    EXPECT_TRUE(f->lblWait->isHidden());
}

TEST_F(PageEnsembleFenetre, ClosingTheWindowDuringTheRunEndsItThenCloses)
{
    preparer(30);
    fermerPendantExecution();
}

// A set of many empty folders gives the scans no file to let events through
// at: the run lets them through between sections itself.
class PageDossiersVides : public PageEnsembleFenetre {
protected:
    void preparerVides(int nombre)
    {
        QList<EntreeListeTableaux> entrees;
        for (int i = 0; i < nombre; ++i)
            entrees.append({creerDossier(QStringLiteral("empty%1").arg(i, 3, 10, QLatin1Char('0')), 0),
                            QStringLiteral("Empty %1").arg(i), true});
        reglerPages(entrees);
        demarrer();
        depart = f->Chemins->path();
    }
};

TEST_F(PageDossiersVides, EscapeStopsTheRunBetweenSections)
{
    preparerVides(60);
    QTimer::singleShot(0, f.get(), [this] { QTest::keyClick(f->gridFiles, Qt::Key_Escape); });
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_FALSE(QFile::exists(pages + QStringLiteral("/Set.html")));
    EXPECT_EQ(f->Chemins->path(), depart);
    EXPECT_TRUE(f->lblWait->isHidden());
    EXPECT_TRUE(f->cmdHTMLEnsemble->isEnabled());

    // The next run, left alone, writes the page.
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_TRUE(page().contains(QStringLiteral("[60/60] : 0 document(s)")));
}

TEST_F(PageDossiersVides, ClosingTheWindowStopsTheRunThenCloses)
{
    preparerVides(60);
    fermerPendantExecution();
}

// Clicks and menu keys that reach the window during the run start nothing.
TEST_F(PageDossiersVides, OtherGesturesDuringTheRunAreSetAside)
{
    preparerVides(20);
    // Should a dialog open all the same, it is closed, so that the test fails
    // instead of waiting.
    bool dialogue = false;
    QTimer garde;
    QObject::connect(&garde, &QTimer::timeout, [&] {
        if (QWidget* ouvert = QApplication::activeModalWidget()) {
            dialogue = true;
            ouvert->close();
        }
    });
    garde.start(100);
    QTimer::singleShot(0, f.get(), [this] {
        QTest::mouseClick(f->cmdEditerEnsemble, Qt::LeftButton);
        QTest::keyClick(f->gridFiles, Qt::Key_F11);
        QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton);
    });
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    EXPECT_TRUE(page().contains(QStringLiteral("[20/20] : 0 document(s)")));
    EXPECT_FALSE(dialogue);
    EXPECT_TRUE(boites.calls.isEmpty());
    EXPECT_EQ(f->Chemins->path(), depart);
}

TEST_F(PageEnsembleFenetre, AnEmptySetSaysSoAndWritesNothing)
{
    demarrer();
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    EXPECT_EQ(boites.messages(), QStringList({TexteMain(82)}));
    EXPECT_TRUE(bureau.opened.isEmpty());
}

TEST_F(PageEnsembleFenetre, AnUnwritablePageFolderGivesAMessageAndOpensNothing)
{
    preparer();
    testsupport::writeFile(home.file(QStringLiteral("plain")), "x");
    f->configuration.html.PathListeTableaux = home.file(QStringLiteral("plain"));
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    EXPECT_TRUE(bureau.opened.isEmpty());
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_TRUE(boites.messages()[0].startsWith(TexteMain(81)));
    EXPECT_EQ(f->Chemins->path(), depart);
}

// Rendered by a real browser: choosing an index entry jumps to its section.
TEST_F(PageEnsembleFenetre, ChoosingAnIndexEntryJumpsToItsSection)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    VARDOLIN_NEEDS_TOOL(!chromium.isEmpty(), "chromium");
    preparer(40);
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    ASSERT_EQ(bureau.opened.size(), 1);
    const QString photos = qEnvironmentVariable("VARDOLIN_SCREENSHOT_DIR");
    if (!photos.isEmpty())
        QFile::copy(bureau.opened[0], photos + QStringLiteral("/combined-page.html"));
    // A copy of the page that picks the second entry once loaded and then
    // writes where the window went into its title.
    QString t = page();
    const QString sonde = QStringLiteral(
        "<script>window.addEventListener('load', function() {"
        " var s = document.forms['links'].elements['choix']; s.selectedIndex = 1;"
        " s.dispatchEvent(new Event('change'));"
        " setTimeout(function() { var a = document.getElementsByName('2')[0];"
        " document.title = 'JUMP' + location.hash + '|' + Math.round(a.getBoundingClientRect().top) + '|' + Math.round(window.scrollY); }, 200);"
        "});</script>\r\n</body>");
    t.replace(QStringLiteral("</body>"), sonde);
    const QString copie = pages + QStringLiteral("/probe.html");
    ASSERT_TRUE(testsupport::writeFile(copie, t.toUtf8()));
    // A browser of its own, which asks nothing of the network (a closed
    // network makes a browser that tries wait and fail).
    QTemporaryDir profil;
    ASSERT_TRUE(profil.isValid());
    QProcess p;
    p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update", "--disable-sync",
                       "--user-data-dir=" + profil.path(), "--window-size=1024,600",
                       "--virtual-time-budget=3000", "--dump-dom", QUrl::fromLocalFile(copie).toString()});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString dom = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<title>JUMP(#\\d+)\\|(-?\\d+)\\|(\\d+)</title>")).match(dom);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(dom.left(400));
    EXPECT_EQ(m.captured(1), QStringLiteral("#2"));
    EXPECT_LE(std::abs(m.captured(2).toInt()), 2); // the section's anchor at the top of the window
    EXPECT_GT(m.captured(3).toInt(), 300);          // and the page scrolled down to it
}

// Lines of the reports list that cannot be read are said once, when the list
// is read at start-up, and every rewrite ("-", "+", the editor's OK) keeps
// them as they stand, in their place.
TEST_F(FenetreEnsemble, LinesThatCannotBeReadAreSaidOnceAndKeptByEveryRewrite)
{
    const QString a = creerDossier(QStringLiteral("a"));
    const QString b = creerDossier(QStringLiteral("b"));
    const QString c = creerDossier(QStringLiteral("c"));
    const auto ligne = [](const QString& dossier, const char* titre, bool actif) {
        return "\"" + dossier.toUtf8() + "\",\"" + titre + "\"," + (actif ? "#TRUE#" : "#FALSE#") + "\r\n";
    };
    const QByteArray tete = "my own note\r\n";
    const QByteArray cassee = "\"/old/place\",\"Old\",perhaps\r\n";
    const QByteArray ouverte = "\"quote left open,#TRUE#\r\n";
    const QByteArray blancs = "  , stray ,, \xc3\xa9t\xc3\xa9 \r\n";
    ASSERT_TRUE(testsupport::writeFile(home.file(QStringLiteral("Vardolin.txt")),
                                       tete + ligne(a, "A", true) + cassee + ligne(b, "B", false) + ouverte
                                           + ligne(c, "C", true) + blancs));
    BoitesModales reelles;
    ASSERT_NO_FATAL_FAILURE(demarrer(b));
    ASSERT_EQ(reelles.boites.size(), 1);
    const BoitesModales::Boite message = reelles.boites[0];
    EXPECT_TRUE(message.modale);
    EXPECT_EQ(message.icone, QMessageBox::Warning);
    for (const char* numero : {"line 1: my own note", "line 3: ", "line 5: ", "line 7: "})
        EXPECT_TRUE(message.texte.contains(QLatin1String(numero))) << message.texte.toStdString();
    EXPECT_EQ(f->lstTableaux.items(), QStringList({a, b, c}));

    // "-" on the shown folder b: the line that followed it stays where it was.
    QTest::mouseClick(f->cmdSupprimerEnsemble, Qt::LeftButton);
    EXPECT_EQ(testsupport::readFile(fichierListe()),
              tete + ligne(a, "A", true) + cassee + ouverte + ligne(c, "C", true) + blancs);
    // "+" puts it back at the end.
    QTest::mouseClick(f->cmdAjouterEnsemble, Qt::LeftButton);
    const QByteArray bAjoute = "\"" + b.toUtf8() + "\",\"" + b.toUtf8() + "\",#TRUE#\r\n";
    EXPECT_EQ(testsupport::readFile(fichierListe()),
              tete + ligne(a, "A", true) + cassee + ouverte + ligne(c, "C", true) + blancs + bAjoute);

    // The editor: a click on a's row, its "-", then OK.
    bool pilote = false;
    reelles.pilote = [&](QWidget& w) {
        auto* ed = qobject_cast<frmEnsembleTableaux*>(&w);
        if (!ed) {
            w.close();
            return;
        }
        pilote = true;
        cliquerCellule(ed->gridTableaux, 1, 1);
        QTest::mouseClick(ed->cmdSupprimer, Qt::LeftButton);
        QTest::mouseClick(ed->cmdOK, Qt::LeftButton);
    };
    QTest::mouseClick(f->cmdEditerEnsemble, Qt::LeftButton);
    EXPECT_TRUE(pilote);
    EXPECT_EQ(testsupport::readFile(fichierListe()),
              tete + cassee + ouverte + ligne(c, "C", true) + blancs + bAjoute);
    EXPECT_EQ(f->lstTableaux.items(), QStringList({c, b}));
    // Said once only: no rewrite says it again.
    EXPECT_EQ(reelles.boites.size(), 1);
}

// The page's folder is a plain file: the message, in a real box, names the page
// and gives the system's reason.
TEST_F(PageEnsembleFenetre, AnUnwritablePageIsNamedWithTheSystemsReason)
{
    preparer();
    const QString plain = home.file(QStringLiteral("plain"));
    testsupport::writeFile(plain, "x");
    f->configuration.html.PathListeTableaux = plain;
    BoitesModales modales;
    QTest::mouseClick(f->cmdHTMLEnsemble, Qt::LeftButton);
    EXPECT_TRUE(bureau.opened.isEmpty());
    ASSERT_EQ(modales.boites.size(), 1);
    const QStringList lignes = modales.boites[0].texte.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lignes.size(), 3) << modales.boites[0].texte.toStdString();
    EXPECT_EQ(lignes[0], TexteMain(81));
    EXPECT_TRUE(lignes[1].startsWith(plain + QLatin1Char('/'))) << lignes[1].toStdString();
    EXPECT_TRUE(lignes[1].endsWith(QStringLiteral(".html"))) << lignes[1].toStdString();
    // The folder that refused the page is named with the reason.
    EXPECT_EQ(lignes[2], QStringLiteral("Cannot create a file in the folder ") + plain + QStringLiteral(": ") +
                             QString::fromLocal8Bit(std::strerror(ENOTDIR)));
}
