// The main window over a folder whose names are not all UTF-8 (the shared tree
// of difficult names): every row, and every action on a row, reaches the file
// its own bytes name, never the one whose name is its shown text.
#include "fakes/scripted_interaction.h"
#include "platform/native_path.h"

#include "boites_modales.h"
#include "corbeille_temporaire.h"
#include "fenetre_demarree.h"

#include "platform/folder_enumeration.h"

#include <QListWidget>
#include <QSet>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

class NomsFenetre : public FenetreDemarreeTest {
protected:
    void SetUp() override
    {
        FenetreDemarreeTest::SetUp();
        ASSERT_TRUE(testsupport::makeDifficultNamesTree(arbre.root()));
        f = std::make_unique<frmVardolinDocsOffice>();
        f->relais.modeBatch = [](const QStringList&) { return 0; };
        ASSERT_EQ(f->Form_Initialize({}), std::nullopt);
        f->etatPrincipal.PremiereActivation = false;
        f->resize(900, 700);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        f->parcours->MAJAutomatique = true;
        ASSERT_TRUE(f->parcours->ouvrirDossier(arbre.path()));
    }
    void TearDown() override
    {
        FenetreDemarreeTest::TearDown();
    }

    QByteArray dossierNonUtf8() const { return arbre.root() + '/' + testsupport::kNonUtf8Folder; }

    // Opens the folder `Ann\xe9e` as a user does: a double click on its entry
    // in the folder list.
    void ouvrirDossierNonUtf8()
    {
        FolderList* liste = f->Chemins;
        const QStringList entrees = liste->entries();
        const qsizetype i = entrees.indexOf(nativepath::fromBytes(dossierNonUtf8()));
        ASSERT_GE(i, 0) << "the folder is not listed";
        QListWidgetItem* entree = liste->item(int(i));
        EXPECT_EQ(entree->text().trimmed(), QString::fromUtf8("Ann\xef\xbf\xbd" "e"));
        liste->scrollToItem(entree);
        const QPoint centre = liste->visualItemRect(entree).center();
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, centre);
        ASSERT_EQ(nativepath::toBytes(f->Chemins->path()), dossierNonUtf8());
    }

    // The grid row of the file whose name is these bytes (each file holds its
    // own name); 0 when none.
    int ligneDe(const QByteArray& nom) const
    {
        for (int r = 1; r < f->gridFiles->Rows(); ++r)
            if (testsupport::readBytePath(nativepath::toBytes(f->parcours->cheminFichierLigne(r))) == nom)
                return r;
        return 0;
    }

    void cliquerLigne(int ligne)
    {
        ASSERT_GT(ligne, 0) << "no row holds that file";
        const QRect r = f->gridFiles->visualRect(f->gridFiles->gridModel()->index(ligne - 1, 0));
        QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
    }

    testsupport::ByteTree arbre;
    testsupport::CorbeilleTemporaire corbeille;
};

} // namespace

TEST_F(NomsFenetre, AFolderNotUtf8OpensFromTheFolderListAndEachRowIsItsOwnFile)
{
    ouvrirDossierNonUtf8();
    EXPECT_EQ(nativepath::toBytes(f->parcours->DossierAffiche), dossierNonUtf8());
    EXPECT_EQ(nativepath::toBytes(f->parcours->CheminDossier), dossierNonUtf8());
    EXPECT_EQ(f->lblDossier->text(), nativepath::shown(nativepath::fromBytes(dossierNonUtf8())));
    ASSERT_EQ(f->gridFiles->Rows(), 1 + testsupport::difficultNames().size());
    QSet<QByteArray> atteints;
    for (int r = 1; r < f->gridFiles->Rows(); ++r) {
        const QString chemin = f->parcours->cheminFichierLigne(r);
        const std::optional<QByteArray> contenu = testsupport::readBytePath(nativepath::toBytes(chemin));
        ASSERT_TRUE(contenu) << r;
        // The file reached is the one named by these bytes, shown as its row shows it.
        EXPECT_EQ(nativepath::toBytes(chemin), dossierNonUtf8() + '/' + *contenu);
        EXPECT_EQ(f->gridFiles->TextMatrix(r, 0), nativepath::shown(nativepath::fromBytes(*contenu)));
        atteints.insert(*contenu);
    }
    EXPECT_EQ(atteints, QSet<QByteArray>(testsupport::difficultNames().begin(), testsupport::difficultNames().end()));
    EXPECT_EQ(f->gridFiles->TextMatrix(ligneDe("caf\xe9"), 0), QString::fromUtf8("caf\xef\xbf\xbd"));
    EXPECT_EQ(f->gridFiles->TextMatrix(ligneDe("ann\xc3"), 0), QString::fromUtf8("ann\xef\xbf\xbd"));
}

