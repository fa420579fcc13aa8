/*
 * Drives the configuration chooser over a started main window whose program folder holds the .ini
 * settings files. ouvrir shows a chooser bound to that window, and the helpers click list entries,
 * retype the name field and write configurations with a remembered folder and shown property. The
 * tests cover which files are listed, how forbidden characters are filtered, switching with F2 or
 * the button, matching without regard to case, creation after a Yes, removal to a temporary trash,
 * and the boxes shown when a file cannot be written. Answers come either queued in boites or from
 * BoitesModales, which answers real message boxes.
 */
#include "fakes/scripted_interaction.h"
#include "settings/frm_choix_fichier_ini.h"

#include "mainwindow/installation_lanceurs.h"
#include "platform/widgets/vb_units.h"

#include "boites_modales.h"
#include "corbeille_temporaire.h"
#include "fenetre_test.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using Kind = ScriptedInteraction::Kind;
// Section that holds Repertoire, Nom, Sort, Up and the Largeur keys.
const QString kConfiguration = QStringLiteral("Configuration");

class ChoixConfigurationTest : public FenetreTest {
protected:
    void SetUp() override
    {
        FenetreTest::SetUp();
    }
    void TearDown() override
    {
        FenetreTest::TearDown();
    }

    std::unique_ptr<frmChoixFichierINI> ouvrir()
    {
        // The chooser is built on the window and parented to it; the unique_ptr owns it, so it is
        // deleted at the end of each test or loop turn.
        auto d = std::make_unique<frmChoixFichierINI>(*f, f.get());
        d->show();
        // EXPECT rather than ASSERT, since this helper returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    static QStringList entrees(const frmChoixFichierINI& d)
    {
        QStringList t;
        for (int i = 0; i < d.lstNomFichierINIListe->count(); ++i)
            t << d.lstNomFichierINIListe->item(i)->text();
        return t;
    }

    static void cliquerEntree(frmChoixFichierINI& d, const QString& nom, bool double_ = false)
    {
        const QList<QListWidgetItem*> items = d.lstNomFichierINIListe->findItems(nom, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << nom.toStdString();
        const QPoint p = d.lstNomFichierINIListe->visualItemRect(items.first()).center();
        // The plain click first makes the entry the chosen one, as a real double click would,
        // before the double click confirms it.
        if (double_) {
            QTest::mouseClick(d.lstNomFichierINIListe->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(d.lstNomFichierINIListe->viewport(), Qt::LeftButton, {}, p);
        } else {
            QTest::mouseClick(d.lstNomFichierINIListe->viewport(), Qt::LeftButton, {}, p);
        }
    }

    static void taper(QLineEdit* t, const QString& texte)
    {
        // Selecting all and pressing Delete empties the field. keyClicks then types one character
        // at a time, so the field's per-keystroke filtering runs.
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        QTest::keyClicks(t, texte);
    }

    // A configuration with its remembered folder and one property shown.
    void configuration(const QString& nom, const QString& repertoire, const QString& propriete)
    {
        // The file is the name plus .ini, and the property is written as 1 only when one is given.
        const QString f = nom + QStringLiteral(".ini");
        ecrire(kConfiguration, QStringLiteral("Repertoire"), repertoire, f);
        if (!propriete.isEmpty())
            ecrire(QStringLiteral("Proprietes"), propriete, QStringLiteral("1"), f);
    }

    // Two configurations, Alpha and Beta, each with its folder; the window started.
    void alphaEtBeta()
    {
        configuration(QStringLiteral("Alpha"), QStringLiteral("/srv/alpha"), QString());
        configuration(QStringLiteral("Beta"), QStringLiteral("/srv/beta"), QString());
        // Started after the files are written, so the window reads them at start-up.
        demarrer();
    }

    // Nom in the choice file holds the name of the current configuration.
    QString nomEcrit() const { return LireINI(kConfiguration, QStringLiteral("Nom"), fichier("ChoixConfiguration.ini")); }

    testsupport::CorbeilleTemporaire corbeille;
};

} // namespace

TEST_F(ChoixConfigurationTest, ListsTheConfigurationsOfTheProgramFolder)
{
    // Only reports.ini and Zeta.INI count, the extension in any case. The choice file in another
    // case, the dot file, the .txt file and the .bak file are left out.
    for (const char* nom : {"reports.ini", "Zeta.INI", "choixconfiguration.ini", ".cachee.ini", "notes.txt", "a.ini.bak"})
        ASSERT_TRUE(testsupport::writeFile(fichier(QString::fromLatin1(nom)), "[Configuration]\r\n"));
    // A folder named like a settings file is no entry either.
    ASSERT_TRUE(QDir().mkpath(fichier(QStringLiteral("dossier.ini"))));
    ecrire(kConfiguration, QStringLiteral("Nom"), QStringLiteral("Vardolin"), QStringLiteral("ChoixConfiguration.ini"));
    // Written without a file argument, this goes to the default settings file, which is then
    // listed and current through Nom.
    ecrire(kConfiguration, QStringLiteral("Repertoire"), QStringLiteral("/tmp"));
    demarrer();
    auto d = ouvrir();
    // The entries are sorted without regard to case.
    EXPECT_EQ(entrees(*d), (QStringList{"reports", "Vardolin", "Zeta"}));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Vardolin");
    // The current name fills the field, yet no entry is selected, the label is empty and OK has
    // the focus.
    EXPECT_TRUE(d->lstNomFichierINIListe->selectedItems().isEmpty());
    EXPECT_TRUE(d->lblErrNomFichierINI->text().isEmpty());
    EXPECT_TRUE(d->cmdOK->hasFocus());
    EXPECT_EQ(d->windowTitle(), u"Select configuration file");
    EXPECT_EQ(d->cmdSupprimer->text(), u"&Remove");
}

TEST_F(ChoixConfigurationTest, ForbiddenCharactersLeaveTheNameOneByOne)
{
    demarrer();
    auto d = ouvrir();
    // ':' and '*' are dropped as they are typed, leaving abc with the cursor at its end, 3.
    taper(d->lstNomFichierINI, QStringLiteral("a:b*c"));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"abc");
    EXPECT_EQ(d->lstNomFichierINI->cursorPosition(), 3);
    // The label shows TexteConfiguration(6), drawn in red.
    EXPECT_EQ(d->lblErrNomFichierINI->text(), TexteConfiguration(6));
    EXPECT_EQ(d->lblErrNomFichierINI->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // setText passes through the same filter, not only keystrokes: x/y\z| becomes xyz.
    d->lstNomFichierINI->setText(QStringLiteral("x/y\\z|"));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"xyz");
}

TEST_F(ChoixConfigurationTest, ClickingAnEntryShowsItsRememberedFolder)
{
    configuration(QStringLiteral("Photos"), QStringLiteral("/srv/photos"), QString());
    // Vide.ini has no Configuration section, so it has no folder and the label stays empty.
    ASSERT_TRUE(testsupport::writeFile(fichier(QStringLiteral("Vide.ini")), "[HTML]\r\n"));
    demarrer();
    auto d = ouvrir();
    cliquerEntree(*d, QStringLiteral("Photos"));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Photos");
    // With an entry chosen, the error label shows that entry's remembered folder.
    EXPECT_EQ(d->lblErrNomFichierINI->text(), u"/srv/photos");
    cliquerEntree(*d, QStringLiteral("Vide"));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Vide");
    EXPECT_TRUE(d->lblErrNomFichierINI->text().isEmpty());
}

TEST_F(ChoixConfigurationTest, F2SwitchesToAnotherConfigurationWithItsFolderColumnsAndWidths)
{
    lanceurs = lanceursProgramme();
    const QString photos = dossier.file(QStringLiteral("photos"));
    ASSERT_TRUE(testsupport::writeFile(photos + QStringLiteral("/p.jpg"), "p"));
    // Showing Cree brings the Created heading checked below.
    configuration(QStringLiteral("Photos"), photos, QStringLiteral("Cree"));
    // Largeur0 to Largeur6 hold 700, 800 and so on up to 1300.
    for (int c = 0; c < 7; ++c)
        ecrire(kConfiguration, QStringLiteral("Largeur%1").arg(c), QString::number(700 + 100 * c),
               QStringLiteral("Photos.ini"));
    demarrer();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    ASSERT_TRUE(f->mnuChoixFichierINI->isEnabled());
    EXPECT_EQ(f->mnuChoixFichierINI->shortcut(), QKeySequence(Qt::Key_F2));
    ASSERT_TRUE(f->cmdConfiguration->isEnabled());

    pendantDialogue<frmChoixFichierINI>([&] { f->mnuChoixFichierINI->trigger(); },
                                        [](frmChoixFichierINI& d) {
                                            // Blanks around the name go.
                                            taper(d.lstNomFichierINI, QStringLiteral("  Photos "));
                                            QTest::keyClick(d.lstNomFichierINI, Qt::Key_Return);
                                        });
    // The trimmed name is current, written to the choice file and shown in the label, and its
    // folder is listed.
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Photos");
    EXPECT_EQ(nomEcrit(), u"Photos");
    EXPECT_EQ(f->lblConfiguration->text().contains(u"Photos"), true);
    EXPECT_EQ(f->Chemins->path(), photos);
    EXPECT_TRUE(entetes().contains(u"Created"));
    // Seven columns, each read back with the width stored for it.
    ASSERT_EQ(f->gridFiles->Cols(), 7);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(f->gridFiles->ColWidth(c), 700 + 100 * c) << c;
    EXPECT_TRUE(boites.messages().isEmpty());

    // The configuration button opens the same chooser; Cancel changes nothing
    // but the folder is listed again.
    EXPECT_TRUE(relu([&] {
        pendantDialogue<frmChoixFichierINI>([&] { cliquer(f->cmdConfiguration); },
                                            [](frmChoixFichierINI& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    }));
    // Escape keeps the name, though the folder is listed again.
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Photos");
}

TEST_F(ChoixConfigurationTest, TheCurrentNameInAnyCaseReloadsNothing)
{
    configuration(QStringLiteral("Reports"), QStringLiteral("/srv/a"), QString());
    ecrire(kConfiguration, QStringLiteral("Nom"), QStringLiteral("Reports"), QStringLiteral("ChoixConfiguration.ini"));
    demarrer();
    ASSERT_EQ(f->configuration.fichiers.NomConfiguration, u"Reports");
    // Changed on disk after loading: a reload would show it.
    configuration(QStringLiteral("Reports"), QStringLiteral("/srv/b"), QString());
    const QString montre = f->lblDossier->text();
    ASSERT_NE(montre, u"/srv/b");
    for (const char* nom : {"Reports", "reports"}) {
        auto d = ouvrir();
        taper(d->lstNomFichierINI, QString::fromLatin1(nom));
        cliquer(d->cmdOK);
        EXPECT_FALSE(d->isVisible()) << nom;
        // The label is unchanged for both cases of the name, so neither reloaded.
        EXPECT_EQ(f->lblDossier->text(), montre) << nom;
        EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Reports");
    }
    EXPECT_TRUE(boites.calls.isEmpty());
}

TEST_F(ChoixConfigurationTest, ANameInOtherCaseTakesTheFileAsItIsOnDisk)
{
    configuration(QStringLiteral("Reports"), QStringLiteral("/srv/reports"), QString());
    demarrer();
    auto d = ouvrir();
    // REPORTS matches Reports.ini without regard to case, and no creation question is asked.
    taper(d->lstNomFichierINI, QStringLiteral("REPORTS"));
    cliquer(d->cmdOK);
    EXPECT_TRUE(boites.calls.isEmpty()) << "no creation question";
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Reports");
    // The name and the file take the spelling on disk, and no REPORTS.ini is made.
    EXPECT_EQ(f->configuration.fichiers.FichierINI, fichier(QStringLiteral("Reports.ini")));
    EXPECT_EQ(nomEcrit(), u"Reports");
    EXPECT_EQ(f->lblDossier->text(), u"/srv/reports");
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("REPORTS.ini"))));
}

