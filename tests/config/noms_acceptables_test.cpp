/*
 * Checks caractereInterdit, which gives the forbidden character that decides a name's rejection,
 * and nomAcceptable, which rejects a name holding a NUL.
 */
#include "config/noms_acceptables.h"

#include <gtest/gtest.h>

TEST(NomsAcceptables, NameCheck)
{
    struct Case {
        const char16_t* name;
        bool extensions;
        std::optional<QChar> forbidden;
    };
    // Printable forbidden characters are found by their order in the list, not in the text:
    // "a:b|c" and "a|b:c" both give ':'. With extensions true a space is forbidden, as in "doc,
    // pdf", while é and a no-break space pass.
    const Case cases[] = {
        {u"Rapport 2024", false, std::nullopt},
        {u"a\\b", false, QChar(u'\\')},
        {u"a/b", false, QChar(u'/')},
        {u"a:b|c", false, QChar(u':')},
        {u"a|b:c", false, QChar(u':')},
        {u"*?", false, QChar(u'*')},
        {u"q\"", false, QChar(u'"')},
        {u"<x>", false, QChar(u'<')},
        {u"doc, pdf", true, QChar(u' ')},
        {u"doc,pdf", true, std::nullopt},
        {u"doc pdf", false, std::nullopt},
        // Control characters: after the nine printable ones, the first in the text.
        {u"a\tb", false, QChar(u'\t')},
        {u"a\nb\rc", false, QChar(u'\n')},
        {u"a\x1F" u"b", false, QChar(u'\x1F')},
        {u"a\x7F", false, QChar(u'\x7F')},
        {u"a\tb:c", false, QChar(u':')},
        {u"caf\u00E9 \u00A0", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caractereInterdit(QString::fromUtf16(c.name), c.extensions), c.forbidden)
            << QString::fromUtf16(c.name).toStdString();
    EXPECT_FALSE(nomAcceptable(QStringLiteral("a") + QChar(u'\0')));
}
