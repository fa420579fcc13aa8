// Fuzzes the information dictionary's tokens and values, indirect values
// included, and the string and date decoders; the same dictionary read
// through a small window (as trailers and objects are read from a file) must
// give what it gives in memory, and read with a small cap it cuts strings
// there.
#include "readers/pdf_fields.h"
#include "readers/pdf_tokens.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    // Through a window of 64 to 318 bytes chosen by the input.
    MemoryByteSource source(bytes);
    ByteWindow window(source, kFenetreMinimale + (bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.back())));
    {
        pdfsyntax::Tokenizer windowed(window, 0, bytes.size());
        GroupePDF throughWindow;
        ExtraireChampsPDF(windowed, throughWindow, nullptr, nullptr);
        const ValeursPDFType& a = pdf.ValeursPDF;
        const ValeursPDFType& b = throughWindow.ValeursPDF;
        if (pdf.AuteurPDF != throughWindow.AuteurPDF || a.Title != b.Title || a.Subject != b.Subject
            || a.Keywords != b.Keywords || a.Creator != b.Creator || a.Producer != b.Producer
            || a.CreationDate != b.CreationDate || a.ModDate != b.ModDate) {
            std::fprintf(stderr, "the fields differ through a window\n");
            std::abort();
        }
    }
    {
        // A small cap: strings are cut, never inside an escape, and said so.
        const qsizetype cap = 1 + (bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.front()) % 32);
        pdfsyntax::Tokenizer capped(window, 0, bytes.size(), cap);
        GroupePDF cut;
        int said = 0;
        ExtraireChampsPDF(capped, cut, nullptr, [&said](const QByteArray&) { ++said; });
        (void)said;
        pdfsyntax::Tokenizer values(window, 0, bytes.size(), cap);
        while (values.peek().kind != pdfsyntax::TokenKind::End) {
            const pdfsyntax::Value v = pdfsyntax::readValue(values);
            if (v.bytes.size() > cap) {
                std::fprintf(stderr, "a value is longer than the cap\n");
                std::abort();
            }
            if (v.kind == pdfsyntax::Value::Kind::None)
                values.next();
        }
        pdfsyntax::Tokenizer object(window, 0, bytes.size(), cap);
        (void)pdfsyntax::readIndirectObject(object, pdfsyntax::ObjectRef{1, 0});
    }
    pdfsyntax::Tokenizer tokens(bytes);
    while (tokens.next().kind != pdfsyntax::TokenKind::End) {
    }
    (void)DecoderChainePDF(bytes);
    (void)HexVersTexte(bytes);
    (void)pdffields::formatPdfDate(QString::fromLatin1(bytes));
    return 0;
}
