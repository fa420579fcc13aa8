// PDF reader: the header version, the encryption flag, the document
// information dictionary and the page count of a PDF file with classic
// cross-reference tables (PDF Reference 3.4). Objects are located through
// the last "startxref" and the chain of table sections it begins (each
// trailer's "/Prev"): the newest trailer that names the information
// dictionary or the catalog decides, and the newest entry of an object
// decides (a free entry, or one of another generation, hides older ones).
// Trailers and objects are read by their tokens where they lie; a value
// given as an indirect reference is read from the object the same tables
// name. A string longer than the text cap is cut there and the reading goes
// on past it. Nothing is inflated or decrypted. A file whose "startxref"
// names a cross-reference stream yields its version and encryption flag only.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

// Fills the PDF group of the record from the source, read through windows
// of ctx.fenetre bytes; a source that does not begin with "%PDF" is not
// read. The caller presets the group (ValeursPDF.Pages included); a slot
// the file does not give keeps its preset value.
void LireMetaPDF(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);
