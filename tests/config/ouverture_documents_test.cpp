#include "config/ouverture_documents.h"

#include "config/textes_interface.h"
#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "platform/interaction.h"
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

namespace {

// A desktop that answers for each file by the end of its name.
class BureauParNom : public RecordingShell {
public:
    static Opening selonLeNom(const QString& chemin)
    {
        if (chemin.endsWith(QLatin1String(".gone")))
            return Opening::NotFound;
        if (chemin.endsWith(QLatin1String(".odd")))
            return Opening::NoApplication;
        return chemin.endsWith(QLatin1String(".ok")) ? Opening::Started : Opening::NoOpener;
    }
    Opening openDocument(const QString& chemin) override
    {
        opened << chemin;
        return selonLeNom(chemin);
    }
    Opening openInTextEditor(const QString& chemin) override
    {
        edited << chemin;
        const Opening o = selonLeNom(chemin);
        return o == Opening::Started || o == Opening::NotFound ? o : Opening::Failed;
    }
};

} // namespace

// Several files opened at once: each is tried, and what did not open is told
// with one message per cause, naming its files in their order; a single file
// is told in the words for one file.
TEST(OuvertureDocuments, SeveralFilesAreToldWithOneMessagePerCause)
{
    BureauParNom bureau;
    ScopedDesktopShell installe(bureau);
    ScriptedInteraction boites;
    ScopedInteraction boitesInstallees(boites);
    const QStringList fichiers{"/d/a.doc", "/d/b.gone", "/d/c.ok", "/d/d.doc", "/d/e.odd", "/d/f.doc"};
    OuvrirDocuments(fichiers);
    EXPECT_EQ(bureau.opened, fichiers);
    EXPECT_EQ(boites.messages(),
              QStringList({TexteMain(124) + "\r\n/d/a.doc\r\n/d/d.doc\r\n/d/f.doc", TexteMain(104) + "\r\n/d/b.gone",
                           TexteMain(109) + "\r\n/d/e.odd"}));
    for (const ScriptedInteraction::Call& c : boites.calls)
        EXPECT_EQ(c.icon, Interaction::Icon::Warning);

    // In the text editor: every failure to start is one cause.
    boites.calls.clear();
    OuvrirDocumentsDansEditeur(fichiers);
    EXPECT_EQ(bureau.edited, fichiers);
    EXPECT_EQ(boites.messages(), QStringList({TexteMain(123) + "\r\n/d/a.doc\r\n/d/d.doc\r\n/d/e.odd\r\n/d/f.doc",
                                              TexteMain(104) + "\r\n/d/b.gone"}));

    // Everything opened: nothing is said.
    boites.calls.clear();
    OuvrirDocuments({"/d/x.ok", "/d/y.ok"});
    EXPECT_TRUE(boites.calls.isEmpty());
}
