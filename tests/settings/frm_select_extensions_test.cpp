/*
 * Tests the dialog that picks which files the main window lists. It covers how the dialog opens,
 * how each option enables its controls, the input checks on OK, the saved keys, long lists, failed
 * saves, the F4 route and screenshots. Each test first writes keys with ecrire, then starts the
 * window with demarrer, then opens the dialog over f->configuration with ouvrir. After driving the
 * widgets with cliquer and taper, it checks both f->configuration.options and the file at
 * fichier(). That order matters: the dialog only sees keys written before demarrer, and ouvrir
 * needs f to exist.
 */
#include "fakes/scripted_interaction.h"
#include "settings/frm_select_extensions.h"

#include "config/configuration_files.h"
#include "config/programme.h"
#include "mainwindow/installation_lanceurs.h"
#include "platform/widgets/vb_units.h"

#include "boites_modales.h"
#include "fenetre_test.h"

#include <QDir>
#include <QFile>

namespace {

using Kind = ScriptedInteraction::Kind;

class SelectExtensionsTest : public FenetreTest {
protected:
    // Builds the dialog on the live configuration with the main window as parent, so demarrer must
    // already have run. It waits until the window is exposed so that the clicks and key events
    // that follow reach it.
    std::unique_ptr<frmSelectExtensions> ouvrir()
    {
        auto d = std::make_unique<frmSelectExtensions>(f->configuration, f.get());
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }

    // Selects all, then deletes, before typing, so the new text replaces whatever the field held.
    // Real key events make the dialog see an edit as a user's typing.
    static void taper(QLineEdit* t, const QString& texte)
    {
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Delete);
        QTest::keyClicks(t, texte);
    }

    // Reads the active Base colour, where the dialog shows whether a list field is enabled.
    static QColor fond(QLineEdit* t) { return t->palette().color(QPalette::Active, QPalette::Base); }
};

} // namespace

