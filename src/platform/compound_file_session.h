// One compound file held open by the property component: opened for reading,
// or for writing (held and locked until it is closed, refused when it may not
// be rewritten), and the safe save of new stream contents into it.
//
// The save copies the file by ranges into a temporary file beside it (a clone
// where the file system offers one), rewrites there only the sectors the new
// streams, the directory and the allocation tables need, reads back what it
// changed, and puts the new file in the original's place. Every other stream
// keeps its sectors and bytes. When the file was changed by another program
// since it was opened, or while it was being saved, nothing is replaced. A
// read lease on the original, where the system grants one, keeps other
// programs from writing it during the save: one that holds it open for
// writing has the file refused, one that opens it meanwhile waits until the
// original is back at its name and the file refused. Where none can be had,
// the processes this one may see are looked at instead, before the exchange
// and again just before the original goes. What a save killed while it ran
// left at its temporary name is settled by the next save of the document.
#pragma once

#include "platform/byte_source.h"
#include "platform/compound_file.h"
#include "platform/read_lease.h"
#include "platform/refusal_reason.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace leftovers {
class Records;
}

class CompoundFileSession {
public:
    // The system calls of the save once its temporary file exists: writing
    // it, reading it back, putting it in the original's place. Each gives
    // false (or other bytes) on failure, with errno set; the save then leaves
    // the original as it was and removes the temporary file.
    class SaveCalls {
    public:
        virtual ~SaveCalls() = default;
        // Writes every byte at `offset` of the file.
        virtual bool writeAt(int fd, std::int64_t offset, const QByteArray& bytes);
        // `size` bytes at `offset` of the file, as the disk gives them back.
        virtual QByteArray readBack(int fd, std::int64_t offset, qsizetype size);
        // Puts `from` in the place of `to`: exchanges the two names where
        // the file system can (true, *exchanged set), else renames `from`
        // over `to`.
        virtual bool replace(const QByteArray& from, const QByteArray& to, bool* exchanged);
        // Called just before the last look at the original, the moment at
        // which another program's save would slip in before the replacement.
        virtual void beforeLastLook() {}
        // Takes the read lease on the original `fd` for the whole save.
        virtual ReadLease::Outcome takeLease(ReadLease& lease, int fd) { return lease.take(fd); }
        // Told, just before the replacement, the descriptor through which
        // the new file is watched while it stands at the name (and which
        // holds the read lease on it, where one could be taken).
        virtual void watchingNewFile(int /*fd*/) {}
    };

    // How far a save is: `done` of `total` units of work.
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    CompoundFileSession();
    ~CompoundFileSession();
    CompoundFileSession(const CompoundFileSession&) = delete;
    CompoundFileSession& operator=(const CompoundFileSession&) = delete;

    // Opens `path` for reading (a link followed by the open itself); false,
    // with error(), when it cannot be read or is no compound file.
    bool openForReading(const QString& path);
    // Opens the file `path` names (a link stands for its target) for
    // writing: it stays held and locked until close(). False, with error(),
    // when it is no compound file or may not be rewritten.
    bool openForWriting(const QString& path);
    void close();

    bool isOpen() const { return file_.has_value(); }
    bool isWritable() const { return isOpen() && fd_ >= 0; }
    const cfb::CompoundFile& file() const { return *file_; }
    QString error() const { return refusal::englishText(reason_); }
    // The same reason as a code with its details, for words in the user's language.
    const refusal::Reason& reason() const { return reason_; }
    // After a failed open: the file is of another kind (no signature).
    bool notCompound() const { return notCompound_; }

    // What a rewritten stream must read back as, beyond its bytes: no reason
    // when `content` (the stream `index` as the new file gives it) is right,
    // else why not.
    using ContentCheck = std::function<refusal::Reason(int index, const QByteArray& content)>;

    // Replaces the content of the streams `streams` (directory index → new
    // bytes) in the file, safely; true when it was replaced, or when there
    // was nothing to replace (what an interrupted save left beside the
    // document is then settled all the same). The file then
    // stays open as the new file, unless reopening it failed: the save still
    // succeeded, and error() says why nothing is open any more.
    bool save(const QMap<int, QByteArray>& streams, const ContentCheck& check);
    // Whether the last save put a new file in the original's place (also
    // when it then failed: another program's version that could not be put
    // back is kept beside it, and error() names it).
    bool lastSaveReplaced() const { return replaced_; }
    // What the last save, when it went through, has to say besides: a file
    // that an earlier save, interrupted, left beside the document and that
    // may hold another program's changes, kept under a name that says so.
    // (A refused save says it in its reason.)
    const refusal::Reason& lastSaveNote() const { return leftoversKept_; }

    // Makes the saves go through `calls` (not owned; nullptr: the system's).
    void setSaveCalls(SaveCalls* calls);
    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // The looks for writers of the run the saves belong to (none: each save
    // looks for itself).
    void setWriterCensus(std::shared_ptr<readlease::WriterCensus> census) { census_ = std::move(census); }

private:
    struct Noted;
    bool fail(refusal::Reason reason);
    refusal::Reason refusal(const struct stat& st) const;
    bool parse(std::shared_ptr<ByteSource> source);
    // The save, step by step in the order they come: the original held
    // (its lease taken, or the processes looked at where none is granted)
    // and found as it was read; the work counted; the temporary file made
    // beside it; the original copied there; the new streams written over the
    // copy and checked; the last look at the original; the exchange of the
    // two names, with the check of the original it displaced and its putting
    // back when that fails; and what the save left to say, the new file then
    // opened in its turn.
    struct Save;
    bool saveStreams(const QMap<int, QByteArray>& streams, const ContentCheck& check);
    bool settleLeftoversOnly();
    void settleLeftover(int left, const QByteArray& name, const QByteArray& native, const leftovers::Records& records);
    bool holdOriginal(Save& save);
    void countWork(Save& save);
    std::int64_t walkOf(const Save& save, int i) const;
    bool createTemporary(Save& save);
    bool copyOriginal(Save& save);
    bool writeStreams(Save& save);
    QString lastLook(Save& save);
    bool exchange(Save& save, const QByteArray& from, const QByteArray& to);
    bool displacedUnchanged(Save& save, const QByteArray& from);
    bool putBack(Save& save, const QByteArray& from, const QByteArray& to, bool newWrittenTo);
    bool finishSave(Save& save, bool committed);
    void report(std::int64_t done, std::int64_t total);
    bool verify(int temp, const QMap<int, QByteArray>& streams, const std::vector<cfb::CompoundFile::Change>& changes,
                const std::unordered_map<int, std::uint64_t>& layouts, const ContentCheck& check,
                const std::function<bool(int index)>& walked);

    SaveCalls* calls_;
    Progress progress_;
    std::shared_ptr<readlease::WriterCensus> census_;
    refusal::Reason reason_;
    bool notCompound_ = false;
    bool replaced_ = false;
    refusal::Reason leftoversKept_; // by the last save
    QString path_; // canonical when open for writing
    int fd_ = -1;  // held (and flock-ed) while open for writing
    struct stat opened_ {};
    std::optional<cfb::CompoundFile> file_;
    std::unique_ptr<Noted> noted_; // while open for writing
    // Folders found without any save's leftover by a save that had nothing
    // to write, as they were then.
    std::vector<struct stat> quietFolders_;
};
