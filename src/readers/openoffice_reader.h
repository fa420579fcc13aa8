// Meta block of OpenOffice.org 1.x documents (SXW, SXC, SXD, SXI, SXM, SXG).
// The document is a ZIP archive; its meta.xml is found only when it is stored
// uncompressed, by the literal bytes "<office:meta>" ... "</office:meta>"
// among the archive's bytes. Nothing is decompressed and no XML is parsed:
// each property is the first occurrence of its tags in the block.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

// Fills the OpenOffice group from the source, read through windows of
// ctx.tailleLecture bytes. Empties XmlOpenOffice and XmlOpenOfficeDates first; the
// values and user-defined entries it does not find keep what the caller
// left. In a meta block longer than ctx.plafondTexte, a value longer than
// that is cut to it (on a character boundary) and the values after it are
// read; the rest of the block is read up to that length, and the whole up to
// twice it. Each cut is told to ctx.onTextCut, naming the value's element.
void LireMetaOpenOffice(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);
