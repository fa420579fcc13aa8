/*
 * Reads a file's Macintosh comments from its named streams: the "Comments" stream decoded as
 * UTF-16LE, else the freedesktop comment decoded as UTF-8, both cut to the same length with TABs
 * turned to "-". readStoredComments tries the two in that order, and readMacintoshComments turns
 * its "nothing" into an empty text.
 */
#include "platform/mac_comments.h"

namespace maccomments {

namespace {
// 255 / 2 gives 127 UTF-16 units, the same limit the stream decoding reaches.
constexpr qsizetype kMaxCharacters = kMaxCommentBytes / 2;
}

QString decodeCommentsStream(const QByteArray& bytes)
{
    // An odd trailing byte is dropped: 5 bytes give 2 characters, 255 bytes give 127.
    const qsizetype count = std::min(bytes.size(), kMaxCommentBytes) / 2;
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i) {
        const auto lo = static_cast<unsigned char>(bytes[2 * i]);
        const auto hi = static_cast<unsigned char>(bytes[2 * i + 1]);
        text[i] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    text.replace(u'\t', u'-');
    return text;
}

QString decodeFreedesktopComment(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.size() > kMaxCharacters) {
        qsizetype cut = kMaxCharacters;
        if (text[cut - 1].isHighSurrogate())
            --cut; // never split a character in two
        text.truncate(cut);
    }
    text.replace(u'\t', u'-');
    return text;
}

std::optional<QString> readStoredComments(const namedstreams::StreamStore& streams, const QString& path)
{
    using namedstreams::ReadStatus;
    const auto stored = streams.read(path, QStringLiteral("Comments"));
    // An empty or unreadable "Comments" stream falls through to the freedesktop attribute.
    if (stored.status == ReadStatus::Ok && !stored.bytes.isEmpty())
        return decodeCommentsStream(stored.bytes);
    const auto xdg = streams.read(path, QStringLiteral("xdg.comment"));
    if (xdg.status == ReadStatus::Ok && !xdg.bytes.isEmpty())
        return decodeFreedesktopComment(xdg.bytes);
    return std::nullopt;
}

QString readMacintoshComments(const namedstreams::StreamStore& streams, const QString& path)
{
    return readStoredComments(streams, path).value_or(QString());
}

} // namespace maccomments
