// Fuzzes the PDF reader over bytes: trailers, cross-reference tables and
// streams, object streams, offsets; through a small window it must give what
// it gives over the whole buffer. One input in three reads with a text cap of
// a few dozen bytes chosen by the input, so object streams inflate past their
// bound and strings are cut.
#include "readers/pdf_reader.h"

#include "reader_fuzz_support.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReaderContext ctx;
    if (size >= 3 && data[2] % 3 == 0)
        ctx.plafondTexte = 1 + data[2] / 4;
    fuzzsupport::checkWindowed(fuzzsupport::bytesOf(data, size), ctx,
                               [](ByteSource& source, const ReaderContext& c) {
                                   MetadonneesFichier m;
                                   m.Pdf.ValeursPDF.Pages = QStringLiteral("1");
                                   LireMetaPDF(source, m, c);
                                   const GroupePDF& pdf = m.Pdf;
                                   const ValeursPDFType& v = pdf.ValeursPDF;
                                   return QStringList{pdf.ChiffrePDF ? QStringLiteral("1") : QString(),
                                                      pdf.VersionPDF, pdf.AuteurPDF, v.CreationDate, v.ModDate,
                                                      v.Creator, v.Producer, v.Title, v.Subject, v.Keywords,
                                                      v.Pages};
                               });
    return 0;
}
