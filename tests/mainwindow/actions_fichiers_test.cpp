#include "fakes/recording_shell.h"
#include "fakes/scripted_interaction.h"
#include "mainwindow/actions_fichiers.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/widgets/flex_grid.h"
#include "corbeille_temporaire.h"
#include "test_support.h"
#include "bureau_enregistre.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

struct ActionsFichiers : ::testing::Test, BureauEnregistre {
    testsupport::CorbeilleTemporaire corbeille;
    FlexGrid grille;
    QStringList courts;
    int actualisations = 0;
    ContexteActions contexte;

    ActionsFichiers()
    {
        grille.setCols(2);
        grille.setTextMatrix(0, 0, QStringLiteral("   Document"));
        ajouter(QStringLiteral("a.txt"), QStringLiteral("a.txt"));
        ajouter(QStringLiteral("what?.txt"), QStringLiteral("what_.txt"));
        ajouter(QStringLiteral("c & d.txt"), QStringLiteral("c & d.txt"));
        contexte.grille = &grille;
        contexte.dossier = [this] { return dossier.path(); };
        contexte.nomCourt = [this](int i) { return courts.value(i); };
        contexte.actualiser = [this] { ++actualisations; };
    }

    void ajouter(const QString& affiche, const QString& court)
    {
        testsupport::writeFile(dossier.filePath(court), court.toUtf8());
        grille.AddItem({affiche, QString()}, int(courts.size()));
        courts << court;
    }
    void selectionner(int ligne, int autre)
    {
        grille.setRow(ligne);
        grille.setRowSel(autre);
    }
    QString chemin(const QString& nom) const { return dossier.filePath(nom); }
};

} // namespace

TEST_F(ActionsFichiers, OpenVisitsEveryRowAndUsesTheShortNameForDoubtfulNames)
{
    for (auto [ligne, autre] : {std::pair{1, 3}, std::pair{3, 1}}) {
        bureau.opened.clear();
        selectionner(ligne, autre);
        mnuOuvrir_Click(contexte);
        EXPECT_EQ(bureau.opened, QStringList({chemin("a.txt"), chemin("what_.txt"), chemin("c & d.txt")}));
    }
    selectionner(2, 2);
    mnuOuvrirNotepad_Click(contexte);
    mnuProprietes_Click(contexte);
    EXPECT_EQ(bureau.edited, QStringList({chemin("what_.txt")}));
    EXPECT_EQ(bureau.properties, QStringList({chemin("what_.txt")}));
}

TEST_F(ActionsFichiers, HeaderRowDoesNothing)
{
    selectionner(0, 0);
    mnuOuvrir_Click(contexte);
    mnuRenommer_Click(contexte);
    EXPECT_TRUE(bureau.opened.isEmpty());
    EXPECT_TRUE(boites.calls.isEmpty());
}

