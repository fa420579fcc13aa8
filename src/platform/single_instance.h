// One running Vardolin per program folder: a lock file in the user's runtime folder,
// named from the program folder. A lock left by a process that has died is taken over.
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
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};
