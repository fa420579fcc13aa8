/*
 * Checks which texts count as web addresses, and that a shell installed for a scope receives the
 * open and properties requests, while openDocument is expected to report Failed once that scope
 * has ended.
 */
#include "fakes/recording_shell.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

TEST(Shell, WebAddresses)
{
    struct Case {
        const char* text;
        bool web;
    };
    // Only http and https, in any letter case and with text after the slashes, should count; such
    // text inside a path should not.
    const Case cases[] = {
        {"https://example.org/vardolin", true}, {"http://example.org", true},
        {"HTTPS://example.org", true},          {"https://", false},
        {"file:///etc/passwd", false},          {"javascript:alert(1)", false},
        {"/home/u/https://x", false},           {"ftp://example.org", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWebAddress(QString::fromUtf8(c.text)), c.web) << c.text;
}

TEST(Shell, InstalledInstanceReceivesRequests)
{
    RecordingShell fake;
    {
        ScopedDesktopShell scope(fake);
        EXPECT_EQ(desktopShell().openDocument(QStringLiteral("/tmp/a.pdf")), DesktopShell::Opening::Started);
        desktopShell().showProperties(QStringLiteral("/tmp/a.pdf"));
    }
    // Each request should be recorded once, with the path as given.
    EXPECT_EQ(fake.opened, QStringList{QStringLiteral("/tmp/a.pdf")});
    EXPECT_EQ(fake.properties, QStringList{QStringLiteral("/tmp/a.pdf")});
    EXPECT_EQ(desktopShell().openDocument(QStringLiteral("/tmp/a.pdf")), DesktopShell::Opening::Failed);
}
