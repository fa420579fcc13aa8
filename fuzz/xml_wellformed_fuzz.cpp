// Fuzzes the well-formedness check of reader fragments: a fragment the quick
// recognition accepts must be one the XML parser accepts too.
#include "platform/xml_wellformed.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fragment = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool plain = isPlainWellFormedFragment(fragment);
    const bool parsed = isParsedWellFormedFragment(fragment);
    if (plain && !parsed)
        std::abort();
    if (isWellFormedFragment(fragment) != (plain || parsed))
        std::abort();
    return 0;
}
