// The row cache kept outside a folder (rows too large for the folder's
// extended attributes) belongs to the folder, through the main window: a
// folder made again at a renamed folder's path lists its own files, the
// renamed folder still reads its rows, a deleted folder's cache file goes.
#include "mainwindow/frm_vardolin_docs_office.h"
#include "windowcontext/parcours_fenetre.h"
#include "platform/named_streams.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/folder_list.h"
#include "fenetre_demarree.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <utility>

namespace {

class UnVolume final : public volumes::VolumeSource {
public:
    QString racine;
    QList<volumes::Volume> mountedVolumes() const override { return {{racine, "A", "ext4", "/dev/a"}}; }
    volumes::Volume volumeOf(const QString&) const override { return {racine, "A", "ext4", "/dev/a"}; }
    bool keepsExtendedAttributes(const QString&) const override { return true; }
};

// Each file gives its name and a title; the files read are noted.
class ExaminateurNoteur final : public parcours::ExaminateurFichier {
public:
    QStringList vus;
    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& f) override
    {
        vus.append(f.nomLong);
        return parcours::LigneFichier{{f.nomLong, "Title of " + f.nomLong}, false};
    }
};

// The main window over the real named streams, with a private store for the
// rows kept outside the folders. Values over 1000 bytes go there whatever the
// file system would keep in an attribute. It starts as the program does,
// over a program folder of its own whose configuration remembers `a`.
struct BancCache {
    testsupport::ScopedProgramFolder programme;
    QTemporaryDir racine;
    QTemporaryDir magasin;
    UnVolume volume;
    ExaminateurNoteur examinateur;
    namedstreams::AttributeStreams flux{magasin.path()};
    frmVardolinDocsOffice fenetre{nullptr, frmVardolinDocsOffice::Sources{&volume,
                                                                          [this](ParcoursFenetre::Branchements& b) {
                                                                              b.examinateur = &examinateur;
                                                                              b.flux = &flux;
                                                                          }}};
    FolderList* Chemins = fenetre.Chemins;
    FlexGrid* gridFiles = fenetre.gridFiles;
    QLabel* lblCache = fenetre.lblCache;
    QLabel* lblNbDocuments = fenetre.lblNbDocuments;
    QPushButton* cmdDemarrer = fenetre.cmdDemarrer;
    QString dossierA;

    BancCache()
    {
        dossierA = racine.filePath("a");
        QDir().mkpath(dossierA);
        volume.racine = racine.path();
        fenetre.Lecteurs->refreshDrives();
        retenirDossierDemarrage(dossierA);
        fenetre.relais.modeBatch = [](const QStringList&) { return 0; };
        EXPECT_EQ(fenetre.Form_Initialize({}), std::nullopt);
        fenetre.configuration.options.UtiliserCacheNTFS = true;
        fenetre.proprietes.definition.NomFluxCache = ":meta.TI";
        gridFiles->setCols(2);
        namedstreams::AttributeStreams::Limits limites;
        limites.largestAttribute = 1000;
        flux.setLimits(limites);
    }

    bool gardeLesAttributs() const
    {
        const QByteArray natif = QFile::encodeName(racine.path());
        if (::setxattr(natif.constData(), "user.probe", "x", 1, 0) != 0)
            return false;
        ::removexattr(natif.constData(), "user.probe");
        return true;
    }

    // Shown, automatic update on, the folder `a` opened.
    void demarrer()
    {
        fenetre.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
        fenetre.parcours->MAJAutomatique = true;
        {
            const QSignalBlocker bloque(fenetre.chkMAJAutomatique);
            fenetre.chkMAJAutomatique->setChecked(true);
        }
        ASSERT_TRUE(fenetre.parcours->ouvrirDossier(dossierA));
    }

    void remplir(const QString& dossier, int nombre)
    {
        QDir().mkpath(dossier);
        for (int i = 0; i < nombre; ++i)
            testsupport::writeFile(dossier + QString("/old-report-%1.pdf").arg(i, 4, 10, QChar('0')), "x");
    }

