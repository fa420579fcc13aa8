/*
 * Builds the text pieces of the export document and writes them as UTF-8 through
 * DocumentExportXML. The helpers in the unnamed namespaces append straight into a caller's QString
 * or QByteArray, so no temporary strings are made per element; the public functions wrap them into
 * lines or blocks. DocumentExportXML either appends to a memory buffer or encodes each line into
 * its reused line_ buffer and sends it to the device. After the first failed write, every later
 * write is skipped. Each block variant of a datetime text is that same text split at CR LF.
 */
#include "xmlexport/export_document.h"

#include "platform/local_time.h"
#include "platform/vb_strings.h"
#include "platform/xml_escape.h"

#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// For 0 to 99 the two digits are made directly, so 7 gives "07". Other values go through arg with
// zero padding to width two, so 123 stays "123" and -5 gives "-5".
QString twoDigits(int n)
{
    if (n >= 0 && n < 100) {
        const char16_t digits[2] = {char16_t(u'0' + n / 10), char16_t(u'0' + n % 10)};
        return QString(reinterpret_cast<const QChar*>(digits), 2);
    }
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Appends year/MM/dd HH:mm, and ":ss" when asked.
void ajouterTexteDate(QString& s, const localtime_fields::LocalFields& f, bool secondes)
{
    // Composed here and appended at once.
    char16_t texte[20];
    // Counts the characters buffered in texte. When every field fits, that is 4 for the year and 3
    // for each field after it, at most 19, which fits the 20 slots.
    int n = 0;
    if (f.year >= 1000 && f.year <= 9999) {
        texte[n++] = char16_t(u'0' + f.year / 1000);
        texte[n++] = char16_t(u'0' + f.year / 100 % 10);
        texte[n++] = char16_t(u'0' + f.year / 10 % 10);
        texte[n++] = char16_t(u'0' + f.year % 10);
    } else {
        // A year outside 1000 to 9999 is appended at once, unpadded (999 gives "999"), and the
        // buffer starts empty.
        s.append(QString::number(f.year));
    }
    const auto deux = [&](char16_t separateur, int v) {
        texte[n++] = separateur;
        // A value that does not fit two digits flushes the buffer, separator included, appends the
        // value itself and restarts the buffer at zero, so the output keeps its order.
        if (v >= 0 && v < 100) {
            texte[n++] = char16_t(u'0' + v / 10);
            texte[n++] = char16_t(u'0' + v % 10);
        } else {
            s.append(reinterpret_cast<const QChar*>(texte), n);
            s.append(twoDigits(v));
            n = 0;
        }
    };
    deux(u'/', f.month);
    deux(u'/', f.day);
    deux(u' ', f.hour);
    deux(u':', f.minute);
    if (secondes)
        deux(u':', f.second);
    s.append(reinterpret_cast<const QChar*>(texte), n);
}

// year/MM/dd HH:mm, and ":ss" when asked.
QString texteDate(const localtime_fields::LocalFields& f, bool secondes)
{
    QString s;
    // 20 covers the usual 19 characters, so one allocation is enough.
    s.reserve(20);
    ajouterTexteDate(s, f, secondes);
    return s;
}

// Reads the date and time as the QDateTime holds them. The OLE dates come through here, while
// file-system times go through localtime_fields::localFields.
localtime_fields::LocalFields champs(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

// Appends "<tag>date</tag>" and CR LF (a date has nothing to escape).
void ajouterLigneDate(QString& out, QLatin1StringView tag, const localtime_fields::LocalFields& f, bool secondes)
{
    out.append(u'<').append(tag).append(u'>');
    ajouterTexteDate(out, f, secondes);
    out.append(QLatin1StringView("</")).append(tag).append(QLatin1StringView(">\r\n"));
}

// Appends <tag>value</tag>.
void ajouterElement(QString& out, QStringView tag, QStringView escapedValue)
{
    out.append(u'<').append(tag).append(u'>').append(escapedValue);
    out.append(QLatin1StringView("</")).append(tag).append(u'>');
}

// Appends elementOptionnel(tag, escapedValue, vides).
void ajouterOptionnel(QString& out, QStringView tag, QStringView escapedValue, bool vides)
{
    // An empty value writes nothing unless vides asks for the empty element "<tag/>".
    if (!escapedValue.isEmpty())
        ajouterElement(out, tag, escapedValue);
    else if (vides)
        out.append(u'<').append(tag).append(QLatin1StringView("/>"));
}

// Appends the optional element of a text, trimmed of its blanks (as
// vb::trim) and escaped; escaping never empties a text.
void ajouterTexte(QString& out, QStringView tag, QStringView value, bool vides)
{
    const QStringView texte = vb::trimmedView(value);
    if (texte.isEmpty()) {
        // A value that is blank after trimming is handled as empty: "<tag/>" or nothing.
        ajouterOptionnel(out, tag, {}, vides);
        return;
    }
    out.append(u'<').append(tag).append(u'>');
    appendEscapedXml(out, texte);
    out.append(QLatin1StringView("</")).append(tag).append(u'>');
}

void ajouterNombre(QString& out, QStringView tag, std::int32_t value, bool vides)
{
    // Zero counts as absent, so 0 leaves the element out or writes it empty. Negative numbers are
    // written.
    ajouterOptionnel(out, tag, value == 0 ? QString() : QString::number(value), vides);
}

} // namespace

namespace {

// Appends a text in UTF-8. Most texts are ASCII: copied as they are, eight
// units at a time.
void ajouterUtf8(QByteArray& out, QStringView text)
{
    // Grows the output by one byte per UTF-16 unit. That size is exact only while the text is
    // ASCII; the rest is fixed below.
    const qsizetype debut = out.size();
    const qsizetype n = text.size();
    const QChar* in = text.data();
    out.resize(debut + n);
    char* o = out.data() + debut;
    qsizetype i = 0;
#if defined(__SSE2__)
    // ANDing a unit with this mask is zero exactly when the unit is below 0x80.
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    while (i + 8 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // If any of the eight units is not ASCII, the byte mask of the 16-bit compare is not all
        // 16 bits, and the vector loop stops at that block. The loop below then finds the exact
        // position.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        // Packing saturates each unit to a byte. Units below 0x80 pass unchanged, and the low
        // eight bytes are stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(v, v));
        i += 8;
    }
#endif
    // Handles the tail left by the vector loop, or the whole text without SSE2.
    while (i < n && in[i].unicode() < 0x80) {
        o[i] = char(in[i].unicode());
        ++i;
    }
    if (i < n) {
        // The rest from the first character outside ASCII (never inside a pair).
        out.truncate(debut + i);
        // The truncation drops the bytes sized for the rest of the text, so the encoded rest lands
        // right after the ASCII prefix.
        out.append(text.sliced(i).toUtf8());
    }
}

} // namespace

void DocumentExportXML::ecrireLigne(const QString& text)
{
    ecrireLigne({QStringView(text)});
}

void DocumentExportXML::ecrireLigne(std::initializer_list<QStringView> parties)
{
    // After a failure, nothing more is written, so error_ keeps the first reason.
    if (failed_)
        return;
    // In memory no write can fail, so failed_ stays false on this path.
    if (memory_ != nullptr) {
        for (QStringView partie : parties)
            ajouterUtf8(*memory_, partie);
        memory_->append("\r\n", 2);
        return;
    }
    line_.truncate(0); // keeps its storage from line to line
    for (QStringView partie : parties)
        ajouterUtf8(line_, partie);
    line_.append("\r\n", 2);
    // The whole line, with its CR LF, goes to the device in one write.
    send(line_);
}

void DocumentExportXML::ecrireBloc(QByteArrayView utf8Lines)
{
    // An empty block is ignored, in memory as on a device.
    if (failed_ || utf8Lines.isEmpty())
        return;
    if (memory_ != nullptr) {
        memory_->append(utf8Lines);
        return;
    }
    send(utf8Lines);
}

void DocumentExportXML::send(QByteArrayView bytes)
{
    // A file device says "Unknown error" for a failed write; the system's
    // reason is what errno holds right after it.
    errno = 0;
    if (out_->write(bytes.data(), bytes.size()) != bytes.size()) {
        const int reason = errno;
        failed_ = true;
        // Falls back to the device's own message when the write left errno at zero.
        error_ = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : out_->errorString();
    }
}

void DocumentExportXML::ecrireLignes(const QStringList& lines)
{
    // Each line is checked against failed_, so lines after a failed write are dropped.
    for (const QString& line : lines)
        ecrireLigne(line);
}

QStringList lignesEnTeteXML(const EnTeteExportXML& h)
{
    // Three lines in fixed order; each gets its own CR LF when written through ecrireLignes.
    return {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"),
        QStringLiteral("<!-- Created with ") + h.TitreProgramme + QStringLiteral(" version ") +
            h.VersionProgramme + QStringLiteral(" [Quendal] -->"),
        QStringLiteral("<involume name=\"") + EchapperXML(h.NomVolume) + QStringLiteral("\" filesystem=\"") +
            EchapperXML(h.SystemeFichiers) + QStringLiteral("\" dategeneration = \"") +
            EchapperXML(h.DateGeneration) + QStringLiteral("\">"),
    };
}

QString ligneFinXML()
{
    return QStringLiteral("</involume>");
}

QString echapperNomXML(QStringView text)
{
    QString escaped = EchapperXML(text);
    // Runs after EchapperXML, so the "&" of "&#13;" is not escaped again: "a\rb" becomes
    // "a&#13;b".
    escaped.replace(u'\r', QStringLiteral("&#13;"));
    return escaped;
}

QString ligneIdDossier(std::int32_t id, const QString& folderPath)
{
    QString path = folderPath;
    // For example "/data/docs/" gives path "/data/docs" and name "docs". An empty path becomes
    // "/". A path without "/" is its own name.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path.isEmpty())
        path = QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = (path == QStringLiteral("/") || slash < 0) ? path : path.mid(slash + 1);
    return QStringLiteral("<id>") + QString::number(id) + QStringLiteral("</id><name>") + echapperNomXML(name) +
           QStringLiteral("</name><fullname>") + echapperNomXML(path) + QStringLiteral("</fullname>");
}

QString texteNomComplet(const QString& path, const QString& upperExtension)
{
    QString text = echapperNomXML(path);
    // The comparison is exact, so the extension must arrive upper-case. "/a b.doc" gives
    // "/a%20b.doc".
    if (upperExtension != QStringLiteral("PDF"))
        text.replace(u' ', QStringLiteral("%20"));
    return text;
}

QString lettresAttributs(const AttributsFichier& a)
{
    // For example, archive and read-only together give "ar".
    QString letters;
    if (a.archive)
        letters += u'a';
    if (a.compresse)
        letters += u'c';
    if (a.chiffre)
        letters += u'e';
    if (a.cache)
        letters += u'h';
    if (a.lectureSeule)
        letters += u'r';
    if (a.systeme)
        letters += u's';
    return letters;
}

QString dateSansSecondes(const QDateTime& local)
{
    return texteDate(champs(local), false);
}

QString dateAvecSecondes(const QDateTime& local)
{
    return texteDate(champs(local), true);
}

QString dureeEdition(std::int32_t minutes)
{
    // A negative time counts as zero. For example, 125 minutes gives "02:05", and 6000 gives
    // "100:00".
    if (minutes < 0)
        minutes = 0;
    return twoDigits(minutes / 60) + u':' + twoDigits(minutes % 60);
}

QString texteDateHeureSysteme(const QDateTime& creation, const QDateTime& lastWrite, const QDateTime& lastAccess)
{
    QString s;
    s.reserve(160);
    s.append(QLatin1StringView("<datetime>\r\n"));
    // File-system times carry no seconds here.
    ajouterLigneDate(s, QLatin1StringView("creation"), localtime_fields::localFields(creation), false);
    ajouterLigneDate(s, QLatin1StringView("lastsave"), localtime_fields::localFields(lastWrite), false);
    ajouterLigneDate(s, QLatin1StringView("lastaccess"), localtime_fields::localFields(lastAccess), false);
    s.append(QLatin1StringView("</datetime>"));
    return s;
}

QStringList blocDateHeureSysteme(const QDateTime& creation, const QDateTime& lastWrite,
                                 const QDateTime& lastAccess)
{
    // The text has no CR LF after "</datetime>", so the split gives exactly five strings, with no
    // empty last one.
    return texteDateHeureSysteme(creation, lastWrite, lastAccess).split(QStringLiteral("\r\n"));
}

QString texteDateHeureOLE(const ValeursOLE& v, const QDateTime& fsCreation, const QDateTime& fsLastWrite,
                          const QDateTime& fsLastAccess, bool OptXMLVides)
{
    QString s;
    s.reserve(220);
    s.append(QLatin1StringView("<datetime>\r\n"));
    // An invalid OLE date falls back to the file-system time, read through localFields. A valid
    // one is taken as held, through champs.
    ajouterLigneDate(s, QLatin1StringView("creation"),
                     v.creation.isValid() ? champs(v.creation) : localtime_fields::localFields(fsCreation), true);
    ajouterLigneDate(s, QLatin1StringView("lastsave"),
                     v.lastSave.isValid() ? champs(v.lastSave) : localtime_fields::localFields(fsLastWrite), true);
    ajouterLigneDate(s, QLatin1StringView("lastaccess"), localtime_fields::localFields(fsLastAccess), true);
    // The last print has no file-system fallback; it is written empty only when OptXMLVides is
    // set.
    if (v.lastPrint.isValid())
        ajouterLigneDate(s, QLatin1StringView("lastprint"), champs(v.lastPrint), true);
    else if (OptXMLVides)
        s.append(QLatin1StringView("<lastprint/>\r\n"));
    // A total of 0 counts as absent; any other value is formatted by dureeEdition.
    if (v.totalEdit != 0) {
        ajouterElement(s, u"totaledit", dureeEdition(v.totalEdit));
        s.append(QLatin1StringView("\r\n"));
    } else if (OptXMLVides) {
        s.append(QLatin1StringView("<totaledit/>\r\n"));
    }
    s.append(QLatin1StringView("</datetime>"));
    return s;
}

QStringList blocDateHeureOLE(const ValeursOLE& v, const QDateTime& fsCreation, const QDateTime& fsLastWrite,
                             const QDateTime& fsLastAccess, bool OptXMLVides)
{
    // The split gives five to seven strings, depending on which optional lines were added.
    return texteDateHeureOLE(v, fsCreation, fsLastWrite, fsLastAccess, OptXMLVides).split(QStringLiteral("\r\n"));
}

QString resumeOLE(const ValeursOLE& v, bool vides)
{
    QString application = vb::trim(v.application);
    // Removes only a leading "Microsoft " followed by more text, so "Microsoft Word" becomes
    // "Word".
    if (application.size() > 10 && application.startsWith(QStringLiteral("Microsoft ")))
        application = application.mid(10);
    QString s;
    s.reserve(256);
    // The elements follow one another with no separator, so the summary stays one line. It is
    // empty when every value is absent and vides is false.
    ajouterTexte(s, u"application", application, vides);
    ajouterTexte(s, u"title", v.title, vides);
    ajouterTexte(s, u"author", v.author, vides);
    ajouterTexte(s, u"subject", v.subject, vides);
    ajouterTexte(s, u"keywords", v.keywords, vides);
    ajouterTexte(s, u"template", v.templateName, vides);
    ajouterTexte(s, u"comments", v.comments, vides);
    ajouterTexte(s, u"lastauthor", v.lastAuthor, vides);
    ajouterTexte(s, u"revisions", v.revisions, vides);
    ajouterNombre(s, u"pages", v.pages, vides);
    ajouterNombre(s, u"paragraphs", v.paragraphs, vides);
    ajouterNombre(s, u"lines", v.lines, vides);
    ajouterNombre(s, u"words", v.words, vides);
    ajouterNombre(s, u"chars", v.chars, vides);
    ajouterNombre(s, u"notes", v.notes, vides);
    ajouterNombre(s, u"slides", v.slides, vides);
    ajouterTexte(s, u"manager", v.manager, vides);
    ajouterTexte(s, u"company", v.company, vides);
    ajouterTexte(s, u"category", v.category, vides);
    ajouterNombre(s, u"security", v.security, vides);
    // Custom properties without a name are skipped. A named one is always written, even with an
    // empty value and whatever vides says.
    for (const ValeursOLE::Perso& p : v.perso) {
        if (p.name.isEmpty())
            continue;
        s += QLatin1StringView("<userprop><nameprop>");
        appendEscapedXml(s, p.name);
        s += QLatin1StringView("</nameprop><valueprop>");
        appendEscapedXml(s, p.value);
        s += QLatin1StringView("</valueprop></userprop>");
    }
    return s;
}

QString ligneCommentaires(const QString& comments, bool OptXMLVides)
{
    // Uses EchapperXML alone, without the carriage-return reference that echapperNomXML adds for
    // names.
    return elementOptionnel(QStringLiteral("maccomments"), EchapperXML(comments), OptXMLVides);
}
