// Every writer of a whole file, through its own entry point (the batch
// export and its XSL result, the CSV report, a settings key, the reports list, a condition set),
// over the targets a user may keep: a read-only file, a link (to a file in
// another folder, by names that are not UTF-8), a file with other hard links,
// a folder that refuses new files.
#include "batch/mode_batch.h"
#include "config/configuration_files.h"
#include "config/fichier_conditions.h"
#include "config/ini_access.h"
#include "platform/native_path.h"
#include "reports/rapport_csv.h"

#include "dossier_ferme.h"
#include "fakes/fake_property_component.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one writer did: whether it wrote, and what the user was told (empty
// where the writer tells nothing).
struct Ecriture {
    bool ecrit = false;
    QString message;
};

struct Ecrivain {
    const char* nom;
    QByteArray fichier; // the name it writes, in the folder it is given
    bool parLigneDeCommande; // its path passes through a command line (UTF-8 names only)
    // Writes the `n`-th content at `chemin` (the folder and `fichier`).
    std::function<Ecriture(const QByteArray& dossier, const QByteArray& chemin, int n)> ecrire;
};

QString texte(const QByteArray& octets)
{
    return nativepath::fromBytes(octets);
}

class FichiersRemplaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(arbre_.root().isEmpty());
        racine_ = arbre_.root();
        ASSERT_EQ(::mkdir((racine_ + "/docs").constData(), 0755), 0);
        ASSERT_EQ(::mkdir((racine_ + "/prog").constData(), 0755), 0);
        ASSERT_EQ(::mkdir((racine_ + "/xml").constData(), 0755), 0);
        ASSERT_TRUE(testsupport::writeBytePath(
            racine_ + "/xml/names.xsl",
            "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
            "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
            "<xsl:for-each select=\"//file\"><xsl:value-of select=\"name\"/>;</xsl:for-each>"
            "</xsl:template></xsl:stylesheet>"));
        ASSERT_TRUE(testsupport::writeBytePath(racine_ + "/docs/a.txt", "a"));
        env_ = batch::programEnvironment(QString());
        env_.programFolder = texte(racine_ + "/prog");
        env_.properties = &ole_;
        env_.report = [this](const QString& titre, const QString& message) { rapports_ << titre + '|' + message; };
    }

    QList<Ecrivain> ecrivains()
    {
        return {
            {"batch export", "out.xml", true,
             [this](const QByteArray&, const QByteArray& chemin, int n) {
                 rapports_.clear();
                 // Each export finds one more file, which its content shows.
                 const QByteArray docs = racine_ + "/docs";
                 (void)n;
                 (void)testsupport::writeBytePath(docs + "/b" + QByteArray::number(++exports_) + ".txt", "b");
                 const QString ligne = QStringLiteral("-d %1 -x %2").arg(texte(docs), texte(chemin));
                 const int etat = batch::runBatch(ligne, env_);
                 return Ecriture{etat == 0, rapports_.join(u'\n')};
             }},
            {"batch XSL result", "out.txt", true,
             [this](const QByteArray&, const QByteArray& chemin, int) {
                 rapports_.clear();
                 // The export goes to a folder of its own; its result, which
                 // names one more file each time, to the name given.
                 const QByteArray docs = racine_ + "/docs";
                 (void)testsupport::writeBytePath(docs + "/b" + QByteArray::number(++exports_) + ".txt", "b");
                 const QString ligne = QStringLiteral("-d %1 -x %2 -t %3 -h %4")
                                           .arg(texte(docs), texte(racine_ + "/xml/out.xml"),
                                                texte(racine_ + "/xml/names.xsl"), texte(chemin));
                 const int etat = batch::runBatch(ligne, env_);
                 return Ecriture{etat == 0, rapports_.join(u'\n')};
             }},
            {"CSV report", "Rapport.csv", false,
             [](const QByteArray& dossier, const QByteArray&, int n) {
                 DonneesRapport d;
                 d.grille.lignes = {{QStringLiteral("File name")}, {QStringLiteral("file%1.txt").arg(n)}};
                 d.grille.largeurs = {1500};
                 d.OrdreColonnes = {0};
                 d.dossierAffiche = texte(dossier);
                 const ResultatRapport r = EcrireRapportCSV(d, QStringLiteral("Rapport"));
                 return Ecriture{r.ecrit, r.ecrit ? QString() : r.chemin + u'\n' + r.erreur};
             }},
            {"settings key", "Vardolin.ini", false,
             [](const QByteArray&, const QByteArray& chemin, int n) {
                 return Ecriture{EcrireINI(QStringLiteral("HTML"), QStringLiteral("PrefixeTableau"),
                                           QStringLiteral("Rapport%1").arg(n), texte(chemin)),
                                 {}};
             }},
            {"reports list", "Vardolin.txt", false,
             [](const QByteArray&, const QByteArray& chemin, int n) {
                 QString erreur;
                 const bool ok = ecrireListeTableaux(
                     texte(chemin), {{QStringLiteral("/data/%1").arg(n), QStringLiteral("Data"), true}}, &erreur);
                 return Ecriture{ok, erreur};
             }},
            {"condition set", "Essai.prp", false,
             [](const QByteArray&, const QByteArray& chemin, int n) {
                 JeuConditions jeu;
                 jeu.lignes[kLignesResume].nom = QStringLiteral("Projet");
                 jeu.lignes[kLignesResume].valeur = QString::number(n);
                 QString erreur;
                 const bool ok = ecrireFichierConditions(texte(chemin), jeu, &erreur);
                 return Ecriture{ok, erreur};
             }},
        };
    }

    testsupport::ByteTree arbre_;
    QByteArray racine_;
    FakePropertyComponent ole_;
    batch::BatchEnvironment env_;
    QStringList rapports_;
    int exports_ = 0;
};

