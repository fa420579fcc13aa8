// What the compound-file fuzz targets share: where a compound file's own
// sectors end, read on its own from the header and the allocation table
// (not through the container code under test), so that a target can check
// that a rewrite leaves the bytes after them where they were.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace fuzzsupport {

// The offset past the last sector the allocation table of `file` marks used
// (MS-CFB 2.3: a sector is free when its entry is FREESECT); every byte from
// there on was appended by another program, or belongs to free sectors at
// the end, and is none of the compound file's. Nothing when the table is not
// listed whole in the header or does not lie in the file.
inline std::optional<qsizetype> endOfOwnSectors(const QByteArray& file)
{
    if (file.size() < 512)
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    const quint16 shift = u16(30);
    if (shift != 9 && shift != 12)
        return std::nullopt;
    const qsizetype sectorSize = qsizetype(1) << shift;
    const std::uint32_t tableSectors = u32(44);
    if (tableSectors > 109)
        return std::nullopt;
    std::optional<qsizetype> end = 0;
    for (std::uint32_t i = 0; i < tableSectors; ++i) {
        const std::uint64_t sector = u32(76 + 4 * qsizetype(i));
        const std::uint64_t at = (sector + 1) * std::uint64_t(sectorSize);
        if (at + std::uint64_t(sectorSize) > std::uint64_t(file.size()))
            return std::nullopt;
        for (qsizetype k = 0; k < sectorSize / 4; ++k) {
            if (u32(qsizetype(at) + 4 * k) != 0xFFFFFFFFu) {
                const std::uint64_t entry = std::uint64_t(i) * std::uint64_t(sectorSize / 4) + std::uint64_t(k);
                end = std::max<qsizetype>(*end, qsizetype((entry + 2) * std::uint64_t(sectorSize)));
            }
        }
    }
    return end;
}

} // namespace fuzzsupport
