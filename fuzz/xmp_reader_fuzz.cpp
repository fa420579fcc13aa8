// Fuzzes the XMP reader on raw file bytes with both option settings; through
// a small window it must give what it gives over the whole buffer.
#include "readers/xmp_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::checkWindowed(fuzzsupport::bytesOf(data, size), fuzzsupport::contextFor(size),
                               [](ByteSource& source, const ReaderContext& ctx) {
                                   MetadonneesFichier m;
                                   LireMetaXMP(source, m, ctx);
                                   const GroupeXMP& g = m.Xmp;
                                   return QStringList{g.PaquetXMP, g.XMPTrouve ? QStringLiteral("1") : QString(),
                                                      g.TamponXMP, g.ValeursXMP.Title, g.ValeursXMP.DcSubject};
                               });
    return 0;
}
