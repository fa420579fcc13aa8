// Which files the modification dialog lists: the extension test, one folder,
// and the tree (order, dot folders, links to folders, the limit).
#include "modify/liste_fichiers_modification.h"
#include "arbre_noms_difficiles.h"
#include "platform/folder_enumeration.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList entrees(const ListeFichiers& l)
{
    QStringList e;
    for (const FichierAModifier& f : l.fichiers)
        e << f.entree;
    return e;
}

void creer(const QString& chemin)
{
    ASSERT_TRUE(testsupport::writeFile(chemin, "x")) << chemin.toStdString();
}

} // namespace

TEST(ListeFichiersModification, TheExtensionTestMatchesWholeExtensions)
{
    struct Cas {
        const char* nom;
        const char* liste;
        bool actif;
        bool passe;
    };
    const Cas cas[] = {
        {"a.doc", "DOC,XLS", true, true},
        {"a.DoC", "DOC,XLS", true, true},
        {"b.xls", "DOC,XLS", true, true},
        {"x.oc", "DOC,XLS", true, false},
        {"x.s", "DOC,XLS", true, false},
        {"README", "DOC,XLS", true, false},
        {"archive.tar.doc", "DOC", true, true},
        {"a.docx", "DOC", true, false},
        {"trailing.", "DOC,", true, false},
        {"x.oc", "DOC,XLS", false, true},
        {"README", "", true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(passeFiltreExtensions(c.nom, c.liste, c.actif), c.passe);
    }
}

TEST(ListeFichiersModification, OneFolderListsItsFilesByNameWithTheirRealPaths)
{
    QTemporaryDir dir;
    creer(dir.filePath("b.doc"));
    creer(dir.filePath("A.xls"));
    creer(dir.filePath(".cache.doc"));
    creer(dir.filePath("Sub/c.doc"));
    const ListeFichiers l = listerDossier(dir.path(), "DOC", true);
    EXPECT_EQ(entrees(l), (QStringList{".cache.doc", "b.doc"}));
    EXPECT_EQ(l.nbFichiers, 3);
    EXPECT_EQ(l.fichiers[1].chemin, dir.filePath("b.doc"));
    const ListeFichiers vide = listerDossier(dir.filePath("Sub/none"), QString(), false);
    EXPECT_FALSE(vide.dossierLisible);
    EXPECT_TRUE(vide.fichiers.isEmpty());
}

TEST(ListeFichiersModification, TheTreeListsEachFolderBeforeItsSubFolders)
{
    QTemporaryDir dir;
    for (const char* f : {"z.doc", "b/b1.doc", "b/a/ba.doc", "a/a1.doc", "a/z/az.doc", ".hidden/h.doc",
                          "a/.svn/s.doc", "c/notes.txt"})
        creer(dir.filePath(f));
    ASSERT_TRUE(QFile::link(dir.filePath("b"), dir.filePath("a/link")));
    int appels = 0;
    const ListeFichiers l = listerArbre(dir.path(), "DOC", true, [&](qint64) { ++appels; });
    EXPECT_EQ(entrees(l), (QStringList{"z.doc", "a/a1.doc", "a/z/az.doc", "b/b1.doc", "b/a/ba.doc"}));
    EXPECT_EQ(l.nbFichiers, 6); // the text file was examined, not listed
    EXPECT_EQ(appels, 6);
    EXPECT_EQ(l.fichiers[2].chemin, dir.filePath("a/z/az.doc"));
}

TEST(ListeFichiersModification, TheRootFolderListsItsSubFolders)
{
    // Any absolute folder, "/" included, lists its tree; here only its first level is looked at.
    int appels = 0;
    const ListeFichiers l = listerDossier("/", QString(), false, [&](qint64) { ++appels; });
    EXPECT_TRUE(l.dossierLisible);
    for (const FichierAModifier& f : l.fichiers)
        EXPECT_EQ(f.chemin, "/" + f.entree);
}

TEST(ListeFichiersModification, TheTreeStopsAtTheLimit)
{
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i) {
        creer(dir.filePath(QStringLiteral("f%1.doc").arg(i)));
        creer(dir.filePath(QStringLiteral("d%1/f.doc").arg(i)));
    }
    const ListeFichiers l = listerArbre(dir.path(), QString(), false, {}, 6);
    EXPECT_EQ(l.nbFichiers, 6);
    EXPECT_EQ(entrees(l), (QStringList{"f0.doc", "f1.doc", "f2.doc", "f3.doc", "d0/f.doc", "d1/f.doc"}));
}

