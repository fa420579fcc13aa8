/*
 * Hands a reader its input: a file opened through FileByteSource, or bytes in memory wrapped in a
 * MemoryByteSource. runReaderOnFile opens the file, then runReaderOnOpened runs the reader and
 * reports a short read after it.
 */
#include "readers/reader_file.h"

bool openReaderFile(const QString& path, const ReaderContext& /*ctx*/, FileByteSource& file)
{
    const fileloader::LoadStatus status = file.open(path);
    // A short read still counts as opened, and the reader goes on with what arrived.
    return status == fileloader::LoadStatus::Ok || status == fileloader::LoadStatus::ShortRead;
}

void tellShortRead(const ByteSource& source, const QString& path, const ReaderContext& ctx)
{
    if (source.readShort() && ctx.onShortRead)
        ctx.onShortRead(path);
}

void runReaderOnOpened(FileByteSource* file, const QString& path, LecteurMeta lire, MetadonneesFichier& m,
                const ReaderContext& ctx)
{
    if (file == nullptr) {
        // A file that could not be opened is read as no bytes.
        MemoryByteSource nothing({});
        lire(nothing, m, ctx);
        return;
    }
    // Only an opened file gives the reader its name.
    ReaderContext named = ctx;
    named.fichierLu = path;
    lire(*file, m, named);
    tellShortRead(*file, path, ctx);
}

void runReaderOnFile(const QString& path, LecteurMeta lire, MetadonneesFichier& m, const ReaderContext& ctx)
{
    FileByteSource file;
    runReaderOnOpened(openReaderFile(path, ctx, file) ? &file : nullptr, path, lire, m, ctx);
}

void runReaderOnBytes(QByteArrayView bytes, LecteurMeta lire, MetadonneesFichier& m, const ReaderContext& ctx)
{
    MemoryByteSource source(bytes);
    // One window covers the bytes, so they are read in place.
    lire(source, m, inPlace(ctx, bytes));
}
