/*
 * Checks the shared helpers in one place: NUL cutting, the 16-bit and signed-maximum number
 * helpers, cleaning and escaping, the long date built from interface texts, the name check, and
 * opening through the desktop shell layer. The cases for cutting, cleaning, names and the shell
 * repeat those of the nettoyage_texte, noms_acceptables and ouverture_documents tests, so both
 * copies of a case change together.
 */
#include "config/shared_helpers.h"

#include "fakes/recording_shell.h"
#include "platform/shell.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Maps every '0' of a case to NUL, so texts holding NULs can be written as plain literals.
QString withNuls(const char16_t* text)
{
    QString s = QString::fromUtf16(text);
    s.replace(QLatin1Char('0'), QChar(u'\0'));
    return s;
}

} // namespace

TEST(SharedHelpers, NulCutting)
{
    struct Case {
        const char16_t* text; // '0' stands for NUL
        const char16_t* avantNul;
        const char16_t* sansNulsFinaux;
        const char16_t* couperAuNul;
    };
    // "abc" shows how the two cutters part with no NUL present: TexteAvantNul gives "" and
    // CouperAuNul the whole text.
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

TEST(SharedHelpers, Numbers)
{
    // MotBas keeps the low 16 bits as a signed value: 0x0005FFFF leaves 0xFFFF, which is −1, and
    // 0x12340893 leaves 0x0893. 2195 fits in 16 bits and comes back unchanged.
    EXPECT_EQ(MotBas(2195), 2195);
    EXPECT_EQ(MotBas(0x0005FFFF), -1);
    EXPECT_EQ(MotBas(0x12340893), 0x0893);
    // The comparison is signed: an unsigned one would take -1 for the larger.
    struct Cas {
        qint32 a, b, plusGrand;
    };
    // INT32_MIN against INT32_MAX, against −1 and against 0 cover the extremes where the order of
    // the values matters most.
    const Cas cas[] = {
        {3, 7, 7},   {-1, 5, 5}, {5, -1, 5}, {-1, -5, -1}, {INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MIN, -1, -1}, {0, INT32_MIN, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(MaxLong(c.a, c.b), c.plusGrand) << c.a << ", " << c.b;
}

TEST(SharedHelpers, CleaningAndEscaping)
{
    struct Case {
        const char16_t* text;
        const char16_t* nettoye;
        const char16_t* html;
        const char16_t* xml;
    };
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
        // NettoyerTexte takes its argument by reference and must leave the cleaned text there as
        // well as return it.
        QString copy = text;
        EXPECT_EQ(NettoyerTexte(copy), QString::fromUtf16(c.nettoye)) << label;
        EXPECT_EQ(copy, QString::fromUtf16(c.nettoye)) << label;
        EXPECT_EQ(EchapperHTML(text), QString::fromUtf16(c.html)) << label;
        EXPECT_EQ(EchapperXML(text), QString::fromUtf16(c.xml)) << label;
    }
    QString nul = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    EXPECT_EQ(NettoyerTexte(nul), QStringLiteral("a b"));
    EXPECT_EQ(EchapperHTML(QStringLiteral("a") + QChar(u'\0')), QStringLiteral("a "));
}

TEST(SharedHelpers, DateLongue)
{
    // A fresh TextesInterface gives the English form: month name first, then the day, a comma and
    // the year.
    TextesInterface textes;
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("March 5, 2004"));
    EXPECT_EQ(DateLongue(QDate(2026, 1, 1), textes), QStringLiteral("January 1, 2026"));
    EXPECT_EQ(DateLongue(QDate(2026, 12, 31), textes), QStringLiteral("December 31, 2026"));
    // HTML text 33 sets the order: "DDMMYYYY" puts the day first with no comma, and the text set
    // at 23 appears as March's name.
    textes.definir(TableTextes::HTML, 33, QStringLiteral("DDMMYYYY"));
    textes.definir(TableTextes::HTML, 23, QStringLiteral("mars"));
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("5 mars 2004"));
    // The lower-case "ddmmyyyy" is not taken as day-first, so the format is matched with case, and
    // the month-first form comes back with the new name.
    textes.definir(TableTextes::HTML, 33, QStringLiteral("ddmmyyyy"));
    EXPECT_EQ(DateLongue(QDate(2004, 3, 5), textes), QStringLiteral("mars 5, 2004"));
}

TEST(SharedHelpers, NameCheck)
{
    struct Case {
        const char16_t* name;
        bool extensions;
        std::optional<QChar> forbidden;
    };
    // With extensions true a space is forbidden, so "doc, pdf" fails, while "doc pdf" checked
    // without extensions passes.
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

TEST(SharedHelpers, ShellThroughTheLayer)
{
    RecordingShell shell;
    // ScopedDesktopShell routes desktop calls to the recording shell while it lives, and the shell
    // lists what each call was given.
    ScopedDesktopShell scope(shell);
    EXPECT_TRUE(OuvrirDocument(QStringLiteral("https://example.org/vardolin")));
    AfficherProprietesFichier(QStringLiteral("/tmp/x.doc"));
    EXPECT_EQ(shell.opened, QStringList{QStringLiteral("https://example.org/vardolin")});
    EXPECT_EQ(shell.properties, QStringList{QStringLiteral("/tmp/x.doc")});
}