    // A double click on the folder's entry in the folder list, as a user opens it.
    void ouvrirParLaListe(const QString& dossier)
    {
        const qsizetype i = Chemins->entries().indexOf(dossier);
        ASSERT_GE(i, 0) << "the folder is not listed: " << dossier.toStdString();
        QListWidgetItem* entree = Chemins->item(int(i));
        Chemins->scrollToItem(entree);
        const QPoint centre = Chemins->visualItemRect(entree).center();
        QTest::mouseClick(Chemins->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(Chemins->viewport(), Qt::LeftButton, {}, centre);
        ASSERT_EQ(Chemins->path(), dossier);
    }

    QStringList colonne0() const
    {
        QStringList noms;
        for (int r = 1; r < gridFiles->Rows(); ++r)
            noms << gridFiles->TextMatrix(r, 0);
        return noms;
    }

    QString fichierCache(const QString& dossier) const { return flux.fallbackFile(dossier, "meta.TI"); }
};

} // namespace

TEST(CacheDossierFenetre, ANewFolderAtARenamedFoldersPathListsItsOwnFiles)
{
    BancCache banc;
    if (!banc.gardeLesAttributs())
        GTEST_SKIP() << "this volume keeps no user extended attributes";
    const QString grand = banc.dossierA + "/reports";
    const QString ancien = banc.dossierA + "/reports-2004";
    banc.remplir(grand, 300);
    banc.demarrer();

    // Listed once: its rows are kept outside the folder.
    banc.ouvrirParLaListe(grand);
    ASSERT_EQ(banc.examinateur.vus.size(), 300);
    EXPECT_TRUE(banc.lblCache->text().startsWith("writing cache"));
    ASSERT_TRUE(QFile::exists(banc.fichierCache(grand)));

    // The user renames it away and makes a new folder there with two files.
    banc.ouvrirParLaListe(banc.dossierA);
    ASSERT_TRUE(QDir().rename(grand, ancien));
    QDir().mkpath(grand);
    testsupport::writeFile(grand + "/new.pdf", "x");
    testsupport::writeFile(grand + "/notes.doc", "x");
    banc.examinateur.vus.clear();
    banc.ouvrirParLaListe(grand);
    EXPECT_EQ(banc.examinateur.vus, (QStringList{"new.pdf", "notes.doc"}));
    EXPECT_EQ(banc.colonne0(), (QStringList{"new.pdf", "notes.doc"}));
    EXPECT_EQ(banc.lblNbDocuments->text(), "2 documents");
    EXPECT_FALSE(banc.fenetre.parcours->CacheUtilise);
    EXPECT_FALSE(banc.lblCache->text().startsWith("reading cache"));

    // The renamed folder, listed at its new path, still reads its cache.
    banc.ouvrirParLaListe(banc.dossierA);
    banc.examinateur.vus.clear();
    banc.ouvrirParLaListe(ancien);
    EXPECT_TRUE(banc.examinateur.vus.isEmpty());
    EXPECT_TRUE(banc.fenetre.parcours->CacheUtilise);
    EXPECT_TRUE(banc.lblCache->text().startsWith("reading cache"));
    EXPECT_TRUE(banc.cmdDemarrer->font().bold());
    EXPECT_EQ(banc.gridFiles->Rows() - 1, 300);
    EXPECT_EQ(banc.colonne0().first(), "old-report-0000.pdf");
    EXPECT_EQ(banc.lblNbDocuments->text(), "300 documents");
}

TEST(CacheDossierFenetre, ADeletedFoldersCacheFileIsRemoved)
{
    BancCache banc;
    if (!banc.gardeLesAttributs())
        GTEST_SKIP() << "this volume keeps no user extended attributes";
    const QString supprime = banc.dossierA + "/gone";
    const QString autre = banc.dossierA + "/kept";
    banc.remplir(supprime, 300);
    banc.remplir(autre, 300);
    banc.demarrer();
    banc.ouvrirParLaListe(supprime);
    const QString fichier = banc.fichierCache(supprime);
    ASSERT_TRUE(QFile::exists(fichier));

    // The folder is deleted; its cache file has not been used for a week.
    banc.ouvrirParLaListe(banc.dossierA);
    ASSERT_TRUE(QDir(supprime).removeRecursively());
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-8), QFileDevice::FileModificationTime));
    }
    // The next cache written outside a folder clears the store of it.
    banc.ouvrirParLaListe(autre);
    EXPECT_TRUE(QFile::exists(banc.fichierCache(autre)));
    EXPECT_FALSE(QFile::exists(fichier));
    EXPECT_EQ(QDir(banc.magasin.path()).entryList(QDir::Files).size(), 1);
}
