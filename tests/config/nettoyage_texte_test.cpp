/*
 * Checks the text-cleaning helpers through tables of inputs and expected outputs: three ways of
 * cutting at NUL characters, NettoyerTexte, which edits its argument in place, and the HTML and
 * XML escapes.
 */
#include "config/nettoyage_texte.h"

#include "platform/xml_escape.h"

#include <gtest/gtest.h>

namespace {

// Lets a case write NUL as '0' in a plain literal; no case needs a real zero digit.
QString withNuls(const char16_t* text)
{
    QString s = QString::fromUtf16(text);
    s.replace(QLatin1Char('0'), QChar(u'\0'));
    return s;
}

} // namespace

TEST(NettoyageTexte, NulCutting)
{
    struct Case {
        const char16_t* text; // '0' stands for NUL
        const char16_t* avantNul;
        const char16_t* sansNulsFinaux;
        const char16_t* couperAuNul;
    };
    // With no NUL at all, TexteAvantNul gives an empty text while CouperAuNul keeps the whole
    // text. SupprimerNulsFinaux drops only the NULs at the end, so "ab0c00" keeps its inner NUL.
    const Case cases[] = {
        {u"abc", u"", u"abc", u"abc"},
        {u"0abc", u"", u"0abc", u""},
        {u"ab0c00", u"ab", u"ab0c", u"ab"},
        {u"000", u"", u"", u""},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const QString text = withNuls(c.text);
        const std::string label = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(TexteAvantNul(text), withNuls(c.avantNul)) << label;
        EXPECT_EQ(SupprimerNulsFinaux(text), withNuls(c.sansNulsFinaux)) << label;
        EXPECT_EQ(CouperAuNul(text), withNuls(c.couperAuNul)) << label;
    }
}

TEST(NettoyageTexte, CleaningAndEscaping)
{
    struct Case {
        const char16_t* text;
        const char16_t* nettoye;
        const char16_t* html;
        const char16_t* xml;
    };
    // Both escapes turn & into &amp; even inside an existing entity, and both turn some control
    // characters into spaces. Only the XML escape also escapes the apostrophe and blanks \x04 and
    // \x1F, which the HTML escape keeps. Tab, newline and carriage return pass through every
    // helper.
    const Case cases[] = {
        {u"&\"<>", u"&\"<>", u"&amp;&quot;&lt;&gt;", u"&amp;&quot;&lt;&gt;"},
        {u"it's", u"it's", u"it's", u"it&apos;s"},
        {u"&amp;", u"&amp;", u"&amp;amp;", u"&amp;amp;"},
        {u"a\u2013b", u"a-b", u"a-b", u"a-b"},
        {u"\t\n\r", u"\t\n\r", u"\t\n\r", u"\t\n\r"},
        {u"\x01\x02\x03\x0C\x15\x1B\x1C", u"\x01\x02\x03\x0C\x15\x1B\x1C", u"       ", u"       "},
        {u"\x04\x1F", u"\x04\x1F", u"\x04\x1F", u"  "},
        {u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const std::string label = text.toStdString();
        // NettoyerTexte changes its argument as well as returning it, hence the check on copy.
        QString copy = text;
        EXPECT_EQ(NettoyerTexte(copy), QString::fromUtf16(c.nettoye)) << label;
        EXPECT_EQ(copy, QString::fromUtf16(c.nettoye)) << label;
        EXPECT_EQ(EchapperHTML(text), QString::fromUtf16(c.html)) << label;
        EXPECT_EQ(EchapperXML(text), QString::fromUtf16(c.xml)) << label;
    }
    // A NUL becomes a space both in NettoyerTexte and in EchapperHTML.
    QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(NettoyerTexte(nul), QStringLiteral("a b"));
    EXPECT_EQ(EchapperHTML(QStringLiteral("a") + QChar(u'\0')), QStringLiteral("a "));
}
