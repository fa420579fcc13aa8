#include "readers/reader_file.h"

bool openReaderFile(const QString& path, const ReaderContext& /*ctx*/, FileByteSource& file)
{
    const fileloader::LoadStatus status = file.open(path);
    return status == fileloader::LoadStatus::Ok || status == fileloader::LoadStatus::ShortRead;
}

void tellShortRead(const ByteSource& source, const QString& path, const ReaderContext& ctx)
{
    if (source.readShort() && ctx.onShortRead)
        ctx.onShortRead(path);
}
