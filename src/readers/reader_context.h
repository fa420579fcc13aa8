// What a metadata reader needs besides the file's bytes: the options that
// steer it and where its short-read notice goes.
#pragma once

#include "platform/file_loader.h"
#include "readers/byte_window.h"

#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

struct ReaderContext {
    // Write an empty element for a property looked for and not found.
    bool OptXMLVides = false;
    // Macintosh Roman accented letters in IPTC texts.
    bool OptAccentsMac = false;
    // Configured names of the 14 user-defined slots, and whether each is shown.
    std::array<QString, 14> NomPerso{};
    std::array<bool, 14> AffichePerso{};
    // Called once per file when fewer bytes arrived than its size said
    // ("Error reading file ..."); the reader goes on with what it got.
    std::function<void(const QString& path)> onShortRead;
    // The name of the file being read, for the notices a reader gives of the
    // file itself in the log; empty for bytes in memory.
    QString fichierLu;
    // Bytes of one read window (at least kFenetreMinimale): a reader holds
    // at most two windows of a file, and looks at bytes in memory in place
    // only when one window covers them all.
    qsizetype tailleLecture = kFenetreLecture;
    // The longest text a reader takes out of a file whole: an OpenOffice.org
    // meta block, an XMP packet, a web page's header, a PDF object.
    qsizetype plafondTexte = kPlafondTexte;
    // Called when a longer text was cut at that length (on a character
    // boundary) and read as far as it goes; `field` names the text.
    std::function<void(const QString& field)> onTextCut;
};

// The context for bytes already in memory: one window covers them all, so a
// reader looks at them in place.
inline ReaderContext inPlace(const ReaderContext& ctx, QByteArrayView bytes)
{
    ReaderContext c = ctx;
    c.tailleLecture = std::max(c.tailleLecture, bytes.size());
    return c;
}