TEST_F(NomsFenetre, ADoubleClickOpensTheFileOfItsOwnRow)
{
    ouvrirDossierNonUtf8();
    for (const QByteArray& nom : testsupport::difficultNames()) {
        shell.opened.clear();
        const int ligne = ligneDe(nom);
        ASSERT_GT(ligne, 0) << nom.toHex().constData();
        const QRect r = f->gridFiles->visualRect(f->gridFiles->gridModel()->index(ligne - 1, 0));
        const QPoint p(r.left() + 4, r.center().y());
        QTest::mouseClick(f->gridFiles->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(f->gridFiles->viewport(), Qt::LeftButton, {}, p);
        ASSERT_EQ(shell.opened.size(), 1) << nom.toHex().constData();
        EXPECT_EQ(nativepath::toBytes(shell.opened[0]), dossierNonUtf8() + '/' + nom);
    }
}

TEST_F(NomsFenetre, DeleteOnTheRowOfANameWithAStrayByteTrashesThatFileOnly)
{
    ouvrirDossierNonUtf8();
    BoitesModales boitesReelles;
    boitesReelles.repondre(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe("caf\xe9")));
    QTest::keyClick(f->gridFiles, Qt::Key_Delete);
    EXPECT_EQ(boitesReelles.enAttente(), 0);
    ASSERT_EQ(boitesReelles.textes().size(), 1);
    EXPECT_TRUE(boitesReelles.textes()[0].contains(QString::fromUtf8("caf\xef\xbf\xbd")));
    EXPECT_EQ(corbeille.lire("caf\xe9"), QByteArray("caf\xe9"));
    EXPECT_FALSE(corbeille.lire("caf"));
    for (const QByteArray& nom : testsupport::difficultNames())
        EXPECT_EQ(testsupport::readBytePath(dossierNonUtf8() + '/' + nom).has_value(), nom != "caf\xe9")
            << nom.toHex().constData();
    // The folder is listed again without it.
    EXPECT_EQ(f->gridFiles->Rows(), testsupport::difficultNames().size());
    EXPECT_EQ(ligneDe("caf\xe9"), 0);
}

namespace {

// Ends the test program when a gesture never returns, instead of leaving it
// waiting: a hang guard only, far beyond what the gesture takes.
class GardeFou {
public:
    explicit GardeFou(const char* geste)
        : garde_([this, geste] {
              std::unique_lock<std::mutex> verrou(mutex_);
              if (!fini_cv_.wait_for(verrou, std::chrono::minutes(2), [this] { return fini_; })) {
                  std::fprintf(stderr, "%s does not return\n", geste);
                  std::abort();
              }
          })
    {
    }
    ~GardeFou()
    {
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            fini_ = true;
        }
        fini_cv_.notify_all();
        garde_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable fini_cv_;
    bool fini_ = false;
    std::thread garde_;
};

QByteArray nomLong()
{
    QByteArray nom;
    for (int i = 0; i < 82; ++i)
        nom += "\xe4\xb8\xad"; // 246 bytes of UTF-8: the trash record's name would pass 255
    return nom;
}

} // namespace

// Delete on a file whose name leaves no room for ".trashinfo": after the
// question, the file goes to the trash under a shorter name, its record naming
// it whole, and the window lists the folder again.
TEST_F(NomsFenetre, DeleteOnALongNameMovesItToTheTrash)
{
    const QByteArray nom = nomLong();
    ASSERT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + nom, nom));
    QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton);
    const int lignes = f->gridFiles->Rows();
    BoitesModales boitesReelles;
    boitesReelles.repondre(QMessageBox::Yes);
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe(nom)));
    {
        GardeFou garde("Delete on a long name");
        QTest::keyClick(f->gridFiles, Qt::Key_Delete);
    }
    EXPECT_EQ(boitesReelles.enAttente(), 0);
    ASSERT_EQ(boitesReelles.textes().size(), 1) << boitesReelles.textes().join(u'|').toStdString();
    EXPECT_EQ(boitesReelles.boites[0].icone, QMessageBox::Question);
    EXPECT_FALSE(testsupport::readBytePath(arbre.root() + '/' + nom));
    const QByteArray trash = corbeille.dossier() + "/Trash/";
    const folderenum::FolderListing jetes = folderenum::listFolder(nativepath::fromBytes(trash + "files"));
    ASSERT_EQ(jetes.entries.size(), 1);
    const QByteArray place = jetes.entries[0].nameBytes;
    EXPECT_EQ(testsupport::readBytePath(trash + "files/" + place), nom);
    const QByteArray info = testsupport::readBytePath(trash + "info/" + place + ".trashinfo").value_or(QByteArray());
    EXPECT_TRUE(info.contains("\nPath=" + (arbre.root() + '/' + nom).toPercentEncoding("/") + "\n")) << info.constData();
    EXPECT_EQ(f->gridFiles->Rows(), lignes - 1);
    EXPECT_EQ(ligneDe(nom), 0);
}