TEST_F(ChoixConfigurationTest, ANewNameAsksFirstAndStartsFromTheDefaults)
{
    // The default file shows Cree, yet the new configuration starts from the default headings
    // without it.
    ecrire(QStringLiteral("Proprietes"), QStringLiteral("Cree"), QStringLiteral("1"));
    demarrer();
    {
        // With No first, the chooser stays open, no file is made and the current name is kept.
        boites.answers.push_back(Interaction::Answer::No);
        auto d = ouvrir();
        taper(d->lstNomFichierINI, QStringLiteral("Neuve"));
        cliquer(d->cmdOK);
        const QList<ScriptedInteraction::Call> q = boites.callsOf(Kind::MessageBox);
        ASSERT_EQ(q.size(), 1);
        EXPECT_EQ(q.first().text, u"Create configuration file\r\nNeuve");
        EXPECT_EQ(q.first().buttons, Interaction::Buttons::YesNo);
        EXPECT_EQ(q.first().icon, Interaction::Icon::Question);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("Neuve.ini"))));
        EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Vardolin");

        // The second OK, answered Yes, creates the file and closes the chooser.
        boites.answers.push_back(Interaction::Answer::Yes);
        cliquer(d->cmdOK);
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Neuve");
    EXPECT_EQ(nomEcrit(), u"Neuve");
    EXPECT_TRUE(QFile::exists(fichier(QStringLiteral("Neuve.ini"))));
    EXPECT_EQ(entetes(), (QStringList{"Document", "Application", "Title", "Author", "Subject", "Keywords"}));
    // A new configuration shares the width evenly: each column is as wide as the first, and that
    // width is written as Largeur<c> in Neuve.ini.
    const int part = f->gridFiles->ColWidth(0);
    for (int c = 0; c < f->gridFiles->Cols(); ++c) {
        EXPECT_EQ(f->gridFiles->ColWidth(c), part) << c;
        EXPECT_EQ(
            LireINI(kConfiguration, QStringLiteral("Largeur%1").arg(c), fichier(QStringLiteral("Neuve.ini"))).trimmed(),
            QString::number(part));
    }
}

