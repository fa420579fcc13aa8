// A read lease on an open file: while it holds, no other program can open the
// file for writing or cut it short. One that tries waits in its open until the
// lease is released (or the system's lease-break time has passed), and the
// holder sees at its next look that the lease is no longer whole, so that it
// can give the file back at once.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ReadLease {
public:
    enum class Outcome {
        Held,        // taken
        Busy,        // another program holds the file open for writing
        Unavailable, // not offered here: another owner's file without the
                     // capability, a file system without leases
    };

    ReadLease() = default;
    // Releases the lease.
    ~ReadLease();
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    // Takes the lease on `fd`, a descriptor opened for reading only, which
    // stays the caller's and must stay open while the lease is held.
    Outcome take(int fd);
    bool held() const { return fd_ >= 0; }
    // Whether the lease still holds: false once another program asked to
    // open the file for writing (it waits until release()), or when none is
    // held.
    bool intact() const;
    // Lets a program waiting to write the file go on.
    void release();

private:
    int fd_ = -1;
};

namespace readlease {

// Where no lease can be had, what one would have told, as far as this process
// can see: whether another process holds the file (the device behind its
// mount, as mountDeviceOf() gives it, and its inode) open for writing. The
// processes looked at are those whose descriptors this one may read (its
// user's, or all of them with the capability to read others'), on this
// machine; this process itself is left out. Each descriptor is known by the
// system's account of it, never by reaching its file: a file on a network
// or FUSE mount that no longer answers cannot hold the look.
bool openForWritingElsewhere(dev_t device, ino_t inode);

// The device of the file system behind the mount through which the file
// open at `fd` is reached, as the mount tables name it (the same through
// every mount of that file system); the file's own st_dev where no table
// tells it.
dev_t mountDeviceOf(int fd);

// How many times this process has looked through every process's
// descriptors, for tests and measurements.
std::uint64_t fullLooks();

// The looks for writers of a whole run of saves, made once for the run: the
// run's files are marked first (a mark follows the file itself, whatever
// name or mount opens it), then the processes are looked at once for all of
// them; later, a file is looked for again only when another process opened
// it since, or when one held it open for writing at the last look. The
// run's own opens (this process reading and saving the files) are told
// apart by the system and do not count. Nothing is marked or looked at until
// a save first asks. A file that could not be marked (the marks ran out, a
// file system or a system without them) is not covered: its saves look for
// themselves.
class WriterCensus {
public:
    // The files of the run, by their names' bytes.
    explicit WriterCensus(std::vector<std::string> names);
    ~WriterCensus();
    WriterCensus(const WriterCensus&) = delete;
    WriterCensus& operator=(const WriterCensus&) = delete;

    // Which of the run's files is the one open at `fd` (the same file, not
    // only the same name); -1 when none the census covers.
    int find(int fd);
    // Whether another process holds the file `which` (from find()) open for
    // writing.
    bool heldForWriting(int which);

private:
    struct Entry {
        dev_t device = 0;
        dev_t mountDevice = 0; // as mountDeviceOf() gives it
        ino_t inode = 0;
        bool held = false;        // at the last look
        bool openedSince = false; // by another process, since the last look
        bool gone = false;        // its last name removed: no more marked
    };
    void mark();
    void readEvents();
    void everyFileOpened();

    std::vector<std::string> names_;
    bool marked_ = false;
    bool looked_ = false;
    bool blind_ = false; // the events can no longer be told apart
    int notify_ = -1;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> byHandle_; // the file system's id and the file's handle
};

// The same looks through one save, made cheap: the processes are looked at
// the first time; later, only when the file was opened since (a watch on the
// file, set before that first look, tells): a program that holds it open for
// writing then either held it at the first look or opened it since. A file
// that the run's census covers is asked of it instead.
class WriterLook {
public:
    // The file open at `fd`, which stays the caller's; `census` (not owned,
    // may be null) the run's.
    explicit WriterLook(int fd, WriterCensus* census = nullptr);
    ~WriterLook();
    WriterLook(const WriterLook&) = delete;
    WriterLook& operator=(const WriterLook&) = delete;

    // Whether another process holds the file open for writing.
    bool heldForWriting();

private:
    bool openedSince();

    dev_t device_ = 0; // as mountDeviceOf() gives it
    ino_t inode_ = 0;
    bool known_ = false;
    bool looked_ = false;
    int notify_ = -1;
    WriterCensus* census_ = nullptr;
    int inCensus_ = -1;
};

} // namespace readlease
