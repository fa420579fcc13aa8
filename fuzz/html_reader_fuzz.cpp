// Fuzzes the html reader on raw file bytes with both option settings.
#include "readers/html_reader.h"

#include "reader_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MetadonneesFichier m;
    QString title;
    LireMetaHTML(fuzzsupport::bytesOf(data, size), title, m, fuzzsupport::contextFor(size));
    return 0;
}
