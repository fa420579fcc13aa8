// A read lease on an open file: while it holds, no other program can open the
// file for writing or cut it short. One that tries waits in its open until the
// lease is released (or the system's lease-break time has passed), and the
// holder sees at its next look that the lease is no longer whole, so that it
// can give the file back at once.
#pragma once

#include <sys/types.h>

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
// can see: whether another process holds the file (device and inode) open
// for writing. The processes looked at are those whose descriptors this one
// may read (its user's, or all of them with the capability to read others'),
// on this machine; this process itself is left out.
bool openForWritingElsewhere(dev_t device, ino_t inode);

// The same looks through one save, made cheap: the processes are looked at
// the first time; later, only when the file was opened since (a watch on the
// file, set before that first look, tells): a program that holds it open for
// writing then either held it at the first look or opened it since.
class WriterLook {
public:
    // The file open at `fd`, which stays the caller's.
    explicit WriterLook(int fd);
    ~WriterLook();
    WriterLook(const WriterLook&) = delete;
    WriterLook& operator=(const WriterLook&) = delete;

    // Whether another process holds the file open for writing.
    bool heldForWriting();

private:
    bool openedSince();

    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool known_ = false;
    bool looked_ = false;
    int notify_ = -1;
};

} // namespace readlease