// A trash that cannot take the file: a message says so, and the file stays.
TEST_F(NomsFenetre, DeleteThatCannotReachTheTrashSaysSoAndKeepsTheFile)
{
    const QByteArray nom = nomLong();
    ASSERT_TRUE(testsupport::writeBytePath(arbre.root() + '/' + nom, nom));
    ASSERT_TRUE(testsupport::writeBytePath(corbeille.dossier() + "/Trash/info", "a file where a folder should be"));
    QTest::mouseClick(f->cmdDemarrer, Qt::LeftButton);
    BoitesModales boitesReelles;
    boitesReelles.repondre(QMessageBox::Yes);
    boitesReelles.repondre(QMessageBox::Ok);
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe(nom)));
    {
        GardeFou garde("Delete into a broken trash");
        QTest::keyClick(f->gridFiles, Qt::Key_Delete);
    }
    ASSERT_EQ(boitesReelles.boites.size(), 2);
    EXPECT_EQ(boitesReelles.boites[1].icone, QMessageBox::Warning);
    EXPECT_TRUE(boitesReelles.boites[1].texte.contains(QString::fromUtf8(nom))) << boitesReelles.boites[1].texte.toStdString();
    EXPECT_EQ(testsupport::readBytePath(arbre.root() + '/' + nom), nom);
    EXPECT_GT(ligneDe(nom), 0);
}

TEST_F(NomsFenetre, RenameReachesTheFileWhoseLetterIsCutShort)
{
    ouvrirDossierNonUtf8();
    BoitesModales boitesReelles;
    boitesReelles.saisir(QStringLiteral("ann-renamed"));
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe("ann\xc3")));
    f->mnuActionsRenommer->trigger();
    EXPECT_EQ(boitesReelles.enAttente(), 0);
    EXPECT_EQ(testsupport::readBytePath(dossierNonUtf8() + "/ann-renamed"), QByteArray("ann\xc3"));
    EXPECT_FALSE(testsupport::readBytePath(dossierNonUtf8() + "/ann\xc3"));
    for (const QByteArray& nom : testsupport::difficultNames()) {
        if (nom != "ann\xc3") {
            EXPECT_EQ(testsupport::readBytePath(dossierNonUtf8() + '/' + nom), nom) << nom.toHex().constData();
        }
    }
}

// Typing "2" before the extension of a name shown with U+FFFD renames the
// file to its own bytes with "2" added: the bytes the user did not touch stay,
// so a twin whose other bytes show the same text gets its own new name.
TEST_F(NomsFenetre, RenameKeepsTheBytesOutsideTheEditedSpan)
{
    const QByteArray resume = "r\xe9sum\xe9.doc";
    const QByteArray jumeau = "r\xe8sum\xe8.doc";
    ASSERT_TRUE(testsupport::writeBytePath(dossierNonUtf8() + '/' + resume, resume));
    ASSERT_TRUE(testsupport::writeBytePath(dossierNonUtf8() + '/' + jumeau, jumeau));
    ouvrirDossierNonUtf8();
    for (const QByteArray& nom : {resume, jumeau}) {
        SCOPED_TRACE(nom.toHex().constData());
        BoitesModales boitesReelles;
        // The user puts the cursor before the extension and types "2".
        QString propose;
        boitesReelles.pilote = [&](QWidget& w) {
            auto* saisie = qobject_cast<QInputDialog*>(&w);
            ASSERT_NE(saisie, nullptr);
            auto* ligne = saisie->findChild<QLineEdit*>();
            ASSERT_NE(ligne, nullptr);
            propose = ligne->text();
            QTest::keyClick(ligne, Qt::Key_End);
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(ligne, Qt::Key_Left);
            QTest::keyClick(ligne, Qt::Key_2);
            QTest::keyClick(ligne, Qt::Key_Return);
        };
        ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe(nom)));
        f->mnuActionsRenommer->trigger();
        EXPECT_EQ(propose, QString::fromUtf8("r\xef\xbf\xbdsum\xef\xbf\xbd.doc"));
        EXPECT_TRUE(boitesReelles.boites.isEmpty()) << boitesReelles.textes().join('\n').toStdString();
        const QByteArray attendu = nom.chopped(4) + "2.doc";
        EXPECT_EQ(testsupport::readBytePath(dossierNonUtf8() + '/' + attendu), nom);
        EXPECT_FALSE(testsupport::readBytePath(dossierNonUtf8() + '/' + nom));
        f->parcours->ouvrirDossier(nativepath::fromBytes(dossierNonUtf8()));
    }
    EXPECT_FALSE(testsupport::readBytePath(dossierNonUtf8() + "/r\xef\xbf\xbdsum\xef\xbf\xbd" "2.doc"));
}

