// The desktop trash of a test: XDG_DATA_HOME points at a temporary folder while
// the object lives, so what a report moves to the trash lands there.
#pragma once

#include "test_support.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

class CorbeilleTemporaire {
public:
    CorbeilleTemporaire() : ancien_(qgetenv("XDG_DATA_HOME")), avait_(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(donnees_.path()));
    }
    ~CorbeilleTemporaire()
    {
        // By its bytes: a trashed name that is not UTF-8 is beyond the
        // temporary folder's own clean-up.
        removeBytePath(dossier());
        if (avait_)
            qputenv("XDG_DATA_HOME", ancien_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    CorbeilleTemporaire(const CorbeilleTemporaire&) = delete;
    CorbeilleTemporaire& operator=(const CorbeilleTemporaire&) = delete;

    // The data folder the trash is in, by its bytes.
    QByteArray dossier() const { return QFile::encodeName(donnees_.path()); }
    // The folder the trashed files are in.
    QString fichiers() const { return donnees_.filePath(QStringLiteral("Trash/files")); }
    // The folder of their .trashinfo files.
    QString informations() const { return donnees_.filePath(QStringLiteral("Trash/info")); }
    // The names of the trashed files, sorted.
    QStringList noms() const { return filesUnder(fichiers()); }
    // The bytes of a trashed file, by its name's bytes; no value when it is not there.
    std::optional<QByteArray> lire(const QByteArray& nom) const
    {
        return readBytePath(QFile::encodeName(fichiers()) + '/' + nom);
    }

private:
    QTemporaryDir donnees_;
    QByteArray ancien_;
    bool avait_;
};

} // namespace testsupport
