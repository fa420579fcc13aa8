// Fuzzes the OpenOffice.org reader on raw file bytes with both option
// settings; through a small window it must give what it gives over the whole
// buffer.
#include "readers/openoffice_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::checkWindowed(fuzzsupport::bytesOf(data, size), fuzzsupport::contextFor(size),
                               [](ByteSource& source, const ReaderContext& ctx) {
                                   MetadonneesFichier m;
                                   LireMetaOpenOffice(source, m, ctx);
                                   const GroupeOpenOffice& g = m.OpenOffice;
                                   return QStringList{g.XmlOpenOffice, g.XmlOpenOfficeDates,
                                                      g.ValeursOpenOffice.Title,
                                                      g.ValeursUtilisateurOpenOffice[0]};
                               });
    return 0;
}
