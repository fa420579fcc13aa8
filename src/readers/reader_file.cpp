#include "readers/reader_file.h"

std::optional<QByteArray> loadReaderFile(const QString& path, const ReaderContext& ctx)
{
    fileloader::LoadResult r = fileloader::loadWholeFile(path, ctx.sizeCap);
    switch (r.status) {
    case fileloader::LoadStatus::Ok:
        return std::move(r.bytes);
    case fileloader::LoadStatus::ShortRead:
        if (ctx.onShortRead)
            ctx.onShortRead(path);
        return std::move(r.bytes);
    default:
        return std::nullopt;
    }
}