// With no keys written, option 2 is checked, every kind box is cleared and disabled, and the
// include list is empty and disabled, while caches stay included.
TEST_F(SelectExtensionsTest, AFreshConfigurationOpensOnAllFiles)
{
    demarrer();
    auto d = ouvrir();
    EXPECT_EQ(d->windowTitle(), u"Select displayed files");
    EXPECT_TRUE(d->optExtensions[2]->isChecked());
    for (QCheckBox* c : {d->chkInclureOffice, d->chkInclureOO, d->chkInclureHTML, d->chkInclurePDF, d->chkInclureJPEG,
                         d->chkInclureXMP}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_TRUE(d->txtExtensions->text().isEmpty());
    EXPECT_FALSE(d->txtExtensions->isEnabled());
    EXPECT_FALSE(d->lblExtensionsExcluded->isEnabled());
    // The colour is pinned through vbunits::toQColor. It differs from the value expected once the
    // field is enabled.
    EXPECT_EQ(fond(d->txtExtensions), vbunits::toQColor(qint32(0x8000000F)));
    EXPECT_TRUE(d->chkInclureCaches->isChecked());
    EXPECT_EQ(d->chkInclureOffice->text(), TexteSelect(1));
    EXPECT_EQ(d->optExtensions[1]->text(), u"Select files filtering extensions");
}

TEST_F(SelectExtensionsTest, EachOptionEnablesItsOwnControlsAndKeepsTheOthersAsTheyAre)
{
    // These keys load as PDF checked and an exclude list of "tmp", so the test can show that
    // switching options keeps them.
    ecrire(QStringLiteral("Configuration"), QStringLiteral("InclurePDF"), QStringLiteral("1"));
    ecrire(QStringLiteral("Configuration"), QStringLiteral("ExtensionsExcluded"), QStringLiteral("tmp"));
    demarrer();
    auto d = ouvrir();
    cliquer(d->optExtensions[0]);
    EXPECT_TRUE(d->chkInclurePDF->isEnabled());
    EXPECT_FALSE(d->txtExtensionsExcluded->isEnabled());
    cliquer(d->optExtensions[1]);
    // Under option 1 the PDF box is disabled but stays checked. Leaving an option disables its
    // controls without clearing them.
    EXPECT_FALSE(d->chkInclurePDF->isEnabled());
    EXPECT_TRUE(d->chkInclurePDF->isChecked());
    EXPECT_TRUE(d->txtExtensions->isEnabled());
    EXPECT_TRUE(d->lblExtensions->isEnabled());
    EXPECT_EQ(fond(d->txtExtensions), vbunits::toQColor(qint32(0x80000009)));
    EXPECT_EQ(d->txtExtensionsExcluded->text(), u"tmp");
    EXPECT_TRUE(d->chkInclureCaches->isEnabled());
}

// Each case sets PDF under option 0, types both lists under option 1, then picks its final option
// and presses OK. A nonzero refus must give exactly that one message, keep the dialog open, write
// no file and change no option. For example, "  doc , xls " is stored as "doc,xls", and as
// "DOC,XLS" in ExtensionsSelectedMaj.
TEST_F(SelectExtensionsTest, OkChecksTheInputBeforeStoringAnything)
{
    struct Cas {
        const char* nom;
        int option;
        const char* inclure;
        const char* exclure;
        bool pdf;
        int refus;                // TexteSelect index, 0 accepted
        const char* stocke;       // ExtensionsSelected stored when accepted
    };
    const Cas cas[] = {
        {"blanks everywhere", 1, "  doc , xls ", "", false, 0, "doc,xls"},
        {"only blanks", 1, "   ", " ", false, 13, nullptr},
        {"an exclude list alone", 1, "", "tmp", false, 0, ""},
        {"an asterisk under all files", 2, "*.doc", "", false, 11, nullptr},
        {"a bar in the exclude list under kinds", 0, "", "a|b", true, 11, nullptr},
        {"no kind under kinds", 0, "", "", false, 12, nullptr},
        {"no kind needed for all files", 2, "", "", false, 0, ""},
        {"one kind", 0, "", "", true, 0, ""},
    };
    demarrer();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Removing the file each round makes "no file" mean this round's OK wrote nothing, and
        // clearing the calls keeps the earlier rounds' messages out.
        QFile::remove(fichier());
        boites.calls.clear();
        // Taken before the dialog opens, so a refused OK can be shown to have left the stored
        // options as they were.
        const OptionsConfiguration avant = f->configuration.options;
        auto d = ouvrir();
        cliquer(d->optExtensions[0]);
        // Clicked only on a difference, because an accepted case stores its PDF state and the next
        // opening starts from it.
        if (d->chkInclurePDF->isChecked() != c.pdf)
            cliquer(d->chkInclurePDF);
        // Option 1 enables the list fields, and typing into them needs that.
        cliquer(d->optExtensions[1]);
        taper(d->txtExtensions, QString::fromLatin1(c.inclure));
        taper(d->txtExtensionsExcluded, QString::fromLatin1(c.exclure));
        // The final option is chosen last, so the lists are judged under it: "*.doc" is refused
        // under option 2.
        cliquer(d->optExtensions[std::size_t(c.option)]);
        cliquer(d->cmdOK);
        if (c.refus) {
            ASSERT_EQ(boites.messages(), QStringList{TexteSelect(c.refus)});
            // Refusals are titled with the program title, a space and the version.
            EXPECT_EQ(boites.calls.first().title, TitreProgramme() + QLatin1Char(' ') + VersionProgramme());
            EXPECT_TRUE(d->isVisible());
            EXPECT_FALSE(QFile::exists(fichier()));
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_EQ(f->configuration.options.ExtensionsSelected, avant.ExtensionsSelected);
            EXPECT_EQ(f->configuration.options.InclureTout, avant.InclureTout);
            // Cancel closes the refused dialog before the next case opens a new one.
            cliquer(d->cmdAnnuler);
            continue;
        }
        EXPECT_TRUE(boites.messages().isEmpty());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        const OptionsConfiguration& o = f->configuration.options;
        EXPECT_EQ(o.ExtensionsSelected, QString::fromLatin1(c.stocke));
        EXPECT_EQ(o.ExtensionsSelectedMaj, QString::fromLatin1(c.stocke).toUpper());
        EXPECT_EQ(o.InclureExtensions, c.option == 1);
        EXPECT_EQ(o.InclureTout, c.option == 2);
        EXPECT_EQ(o.InclurePDF, c.pdf);
        // Reading the file back shows that what was written matches the in-memory options.
        const OptionsConfiguration relues = lireOptionsConfiguration(fichier(), true, QString());
        EXPECT_EQ(relues.ExtensionsSelected, o.ExtensionsSelected);
        EXPECT_EQ(relues.ExtensionsExcluded, o.ExtensionsExcluded);
        EXPECT_EQ(relues.InclureTout, o.InclureTout);
        EXPECT_EQ(relues.InclureExtensions, o.InclureExtensions);
    }
}

