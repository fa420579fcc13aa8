// Fuzzes the OpenOffice.org reader on raw file bytes with both option
// settings; through a small window it must give what it gives over the whole
// buffer. One input in two reads with a text cap of a few dozen bytes chosen
// by the input, so blocks and values longer than the cap are cut.
#include "readers/openoffice_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes = fuzzsupport::bytesOf(data, size);
    ReaderContext ctx = fuzzsupport::contextFor(size);
    if (size >= 3 && data[2] % 2 == 0)
        ctx.plafondTexte = 1 + data[2] / 4;
    fuzzsupport::checkWindowed(bytes, ctx, [](ByteSource& source, const ReaderContext& c) {
        QStringList cuts;
        ReaderContext telling = c;
        telling.onTextCut = [&cuts](const QString& field) { cuts << field; };
        MetadonneesFichier m;
        LireMetaOpenOffice(source, m, telling);
        const GroupeOpenOffice& g = m.OpenOffice;
        return QStringList{g.XmlOpenOffice, g.XmlOpenOfficeDates, g.ValeursOpenOffice.Title,
                           g.ValeursUtilisateurOpenOffice[0], cuts.join(u'|')};
    });
    return 0;
}
