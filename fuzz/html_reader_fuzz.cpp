// Fuzzes the html reader on raw file bytes with both option settings, and on
// the same bytes after a head that declares a charset chosen by the first
// byte, in one of the ways the charset search meets (a META charset, a
// Content-Type META, behind a commented or unknown declaration, in another
// tag's attribute), so that every kind of decoding (ours, UTF-8, the system
// converter's single- and multi-byte charsets, the single-byte tables of our
// own, Big5, labels it does not know) and every step of the search meet them.
// One input in three reads with a text cap of a few dozen bytes chosen by the
// input, so headers longer than the cap are cut.
#include "readers/html_reader.h"

#include "reader_fuzz_support.h"

#include <QLoggingCategory>

#include <iterator>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The labels no decoder reads are said in the log: not for every input.
    static const bool quiet = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("vardolin.readers.html.warning=false"));
        return true;
    }();
    (void)quiet;
    const QByteArrayView bytes = fuzzsupport::bytesOf(data, size);
    ReaderContext ctx = fuzzsupport::contextFor(size);
    if (size >= 3 && data[2] % 3 == 0)
        ctx.plafondTexte = 1 + data[2] / 4;
    MetadonneesFichier m;
    MemoryByteSource source(bytes);
    LireMetaHTML(source, m, ctx);

    static const char* const kLabels[] = {"utf-8",   "windows-1252", "iso-8859-1",  "windows-1251", "iso-8859-7",
                                          "koi8-r",  "shift_jis",    "euc-jp",      "gb18030",      "big5",
                                          "iso-2022-jp", "utf-16",   "utf-7",       "x-no-such-charset",
                                          "gb2312",  "gbk",          "euc-kr",      "x-user-defined", "iso-2022-kr",
                                          " US-ASCII ", "iso-8859-16", "big5-hkscs"};
    static const char* const kDeclarations[] = {
        "<meta charset=\"%1\">",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">",
        "<!-- <meta charset=\"koi8-r\"> --><meta charset='%1'>",
        "<meta charset=\"x-bogus\"><meta charset=%1>",
        "<link title=\"<meta charset=koi8-r>\"><meta/charset=\"%1\">",
        "<meta content=\"charset=%1\">",
    };
    if (bytes.size() >= 2) {
        const char* label = kLabels[static_cast<unsigned char>(bytes[0]) % std::size(kLabels)];
        const char* declaration = kDeclarations[static_cast<unsigned char>(bytes[1]) % std::size(kDeclarations)];
        const QByteArray page = "<head>" + QByteArray(declaration).replace("%1", label) + bytes.sliced(2).toByteArray();
        MetadonneesFichier declared;
        MemoryByteSource declaredSource(page);
        LireMetaHTML(declaredSource, declared, ctx);
    }
    return 0;
}
