/*
 * Names a lock file after a hash of the program folder, inside the lock folder, the runtime folder
 * or the temporary folder, and holds a QLockFile on it; prendre() takes the lock and tenu()
 * reports whether it is held.
 */
#include "platform/instance_unique.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

InstanceUnique::InstanceUnique(const QString& dossierProgramme, const QString& dossierVerrous)
{
    QString dossier = dossierVerrous;
    if (dossier.isEmpty())
        dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    QDir().mkpath(dossier);
    // The first 16 hex digits of the SHA-256 of the cleaned path, so "/opt/app/" and "/opt/app"
    // share one lock.
    const QByteArray empreinte =
        QCryptographicHash::hash(QDir::cleanPath(dossierProgramme).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    chemin_ = QDir(dossier).filePath(QStringLiteral("vardolin-") + QString::fromLatin1(empreinte)
                                     + QStringLiteral(".lock"));
    verrou_ = std::make_unique<QLockFile>(chemin_);
    verrou_->setStaleLockTime(0); // only a dead owner makes a lock stale
}

InstanceUnique::~InstanceUnique() = default;

bool InstanceUnique::prendre()
{
    // A lock this object already holds gives true without trying again.
    if (verrou_->isLocked())
        return true;
    // A timeout of 0 returns at once when another program holds the lock.
    return verrou_->tryLock(0);
}

bool InstanceUnique::tenu() const
{
    return verrou_->isLocked();
}
