// Fuzzes the PDF reader over bytes: trailers, cross-reference tables, offsets.
#include "readers/pdf_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GroupePDF pdf;
    pdf.ValeursPDF.Pages = QStringLiteral("1");
    LireMetaPDF(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), pdf,
                ReaderContext{});
    return 0;
}
