// Fuzzes the information dictionary's tokens and values, indirect values
// included, and the string and date decoders.
#include "readers/pdf_fields.h"
#include "readers/pdf_tokens.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    GroupePDF pdf;
    ExtraireChampsPDF(bytes, pdf);
    // Indirect objects are read from the same bytes: object n begins at the
    // n-th byte, so that headers that name another object are met too.
    GroupePDF resolved;
    ExtraireChampsPDF(bytes, resolved, [bytes](const std::vector<pdfsyntax::ObjectRef>& refs) {
        std::vector<std::optional<pdfsyntax::Value>> out;
        for (const pdfsyntax::ObjectRef& r : refs) {
            if (r.number >= 0 && r.number < bytes.size())
                out.push_back(pdfsyntax::readIndirectObject(bytes.sliced(r.number), r));
            else
                out.push_back(std::nullopt);
        }
        return out;
    });
    pdfsyntax::Tokenizer tokens(bytes);
    while (tokens.next().kind != pdfsyntax::TokenKind::End) {
    }
    (void)DecoderChainePDF(bytes);
    (void)HexVersTexte(bytes);
    (void)pdffields::formatPdfDate(QString::fromLatin1(bytes));
    return 0;
}
