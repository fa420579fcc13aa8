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
    TextesLangue().chargerAnglais();
    frmAbout a;
    EXPECT_EQ(a.windowTitle(), QStringLiteral("&About..."));
    EXPECT_EQ(a.cmdOK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(a.lblCredit->text(), QStringLiteral("Vardolin 1.0.0 - Files Orlenwick\n"
                                                  "Manage documents and files metadata\n"
                                                  "Create HTML & XML reports"));
    EXPECT_EQ(a.lblCredit->textFormat(), Qt::PlainText);
    EXPECT_EQ(a.lblLink->text(), QStringLiteral("https://example.org/vardolin"));
}

TEST(frmAbout, LanguageFileTextsButTheProgramsOwnFirstLine)
{
    testsupport::ScopedProgramFolder dossier;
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

TEST(frmAbout, LinkOpensTheWebPageAndOkCloses)
{
    RecordingShell bureau;
    ScopedDesktopShell installe(bureau);
    frmAbout a;
    const QPointF point(2, 2);
    QMouseEvent clic(QEvent::MouseButtonRelease, point, a.lblLink->mapToGlobal(point), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(a.lblLink, &clic);
    EXPECT_EQ(bureau.opened, QStringList{QStringLiteral("https://example.org/vardolin")});

    a.show();
    a.cmdOK->click();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.result(), QDialog::Accepted);
}
