// A folder that refuses new files while the files already in it can still be
// written, as a read-only program folder holding writable settings files. The
// owner loses the folder's write permission; the superuser, whom permissions do
// not bind, gets the folder marked immutable instead. Everything is put back
// when the object ends.
#pragma once

#include "platform/native_path.h"

#include <QList>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

class DossierFerme {
public:
    explicit DossierFerme(const QString& dossier) : dossier_(dossier) { fermer(dossier_, true); }
    ~DossierFerme()
    {
        for (const QString& f : fichiers_)
            ouvrir(f, false);
        ouvrir(dossier_, true);
    }
    DossierFerme(const DossierFerme&) = delete;
    DossierFerme& operator=(const DossierFerme&) = delete;

    // Whether the folder really refuses a new file (a file system without the
    // immutable mark cannot give one to the superuser).
    bool ferme() const
    {
        const QByteArray essai = nativepath::toBytes(dossier_ + QStringLiteral("/.essai-ferme"));
        const int fd = ::open(essai.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(essai.constData());
        return false;
    }

    // One file of the folder refuses writes too.
    bool fermerFichier(const QString& fichier)
    {
        if (!fermer(fichier, false))
            return false;
        fichiers_ << fichier;
        return true;
    }

private:
    static bool superutilisateur() { return ::geteuid() == 0; }

    static bool marquer(const QString& chemin, bool dossier, bool immuable)
    {
        const int fd = ::open(nativepath::toBytes(chemin).constData(),
                              O_RDONLY | O_CLOEXEC | O_NONBLOCK | (dossier ? O_DIRECTORY : 0));
        if (fd < 0)
            return false;
        int drapeaux = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &drapeaux) == 0;
        if (ok) {
            drapeaux = immuable ? (drapeaux | FS_IMMUTABLE_FL) : (drapeaux & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &drapeaux) == 0;
        }
        ::close(fd);
        return ok;
    }

    static bool fermer(const QString& chemin, bool dossier)
    {
        if (superutilisateur())
            return marquer(chemin, dossier, true);
        return ::chmod(nativepath::toBytes(chemin).constData(), dossier ? 0555 : 0444) == 0;
    }

    static void ouvrir(const QString& chemin, bool dossier)
    {
        if (superutilisateur())
            marquer(chemin, dossier, false);
        else
            ::chmod(nativepath::toBytes(chemin).constData(), dossier ? 0755 : 0644);
    }

    QString dossier_;
    QList<QString> fichiers_;
};
