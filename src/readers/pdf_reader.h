// PDF reader: the header version, the encryption flag, the document
// information dictionary and the page count of a PDF file. Objects are
// located through the last "startxref" and the chain of cross-reference
// sections it begins (each trailer's "/Prev"): classic tables (PDF Reference
// 3.4.3), cross-reference streams (3.4.7), whose dictionary is their
// section's trailer, and a hybrid file's tables with the stream their
// "/XRefStm" names, read before the older sections. The newest trailer that
// names the information dictionary (by reference, or written in the
// trailer itself) or the catalog decides, and the newest
// entry of an object decides (a free entry, or one of another generation,
// hides older ones). An object is read where its entry puts it, and only
// when its header "n g obj" names it; one kept in an object stream (3.4.6)
// is read from the stream, inflated once as far as the objects read lie. A value given as an indirect reference
// is read from the object the same sections name. A string longer than the
// text cap is cut there and the reading goes on past it. Nothing is
// decrypted: an encrypted file with cross-reference streams yields its
// version and encryption flag only.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

// Fills the PDF group of the record from the source, read through windows
// of ctx.tailleLecture bytes; a source that does not begin with "%PDF" is not
// read. The caller presets the group (ValeursPDF.Pages included); a slot
// the file does not give keeps its preset value.
void LireMetaPDF(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);