// The configuration left sorted its listing by its third column, descending:
// a new one made with F2 starts with the first column ascending, shows it at
// its first listing and stores it at the end, whatever the other one stored.
TEST_F(ChoixConfigurationTest, ANewConfigurationStartsWithTheFirstColumnAscending)
{
    lanceurs = lanceursProgramme();
    const QString liste = dossier.file(QStringLiteral("liste"));
    for (const char* nom : {"b.txt", "c.txt", "a.txt"})
        ASSERT_TRUE(testsupport::writeFile(liste + u'/' + QLatin1String(nom), "x"));
    ecrire(kConfiguration, QStringLiteral("Repertoire"), liste);
    // The default file is sorted on its third column, descending.
    ecrire(kConfiguration, QStringLiteral("Sort"), QStringLiteral("2"));
    ecrire(kConfiguration, QStringLiteral("Up"), QStringLiteral("0"));
    // A configuration without a remembered folder shows the current one.
    const QString courant = QDir::currentPath();
    // The folder becomes current because a configuration without a remembered folder shows the
    // current one; it is restored after the switch.
    ASSERT_TRUE(QDir::setCurrent(liste));
    demarrerFenetre(f, liste, lanceurs);
    // Four rows: the heading and three files.
    ASSERT_EQ(f->gridFiles->Rows(), 4);
    ASSERT_EQ(f->gridFiles->CellPicture(2), HeaderPicture::Down);

    // Answers the real creation box with Yes.
    BoitesModales reelles;
    reelles.repondre(QMessageBox::Yes);
    // The window is made active so F2 on the grid reaches its shortcut.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    pendantDialogue<frmChoixFichierINI>([&] { QTest::keyClick(f->gridFiles, Qt::Key_F2); },
                                        [](frmChoixFichierINI& d) {
                                            taper(d.lstNomFichierINI, QStringLiteral("Neuve"));
                                            QTest::keyClick(d.lstNomFichierINI, Qt::Key_Return);
                                        });
    EXPECT_TRUE(QDir::setCurrent(courant));
    // Only one box appeared, the creation question.
    EXPECT_EQ(reelles.textes(), QStringList{QStringLiteral("Create configuration file\r\nNeuve")});
    ASSERT_EQ(f->configuration.fichiers.NomConfiguration, u"Neuve");
    ASSERT_EQ(f->gridFiles->Rows(), 4);
    for (int c = 0; c < f->gridFiles->Cols(); ++c)
        EXPECT_EQ(f->gridFiles->CellPicture(c), c == 0 ? HeaderPicture::Up : HeaderPicture::None) << c;
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(f->gridFiles->TextMatrix(r, 0), QStringLiteral("%1.txt").arg(QChar(u'a' + r - 1))) << r;

    // Closing stores the sort: Neuve.ini gets Sort 0 and Up 1, while the default file keeps 2 and
    // 0.
    f->close();
    const QString neuve = fichier(QStringLiteral("Neuve.ini"));
    EXPECT_EQ(LireINI(kConfiguration, QStringLiteral("Sort"), neuve).trimmed(), u"0");
    EXPECT_EQ(LireINI(kConfiguration, QStringLiteral("Up"), neuve), u"1");
    EXPECT_EQ(LireINI(kConfiguration, QStringLiteral("Sort"), fichier()), u"2");
    EXPECT_EQ(LireINI(kConfiguration, QStringLiteral("Up"), fichier()), u"0");
}