bool estLien(const QByteArray& chemin)
{
    struct stat st {};
    return ::lstat(chemin.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

// A name that is a link is written through: the file it leads to, in its own
// folder, takes the new content, and the link stays.
TEST_F(FichiersRemplaces, ALinkIsWrittenThroughToTheFileItLeadsTo)
{
    const QByteArray ailleurs = testsupport::kNonUtf8Folder; // the file's own folder
    struct Cas {
        const char* nom;
        QByteArray lien;  // the name the writer is given, in "here"
        QByteArray cible; // the file the link leads to, in ailleurs
    };
    for (const Ecrivain& e : ecrivains()) {
        const QByteArray ext = e.fichier.mid(e.fichier.lastIndexOf('.'));
        const QList<Cas> cas = {
            {"plain names", e.fichier, "real" + ext},
            {"target not UTF-8", e.fichier, "r\xe9" "el" + ext},
            {"link not UTF-8", e.parLigneDeCommande ? QByteArray() : e.fichier, "real" + ext},
        };
        for (const Cas& c : cas) {
            if (c.lien.isEmpty())
                continue;
            SCOPED_TRACE(std::string(e.nom) + ", " + c.nom);
            // "link not UTF-8": the link sits in a folder whose name is not UTF-8.
            const QByteArray ici =
                racine_ + (QByteArrayView(c.nom) == "link not UTF-8" ? "/ici-\xe9" : "/ici");
            const QByteArray la = racine_ + '/' + ailleurs;
            ASSERT_EQ(::mkdir(ici.constData(), 0755), 0);
            ASSERT_EQ(::mkdir(la.constData(), 0755), 0);
            // The file made by the writer itself, then moved to its own folder.
            ASSERT_TRUE(e.ecrire(ici, ici + '/' + e.fichier, 0).ecrit);
            ASSERT_EQ(::rename((ici + '/' + e.fichier).constData(), (la + '/' + c.cible).constData()), 0);
            const QByteArray avant = testsupport::readBytePath(la + '/' + c.cible).value_or("");
            ASSERT_EQ(::symlink(("../" + ailleurs + '/' + c.cible).constData(), (ici + '/' + c.lien).constData()), 0);

            const Ecriture w = e.ecrire(ici, ici + '/' + c.lien, 1);
            EXPECT_TRUE(w.ecrit) << w.message.toStdString();
            EXPECT_TRUE(estLien(ici + '/' + c.lien));
            const QByteArray apres = testsupport::readBytePath(la + '/' + c.cible).value_or("");
            EXPECT_NE(apres, avant) << "the file the link leads to takes the new content";
            EXPECT_FALSE(apres.isEmpty());
            // Nothing else made in either folder.
            EXPECT_EQ(testsupport::namesIn(ici), QList<QByteArray>{c.lien});
            EXPECT_EQ(testsupport::namesIn(la), QList<QByteArray>{c.cible});
            testsupport::removeBytePath(ici);
            testsupport::removeBytePath(la);
        }
    }
}

// A read-only file and a file with other names are refused, with the reason
// where the writer tells the user; the file stays as it was. A folder that
// refuses new files is named.
TEST_F(FichiersRemplaces, AReadOnlyOrHardLinkedFileOrAClosedFolderIsRefusedAndNamed)
{
    enum class Sorte { LectureSeule, LienPhysique, DossierFerme };
    struct Cas {
        const char* nom;
        Sorte sorte;
        const char* raison;
    };
    const Cas cas[] = {
        {"read-only", Sorte::LectureSeule, "read-only"},
        {"hard link", Sorte::LienPhysique, "hard links"},
        {"closed folder", Sorte::DossierFerme, "folder"},
    };
    for (const Ecrivain& e : ecrivains()) {
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(e.nom) + ", " + c.nom);
            const QByteArray dossier = racine_ + "/out";
            const QByteArray chemin = dossier + '/' + e.fichier;
            ASSERT_EQ(::mkdir(dossier.constData(), 0755), 0);
            QByteArray avant;
            std::unique_ptr<DossierFerme> ferme;
            switch (c.sorte) {
            case Sorte::LectureSeule:
                ASSERT_TRUE(e.ecrire(dossier, chemin, 0).ecrit);
                avant = testsupport::readBytePath(chemin).value_or("");
                ASSERT_EQ(::chmod(chemin.constData(), 0444), 0);
                break;
            case Sorte::LienPhysique:
                ASSERT_TRUE(e.ecrire(dossier, chemin, 0).ecrit);
                avant = testsupport::readBytePath(chemin).value_or("");
                ASSERT_EQ(::link(chemin.constData(), (racine_ + "/second").constData()), 0);
                break;
            case Sorte::DossierFerme:
                ferme = std::make_unique<DossierFerme>(texte(dossier));
                if (!ferme->ferme()) {
                    ferme.reset();
                    testsupport::removeBytePath(dossier);
                    continue; // this file system cannot close a folder to the superuser
                }
                break;
            }
            const Ecriture w = e.ecrire(dossier, chemin, 1);
            EXPECT_FALSE(w.ecrit);
            if (e.nom != std::string_view("settings key")) { // settings writes are silent
                EXPECT_TRUE(w.message.contains(QLatin1String(c.raison))) << w.message.toStdString();
                if (c.sorte == Sorte::DossierFerme) {
                    EXPECT_TRUE(w.message.contains(texte(dossier))) << w.message.toStdString();
                } else if (e.nom == std::string_view("batch export") || e.nom == std::string_view("CSV report")
                           || e.nom == std::string_view("batch XSL result")) {
                    EXPECT_TRUE(w.message.contains(texte(chemin))) << w.message.toStdString();
                }
            }
            if (c.sorte == Sorte::DossierFerme) {
                EXPECT_FALSE(testsupport::readBytePath(chemin).has_value());
                ferme.reset();
            } else {
                EXPECT_EQ(testsupport::readBytePath(chemin).value_or(""), avant);
            }
            if (c.sorte == Sorte::LienPhysique) {
                EXPECT_EQ(testsupport::readBytePath(racine_ + "/second").value_or(""), avant);
                ASSERT_EQ(::unlink((racine_ + "/second").constData()), 0);
            }
            EXPECT_EQ(testsupport::namesIn(dossier).size(), c.sorte == Sorte::DossierFerme ? 0 : 1)
                << "no temporary file left";
            ASSERT_EQ(::chmod(dossier.constData(), 0755), 0);
            testsupport::removeBytePath(dossier);
        }
    }
}
