// IPTC IIM record 2 datasets of JPEG and TIFF images, read from the first
// Photoshop image resource 0x0404 ("8BIM" 04 04) of the file: inside an APP13
// segment (FF ED) of a JPEG file, anywhere among the bytes of another file.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Fills the IPTC group; appends to XmlIPTC and to the repeatable values, so
// the caller clears them first. Returns whether any record-2 dataset was read
// (also left in m.Iptc.datasetsFound), which the empty elements written when
// ctx.OptXMLVides is on never count as.
bool LireMetaIPTC(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx);
bool LireMetaIPTC(QByteArrayView bytes, MetadonneesFichier& m, const ReaderContext& ctx);
// Bytes in memory are looked at in place. Over any byte source, read
// through windows of ctx.fenetre bytes; no short read is told.
bool LireMetaIPTC(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);
// (A QByteArray would otherwise convert to both a path and a view.)
inline bool LireMetaIPTC(const QByteArray& bytes, MetadonneesFichier& m, const ReaderContext& ctx)
{
    return LireMetaIPTC(QByteArrayView(bytes), m, ctx);
}