TEST_F(ChoixConfigurationTest, RefusedAndUncreatableNamesNeverBecomeCurrent)
{
    demarrer();
    struct Cas {
        QString nom;
        bool question;
    };
    // The choice file's name in another case and a name with a leading dot are refused with a
    // single message and no question. The 300-character name is asked about and then fails, so two
    // messages come.
    const Cas cas[] = {
        {QStringLiteral("choixConfiguration"), false},
        {QStringLiteral(".cachee"), false},
        {QString(300, QLatin1Char('n')), true},  // too long for a file name
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom.left(20).toStdString());
        // Cleared so that each case counts only its own messages.
        boites.calls.clear();
        if (c.question)
            boites.answers.push_back(Interaction::Answer::Yes);
        auto d = ouvrir();
        taper(d->lstNomFichierINI, c.nom);
        cliquer(d->cmdOK);
        const QStringList messages = boites.messages();
        ASSERT_EQ(messages.size(), c.question ? 2 : 1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Vardolin");
        EXPECT_NE(nomEcrit(), c.nom);
        // Cancel closes the chooser before the next case opens a new one.
        cliquer(d->cmdAnnuler);
    }
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral(".cachee.ini"))));
}

// A new configuration whose file cannot be made is said in the box of every
// settings message (a warning under the program's title) with the system's
// reason, and as a file that could not be made, not one left unchanged.
TEST_F(ChoixConfigurationTest, ANewConfigurationThatCannotBeMadeIsSaidWithItsReason)
{
    demarrer();
    // 300 characters is more than a file name may hold, and the system's reason reads "File name
    // too long".
    const QString nom(300, QLatin1Char('n'));
    auto d = ouvrir();
    taper(d->lstNomFichierINI, nom);
    BoitesModales reelles;
    reelles.repondre(QMessageBox::Yes);
    cliquer(d->cmdOK);
    // Two boxes appear: the creation question, then the warning at index 1.
    ASSERT_EQ(reelles.boites.size(), 2) << reelles.textes().join(u'|').toStdString();
    const BoitesModales::Boite& b = reelles.boites[1];
    EXPECT_EQ(b.titre, TitreMessages());
    EXPECT_EQ(b.icone, QMessageBox::Warning);
    // The heading line, the full path and the reason, separated by CRLF.
    EXPECT_EQ(b.texte, QStringLiteral("The new configuration's file could not be made:\r\n")
                           + fichier(nom + QStringLiteral(".ini")) + QStringLiteral("\r\nFile name too long"));
    EXPECT_FALSE(b.texte.contains(u"unchanged"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Vardolin");
}

// Switching to another configuration stores its name in the choice file; when
// that file cannot be written, the settings box says so with the reason.
TEST_F(ChoixConfigurationTest, AChoiceFileThatCannotBeWrittenIsSaidWithItsReason)
{
    alphaEtBeta();
    const QString choix = fichier(QStringLiteral("ChoixConfiguration.ini"));
    QFile::remove(choix);
    // A folder now stands where the choice file was, so writing it fails with "A folder has this
    // name".
    ASSERT_TRUE(QDir().mkpath(choix));
    auto d = ouvrir();
    taper(d->lstNomFichierINI, QStringLiteral("Beta"));
    BoitesModales reelles;
    cliquer(d->cmdOK);
    ASSERT_EQ(reelles.boites.size(), 1) << reelles.textes().join(u'|').toStdString();
    verifierBoiteReglages(reelles.boites.first(), choix, QStringLiteral("A folder has this name"));
    // The switch still happens despite the failed write.
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Beta");
}

TEST_F(ChoixConfigurationTest, RemoveMovesTheChosenEntryToTheTrashAndTheFirstBecomesCurrent)
{
    configuration(QStringLiteral("Alpha"), QStringLiteral("/srv/alpha"), QString());
    configuration(QStringLiteral("Beta"), QStringLiteral("/srv/beta"), QString());
    // Beta.txt sits beside Beta.ini and must survive the removal.
    ASSERT_TRUE(testsupport::writeFile(fichier(QStringLiteral("Beta.txt")), "\"/srv\",\"t\",#TRUE#\r\n"));
    demarrer();
    auto d = ouvrir();

    // Nothing chosen: the information message alone.
    cliquer(d->cmdSupprimer);
    // The message is TexteConfiguration(8), with an Information icon.
    ASSERT_EQ(boites.messages(), QStringList{TexteConfiguration(8)});
    EXPECT_EQ(boites.calls.first().icon, Interaction::Icon::Information);

    // The entry chosen goes, whatever the name field holds; No first.
    cliquerEntree(*d, QStringLiteral("Beta"));
    // The field now holds Alpha, yet the question and the removal concern the selected entry,
    // Beta.
    taper(d->lstNomFichierINI, QStringLiteral("Alpha"));
    boites.calls.clear();
    // No keeps the file where it is.
    boites.answers.push_back(Interaction::Answer::No);
    cliquer(d->cmdSupprimer);
    EXPECT_EQ(boites.messages(), QStringList{QStringLiteral("Remove the configuration file\r\nBeta")});
    EXPECT_TRUE(QFile::exists(fichier(QStringLiteral("Beta.ini"))));

    boites.answers.push_back(Interaction::Answer::Yes);
    cliquer(d->cmdSupprimer);
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("Beta.ini"))));
    // The removed file lands in the files folder of the temporary trash.
    EXPECT_TRUE(QFile::exists(corbeille.fichiers() + QStringLiteral("/Beta.ini")));
    EXPECT_TRUE(QFile::exists(fichier(QStringLiteral("Beta.txt")))) << "only the settings file goes";
    // Once Beta is gone, the first remaining entry, Alpha, becomes current in the field, the
    // label, the window and the choice file, while the chooser stays open.
    EXPECT_EQ(entrees(*d), (QStringList{"Alpha", "Vardolin"}));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Alpha");
    EXPECT_EQ(d->lblErrNomFichierINI->text(), u"/srv/alpha");
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Alpha");
    EXPECT_EQ(nomEcrit(), u"Alpha");
    EXPECT_EQ(f->lblDossier->text(), u"/srv/alpha");
    EXPECT_TRUE(d->isVisible());

    // Cancel keeps the removal and the switch.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Alpha");
}