namespace {

QSet<QByteArray> cheminsListes(const ListeFichiers& l)
{
    QSet<QByteArray> c;
    for (const FichierAModifier& f : l.fichiers)
        c << nativepath::toBytes(f.chemin);
    return c;
}

// The tree and the one-folder listings of the tree of difficult names: every
// file by its own bytes, and the folder whose name is not UTF-8 walked and counted.
void chaqueFichierParSesOctets(const QByteArray& suffixe)
{
    ArbreNomsDifficiles arbre(suffixe);
    ASSERT_TRUE(arbre.fait());
    const ListeFichiers tout = listerArbre(arbre.chemin(), QString(), false);
    EXPECT_EQ(tout.nbFichiers, arbre.fichiers().size());
    EXPECT_EQ(tout.fichiers.size(), arbre.fichiers().size());
    EXPECT_EQ(cheminsListes(tout), arbre.fichiers());
    // The entries show the names, the folder's own included.
    EXPECT_TRUE(entrees(tout).contains(QStringLiteral("Ann\uFFFDe/sub/in-sub") + QString::fromUtf8(suffixe)));

    const ListeFichiers dossier = listerDossier(arbre.chemin(), QString(), false);
    EXPECT_EQ(dossier.nbFichiers, arbre.fichiersRacine().size());
    EXPECT_EQ(cheminsListes(dossier), arbre.fichiersRacine());
}

} // namespace

// Two names that show alike are two files, each listed by its own bytes.
TEST(ListeFichiersModification, EachFileIsListedByItsOwnBytes)
{
    chaqueFichierParSesOctets(".doc");
}

// The same with a stray byte at the very end of the names.
TEST(ListeFichiersModification, NamesEndingInAStrayByteAreListedByTheirOwnBytes)
{
    chaqueFichierParSesOctets({});
}

// What a killed save left beside a document is no document: neither the
// folder's list nor the tree's offers it to the run, hidden files included.
TEST(ListeFichiersModification, AnInterruptedSavesFileIsNeverListed)
{
    testsupport::ByteTree tree;
    for (const QByteArray& nom : {QByteArray("doc1.doc"), QByteArray(".doc1.doc.vardolin-swap-Qw12Er"),
                                  QByteArray("Sub/caf\xe9.doc"), QByteArray("Sub/.caf\xe9.doc.vardolin-swap-Ab12Cd"),
                                  QByteArray("Sub/.out.xml.vardolin-tmp-Ab12Cd"), QByteArray(".cache.doc")})
        ASSERT_TRUE(testsupport::writeBytePath(tree.root() + '/' + nom, "x")) << nom.constData();
    const ListeFichiers dossier = listerDossier(tree.path(), QString(), false);
    EXPECT_EQ(entrees(dossier), (QStringList{".cache.doc", "doc1.doc"}));
    EXPECT_EQ(dossier.nbFichiers, 2);
    const ListeFichiers arbre = listerArbre(tree.path(), "DOC,XML", true);
    ASSERT_EQ(arbre.fichiers.size(), 3) << entrees(arbre).join(' ').toStdString();
    EXPECT_EQ(arbre.fichiers[2].chemin, tree.path("Sub/caf\xe9.doc"));
    EXPECT_EQ(arbre.nbFichiers, 3);
}
