// The shared tree of difficult names (tests/test_support.h) in a temporary
// folder that is removed by its bytes (testsupport::ByteTree).
#pragma once

#include "test_support.h"

#include <QByteArray>
#include <QSet>

#include <functional>

class ArbreNomsDifficiles {
public:
    // The tree under a new temporary folder, each file named with `suffixe`.
    explicit ArbreNomsDifficiles(const QByteArray& suffixe,
                                 const std::function<QByteArray(const QByteArray& nom)>& contenu = {})
        : suffixe_(suffixe)
    {
        fait_ = !racine().isEmpty() && testsupport::makeDifficultNamesTree(racine(), suffixe, contenu);
    }
    ArbreNomsDifficiles(const ArbreNomsDifficiles&) = delete;
    ArbreNomsDifficiles& operator=(const ArbreNomsDifficiles&) = delete;

    bool fait() const { return fait_; }
    QByteArray racine() const { return dir_.root(); }
    QString chemin() const { return dir_.path(); }

    // The bytes of the files right in the folder, or of every file of the tree.
    QSet<QByteArray> fichiersRacine() const
    {
        QSet<QByteArray> f;
        for (const QByteArray& nom : testsupport::difficultNames())
            f << racine() + '/' + nom + suffixe_;
        return f;
    }
    QSet<QByteArray> fichiers() const
    {
        QSet<QByteArray> f = fichiersRacine();
        const QByteArray dossier = racine() + '/' + testsupport::kNonUtf8Folder;
        for (const QByteArray& nom : testsupport::difficultNames())
            f << dossier + '/' + nom + suffixe_;
        f << dossier + "/sub/in-sub" + suffixe_;
        return f;
    }

private:
    testsupport::ByteTree dir_;
    QByteArray suffixe_;
    bool fait_ = false;
};
