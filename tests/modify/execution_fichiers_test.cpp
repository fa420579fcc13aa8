// The modification run on copies of office-suite documents, through the real
// property component, checked with an independent reader
// (tests/tools/olefile_check.py).
#include "modify/execution_modification.h"
#include "platform/compound_property_component.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonObject vueOlefile(const QString& chemin)
{
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(VARDOLIN_SOURCE_DIR) + "/tests/tools/olefile_check.py", chemin});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QString copie(const QTemporaryDir& dir, const QString& nom, const QString& fixture = "writer-long-comment.doc")
{
    const QString chemin = dir.filePath(nom);
    EXPECT_TRUE(QFile::copy(testsupport::fixturePath("ole/" + fixture), chemin));
    QFile::setPermissions(chemin, QFile::ReadOwner | QFile::WriteOwner);
    return chemin;
}

void definirTitre(const QString& chemin, const QString& titre)
{
    CompoundPropertyComponent c;
    ASSERT_TRUE(c.OpenFile(chemin, PropertyComponent::OpenReadWrite)) << c.lastError().toStdString();
    ASSERT_NE(c.ReadSummaryInfo(), 0u);
    ASSERT_TRUE(c.SetTitle(titre));
    ASSERT_TRUE(c.SaveSummaryInfo()) << c.lastError().toStdString();
}

QJsonObject autresFlux(const QJsonObject& vue)
{
    QJsonObject flux = vue["streams"].toObject();
    flux.remove(QString(QChar(5)) + "SummaryInformation");
    flux.remove(QString(QChar(5)) + "DocumentSummaryInformation");
    return flux;
}

} // namespace

TEST(ExecutionFichiers, ATitleUnderEqualsFinalChangesOnlyThatFile)
{
    QTemporaryDir dir;
    const QStringList titres{"Final", "final", "Final ", ""};
    QList<CibleModification> cibles;
    QList<QJsonObject> avant;
    for (int i = 0; i < titres.size(); ++i) {
        const QString chemin = copie(dir, QStringLiteral("doc%1.doc").arg(i));
        definirTitre(chemin, titres[i]);
        avant << vueOlefile(chemin);
        cibles << CibleModification{i, QFileInfo(chemin).fileName(), chemin};
    }
    std::array<SaisieResume, 4> resume{SaisieResume{ProprieteResume::Titre, "Published", "2", "Final"}};
    std::array<SaisieUtilisateur, 4> utilisateur{
        SaisieUtilisateur{"client", "Initech", "2", "Société Générale"}, // changed, name kept
        SaisieUtilisateur{"Projet", "Mars", "", ""},                      // added
        SaisieUtilisateur{"Montant", "", "1", ""},                        // not deleted: not empty
        SaisieUtilisateur{"Validé", "", "", ""}};                         // deleted
    const PreparationDemande p = preparerDemande(resume, utilisateur);
    ASSERT_EQ(p.refus, RefusDemande::Aucun);
    CompoundPropertyComponent composant;
    const RapportModification r = executerModification(composant, p.demande, cibles, true);
    EXPECT_EQ(r.enregistres, 4);
    EXPECT_TRUE(r.nonEnregistres.isEmpty());
    EXPECT_TRUE(r.partiels.isEmpty()) << r.partiels.value(0).raison.toStdString();

    for (int i = 0; i < cibles.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject vue = vueOlefile(cibles[i].chemin);
        EXPECT_EQ(vue["summary"].toObject()["title"].toString(), i == 0 ? QString("Published") : titres[i]);
        EXPECT_EQ(autresFlux(vue), autresFlux(avant[i]));
        QStringList noms;
        QString client;
        for (const QJsonValue& u : vue["user"].toArray()) {
            noms << u.toArray()[1].toString();
            if (u.toArray()[1].toString() == "Client")
                client = u.toArray()[3].toString();
        }
        EXPECT_EQ(noms, (QStringList{"Client", "Montant", "Échéance", "Projet"}));
        EXPECT_EQ(client, "Initech");
    }
}

TEST(ExecutionFichiers, ReadOnlyAndTextFilesAreSkippedAndReported)
{
    QTemporaryDir dir;
    const QString lecture = copie(dir, "readonly.doc");
    QFile::setPermissions(lecture, QFile::ReadOwner);
    const QByteArray octets = testsupport::readFile(lecture);
    const QString texte = dir.filePath("notes.txt");
    ASSERT_TRUE(testsupport::writeFile(texte, "plain text"));
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "T", "", ""}}, {});
    CompoundPropertyComponent composant;
    const RapportModification r = executerModification(
        composant, p.demande, {{0, "readonly.doc", lecture}, {1, "notes.txt", texte}}, true);
    EXPECT_EQ(r.enregistres, 0);
    EXPECT_EQ(r.sansProprietes, 1);
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_EQ(r.nonEnregistres[0].raison, "the file is read-only");
    EXPECT_EQ(testsupport::readFile(lecture), octets);
    EXPECT_EQ(testsupport::readFile(texte), QByteArray("plain text"));
}

TEST(ExecutionFichiers, ATextTheCodePageCannotHoldIsReported)
{
    QTemporaryDir dir;
    const QString chemin = copie(dir, "a.doc", "cp1252-summary-only.doc");
    const QByteArray octets = testsupport::readFile(chemin);
    const PreparationDemande p = preparerDemande({SaisieResume{ProprieteResume::Titre, "Ωmega", "", ""}},
                                                 {SaisieUtilisateur{"Client", "X", "", ""}});
    CompoundPropertyComponent composant;
    const RapportModification r = executerModification(composant, p.demande, {{0, "a.doc", chemin}}, true);
    EXPECT_EQ(r.enregistres, 0);
    ASSERT_EQ(r.nonEnregistres.size(), 1);
    EXPECT_TRUE(r.nonEnregistres[0].raison.contains("code page")) << r.nonEnregistres[0].raison.toStdString();
    EXPECT_EQ(testsupport::readFile(chemin), octets);
}
