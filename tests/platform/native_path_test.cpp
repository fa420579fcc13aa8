#include "platform/native_path.h"

#include "test_support.h"

#include <QFile>
#include <QStringDecoder>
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
        {"\xef\xbb\xbf" "bom", false}, // a byte-order mark is part of the name
        {"card \xf0\x9f\x82\xa0", false}, // U+1F0A0: its low surrogate lies where escapes do
        {"\xf4\x80\xa2\x80" "\xe9", true},
        {"\xef\xbb\xbf" "bom\xe9", true},
    };
    for (const Case& c : cases) {
        const QString text = nativepath::fromBytes(c.bytes);
        EXPECT_EQ(nativepath::toBytes(text), c.bytes) << c.bytes.toHex().constData();
        EXPECT_EQ(nativepath::hasEscapedBytes(text), c.escaped) << c.bytes.toHex().constData();
        if (!c.escaped) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            EXPECT_EQ(text, QString(utf8.decode(c.bytes)));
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

// A path goes into a settings or list file as text that reads back as the
// same bytes: a path that is UTF-8 as it stands, any other as its file URL.
TEST(NativePath, StoredTextReadsBackAsTheSameBytes)
{
    const QByteArray paths[] = {"/home/u/caf", "/home/u/caf\xe9", "/home/u/caf\xef\xbf\xbd", "/home/u/ann\xc3",
                                "/home/u/line\nfeed", "/home/u/cr\rlf\r\n", "/srv/Ann\xe9" "e/50% #1", "/d/a%E9", "file://x",
                                "file:///home/u/caf%E9"};
    for (const QByteArray& bytes : paths) {
        const QString path = nativepath::fromBytes(bytes);
        const QString stored = nativepath::storedText(path);
        EXPECT_FALSE(nativepath::hasEscapedBytes(stored)) << bytes.constData();
        EXPECT_TRUE(QString::fromUtf8(stored.toUtf8()) == stored) << bytes.constData();
        EXPECT_EQ(nativepath::toBytes(nativepath::fromStoredText(stored)), bytes) << bytes.constData();
        // A line break never reaches the stored text, whose form is a line.
        EXPECT_FALSE(stored.contains(u'\n') || stored.contains(u'\r')) << bytes.constData();
        if (!nativepath::hasEscapedBytes(path) && !bytes.startsWith("file:") && !bytes.contains('\n')
            && !bytes.contains('\r')) {
            EXPECT_EQ(stored, path);
        }
    }
    EXPECT_EQ(nativepath::storedText(QStringLiteral("/t/lf\nfold")), QStringLiteral("file:///t/lf%0Afold"));
    EXPECT_EQ(nativepath::storedText(QStringLiteral("/t/cr\rfold")), QStringLiteral("file:///t/cr%0Dfold"));
    EXPECT_EQ(nativepath::storedText(nativepath::fromBytes("/a/caf\xe9")), QStringLiteral("file:///a/caf%E9"));
}

// Facts and opens go by the path's bytes: the file named with a stray byte is
// reached, never the one whose name is its shown text.
TEST(NativePath, FactsAndOpensReachTheFileTheBytesName)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    for (const QByteArray& name : testsupport::difficultNames()) {
        const QString path = tree.path(name);
        EXPECT_TRUE(nativepath::exists(path));
        EXPECT_FALSE(nativepath::isDirectory(path));
        EXPECT_EQ(nativepath::regularFileSize(path), qint64(name.size()));
        QFile file;
        ASSERT_TRUE(nativepath::openFile(file, path, QIODevice::ReadOnly)) << name.toHex().constData();
        EXPECT_EQ(file.readAll(), name);
    }
    const QString folder = tree.path(testsupport::kNonUtf8Folder);
    EXPECT_TRUE(nativepath::isDirectory(folder));
    EXPECT_FALSE(nativepath::regularFileSize(folder));
    EXPECT_EQ(nativepath::existingFolderAbove(folder + QStringLiteral("/gone/deeper")), folder);
    EXPECT_EQ(nativepath::existingFolderAbove(QStringLiteral("relative/gone")), QString());

    QFile out;
    const QString written = folder + QStringLiteral("/new");
    ASSERT_TRUE(nativepath::openFile(out, written, QIODevice::WriteOnly));
    out.write("made");
    out.close();
    EXPECT_EQ(testsupport::readBytePath(tree.root() + '/' + testsupport::kNonUtf8Folder + "/new"), QByteArray("made"));
    EXPECT_FALSE(nativepath::exists(tree.path("Ann\xef\xbf\xbd" "e")));
}
