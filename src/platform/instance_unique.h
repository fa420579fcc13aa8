// One running program per program folder: a lock file in the user's runtime folder,
// named from the program folder, held for the life of the program.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

class InstanceUnique {
public:
    // dossierVerrous: where the lock file goes; empty takes the runtime folder.
    explicit InstanceUnique(const QString& dossierProgramme, const QString& dossierVerrous = QString());
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique&) = delete;
    InstanceUnique& operator=(const InstanceUnique&) = delete;

    // Takes the lock; false when another running program holds it. A lock left by a
    // program that died is taken over.
    bool prendre();
    bool tenu() const;
    QString cheminVerrou() const { return chemin_; }

private:
    QString chemin_;
    std::unique_ptr<QLockFile> verrou_;
};
