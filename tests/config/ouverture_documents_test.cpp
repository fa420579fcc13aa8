#include "config/ouverture_documents.h"

#include "fakes/recording_shell.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

TEST(OuvertureDocuments, ShellThroughTheLayer)
{
    RecordingShell shell;
    ScopedDesktopShell scope(shell);
    EXPECT_TRUE(OuvrirDocument(QStringLiteral("https://example.org/vardolin")));
    AfficherProprietesFichier(QStringLiteral("/tmp/x.doc"));
    EXPECT_EQ(shell.opened, QStringList{QStringLiteral("https://example.org/vardolin")});
    EXPECT_EQ(shell.properties, QStringList{QStringLiteral("/tmp/x.doc")});
}
