// The new file of a save while it stands at its document's name, watched for
// another program's writes: a read lease on it where one can be taken (any
// open of it for writing then shows, and waits until the watch ends), and its
// size and modification time as the save left them. Made just before the new
// file takes the name, from the name it still has; it opens the file for
// reading only, and ends (the lease released, the file closed) when the
// watch goes.
#pragma once

#include "platform/read_lease.h"

#include <QByteArray>

#include <sys/stat.h>

class NewFileWatch {
public:
    explicit NewFileWatch(const QByteArray& name);
    ~NewFileWatch();
    NewFileWatch(const NewFileWatch&) = delete;
    NewFileWatch& operator=(const NewFileWatch&) = delete;

    // The descriptor it watches through (-1 when the file could not be
    // opened).
    int descriptor() const { return fd_; }
    // Whether another program opened it for writing, or wrote to it, since
    // the save left it; true when it cannot be told.
    bool writtenTo() const;

private:
    int fd_ = -1;
    struct stat left_ {};
    ReadLease lease_;
    bool leased_ = false;
};
