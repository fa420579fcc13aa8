/*
 * Tests the About box: its texts in English and from a language file, its link to the user's guide
 * and its OK button. Each test works in its own temporary program folder. Tests that load the Test
 * language load English again at their end, so later tests start from English texts. The link
 * tests install a recording shell in place of the desktop one, so any open is recorded rather than
 * carried out.
 */
#include "config/fichier_langue.h"
#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "mainwindow/frm_about.h"
#include "platform/shell.h"

#include "test_support.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

TEST(frmAbout, EnglishTexts)
{
    testsupport::ScopedProgramFolder dossier;
    // Loads the English texts directly, without reading any language file.
    TextesLangue().chargerAnglais();
    frmAbout a;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("&About..."));
    EXPECT_EQ(a.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(a.lblCredit->text(), QStringLiteral("Vardolin 1.0.0 - Files Orlenwick\n"
                                                  "Manage documents and files metadata\n"
                                                  "Create HTML & XML reports"));
    EXPECT_EQ(a.lblCredit->textFormat(), Qt::PlainText);
}

TEST(frmAbout, LanguageFileTextsButTheProgramsOwnFirstLine)
{
    testsupport::ScopedProgramFolder dossier;
    // Main keys 41, 77 and 78 and Configuration key 3 end up as the title, the second and third
    // credit lines and the OK caption; the "&&" of key 78 shows as a single "&".
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Test.lng"),
                                       "[Main]\r\n41=A &propos\r\n77=<b>G\xC3\xA9rer</b>\r\n78=Rapports HTML && XML\r\n"
                                       "[Configuration]\r\n3=&D'accord\r\n"));
    ChargerLangue(QStringLiteral("Test"));
    frmAbout a;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("A &propos"));
    EXPECT_EQ(a.cmdOK->text(), QStringLiteral("&D'accord"));
    // Language texts are shown as plain text, never as markup.
    EXPECT_EQ(a.lblCredit->text(), QString::fromUtf8("Vardolin 1.0.0 - Files Orlenwick\n<b>G\u00e9rer</b>\n"
                                                     "Rapports HTML & XML"));
    ChargerLangue(QStringLiteral("English"));
}

namespace {

void cliquerLien(frmAbout& a)
{
    // Only a release event is sent, near the label's top-left corner, with the global position
    // mapped from that point.
    const QPointF point(2, 2);
    QMouseEvent clic(QEvent::MouseButtonRelease, point, a.lblLink->mapToGlobal(point), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a.lblLink, &clic);
}

} // namespace

// The link is the program's own user's guide, found where the help command
// finds it (here in the program folder's Language folder, the first place
// looked at), and opens it.
TEST(frmAbout, LinkOpensTheUsersGuideAndOkCloses)
{
    testsupport::ScopedProgramFolder dossier;
    TextesLangue().chargerAnglais();
    const QString guide = dossier.file(QStringLiteral("Language/VardolinHelpEN.htm"));
    ASSERT_TRUE(testsupport::writeFile(guide, "<html/>"));
    RecordingShell bureau;
    ScopedDesktopShell installe(bureau);
    frmAbout a;
    a.show();
    EXPECT_EQ(a.lblLink->text(), guide);
    EXPECT_TRUE(a.lblLink->isVisible());
    EXPECT_FALSE(a.lblLink->text().contains(QLatin1String("example.org")));
    cliquerLien(a);
    EXPECT_EQ(bureau.opened, QStringList{guide});

    a.cmdOK->click();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.result(), QDialog::Accepted);
}

// A language whose guide is nowhere: the box shows no link, and nothing opens.
TEST(frmAbout, NoGuideNoLink)
{
    testsupport::ScopedProgramFolder dossier;
    // Key 72 names the help page; NowhereHelp.htm is written nowhere, so no guide can be found.
    ASSERT_TRUE(testsupport::writeFile(dossier.file("Language/Test.lng"), "[Main]\r\n72=NowhereHelp.htm\r\n"));
    ChargerLangue(QStringLiteral("Test"));
    RecordingShell bureau;
    ScopedDesktopShell installe(bureau);
    {
        // The box is in its own block, so it is destroyed before English is loaded again.
        frmAbout a;
        a.show();
        EXPECT_FALSE(a.lblLink->isVisible());
        cliquerLien(a);
        EXPECT_TRUE(bureau.opened.isEmpty());
    }
    ChargerLangue(QStringLiteral("English"));
}
