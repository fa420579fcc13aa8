// Named streams held in memory, with switches to make writes fail or overflow.
#pragma once

#include "platform/named_streams.h"

#include <QHash>
#include <QPair>

class FakeNamedStreams final : public namedstreams::StreamStore {
public:
    using Key = QPair<QString, QString>;

    // reads is counted even on a miss, and is mutable because read is const; a stream never
    // written reads as Missing, while one that was emptied reads as Ok with no bytes.
    namedstreams::ReadResult read(const QString& path, const QString& stream) const override
    {
        ++reads;
        const auto it = streams.constFind({path, stream});
        if (it == streams.constEnd())
            return {namedstreams::ReadStatus::Missing, {}};
        return {namedstreams::ReadStatus::Ok, *it};
    }
    namedstreams::WriteStatus write(const QString& path, const QString& stream, const QByteArray& bytes) override
    {
        ++writes;
        if (failWrites)
            return namedstreams::WriteStatus::Failed;
        streams[{path, stream}] = bytes;
        // The bytes are stored in both cases; the size only picks the status, so with the default
        // limit 4001 bytes give WrittenFallback and 4000 give Written.
        return bytes.size() > attributeLimit ? namedstreams::WriteStatus::WrittenFallback
                                             : namedstreams::WriteStatus::Written;
    }
    bool empty(const QString& path, const QString& stream) override
    {
        ++empties;
        // Only an existing stream is cleared; an absent one is not created, and success is
        // reported either way.
        const auto it = streams.find({path, stream});
        if (it != streams.end())
            it->clear();
        return true;
    }

    QHash<Key, QByteArray> streams;
    bool failWrites = false;
    qsizetype attributeLimit = 4000;
    mutable int reads = 0;
    int writes = 0;
    int empties = 0;
};
