#include "platform/native_path.h"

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