TEST_F(ChoixConfigurationTest, RemovingTheOnlyEntryLeavesTheCurrentName)
{
    configuration(QStringLiteral("Seule"), QStringLiteral("/srv/seule"), QString());
    ecrire(kConfiguration, QStringLiteral("Nom"), QStringLiteral("Seule"), QStringLiteral("ChoixConfiguration.ini"));
    demarrer();
    auto d = ouvrir();
    ASSERT_EQ(entrees(*d), QStringList{"Seule"});
    cliquerEntree(*d, QStringLiteral("Seule"));
    boites.answers.push_back(Interaction::Answer::Yes);
    cliquer(d->cmdSupprimer);
    // The list is empty and the file is gone, but the current name and the stored name stay Seule.
    EXPECT_TRUE(entrees(*d).isEmpty());
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("Seule.ini"))));
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Seule");
    EXPECT_EQ(nomEcrit(), u"Seule");
}

TEST_F(ChoixConfigurationTest, DoubleClickConfirmsTheEntry)
{
    configuration(QStringLiteral("Alpha"), QStringLiteral("/srv/alpha"), QString());
    demarrer();
    auto d = ouvrir();
    // The double click confirms Alpha and closes the chooser.
    cliquerEntree(*d, QStringLiteral("Alpha"), true);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Alpha");
}

