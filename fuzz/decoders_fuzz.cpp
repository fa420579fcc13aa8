// Fuzzes the text decoders (and the web's Big5) and the XML escaping on
// arbitrary bytes.
#include "platform/windows1252.h"
#include "platform/xml_escape.h"
#include "readers/big5_decoder.h"
#include "readers/text_decoders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString utf8 = DecoderUTF8(bytes, u"?");
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        // Never a lone surrogate.
        if (utf8[i].isHighSurrogate() && !(i + 1 < utf8.size() && utf8[i + 1].isLowSurrogate()))
            __builtin_trap();
        if (utf8[i].isLowSurrogate() && !(i > 0 && utf8[i - 1].isHighSurrogate()))
            __builtin_trap();
    }
    // Big5: one or two characters for each pair of bytes, one for any other
    // byte, never a lone surrogate.
    const QString big5 = decodeBig5(bytes);
    if (big5.size() > 2 * bytes.size())
        __builtin_trap();
    for (qsizetype i = 0; i < big5.size(); ++i) {
        if (big5[i].isHighSurrogate() && !(i + 1 < big5.size() && big5[i + 1].isLowSurrogate()))
            __builtin_trap();
        if (big5[i].isLowSurrogate() && !(i > 0 && big5[i - 1].isHighSurrogate()))
            __builtin_trap();
    }
    const QString ansi = windows1252::decode(bytes);
    (void)DecoderEntitesXML(ansi);
    (void)DecoderEntitesHTML(ansi);
    (void)ConvertirAccentsMac(ansi, true);
    (void)CorrigerUTF8(ansi);
    (void)EchapperXML(utf8);
    return 0;
}
