// How a metadata reader is called: each reader has one entry that reads a
// byte source into its group of the per-file record; the helpers here hand
// it a file at a path or bytes in memory.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QByteArrayView>
#include <QString>

// A reader's entry (LireMetaOpenOffice, LireMetaPDF, LireMetaHTML,
// LireMetaIPTC, LireMetaXMP).
using LecteurMeta = void (*)(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);

// Opens the file at `path` for a reader: a regular file of any size, without
// blocking. False when the file yields no metadata (missing, not a regular
// file, a FIFO or a device, empty, unreadable).
bool openReaderFile(const QString& path, const ReaderContext& ctx, FileByteSource& file);

// Tells ctx.onShortRead once when fewer bytes came from the source than
// its size said ("Error reading file ...").
void tellShortRead(const ByteSource& source, const QString& path, const ReaderContext& ctx);

// Runs `lire` over the file `path` opened as `file` (null: a file that
// yields no metadata, read as no bytes, so a reader still writes what it
// writes of nothing, such as the empty elements of the export's option),
// then tells a short read of the file.
void runReaderOnOpened(FileByteSource* file, const QString& path, LecteurMeta lire, MetadonneesFichier& m,
                const ReaderContext& ctx);

// Runs `lire` over the file at `path` (opened by openReaderFile).
void runReaderOnFile(const QString& path, LecteurMeta lire, MetadonneesFichier& m, const ReaderContext& ctx);

// Runs `lire` over bytes in memory, looked at in place.
void runReaderOnBytes(QByteArrayView bytes, LecteurMeta lire, MetadonneesFichier& m, const ReaderContext& ctx);