// After typing xyz, a click on the entry already chosen puts its name and
// folder back, and a double click on it confirms that entry: no question about
// a new configuration.
TEST_F(ChoixConfigurationTest, TheChosenEntryClickedAgainPutsItsNameBack)
{
    alphaEtBeta();
    BoitesModales reelles;
    auto d = ouvrir();
    cliquerEntree(*d, QStringLiteral("Alpha"));
    taper(d->lstNomFichierINI, QStringLiteral("xyz"));
    // Typing leaves the chosen entry's folder in the label.
    EXPECT_EQ(d->lblErrNomFichierINI->text(), u"/srv/alpha");
    cliquerEntree(*d, QStringLiteral("Alpha"));
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Alpha");
    EXPECT_EQ(d->lblErrNomFichierINI->text(), u"/srv/alpha");

    taper(d->lstNomFichierINI, QStringLiteral("xyz"));
    // xyz is still typed, yet the double click confirms Alpha, with no question and no xyz.ini.
    cliquerEntree(*d, QStringLiteral("Alpha"), true);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(reelles.boites.isEmpty()) << reelles.textes().join(u'|').toStdString();
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Alpha");
    EXPECT_EQ(nomEcrit(), u"Alpha");
    EXPECT_FALSE(QFile::exists(fichier(QStringLiteral("xyz.ini"))));
}