// Both switches are stored, yet option 2 opens checked. The saved file must match byte for byte:
// eleven keys under one section, each ending in CRLF, in a fixed order.
TEST_F(SelectExtensionsTest, TheElevenKeysGoInOrderAndEveryWhiteSpaceLeavesTheLists)
{
    ecrire(QStringLiteral("Configuration"), QStringLiteral("InclureTout"), QStringLiteral("1"));
    ecrire(QStringLiteral("Configuration"), QStringLiteral("InclureExtensions"), QStringLiteral("1"));
    demarrer();
    QFile::remove(fichier());
    auto d = ouvrir();
    // Both stored: all files wins.
    EXPECT_TRUE(d->optExtensions[2]->isChecked());
    cliquer(d->optExtensions[0]);
    cliquer(d->chkInclureJPEG);
    cliquer(d->chkInclureCaches);
    // Pasted lists with a tab and a line break.
    d->txtExtensions->setText(QStringLiteral("jp\tg,\ntif "));
    d->txtExtensionsExcluded->setText(QStringLiteral(" Raw"));
    cliquer(d->optExtensions[2]);
    cliquer(d->cmdOK);
    EXPECT_EQ(testsupport::readFile(fichier()),
              "[Configuration]\r\nInclureOffice=0\r\nInclureOO=0\r\nInclureHTML=0\r\nInclurePDF=0\r\n"
              "InclureJPEG=1\r\nInclureXMP=0\r\nInclureExtensions=0\r\nExtensionsSelected=jpg,tif\r\n"
              "ExtensionsExcluded=Raw\r\nInclureTout=1\r\nInclureCaches=0\r\n");
    EXPECT_EQ(f->configuration.options.ExtensionsExcludedMaj, u"RAW");

    // The switches and the lists come back on the next opening.
    auto e = ouvrir();
    EXPECT_TRUE(e->chkInclureJPEG->isChecked());
    EXPECT_EQ(e->txtExtensions->text(), u"jpg,tif");
    EXPECT_FALSE(e->chkInclureCaches->isChecked());
}

TEST_F(SelectExtensionsTest, ALongListReadsBackWholeAtTheNextStart)
{
    demarrer();
    // 60 extensions before txt: the list runs well past 254 characters.
    QStringList extensions;
    // Entries "ext00" to "ext59" are five characters each. With "txt" and 60 commas, the list is
    // 300 + 3 + 60 = 363 characters.
    for (int i = 0; i < 60; ++i)
        extensions << QStringLiteral("ext%1").arg(i, 2, 10, QLatin1Char('0'));
    extensions << QStringLiteral("txt");
    const QString liste = extensions.join(QLatin1Char(','));
    ASSERT_GT(liste.size(), 254);
    {
        auto d = ouvrir();
        cliquer(d->optExtensions[1]);
        QTest::keyClicks(d->txtExtensions, liste);
        cliquer(d->cmdOK);
        EXPECT_FALSE(d->isVisible());
    }
    // The next start lists the shown folder's text file, the list's last entry.
    f.reset();
    reinitialiserEtatFenetre();
    demarrer();
    EXPECT_EQ(f->configuration.options.ExtensionsSelected, liste);
    EXPECT_EQ(f->gridFiles->Rows(), 2) << "a.txt is listed";
    auto d = ouvrir();
    EXPECT_EQ(d->txtExtensions->text(), liste);
}

TEST_F(SelectExtensionsTest, AFailedWriteSaysSoOnceAndChangesNothing)
{
    demarrer();
    QFile::remove(fichier());
    // A directory at the file's path makes the save fail.
    ASSERT_TRUE(QDir().mkpath(fichier()));
    const OptionsConfiguration avant = f->configuration.options;
    auto d = ouvrir();
    cliquer(d->optExtensions[0]);
    cliquer(d->chkInclureHTML);
    cliquer(d->cmdOK);
    ASSERT_EQ(boites.messages().size(), 1);
    // The one message names the file's path, and the options stay as before.
    EXPECT_TRUE(boites.messages().first().contains(fichier()));
    EXPECT_EQ(f->configuration.options.InclureTout, avant.InclureTout);
    EXPECT_EQ(f->configuration.options.InclureHTML, avant.InclureHTML);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->isVisible());
}