TEST_F(ActionsFichiers, DeleteAsksOnceMovesToTheTrashAndRefreshes)
{
    // Delete goes by displayed name: the second row's "what?.txt" does not exist,
    // so it is reported and the other two still go to the trash.
    selectionner(3, 1);
    boites.answers.push_back(Interaction::Answer::Yes);
    mnuSupprimer_Click(contexte);
    ASSERT_EQ(boites.calls.size(), 2);
    EXPECT_EQ(boites.calls[0].icon, Interaction::Icon::Question);
    EXPECT_TRUE(boites.calls[1].text.contains(chemin("what?.txt")));
    EXPECT_EQ(actualisations, 1);
    EXPECT_FALSE(QFile::exists(chemin("a.txt")));
    EXPECT_FALSE(QFile::exists(chemin("c & d.txt")));
    EXPECT_TRUE(QFile::exists(chemin("what_.txt")));
    EXPECT_EQ(QDir(corbeille.fichiers()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(QDir(corbeille.informations()).entryList(QDir::Files).size(), 2);
}

// "No" moves nothing, and the grid is listed again all the same.
TEST_F(ActionsFichiers, DeleteAnsweredNoMovesNothingButRefreshes)
{
    selectionner(1, 3);
    boites.answers.push_back(Interaction::Answer::No);
    mnuSupprimer_Click(contexte);
    EXPECT_TRUE(QFile::exists(chemin("a.txt")));
    EXPECT_EQ(actualisations, 1);
}

// A rename the system was asked for (done or refused) lists the folder again,
// as a delete does: the grid shows the file under the name it now has.
TEST_F(ActionsFichiers, RenameRules)
{
    struct Cas { const char* reponse; const char* message; bool renomme; bool relu; };
    const Cas cas[] = {
        {"", nullptr, false, false},
        {"a.txt", nullptr, false, false},
        {"b/x.txt", "Forbidden", false, false},
        {"..", "Forbidden", false, false},
        {"tab\there", "Forbidden", false, false},
        {"c & d.txt", "Failed to rename file:", false, true}, // exists: never replaced
        {"A.txt", nullptr, true, true},                          // a change of case renames
    };
    for (const Cas& c : cas) {
        boites.calls.clear();
        actualisations = 0;
        selectionner(1, 1);
        boites.inputs.push_back(QString::fromUtf8(c.reponse));
        mnuRenommer_Click(contexte);
        EXPECT_EQ(actualisations, c.relu ? 1 : 0) << c.reponse;
        const QStringList messages = boites.messages();
        if (c.message) {
            ASSERT_EQ(messages.size(), 1) << c.reponse;
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.reponse;
        }
        EXPECT_EQ(QFile::exists(chemin("A.txt")), c.renomme) << c.reponse;
        EXPECT_EQ(testsupport::readFile(chemin("c & d.txt")), QByteArray("c & d.txt"));
    }
    EXPECT_FALSE(QFile::exists(chemin("a.txt")));
}

namespace {

// Two files whose names show alike: "caf\xe9.html" (Latin-1 bytes, shown with
// U+FFFD and kept in lstDocuments by its bytes, as the scan lists it) and a
// file really named "caf\uFFFD.html". Rows 4 and 5 of the grid.
struct NomsNonUtf8 : ActionsFichiers {
    const QString montre = QStringLiteral("caf\uFFFD.html");
    const QString octets = nativepath::fromBytes("caf\xe9.html");

    NomsNonUtf8()
    {
        testsupport::writeBytePath(nativepath::toBytes(chemin(octets)), "latin");
        grille.AddItem({montre, QString()}, int(courts.size()));
        courts << octets;
        ajouter(montre, montre);
    }
    // A name that is not UTF-8 is beyond the temporary folder's own clean-up.
    ~NomsNonUtf8() override { testsupport::removeBytePath(octetsDe(octets)); }
    // The content of a file named by its bytes; empty when it is missing.
    static QByteArray lire(const QByteArray& chemin) { return testsupport::readBytePath(chemin).value_or(QByteArray()); }
    QByteArray octetsDe(const QString& nom) const { return nativepath::toBytes(chemin(nom)); }
};

} // namespace

// Open, the text editor and properties reach the Latin-1 file through its
// bytes, never through its shown text, which names the other file.
TEST_F(NomsNonUtf8, OpenEditorAndPropertiesReachTheFileByItsBytes)
{
    selectionner(4, 4);
    mnuOuvrir_Click(contexte);
    mnuOuvrirNotepad_Click(contexte);
    mnuProprietes_Click(contexte);
    for (const QStringList* recus : {&bureau.opened, &bureau.edited, &bureau.properties}) {
        ASSERT_EQ(recus->size(), 1);
        EXPECT_EQ(nativepath::toBytes(recus->first()), octetsDe(octets));
    }
    // The row beside it still goes by its own name.
    selectionner(5, 5);
    mnuOuvrir_Click(contexte);
    ASSERT_EQ(bureau.opened.size(), 2);
    EXPECT_EQ(bureau.opened.last(), chemin(montre));
}

TEST_F(NomsNonUtf8, TrashMovesOnlyTheLatinFileAndAsksWithItsShownName)
{
    selectionner(4, 4);
    boites.answers.push_back(Interaction::Answer::Yes);
    mnuSupprimer_Click(contexte);
    ASSERT_EQ(boites.calls.size(), 1); // the question, no failure
    EXPECT_TRUE(boites.calls[0].text.contains(chemin(montre))) << boites.calls[0].text.toStdString();
    EXPECT_FALSE(nativepath::hasEscapedBytes(boites.calls[0].text));
    EXPECT_TRUE(lire(octetsDe(octets)).isEmpty());
    EXPECT_EQ(testsupport::readFile(chemin(montre)), montre.toUtf8());

    EXPECT_EQ(corbeille.lire("caf\xe9.html"), QByteArray("latin"));
    const QByteArray info = lire(QFile::encodeName(corbeille.informations()) + "/caf\xe9.html.trashinfo");
    EXPECT_TRUE(info.startsWith("[Trash Info]\nPath=")) << info.constData();
    EXPECT_TRUE(info.contains("/caf%E9.html\n")) << info.constData();
    EXPECT_TRUE(info.contains("\nDeletionDate=")) << info.constData();
}

TEST_F(NomsNonUtf8, RenameActsOnTheLatinFileOnly)
{
    struct Cas { QString reponse; const char* message; const char* renomme; };
    const Cas cas[] = {
        {montre, nullptr, nullptr},                         // the shown text unchanged: nothing
        {QStringLiteral("x.html"), "Failed to rename file:", nullptr}, // exists: never replaced
        {QStringLiteral("cafe.html"), nullptr, "cafe.html"},
    };
    testsupport::writeFile(chemin(QStringLiteral("x.html")), "x");
    for (const Cas& c : cas) {
        boites.calls.clear();
        selectionner(4, 4);
        boites.inputs.push_back(c.reponse);
        mnuRenommer_Click(contexte);
        const QStringList messages = boites.messages();
        ASSERT_EQ(messages.size(), c.message ? 1 : 0) << c.reponse.toStdString();
        EXPECT_EQ(testsupport::readFile(chemin(montre)), montre.toUtf8()) << c.reponse.toStdString();
        EXPECT_EQ(testsupport::readFile(chemin(QStringLiteral("x.html"))), QByteArray("x"));
        if (c.renomme) {
            EXPECT_EQ(testsupport::readFile(chemin(QString::fromUtf8(c.renomme))), QByteArray("latin"));
            EXPECT_TRUE(lire(octetsDe(octets)).isEmpty());
        } else {
            EXPECT_EQ(lire(octetsDe(octets)), QByteArray("latin")) << c.reponse.toStdString();
        }
    }
}

// The typed text replaces only the span where it differs from the shown name;
// the bytes before and after keep their own form.
TEST(NomRenomme, OnlyTheEditedSpanTakesTheTypedText)
{
    struct Cas {
        QByteArray actuel;
        const char* saisi;
        QByteArray attendu;
    };
    const Cas cas[] = {
        {"r\xe9sum\xe9.doc", "r\xef\xbf\xbdsum\xef\xbf\xbd" "2.doc", "r\xe9sum\xe9" "2.doc"},
        {"r\xe9sum\xe9.doc", "R\xef\xbf\xbdsum\xef\xbf\xbd.doc", "R\xe9sum\xe9.doc"},
        {"r\xe9sum\xe9.doc", "new.doc", "new.doc"},
        {"r\xe9sum\xe9.doc", "r\xc3\xa9sum\xe9.doc", "r\xc3\xa9sum\xe9.doc"}, // the letter typed replaces the byte
        {"caf\xe9", "caf", "caf"},
        {"caf\xe9", "caf\xef\xbf\xbd\xef\xbf\xbd", "caf\xe9\xef\xbf\xbd"}, // a U+FFFD typed stays one
        {"aa\xe9" "aa", "aa", "aa"},
        {"plain.txt", "plain2.txt", "plain2.txt"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(nativepath::toBytes(NomRenomme(nativepath::fromBytes(c.actuel), QString::fromUtf8(c.saisi))),
                  c.attendu)
            << c.actuel.toHex().constData() << " " << c.saisi;
    }
}
