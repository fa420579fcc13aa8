// Fuzzes the html reader on raw file bytes with both option settings, and on
// the same bytes after a META that declares a charset chosen by the first
// byte, so that every kind of decoding (ours, UTF-8, the system converter's
// single- and multi-byte charsets, labels it does not know) meets them.
#include "readers/html_reader.h"

#include "reader_fuzz_support.h"

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes = fuzzsupport::bytesOf(data, size);
    const ReaderContext ctx = fuzzsupport::contextFor(size);
    MetadonneesFichier m;
    QString title;
    LireMetaHTML(bytes, title, m, ctx);

    static const char* const kLabels[] = {"utf-8", "windows-1252", "iso-8859-1", "windows-1251", "iso-8859-7",
                                          "koi8-r", "shift_jis", "euc-jp", "gb18030", "big5", "iso-2022-jp",
                                          "utf-16", "utf-7", "x-no-such-charset"};
    if (!bytes.isEmpty()) {
        const char* label = kLabels[static_cast<unsigned char>(bytes[0]) % std::size(kLabels)];
        const QByteArray page = QByteArray("<head><meta charset=\"") + label + "\">" + bytes.sliced(1).toByteArray();
        MetadonneesFichier declared;
        QString declaredTitle;
        LireMetaHTML(page, declaredTitle, declared, ctx);
    }
    return 0;
}