// A failed save is said as every settings message is (a warning under the
// program's title, with the system's reason), not in the box of this
// dialog's input checks.
TEST_F(SelectExtensionsTest, AFailedWriteIsSaidInTheSettingsBoxWithItsReason)
{
    demarrer();
    QFile::remove(fichier());
    ASSERT_TRUE(QDir().mkpath(fichier()));
    auto d = ouvrir();
    cliquer(d->optExtensions[0]);
    cliquer(d->chkInclureHTML);
    // Real boxes are captured only from here on, so just the message raised by OK is counted.
    BoitesModales reelles;
    cliquer(d->cmdOK);
    ASSERT_EQ(reelles.boites.size(), 1) << reelles.textes().join(u'|').toStdString();
    // The box must name the file and give "A folder has this name" as the reason.
    verifierBoiteReglages(reelles.boites.first(), fichier(), QStringLiteral("A folder has this name"));
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SelectExtensionsTest, F4ListsTheFolderAgainOnlyAfterOk)
{
    // Set before demarrer so the window is built with the program's launchers. relu tells whether
    // the folder was listed again.
    lanceurs = lanceursProgramme();
    demarrer();
    ASSERT_TRUE(f->mnuSelectExtensions->isEnabled());
    EXPECT_EQ(f->mnuSelectExtensions->shortcut(), QKeySequence(Qt::Key_F4));
    const QString selection = f->lblSelect->text();

    // A refused OK, then Cancel: nothing changes, no new listing.
    EXPECT_FALSE(relu([&] {
        pendantDialogue<frmSelectExtensions>([&] { f->mnuSelectExtensions->trigger(); },
                                             [](frmSelectExtensions& d) {
                                                 // An empty include list under option 1 is refused
                                                 // with TexteSelect(13), and Escape then cancels, so
                                                 // there is no new listing and lblSelect keeps its
                                                 // text.
                                                 cliquer(d.optExtensions[1]);
                                                 cliquer(d.cmdOK);
                                                 QTest::keyClick(&d, Qt::Key_Escape);
                                             });
    }));
    EXPECT_EQ(boites.messages(), QStringList{TexteSelect(13)});
    EXPECT_EQ(f->lblSelect->text(), selection);

    EXPECT_TRUE(relu([&] {
        pendantDialogue<frmSelectExtensions>([&] { f->mnuSelectExtensions->trigger(); },
                                             [](frmSelectExtensions& d) {
                                                 cliquer(d.optExtensions[1]);
                                                 QTest::keyClicks(d.txtExtensions, QStringLiteral("txt"));
                                                 // Return in the field accepts the dialog, as the
                                                 // relisting and the stored "TXT" confirm.
                                                 QTest::keyClick(d.txtExtensions, Qt::Key_Return);
                                             });
    }));
    EXPECT_NE(f->lblSelect->text(), selection);
    EXPECT_EQ(f->configuration.options.ExtensionsSelectedMaj, u"TXT");
}

// Pictures of the dialog under each option for a look by eye
// (VARDOLIN_SCREENSHOT_DIR).
TEST_F(SelectExtensionsTest, Screenshots)
{
    const QByteArray images = qgetenv("VARDOLIN_SCREENSHOT_DIR");
    // Skipped unless a directory is given, since the test only saves images and checks nothing.
    if (images.isEmpty())
        GTEST_SKIP() << "VARDOLIN_SCREENSHOT_DIR not set";
    ecrire(QStringLiteral("Configuration"), QStringLiteral("ExtensionsSelected"), QStringLiteral("doc,xls"));
    ecrire(QStringLiteral("Configuration"), QStringLiteral("InclureOffice"), QStringLiteral("1"));
    demarrer();
    auto d = ouvrir();
    for (int option = 0; option < 3; ++option) {
        cliquer(d->optExtensions[std::size_t(option)]);
        // Lets the option change repaint before grab, so each picture shows its own option.
        QApplication::processEvents();
        d->grab().save(QString::fromLocal8Bit(images) + QStringLiteral("/select_extensions_%1.png").arg(option));
    }
}
