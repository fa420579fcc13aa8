// IPTC IIM record 2 datasets of JPEG and TIFF images, read from the first
// Photoshop image resource 0x0404 ("8BIM" 04 04) of the file: inside an APP13
// segment (FF ED) of a JPEG file, anywhere among the bytes of another file.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

// Fills the IPTC group from the source, read through windows of ctx.tailleLecture
// bytes; appends to XmlIPTC and to the repeatable values, so the caller
// clears them first. m.Iptc.datasetsFound says whether any record-2 dataset
// was read, which the empty elements written when ctx.OptXMLVides is on
// never count as.
void LireMetaIPTC(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);
