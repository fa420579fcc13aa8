// Fuzzes the PDF reader over bytes: trailers, cross-reference tables, offsets;
// through a small window it must give what it gives over the whole buffer.
#include "readers/pdf_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::checkWindowed(fuzzsupport::bytesOf(data, size), ReaderContext{},
                               [](ByteSource& source, const ReaderContext& ctx) {
                                   MetadonneesFichier m;
                                   m.Pdf.ValeursPDF.Pages = QStringLiteral("1");
                                   LireMetaPDF(source, m, ctx);
                                   const GroupePDF& pdf = m.Pdf;
                                   const ValeursPDFType& v = pdf.ValeursPDF;
                                   return QStringList{pdf.ChiffrePDF ? QStringLiteral("1") : QString(),
                                                      pdf.VersionPDF, pdf.AuteurPDF, v.CreationDate, v.ModDate,
                                                      v.Creator, v.Producer, v.Title, v.Subject, v.Keywords,
                                                      v.Pages};
                               });
    return 0;
}
