// The save's system calls of the property component, one of which fails as
// a full or failing disk would make it fail: the write, the reading back, or
// the replacement of the original. The others are the system's.
#pragma once

#include "platform/compound_property_component.h"

#include <cerrno>

class FailingSaveCalls final : public CompoundPropertyComponent::SaveCalls {
public:
    enum class Stage { Write, ReadBack, Replace };

    explicit FailingSaveCalls(Stage stage) : stage_(stage) {}

    bool writeAt(int fd, std::int64_t offset, const QByteArray& bytes) override
    {
        if (stage_ != Stage::Write)
            return SaveCalls::writeAt(fd, offset, bytes);
        errno = ENOSPC;
        return false;
    }
    QByteArray readBack(int fd, std::int64_t offset, qsizetype size) override
    {
        QByteArray bytes = SaveCalls::readBack(fd, offset, size);
        if (stage_ == Stage::ReadBack && !bytes.isEmpty())
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20); // one bit flipped on the way
        return bytes;
    }
    bool replace(const QByteArray& from, const QByteArray& to, bool* exchanged) override
    {
        if (stage_ != Stage::Replace)
            return SaveCalls::replace(from, to, exchanged);
        *exchanged = false;
        errno = EIO;
        return false;
    }

private:
    Stage stage_;
};