TEST_F(NomsFenetre, RenameOntoAnExistingNameSaysSoAndMovesNothing)
{
    ouvrirDossierNonUtf8();
    BoitesModales boitesReelles;
    // "caf\xe9" shown "caf\ufffd"; its last letter taken out names "caf", which exists.
    boitesReelles.saisir(QStringLiteral("caf"));
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe("caf\xe9")));
    f->mnuActionsRenommer->trigger();
    EXPECT_EQ(boitesReelles.enAttente(), 0);
    ASSERT_EQ(boitesReelles.boites.size(), 2);
    EXPECT_EQ(boitesReelles.boites[1].texte, QString::fromUtf8("Failed to rename file:\ncaf\xef\xbf\xbd\n"
                                                               "A file of that name already exists: caf"));
    for (const QByteArray& nom : testsupport::difficultNames())
        EXPECT_EQ(testsupport::readBytePath(dossierNonUtf8() + '/' + nom), nom) << nom.toHex().constData();
}

TEST_F(NomsFenetre, TheTextEditorAndThePropertiesReachTheRowsOwnFile)
{
    ouvrirDossierNonUtf8();
    ASSERT_NO_FATAL_FAILURE(cliquerLigne(ligneDe("caf\xe9")));
    f->mnuActionsOuvrirNotepad->trigger();
    f->mnuActionsProprietes->trigger();
    ASSERT_EQ(shell.edited.size(), 1);
    ASSERT_EQ(shell.properties.size(), 1);
    EXPECT_EQ(nativepath::toBytes(shell.edited[0]), dossierNonUtf8() + "/caf\xe9");
    EXPECT_EQ(nativepath::toBytes(shell.properties[0]), dossierNonUtf8() + "/caf\xe9");
}

// The folder shown when the window closes is the one the next start opens,
// however its name is spelt in bytes.
TEST_F(NomsFenetre, TheLastFolderIsRememberedByItsBytes)
{
    ouvrirDossierNonUtf8();
    // A folder whose real name is the shown text of the one opened.
    ASSERT_TRUE(QDir().mkpath(nativepath::fromBytes(arbre.root() + "/Ann\xef\xbf\xbd" "e")));
    f->mnuQuitter->trigger();
    f.reset();
    auto g = std::make_unique<frmVardolinDocsOffice>();
    g->relais.modeBatch = [](const QStringList&) { return 0; };
    ASSERT_EQ(g->Form_Initialize({}), std::nullopt);
    g->Form_Activate();
    EXPECT_EQ(nativepath::toBytes(g->Chemins->path()), dossierNonUtf8());
    EXPECT_EQ(nativepath::toBytes(g->parcours->DossierAffiche), dossierNonUtf8());
    EXPECT_EQ(g->gridFiles->Rows(), 1 + testsupport::difficultNames().size());
}

// The folder picker works on texts and gives a folder whose name is not UTF-8
// back shown with U+FFFD: Browse finds it again by its bytes, and when another
// folder shows the same it opens neither but says so.
TEST_F(NomsFenetre, BrowseFindsAFolderShownWithU_FFFDByItsBytesAndNeverTakesAnother)
{
    const QString montre = nativepath::shown(nativepath::fromBytes(dossierNonUtf8()));
    boites.folders.push_back(montre);
    ASSERT_TRUE(f->cmdParcourir->isEnabled());
    QTest::mouseClick(f->cmdParcourir, Qt::LeftButton);
    ASSERT_EQ(boites.callsOf(ScriptedInteraction::Kind::Folder).size(), 1);
    EXPECT_EQ(boites.callsOf(ScriptedInteraction::Kind::Folder)[0].text, arbre.path());
    EXPECT_EQ(nativepath::toBytes(f->Chemins->path()), dossierNonUtf8());
    EXPECT_EQ(f->gridFiles->Rows(), 1 + testsupport::difficultNames().size());

    // Started from there, the picker starts on the nearest folder above whose
    // names are text; a folder whose real name is the shown text makes the
    // answer ambiguous: nothing is opened.
    ASSERT_TRUE(QDir().mkpath(montre));
    boites.folders.push_back(montre);
    QTest::mouseClick(f->cmdParcourir, Qt::LeftButton);
    EXPECT_EQ(boites.callsOf(ScriptedInteraction::Kind::Folder).value(1).text, arbre.path());
    EXPECT_EQ(nativepath::toBytes(f->Chemins->path()), dossierNonUtf8());
    ASSERT_EQ(boites.messages().size(), 1);
    EXPECT_TRUE(boites.messages()[0].endsWith(montre));
}
