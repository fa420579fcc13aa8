/*
 * Gathers helpers for text, numbers, dates and opening documents. They cut texts at a NUL, escape
 * HTML, split and compare 32-bit values, and word a long date from the HTML text table. They also
 * open documents through desktopShell(). Every opening failure goes through texteNonOuvert, which
 * picks a Main text by cause and by whether the target is a web address, and is shown in a warning
 * box.
 */
#include "config/shared_helpers.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"

namespace {

const QChar kNul(u'\0');
const QChar kEnDash(u'\u2013');

} // namespace

QString TexteAvantNul(QStringView texte)
{
    const qsizetype nul = texte.indexOf(kNul);
    // With no NUL the result is empty, while CouperAuNul keeps the whole text in that case.
    return nul < 0 ? QString() : texte.first(nul).toString();
}

QString SupprimerNulsFinaux(QStringView texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte.at(n - 1) == kNul)
        --n;
    return texte.first(n).toString();
}

QString CouperAuNul(QStringView texte)
{
    const qsizetype nul = texte.indexOf(kNul);
    return nul < 0 ? texte.toString() : texte.first(nul).toString();
}

qint16 MotBas(qint32 valeur)
{
    // Keeps the low 16 bits and reads them as signed: 0x00018000 gives 0x8000, that is -32768, and
    // 65535 gives -1.
    return qint16(quint16(quint32(valeur) & 0xFFFFu));
}

qint32 MaxLong(qint32 a, qint32 b)
{
    return a > b ? a : b;
}

QString NettoyerTexte(QString& texte)
{
    // Changes the caller's string in place; the value returned holds the same characters.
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

QString DateLongue(const QDate& date, const TextesInterface& textes)
{
    // The month names are HTML entries 21 to 32, so month 3 reads entry 23. Entry 33 sets the
    // order: "DDMMYYYY" gives "5 <month> 0987" for day 5 of year 987, and any other value gives
    // "<month> 5, 0987". The year is padded to four digits.
    const QString mois = textes.TexteHTML(20 + date.month());
    const QString jour = QString::number(date.day());
    const QString annee = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    if (textes.TexteHTML(33) == QLatin1String("DDMMYYYY"))
        return jour + QLatin1Char(' ') + mois + QLatin1Char(' ') + annee;
    return mois + QLatin1Char(' ') + jour + QLatin1String(", ") + annee;
}

QString DateLongue()
{
    return DateLongue(QDate::currentDate());
}

namespace {

// The message for a file or address that did not open; `editeur` when a text
// editor was asked for.
QString texteNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi, bool editeur)
{
    using Opening = DesktopShell::Opening;
    const bool web = isWebAddress(cheminOuAdresse);
    QString texte;
    // The cause is tested in this order: NotFound first, then a text editor asked for or
    // NoTextEditor, so an editor request that fails for any cause but NotFound always words entry
    // 105. NoOpener and NoApplication come next, and every other cause falls to the last branch. A
    // web address has its own entry in the last three branches.
    if (pourquoi == Opening::NotFound)
        texte = TexteMain(104);
    else if (editeur || pourquoi == Opening::NoTextEditor)
        texte = TexteMain(105);
    else if (pourquoi == Opening::NoOpener)
        texte = TexteMain(web ? 106 : 107);
    else if (pourquoi == Opening::NoApplication)
        texte = TexteMain(web ? 108 : 109);
    else
        texte = TexteMain(web ? 110 : 111);
    // A web address is shown as given, and a local path through nativepath::shown.
    return texte + QStringLiteral("\r\n") + (web ? cheminOuAdresse : nativepath::shown(cheminOuAdresse));
}

} // namespace

QString TexteDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi)
{
    return texteNonOuvert(cheminOuAdresse, pourquoi, false);
}

void SignalerDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi)
{
    // Each call opens its own warning box at once, under the title of every message.
    interaction().inform(TitreMessages(), texteNonOuvert(cheminOuAdresse, pourquoi, false),
                         Interaction::Icon::Warning);
}

bool OuvrirDocument(const QString& cheminOuAdresse)
{
    const DesktopShell::Opening ouverture = desktopShell().openDocument(cheminOuAdresse);
    if (ouverture == DesktopShell::Opening::Started)
        return true;
    // A failure here is told at once, in answer to the call that asked.
    SignalerDocumentNonOuvert(cheminOuAdresse, ouverture);
    return false;
}

bool OuvrirDansEditeurTexte(const QString& chemin)
{
    const DesktopShell::Opening ouverture = desktopShell().openInTextEditor(chemin);
    if (ouverture == DesktopShell::Opening::Started)
        return true;
    // With `editeur` true, any failure other than NotFound words entry 105.
    interaction().inform(TitreMessages(), texteNonOuvert(chemin, ouverture, true), Interaction::Icon::Warning);
    return false;
}

void AfficherProprietesFichier(const QString& chemin)
{
    desktopShell().showProperties(chemin);
}

std::optional<QChar> caractereInterdit(QStringView nom, bool listeExtensions)
{
    // The order of this list sets which character is reported: for "a*b\c" the backslash is
    // reported, though the asterisk comes first in the name.
    static constexpr char16_t kInterdits[] = u"\\/:*?\"<>|";
    for (char16_t c : std::u16string_view(kInterdits)) {
        if (nom.contains(QChar(c)))
            return QChar(c);
    }
    // A control character (NUL, a line break, a tab, DEL...) has no place in a name
    // the user gives to a file: no file name can hold NUL, and the others make names
    // that cannot be typed or shown.
    for (QChar c : nom) {
        // Tab, line feed and carriage return are below 0x20, so a name is refused for them as
        // well.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return c;
    }
    // The blank is tested last and only for extension lists, so "doc, txt" fails on the blank only
    // when listeExtensions is true.
    if (listeExtensions && nom.contains(QLatin1Char(' ')))
        return QLatin1Char(' ');
    return std::nullopt;
}
