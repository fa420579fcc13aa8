#include "platform/native_path.h"

#include <QUrl>
#include <gtest/gtest.h>

// Every byte string comes back as it was, and only bytes outside valid UTF-8
// are escaped.
TEST(NativePath, BytesRoundTripAndValidUtf8StaysText)
{
    struct Case {
        QByteArray bytes;
        bool escaped;
    };
    const Case cases[] = {
        {"plain/name.txt", false},
        {"caf\xc3\xa9/\xe6\x97\xa5\xe6\x9c\xac.txt", false},
        {"\xf0\x9f\x98\x80", false},
        {"caf\xe9.html", true},
        {"Ann\xe9" "e 2003/r\xe9sum\xe9.doc", true},
        {"\xc3", true},              // a lead byte at the end
        {"\xc0\xaf", true},          // an overlong slash
        {"\xed\xa0\x80", true},      // an encoded surrogate
        {"\xf4\x90\x80\x80", true},  // above U+10FFFF
        {"\xff\xfe", true},
        {"a\xe9\xf0\x9f\x98\x80z", true},
    };
    for (const Case& c : cases) {
        const QString text = nativepath::fromBytes(c.bytes);
        EXPECT_EQ(nativepath::toBytes(text), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(nativepath::hasEscapedBytes(text), c.escaped) << c.bytes.toHex().constData();
        if (!c.escaped) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
        const QString shown = nativepath::shown(text);
        EXPECT_FALSE(nativepath::hasEscapedBytes(shown));
        EXPECT_EQ(shown.count(QChar(QChar::ReplacementCharacter)) > 0, c.escaped);
    }
}

// A file URL names the very file: decoding its path byte by byte gives the
// name's bytes back, escaped ones included; a path that is UTF-8 text gets the
// URL it always had.
TEST(NativePath, FileUrlCarriesTheRealBytes)
{
    struct Case {
        QByteArray bytes;
        const char* url;
    };
    const Case cases[] = {
        {"/home/u/caf\xe9.txt", "file:///home/u/caf%E9.txt"},
        {"/d\xff/50% #1?.txt", "file:///d%FF/50%25%20%231%3F.txt"},
        {"/home/u/caf\xc3\xa9 1.txt", "file:///home/u/caf%C3%A9%201.txt"},
        {"/srv/a#b.txt", "file:///srv/a%23b.txt"},
    };
    for (const Case& c : cases) {
        const QString path = nativepath::fromBytes(c.bytes);
        const QString url = nativepath::fileUrl(path);
        EXPECT_EQ(url, QString::fromLatin1(c.url)) << c.bytes.constData();
        const QUrl parsed(url, QUrl::StrictMode);
        ASSERT_TRUE(parsed.isValid()) << c.url;
        EXPECT_EQ(QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1()), c.bytes);
        if (!nativepath::hasEscapedBytes(path)) {
            EXPECT_EQ(url, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        }
    }
}
