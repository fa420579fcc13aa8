// The export's reading ahead. While the calling thread writes the document in order,
// workers prepare the elements of the regular files that come next in it:
// everything from "<file>" to the comments, which the calling thread then
// copies, adding the end (and the comments, when the store of comments
// cannot be read from several threads). The calling thread lists the
// folders ahead of what it writes, in document order, so the files handed
// out run on from one folder into the next; each worker takes a few of them
// at a time and keeps its own readers and property component for the whole
// run. At most a window of files is prepared ahead of the one being written;
// the calling thread prepares a file itself rather than wait idle. A stop
// drops what was not written and waits for the workers.
#pragma once

#include "platform/folder_enumeration.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

// A regular file to prepare: its folder, its listing entry and its id.
struct Tache {
    QString dossier;
    folderenum::FolderEntry entree;
    std::int32_t id = 0;
};

struct Emplacement {
    std::atomic<bool> pret{false};
    Tache tache;
    QByteArray lignes;           // UTF-8, CR LF
    bool commentaires = false;   // the comments are among the lines
    QStringList lecturesCourtes; // paths read short, told by the calling thread
    QList<std::pair<QString, QString>> textesCoupes; // (path, field) of texts cut, told likewise
    std::int64_t part = 0;       // the share of the text budget its texts hold until written
};

// A folder listed ahead of the writing, in document order.
struct DossierPrevu {
    QString chemin; // with its "/" at the end
    int profondeur = 0;
    QList<folderenum::FolderEntry> entrees;
    qsizetype soumises = 0; // entries looked at for handing out
    bool idCompte = false;  // its own id is counted
};

// Prepares the elements of files for one thread, with readers, property
// component and store of comments of its own kept from file to file.
class Preparateur {
public:
    virtual ~Preparateur() = default;
    // Writes the element of e.tache into e.lignes, with what goes with it.
    virtual void preparer(Emplacement& e) = 0;
};

class LectureAnticipee {
public:
    // Walks the tree below `racine` (with its "/" at the end) in document
    // order; ids run on from `dernierId`. `threads` counts the calling
    // thread: threads - 1 workers are started. `nouveau` makes the preparer
    // of each thread, in the calling thread. A thread holds a share of
    // `plafondTexte` bytes at most while it prepares a file.
    LectureAnticipee(const folderenum::FolderSource& dossiers, const QString& racine, std::int32_t dernierId,
                     int threads, qsizetype plafondTexte,
                     const std::function<std::unique_ptr<Preparateur>()>& nouveau);
    // Drops what was not taken and waits for the workers.
    ~LectureAnticipee();
    LectureAnticipee(const LectureAnticipee&) = delete;
    LectureAnticipee& operator=(const LectureAnticipee&) = delete;

    // The next folder in document order, listed; null after the last. The
    // folder given before is let go.
    DossierPrevu* dossierSuivant();
    // The prepared element of the next regular file in document order.
    Emplacement& prendre();
    // The element taken by prendre() was written: its place is free.
    void rendre(Emplacement& e);
    // Drops every file not yet taken and waits for the workers.
    void abandonner();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

// The walk's rules, the same in the calling thread's walk and here.
// The path of an entry of `folder` (with its "/" at the end), its name's
// bytes kept.
QString cheminFichier(const QString& folder, const folderenum::FolderEntry& entry);
// The path of a sub-folder the walk goes into, with its "/" at the end;
// empty for one it passes over: hidden folders, and symbolic links (a link
// to a parent would loop).
QString sousDossierParcouru(const QString& folder, const folderenum::FolderEntry& entry);
