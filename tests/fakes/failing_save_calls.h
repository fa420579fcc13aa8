// The save's system calls of the property component, one of which fails as
// a full or failing disk would make it fail: the write, the reading back, or
// the rename over the original. The others are the system's.
#pragma once

#include "platform/compound_property_component.h"

#include <cerrno>

class FailingSaveCalls final : public CompoundPropertyComponent::SaveCalls {
public:
    enum class Stage { Write, ReadBack, Replace };

    explicit FailingSaveCalls(Stage stage) : stage_(stage) {}

    bool writeAndSync(int fd, const QByteArray& bytes) override
    {
        if (stage_ != Stage::Write)
            return SaveCalls::writeAndSync(fd, bytes);
        errno = ENOSPC;
        return false;
    }
    QByteArray readBack(int fd, qsizetype size) override
    {
        QByteArray bytes = SaveCalls::readBack(fd, size);
        if (stage_ == Stage::ReadBack && !bytes.isEmpty())
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20); // one bit flipped on the way
        return bytes;
    }
    bool replace(const QByteArray& from, const QByteArray& to) override
    {
        if (stage_ != Stage::Replace)
            return SaveCalls::replace(from, to);
        errno = EIO;
        return false;
    }

private:
    Stage stage_;
};
