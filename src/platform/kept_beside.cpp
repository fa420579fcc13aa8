#include "platform/kept_beside.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace keptbeside {

std::optional<QByteArray> keep(const QByteArray& from, const QByteArray& target, QByteArrayView what)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    QByteArray base = target.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf('.');
    QByteArray extension;
    if (dot > 0) {
        extension = base.mid(dot);
        base.truncate(dot);
    }
    for (int n = 1; n <= 100; ++n) {
        const QByteArray mark = n == 1 ? " (" + what.toByteArray() + ")"
                                       : " (" + what.toByteArray() + ", " + QByteArray::number(n) + ")";
        // Within the longest name a folder takes, the original's name cut
        // (on a character's first byte) when it must be.
        QByteArray stem = base;
        const qsizetype room = NAME_MAX - mark.size() - extension.size();
        if (room <= 0)
            return std::nullopt;
        if (stem.size() > room) {
            stem.truncate(room);
            while (!stem.isEmpty() && (std::uint8_t(stem.back()) & 0xC0) == 0x80)
                stem.chop(1);
            if (!stem.isEmpty() && std::uint8_t(stem.back()) >= 0xC0)
                stem.chop(1);
        }
        const QByteArray candidate = folder + stem + mark + extension;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, candidate.constData(), RENAME_NOREPLACE) == 0)
            return candidate;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return std::nullopt;
        // A file system that cannot refuse to replace in a rename: a new
        // name, which never replaces, and the old one removed.
        if (::link(from.constData(), candidate.constData()) == 0) {
            ::unlink(from.constData());
            return candidate;
        }
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace keptbeside
