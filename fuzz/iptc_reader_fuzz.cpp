// Fuzzes the IPTC reader on raw file bytes with both option settings; through
// a small window it must give what it gives over the whole buffer.
#include "readers/iptc_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::checkWindowed(fuzzsupport::bytesOf(data, size), fuzzsupport::contextFor(size),
                               [](ByteSource& source, const ReaderContext& ctx) {
                                   MetadonneesFichier m;
                                   LireMetaIPTC(source, m, ctx);
                                   const ValeursIPTCType& v = m.Iptc.ValeursIPTC;
                                   return QStringList{m.Iptc.datasetsFound ? QStringLiteral("1") : QString(),
                                                      m.Iptc.XmlIPTC,
                                                      v.Keywords, v.Caption, v.ObjectName};
                               });
    return 0;
}
