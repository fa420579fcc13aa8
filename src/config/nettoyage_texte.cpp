/*
 * Cleans texts read from files. The three NUL functions read a view and return a new string.
 * NettoyerTexte rewrites its caller's string in place. EchapperHTML builds a new escaped string
 * one character at a time.
 */
#include "config/nettoyage_texte.h"

namespace {

const QChar kNul(u'\0');
const QChar kEnDash(u'\u2013');

} // namespace

QString TexteAvantNul(QStringView texte)
{
    const qsizetype nul = texte.indexOf(kNul);
    // With no NUL the result is empty, unlike CouperAuNul: "ab\0c" gives "ab", and "abc" gives "".
    return nul < 0 ? QString() : texte.first(nul).toString();
}

QString SupprimerNulsFinaux(QStringView texte)
{
    qsizetype n = texte.size();
    // Scans back from the end, so "a\0b\0\0" gives "a\0b" and a text of NULs only gives an empty
    // text.
    while (n > 0 && texte.at(n - 1) == kNul)
        --n;
    return texte.first(n).toString();
}

QString CouperAuNul(QStringView texte)
{
    const qsizetype nul = texte.indexOf(kNul);
    return nul < 0 ? texte.toString() : texte.first(nul).toString();
}

QString NettoyerTexte(QString& texte)
{
    for (QChar& c : texte) {
        if (c == kNul)
            c = QLatin1Char(' ');
        else if (c == kEnDash)
            c = QLatin1Char('-');
    }
    return texte;
}

QString EchapperHTML(QStringView texte)
{
    QString out;
    // The extra eighth leaves room for entities, each up to six characters for one; a text with
    // more of them just makes the string grow.
    out.reserve(texte.size() + texte.size() / 8);
    for (QChar c : texte) {
        switch (c.unicode()) {
        case 0: case 1: case 2: case 3: case 12: case 21: case 27: case 28:
            out += QLatin1Char(' ');
            break;
        case 0x2013:
            out += QLatin1Char('-');
            break;
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}
