// Fuzzes the reading of a fallback file of the named streams (a file of the
// user's cache folder, which anything may have changed): any bytes give a
// header whose value lies inside them, or nothing.
#include "platform/named_streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto header = namedstreams::parseFallbackHeader(bytes);
    if (!header)
        return 0;
    if (header->valueStart < 0 || header->valueStart > bytes.size() || header->identity.contains('\n'))
        std::abort();
    if (header->valueLength && *header->valueLength < 0)
        std::abort();
    (void)header->whole(bytes);
    return 0;
}
