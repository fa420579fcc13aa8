// The PDF reader over a group of the test's own: the group, preset as the
// test wants it, is read in a record through the reader's entry and comes
// back with what the reading left in it.
#pragma once

#include "readers/pdf_reader.h"
#include "readers/reader_file.h"

#include <QByteArrayView>
#include <QString>
#include <utility>

template <typename Read>
void lirePDFDans(GroupePDF& g, Read read)
{
    MetadonneesFichier m;
    m.Pdf = std::move(g);
    read(m);
    g = std::move(m.Pdf);
}

// The file at `path`, bytes in memory and a byte source.
inline void lirePDF(const QString& path, GroupePDF& g, const ReaderContext& ctx)
{
    lirePDFDans(g, [&](MetadonneesFichier& m) { runReaderOnFile(path, LireMetaPDF, m, ctx); });
}

inline void lirePDF(QByteArrayView bytes, GroupePDF& g, const ReaderContext& ctx)
{
    lirePDFDans(g, [&](MetadonneesFichier& m) { runReaderOnBytes(bytes, LireMetaPDF, m, ctx); });
}

inline void lirePDF(ByteSource& source, GroupePDF& g, const ReaderContext& ctx)
{
    lirePDFDans(g, [&](MetadonneesFichier& m) { LireMetaPDF(source, m, ctx); });
}
