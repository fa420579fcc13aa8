// Fuzzes the information-dictionary field cuts and the string decoders.
#include "readers/pdf_fields.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    GroupePDF pdf;
    ExtraireChampsPDF(bytes, pdf);
    (void)DecoderChainePDF(bytes);
    (void)HexVersTexte(bytes);
    (void)pdffields::formatPdfDate(QString::fromLatin1(bytes));
    return 0;
}
