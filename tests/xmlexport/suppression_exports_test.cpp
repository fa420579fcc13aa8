/*
 * Checks that fichiersASupprimer picks export outputs from one folder by extension, without
 * descending into subfolders or taking folders, and that in the program folder it spares the
 * program's own files and the names passed as its third argument. The second test shows that this
 * sparing depends on the folder being the program folder, not on the names alone.
 */
#include "xmlexport/suppression_exports.h"

#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::writeFile;

namespace {

// Writes the one-byte content "x" under each name, so only names and extensions differ between
// files.
void remplir(const QString& dossier, const QStringList& noms)
{
    for (const QString& n : noms)
        ASSERT_TRUE(writeFile(dossier + u'/' + n, "x"));
}

TEST(SuppressionExports, TakesOutputsByExtensionAndLeavesTheRest)
{
    QTemporaryDir repo;
    QTemporaryDir programme;
    remplir(repo.path(), {"a.xml", "B.XML", "r.htm", "r.html", "t.txt", "w.rtf", "c.csv", "style.xsl", "plan {s}.svg",
                          "keep.xmlx", "sub/deep.xml", ".hidden.htm"});
    // A directory whose name ends in .xml must not be taken as a file to delete.
    ASSERT_TRUE(QDir(repo.path()).mkdir(QStringLiteral("folder.xml")));
    const QStringList pris = fichiersASupprimer(repo.path(), programme.path(), {});
    // The expected list is grouped by extension in the order xml, htm, html, txt, rtf, csv. Case
    // does not matter ("B.XML"), and a leading dot does not hide a file. Near misses such as
    // .xmlx, .xsl and .svg are kept.
    EXPECT_EQ(pris, (QStringList{"a.xml", "B.XML", ".hidden.htm", "r.htm", "r.html", "t.txt", "w.rtf", "c.csv"}));
}

TEST(SuppressionExports, ProgramFolderKeepsItsOwnFiles)
{
    QTemporaryDir programme;
    remplir(programme.path(), {"Vardolin.ini", "Vardolin.txt", "Other.ini", "other.TXT", "ChoixConfiguration.ini",
                               "Vardolin Log.htm", "notes.txt", "old export.xml"});
    // The listed log name is spared here only because the first two paths are the same folder.
    const QStringList pris = fichiersASupprimer(programme.path(), programme.path(), {"Vardolin Log.htm"});
    EXPECT_EQ(pris, (QStringList{"old export.xml", "notes.txt"}));
    // Another folder with the same names is no program folder: everything matching goes.
    QTemporaryDir ailleurs;
    remplir(ailleurs.path(), {"Vardolin.ini", "Vardolin.txt", "Vardolin Log.htm"});
    EXPECT_EQ(fichiersASupprimer(ailleurs.path(), programme.path(), {"Vardolin Log.htm"}),
              (QStringList{"Vardolin Log.htm", "Vardolin.txt"}));
}

} // namespace
