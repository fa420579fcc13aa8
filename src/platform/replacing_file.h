// Replacing a file so that a failure never leaves it half-written: the bytes go
// to a temporary file in the same folder, which is renamed over the name only
// once it is whole and on disk. Until then an earlier file of that name stays
// as it was. Every file this program replaces goes through ReplacingFile, with
// one policy:
// - a regular file at the name keeps its owner, its permission bits and its
//   extended attributes (user attributes, access control lists, security
//   labels); when one of them cannot be kept, nothing is replaced;
// - a new file gets the permissions any new file of the user gets (0666 less
//   the umask, read without changing the process's umask);
// - the new file and then its folder are flushed to disk;
// - a symbolic link at the name is written through: the file it leads to
//   (through any further links) is the one replaced, by the same routine in
//   that file's own folder, and the link stays;
// - a file that is read-only (its owner has no write permission, whoever
//   runs the program) or that has other names (hard links, which a new file
//   would separate from it) is refused with that reason and stays as it is;
// - a folder that refuses the new file is named in the reason;
// - the temporary file is named for its target (".out.xml.vardolin-tmp-" and
//   six letters for out.xml) and locked while it is written; one of the same
//   target that a killed run left behind, locked by no process, is removed
//   when the target is next written (one put in place by an exchange of
//   names is left to the caller, see settleLeftoversWith()).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

class QIODevice;

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    // Removes the temporary file when the new file was not committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // The file being replaced, held open by the caller: its owner, mode and
    // extended attributes are taken from this descriptor rather than from the
    // name at commit time. The descriptor stays the caller's.
    void keepAttributesOf(int fd) { attributesFrom_ = fd; }

    // How the new file is put in place of the old one, when not by rename(2):
    // the temporary name and the target's, true on success (errno set
    // otherwise).
    using Rename = std::function<bool(const QByteArray& from, const QByteArray& to)>;
    void renameWith(Rename rename) { rename_ = std::move(rename); }

    // With renameWith(), the temporary file may come to hold the file it
    // replaced, and is never removed as left over by itself. What becomes of
    // one that a killed run left behind (named for this target, locked by
    // no process) is then `settle`'s to say when open() is called: it is
    // given the leftover's name and a descriptor locking it, held until it
    // returns.
    using LeftExchange = std::function<void(int fd, const QByteArray& name)>;
    void settleLeftoversWith(LeftExchange settle) { leftExchange_ = std::move(settle); }

    // Creates the temporary file; false when the folder cannot be written or
    // the file at the name is refused (see refused()).
    bool open();
    // Only settles what killed runs left for the target (as open() does
    // first), creating nothing: for a caller that has nothing to write this
    // time. False when the link at the name cannot be followed.
    bool settleLeftovers();
    // Whether the last failure came from the file being replaced itself (read
    // only, other hard links, a link that leads nowhere), not from its folder
    // or the system: writing it some other way would be wrong too.
    bool refused() const { return refused_; }
    // Whether the last failure was that the file's owner, permission bits
    // or extended attributes could not be kept: an owner this user may not
    // give a file is found out by open() already, before anything is
    // written.
    bool attributesRefused() const { return attributesRefused_; }
    // The file that is replaced once open() succeeded: the path's bytes, or
    // those of the file its links lead to.
    QByteArray target() const { return target_; }
    // Where the new content is written.
    QIODevice& device() { return temp_; }
    // Writes bytes of the new content; false, with the system's reason in
    // errorString(), when they could not all be written.
    bool write(QByteArrayView bytes);
    bool isOpen() const { return temp_.isOpen(); }
    // The temporary file's descriptor while it is open (-1 otherwise), for a
    // caller that reads the new content back before it is committed.
    int handle() const { return temp_.isOpen() ? temp_.handle() : -1; }

    // A last look before the rename, once the new file is complete, carries
    // the kept attributes and is on disk: the reason not to replace the file,
    // or "" to go on. Only the closing of the new file comes between its
    // return and the rename.
    using LastCheck = std::function<QString()>;

    // Puts the new file in place of the old one; false, with the old file
    // left whole and the temporary file removed, when that fails or
    // `lastCheck` refuses (its reason is then errorString()).
    bool commit(const LastCheck& lastCheck = {});
    // Drops what was written; the old file stays.
    void cancel();

    QString path() const { return path_; }
    QString errorString() const { return error_; }

private:
    bool fail(const QString& reason);
    void releaseLock();
    void settleLeftoversOf(const QByteArray& target) const;

    QString path_;
    QByteArray target_;   // the file replaced, links followed
    bool refused_ = false;
    bool attributesRefused_ = false;
    QByteArray tempName_; // the temporary file's bytes while it exists
    int lock_ = -1;       // holds the temporary file's lock until it is renamed or removed
    QFile temp_;
    QString error_;
    int attributesFrom_ = -1;
    Rename rename_;
    LeftExchange leftExchange_;
};

namespace replacingfile {

// Writes `bytes` as the whole file at `path` through a ReplacingFile; false,
// with the reason in *error, when it was not replaced.
bool write(const QString& path, QByteArrayView bytes, QString* error = nullptr);

// The permission bits a new file of this process gets: 0666 less the umask,
// read from the system without changing it.
unsigned newFileMode();

} // namespace replacingfile

// Small files that must never be left half-written (settings, lists, condition
// sets) whose folder may refuse new files while the files themselves can be
// written (a read-only program folder holding writable settings files, a name
// too long for a temporary name beside it).
namespace wholefile {

// Writes the whole file, named by the path's bytes: through a temporary file
// renamed over it (ReplacingFile; a link at the name followed to its file);
// when the folder refuses the temporary file or its renaming, in place
// (rewriteInPlace). A file the routine refuses (read-only, other hard links)
// is not rewritten in place either. False, with the file as it was and the
// reason in *error, when neither can be done.
bool write(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Rewrites an existing regular file in place: a longer text first takes its
// room past the old end, then the old bytes are overwritten, the file cut to
// the new length and flushed to disk. A failure at any step puts the old bytes
// back; only a crash in the middle of the overwrite can leave a mix. False for
// a missing, unwritable, read-only, hard-linked or special file, which stays
// as it was.
bool rewriteInPlace(const QString& path, const QByteArray& bytes);

} // namespace wholefile