// The focus coming into the list leaves the name typed; an arrow key that
// moves the choice puts the chosen entry's name in its place.
TEST_F(ChoixConfigurationTest, TabbingIntoTheListKeepsTheTypedName)
{
    alphaEtBeta();
    BoitesModales reelles;
    auto d = ouvrir();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // The click gives the field the focus before typing.
    QTest::mouseClick(d->lstNomFichierINI, Qt::LeftButton);
    taper(d->lstNomFichierINI, QStringLiteral("Neuve"));
    // Tab moves the focus into the list but does not put an entry's name over the one typed.
    QTest::keyClick(d->lstNomFichierINI, Qt::Key_Tab);
    ASSERT_TRUE(d->lstNomFichierINIListe->hasFocus());
    EXPECT_EQ(d->lstNomFichierINI->text(), u"Neuve");
    // Tab to OK, Space: the name typed is the one asked about.
    QTest::keyClick(d->lstNomFichierINIListe, Qt::Key_Tab);
    ASSERT_TRUE(d->cmdOK->hasFocus());
    // No, so nothing is created and the chooser stays open.
    reelles.reponses.push_back(QMessageBox::No);
    QTest::keyClick(d->cmdOK, Qt::Key_Space);
    ASSERT_EQ(reelles.boites.size(), 1);
    EXPECT_EQ(reelles.boites.first().texte, u"Create configuration file\r\nNeuve");
    // Yes is the default button of the creation question.
    EXPECT_EQ(reelles.boites.first().parDefaut, QMessageBox::Yes);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(f->configuration.fichiers.NomConfiguration, u"Vardolin");

    // The window manager gives the dialog back its activation.
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    ASSERT_TRUE(d->cmdOK->hasFocus());
    // Shift+Tab goes back to the list, and Down moves the choice, putting that entry's name in the
    // field.
    QTest::keyClick(d->cmdOK, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(d->lstNomFichierINIListe->hasFocus());
    QTest::keyClick(d->lstNomFichierINIListe, Qt::Key_Down);
    const QList<QListWidgetItem*> choisies = d->lstNomFichierINIListe->selectedItems();
    ASSERT_EQ(choisies.size(), 1);
    EXPECT_EQ(d->lstNomFichierINI->text(), choisies.first()->text());
}

// Pictures of the chooser for a look by eye (VARDOLIN_SCREENSHOT_DIR).
TEST_F(ChoixConfigurationTest, Screenshots)
{
    const QByteArray images = qgetenv("VARDOLIN_SCREENSHOT_DIR");
    // Skipped unless the folder is set. The three pictures show the chooser opened, an entry
    // chosen, and a name typed with a forbidden character.
    if (images.isEmpty())
        GTEST_SKIP() << "VARDOLIN_SCREENSHOT_DIR not set";
    configuration(QStringLiteral("Photos"), QStringLiteral("/home/anne/Photos/2026"), QString());
    configuration(QStringLiteral("Rapports"), QStringLiteral("/srv/rapports"), QString());
    demarrer();
    auto d = ouvrir();
    const QString base = QString::fromLocal8Bit(images);
    d->grab().save(base + QStringLiteral("/choix_configuration_1.png"));
    cliquerEntree(*d, QStringLiteral("Photos"));
    QApplication::processEvents();
    d->grab().save(base + QStringLiteral("/choix_configuration_2.png"));
    taper(d->lstNomFichierINI, QStringLiteral("Nouvelle*"));
    QApplication::processEvents();
    d->grab().save(base + QStringLiteral("/choix_configuration_3.png"));
}

// A settings file whose name is not UTF-8 ("caf\xe9.ini") beside its U+FFFD
// twin: only the twin is a configuration; removing it moves the twin to the
// trash and never the other file.
TEST_F(ChoixConfigurationTest, ANameThatIsNotUtf8IsNoConfigurationAndRemovingItsTwinLeavesIt)
{
    // The program folder as encoded bytes, so that the file names below are written byte for byte.
    const QByteArray dossier = QFile::encodeName(fichier(QString()));
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/caf\xe9.ini", "[Configuration]\r\n"));
    ASSERT_TRUE(testsupport::writeBytePath(dossier + "/caf\xef\xbf\xbd.ini", "[Configuration]\r\n"));
    demarrer();
    auto d = ouvrir();
    const QString jumeau = QString::fromUtf8("caf\xef\xbf\xbd");
    // Only the twin is listed, beside the default configuration.
    EXPECT_EQ(entrees(*d), (QStringList{jumeau, "Vardolin"}));
    BoitesModales modales;
    modales.repondre(QMessageBox::Yes);
    cliquerEntree(*d, jumeau);
    QTest::mouseClick(d->cmdSupprimer, Qt::LeftButton);
    // Every queued answer was used.
    EXPECT_EQ(modales.enAttente(), 0);
    EXPECT_EQ(modales.textes(), QStringList{"Remove the configuration file\r\n" + jumeau});
    // The other file keeps its content; the twin is gone from the folder and found in the trash's
    // files folder.
    EXPECT_EQ(testsupport::readBytePath(dossier + "/caf\xe9.ini"), QByteArray("[Configuration]\r\n"));
    EXPECT_FALSE(testsupport::readBytePath(dossier + "/caf\xef\xbf\xbd.ini"));
    EXPECT_TRUE(testsupport::readBytePath(corbeille.dossier() + "/Trash/files/caf\xef\xbf\xbd.ini"));
    EXPECT_EQ(entrees(*d), QStringList{"Vardolin"});
}
