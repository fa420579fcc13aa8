// One running Vardolin per program folder: the folder itself is locked (an
// advisory lock on it, which the system drops with the process that held it),
// whatever runtime folder a session names, so that a desktop session and an
// ssh session on one folder are one program. Where the folder's file system
// takes no such lock, a lock file in the user's runtime folder, named from the
// program folder, stands for it; a lock file left by a process that has died
// is taken over.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

class SingleInstance {
public:
    explicit SingleInstance(const QString& programFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another running instance holds it.
    bool tryAcquire();
    bool isHeld() const;
    void release();

    // The lock file used for a program folder.
    static QString lockPath(const QString& programFolder);

private:
    QString folder_;
    int folderLock_ = -1; // the folder, opened and locked while held
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};
