/*
 * Parses settings text into lines that each keep their own line end, finds sections and keys by
 * scanning those lines without regard to case, and edits them so that toString() gives back every
 * untouched line unchanged. readBytes feeds both loadFile and writeValues. writeValues decodes the
 * bytes and applies each assignment through setValue in order. It then encodes the result as
 * Windows-1252 only when the original was not valid UTF-8 and every assigned string is ASCII, and
 * as UTF-8 otherwise, keeping a leading byte-order mark.
 */
#include "platform/ini_file.h"

#include "platform/native_path.h"
#include "platform/replacing_file.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

namespace ini {
namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only spaces and tabs count as blanks here; other whitespace stays part of a name or value.
QStringView trimBlanks(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isBlank(s.at(start)))
        ++start;
    while (end > start && isBlank(s.at(end - 1)))
        --end;
    return s.sliced(start, end - start);
}

// The name of a section header line ("[name]"), or a null view when the line is none.
QStringView headerName(QStringView line)
{
    const QStringView t = trimBlanks(line);
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    QStringView inner = t.sliced(1);
    const qsizetype close = inner.indexOf(QLatin1Char(']'));
    // A missing ']' is accepted and the rest of the line is the name; text after ']' is ignored,
    // so "[a] x" names a.
    if (close >= 0)
        inner = inner.first(close);
    const QStringView name = trimBlanks(inner);
    // A header with an empty name, such as "[ ]", must still count as a header, so a null name
    // becomes a non-null empty view; callers take only null to mean "not a header".
    return name.isNull() ? QStringView(u"") : name;
}

struct KeyLine {
    QStringView key;
    QStringView value;
};

KeyLine splitKeyLine(QStringView line)
{
    // The first '=' splits the line, so "a=b=c" gives key a and value "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A line without '=' is a key with a null value, so findKey can match it and value() returns
    // empty.
    if (eq < 0)
        return {trimBlanks(line), {}};
    return {trimBlanks(line.first(eq)), trimBlanks(line.sliced(eq + 1))};
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutLineBreaks(const QString& text)
{
    QString out = text;
    // CRLF is replaced first so that it becomes one blank, not two.
    out.replace(QLatin1String("\r\n"), QLatin1String(" "));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

bool isAscii(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decode() is lazy until converted
    Q_UNUSED(decoded);
    return !utf8.hasError();
}

// Reads the whole file; false, with the reason in *error when given, when a file
// at the name cannot be read (a folder, a device, no permission).
bool readBytes(const QString& file, QByteArray* bytes, bool* exists, QString* error = nullptr)
{
    *exists = nativepath::exists(file);
    // A missing file is not a failure: the result is true with *exists false and *bytes untouched,
    // so writeValues goes on to create the file.
    if (!*exists)
        return true;
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (nativepath::isDirectory(file))
        return fail(QStringLiteral("A folder has this name"));
    if (!nativepath::regularFileSize(file))
        return fail(QStringLiteral("This is not a regular file"));
    QFile f;
    if (!nativepath::openFile(f, file, QIODevice::ReadOnly))
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(f.errorString());
    return true;
}

} // namespace

// Splits on CR, LF and CRLF, each line keeping its own end: "a\r\nb\nc" gives ("a","\r\n"),
// ("b","\n"), ("c",""). Text ending in a line break adds no empty last line, and empty text gives
// no lines.
IniText::IniText(const QString& text)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        qsizetype endLength = 1;
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            endLength = 2;
        lines_.append({text.mid(start, i - start), text.mid(i, endLength)});
        // Skips the LF of a CRLF so that it does not end a second, empty line.
        i += endLength - 1;
        start = i + 1;
    }
    if (start < n)
        lines_.append({text.mid(start), QString()});
}

qsizetype IniText::findSection(QStringView section) const
{
    // The first matching header wins, even when a later section has the same name.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QStringView name = headerName(lines_[i].text);
        if (!name.isNull() && sameName(name, trimBlanks(section)))
            return i;
    }
    return -1;
}

qsizetype IniText::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    // Stops at the next header or at the end of the text.
    while (i < lines_.size() && headerName(lines_[i].text).isNull())
        ++i;
    return i;
}

qsizetype IniText::findKey(qsizetype header, QStringView key) const
{
    const qsizetype end = sectionEnd(header);
    const QStringView wanted = trimBlanks(key);
    for (qsizetype i = header + 1; i < end; ++i) {
        const KeyLine kl = splitKeyLine(lines_[i].text);
        // Blank lines and lines starting with '=' have an empty key and never match.
        if (!kl.key.isEmpty() && sameName(kl.key, wanted))
            return i;
    }
    return -1;
}

QString IniText::value(QStringView section, QStringView key, qsizetype maxLength) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return {};
    const qsizetype line = findKey(header, key);
    if (line < 0)
        return {};
    QStringView v = splitKeyLine(lines_[line].text).value;
    // One matching pair of double or single quotes around the whole value goes.
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
        && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    // With the default cap, a 300-character value gives 254 characters, or 253 when the 254th is a
    // high surrogate.
    if (maxLength >= 0 && v.size() > maxLength) {
        qsizetype cut = maxLength;
        // Never split a surrogate pair.
        if (cut > 0 && v.at(cut - 1).isHighSurrogate())
            --cut;
        v = v.first(cut);
    }
    return v.toString();
}

