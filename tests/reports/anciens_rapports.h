// A report folder as a report finds it: earlier reports beside the user's own
// files named alike, a folder and a link named like reports; and the check
// that only the earlier reports went, to the trash, with their content.
#pragma once

#include "corbeille_temporaire.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

struct EntreeDossier {
    enum Sorte { Fichier, Dossier, Lien };
    const char* nom;
    Sorte sorte;
    bool versLaCorbeille;
};

// The HTML reports of the prefix "Vardolin" in English, next to the user's
// files and other things named alike.
inline const QList<EntreeDossier>& dossierRapportsHTML()
{
    using E = EntreeDossier;
    static const QList<EntreeDossier> entrees = {
        {"Vardolin.html", E::Fichier, true},
        {"Vardolin December 31, 2004 - 23 h 59.html", E::Fichier, true},
        {"Vardolin notes.html", E::Fichier, false},
        {"Vardolin_budget_final.html", E::Fichier, false},
        {"Vardolin.html.bak", E::Fichier, false},
        {"vardolin.html", E::Fichier, false},
        {"Vardolin.csv", E::Fichier, false},
        {"Vardolin January 1, 2005 - 10 h 00.html", E::Dossier, false},
        {"Vardolin January 2, 2005 - 10 h 00.html", E::Lien, false},
    };
    return entrees;
}

// Makes the entries in `dossier`: each file holds its own name, each link
// points at `cible` (a file of the user elsewhere).
inline void creerEntrees(const QString& dossier, const QList<EntreeDossier>& entrees, const QString& cible)
{
    ASSERT_TRUE(writeFile(cible, "the user's notes"));
    for (const EntreeDossier& e : entrees) {
        const QString chemin = dossier + QLatin1Char('/') + QString::fromUtf8(e.nom);
        if (e.sorte == EntreeDossier::Fichier)
            ASSERT_TRUE(writeFile(chemin, e.nom));
        else if (e.sorte == EntreeDossier::Dossier)
            ASSERT_TRUE(QDir().mkpath(chemin + QStringLiteral("/inside")));
        else
            ASSERT_TRUE(QFile::link(cible, chemin));
    }
}

// Each entry is where it was, whole, or in the trash with its own content;
// the link's target is untouched.
inline void verifierEntrees(const QString& dossier, const QList<EntreeDossier>& entrees, const QString& cible,
                            const CorbeilleTemporaire& corbeille)
{
    for (const EntreeDossier& e : entrees) {
        const QFileInfo ici(dossier + QLatin1Char('/') + QString::fromUtf8(e.nom));
        EXPECT_EQ(corbeille.lire(e.nom), e.versLaCorbeille ? std::optional<QByteArray>(e.nom) : std::nullopt) << e.nom;
        if (e.versLaCorbeille)
            EXPECT_FALSE(ici.exists() || ici.isSymLink()) << e.nom;
        else if (e.sorte == EntreeDossier::Fichier)
            EXPECT_EQ(readFile(ici.filePath()), QByteArray(e.nom)) << e.nom;
        else if (e.sorte == EntreeDossier::Dossier)
            EXPECT_TRUE(QFileInfo(ici.filePath() + QStringLiteral("/inside")).isDir()) << e.nom;
        else
            EXPECT_TRUE(ici.isSymLink()) << e.nom;
    }
    EXPECT_EQ(readFile(cible), QByteArray("the user's notes"));
}

} // namespace testsupport