// New lines take the first line end found, so they follow the file's style; CRLF when no line has
// an end yet.
QString IniText::lineEnd() const
{
    for (const Line& l : lines_) {
        if (!l.end.isEmpty())
            return l.end;
    }
    return QStringLiteral("\r\n");
}

void IniText::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString cleanSection = trimBlanks(withoutLineBreaks(section)).toString();
    const QString cleanKey = trimBlanks(withoutLineBreaks(key)).toString();
    const QString stored = encodeValue(value);
    const QString eol = lineEnd();

    const qsizetype header = findSection(cleanSection);
    if (header < 0) {
        // The text's last line has no end yet, so one is given to it before appending, or the new
        // header would join that line.
        if (!lines_.isEmpty() && lines_.last().end.isEmpty())
            lines_.last().end = eol;
        lines_.append({QLatin1Char('[') + cleanSection + QLatin1Char(']'), eol});
        lines_.append({cleanKey + QLatin1Char('=') + stored, eol});
        return;
    }
    const qsizetype line = findKey(header, cleanKey);
    if (line >= 0) {
        // The key keeps its spelling as written in the file, and the line keeps its own end.
        const QString writtenKey = splitKeyLine(lines_[line].text).key.toString();
        lines_[line].text = writtenKey + QLatin1Char('=') + stored;
        return;
    }
    // After the section's last line that is not blank.
    qsizetype at = sectionEnd(header);
    // Blank lines at the end of the section stay after the new key: for [s], a=1, "", [t], the key
    // goes in at index 2.
    while (at - 1 > header && trimBlanks(lines_[at - 1].text).isEmpty())
        --at;
    // at - 1 is never below header, so a file ending with "[s]" and no line end gets one here.
    if (lines_[at - 1].end.isEmpty())
        lines_[at - 1].end = eol;
    lines_.insert(at, {cleanKey + QLatin1Char('=') + stored, eol});
}

QStringList IniText::sections() const
{
    QStringList out;
    for (const Line& l : lines_) {
        const QStringView name = headerName(l.text);
        if (!name.isNull())
            out << name.toString();
    }
    return out;
}

QStringList IniText::keys(QStringView section) const
{
    QStringList out;
    const qsizetype header = findSection(section);
    if (header < 0)
        return out;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const KeyLine kl = splitKeyLine(lines_[i].text);
        if (!kl.key.isEmpty())
            out << kl.key.toString();
    }
    return out;
}

QString IniText::toString() const
{
    QString out;
    for (const Line& l : lines_)
        out += l.text + l.end;
    return out;
}

QString encodeValue(const QString& value)
{
    const QString v = withoutLineBreaks(value);
    // An empty value stays empty, which a read takes as missing.
    if (v.isEmpty())
        return v;
    const auto needsQuotes = [](QChar c) {
        return isBlank(c) || c == QLatin1Char('"') || c == QLatin1Char('\'');
    };
    // A value like a" becomes "a"" and value() strips one pair, giving a" back.
    if (needsQuotes(v.front()) || needsQuotes(v.back()))
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

IniText loadFile(const QString& file)
{
    QByteArray bytes;
    bool exists = false;
    // Missing and unreadable files both give an empty IniText; the reason of a failure is not
    // kept.
    if (!readBytes(file, &bytes, &exists) || !exists)
        return {};
    return IniText(windows1252::decodeUtf8OrWindows1252(bytes));
}

QString readValue(const QString& file, QStringView section, QStringView key, qsizetype maxLength)
{
    return loadFile(file).value(section, key, maxLength);
}

bool writeValue(const QString& file, const QString& section, const QString& key,
                const QString& value, QString* error)
{
    return writeValues(file, {{section, key, value}}, error);
}

bool writeValues(const QString& file, const QList<Assignment>& assignments, QString* error)
{
    QByteArray original;
    bool exists = false;
    // The failure reason from readBytes goes straight to *error.
    if (!readBytes(file, &original, &exists, error))
        return false;

    const bool bom = original.startsWith("\xEF\xBB\xBF");
    const bool utf8 = isValidUtf8(original);
    IniText text(windows1252::decodeUtf8OrWindows1252(original));
    bool ascii = true;
    for (const Assignment& a : assignments) {
        text.setValue(a.section, a.key, a.value);
        ascii = ascii && isAscii(a.section) && isAscii(a.key) && isAscii(a.value);
    }
    const QString result = text.toString();

    QByteArray bytes;
    if (bom)
        bytes = "\xEF\xBB\xBF";
    // A single non-ASCII assignment sends the whole Windows-1252 file to UTF-8.
    if (!utf8 && ascii) {
        // A Windows-1252 file stays one, byte for byte outside the changed lines.
        bytes += windows1252::encode(result);
    } else {
        // Written whole in UTF-8 (a Windows-1252 file is converted as a whole, so it
        // never mixes two encodings).
        bytes += result.toUtf8();
    }
    // An existing file whose bytes would not change is not rewritten; a missing file is always
    // written.
    if (exists && bytes == original)
        return true;
    return wholefile::write(file, bytes, error);
}

} // namespace ini
