#include "readers/html_reader.h"

#include "platform/native_path.h"
#include "platform/xml_escape.h"
#include "readers/html_charset.h"
#include "readers/text_decoders.h"

#include <QLoggingCategory>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcWebPages, "vardolin.readers.html")

namespace {

using Member = QString ValeursHTMLType::*;

struct MetaRow {
    const char* exact[2];
    const char* prefix;
    Member member;
    const char* element;
};

// Tested in this order; the first row that matches decides.
const MetaRow kRows[] = {
    {{"TITLE", nullptr}, "DC.TITLE", &ValeursHTMLType::Title, "dc.title"},
    {{"AUTHOR", nullptr}, "DC.CREATOR", &ValeursHTMLType::Creator, "creator"},
    {{"KEYWORDS", "DC.SUBJECT.KEYWORDS"}, nullptr, &ValeursHTMLType::Keywords, "subject.keywords"},
    {{"SUBJECT", nullptr}, "DC.SUBJECT", &ValeursHTMLType::Keywords, "subject"},
    {{"DESCRIPTION", nullptr}, "DC.DESCRIPTION", &ValeursHTMLType::Description, "description"},
    {{"PUBLISHER", nullptr}, "DC.PUBLISHER", &ValeursHTMLType::Publisher, "publisher"},
    {{"CONTRIBUTOR", nullptr}, "DC.CONTRIBUTOR", &ValeursHTMLType::Contributor, "contributor"},
    {{"DATE", nullptr}, "DC.DATE", &ValeursHTMLType::Date, "date"},
    {{"TYPE", nullptr}, "DC.TYPE", &ValeursHTMLType::Type, "type"},
    {{"FORMAT", nullptr}, "DC.FORMAT", &ValeursHTMLType::Format, "format"},
    {{"IDENTIFIER", nullptr}, "DC.IDENTIFIER", &ValeursHTMLType::Identifier, "identifier"},
    {{"SOURCE", nullptr}, "DC.SOURCE", &ValeursHTMLType::Source, "source"},
    {{"LANGUAGE", nullptr}, "DC.LANGUAGE", &ValeursHTMLType::Language, "language"},
    {{"RELATION", nullptr}, "DC.RELATION", &ValeursHTMLType::Relation, "relation"},
    {{"COVERAGE", nullptr}, "DC.COVERAGE", &ValeursHTMLType::Coverage, "coverage"},
    {{"RIGHTS", nullptr}, "DC.RIGHTS", &ValeursHTMLType::Rights, "rights"},
    {{"GENERATOR", nullptr}, nullptr, &ValeursHTMLType::Generator, "generator"},
    {{"CATEGORY", nullptr}, nullptr, &ValeursHTMLType::Category, "category"},
};

// One character upper-cased by its simple mapping, so a text keeps its
// length and positions in an upper-cased copy match the text.
QChar upperChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
    if (c.isSurrogate())
        return c;
    const char32_t up = QChar::toUpper(char32_t(u));
    return up <= 0xFFFF ? QChar(char16_t(up)) : c;
}

QString upperSameLength(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = upperChar(text[i]);
    return out;
}

// Blanks (U+0020 only) off both ends.
QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.sliced(b, e - b);
}

// Every pair of blanks becomes one blank, in one pass (three become two).
QString halveBlankPairs(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        out.append(text[i]);
        if (text[i] == QLatin1Char(' ') && i + 1 < n && text[i + 1] == QLatin1Char(' '))
            ++i;
    }
    return out;
}

// The header text for the META search, changed in place (it may be as
// large as the file): every pair of blanks halved in one pass, then every
// " = " made "=".
void prepareHeader(QString& text)
{
    QChar* d = text.data();
    const qsizetype n = text.size();
    qsizetype w = 0;
    for (qsizetype r = 0; r < n; ++r) {
        d[w++] = d[r];
        if (d[r] == QLatin1Char(' ') && r + 1 < n && d[r + 1] == QLatin1Char(' '))
            ++r;
    }
    const qsizetype halved = w;
    w = 0;
    for (qsizetype r = 0; r < halved; ++r) {
        if (d[r] == QLatin1Char(' ') && r + 2 < halved && d[r + 1] == QLatin1Char('=') && d[r + 2] == QLatin1Char(' ')) {
            d[w++] = QLatin1Char('=');
            r += 2;
        } else {
            d[w++] = d[r];
        }
    }
    text.truncate(w);
}

// Tab, CR and LF to blanks, pairs halved, trimmed, entities decoded.
QString cleanValue(QStringView raw)
{
    QString t = raw.toString();
    for (QChar& c : t) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return DecoderEntitesHTML(trimBlanks(halveBlankPairs(t)));
}

// The first occurrence of a needle at or after a position that only grows
// from call to call: each stretch of the text is searched once.
class ForwardFinder {
public:
    ForwardFinder(QStringView text, QString needle) : text_(text), needle_(std::move(needle)) {}
    qsizetype find(qsizetype from)
    {
        if (cached_ == -1)
            return -1;
        if (cached_ >= from)
            return cached_;
        cached_ = text_.indexOf(needle_, from);
        return cached_;
    }
    qsizetype length() const { return needle_.size(); }

private:
    QStringView text_;
    QString needle_;
    qsizetype cached_ = -2;
};

// Lines of the page's bytes ending at CR, CR LF or LF (the line ends are
// ASCII in both encodings a page may have); text after the last line end is
// a line when it is not empty.
class LineReader {
public:
    explicit LineReader(QByteArrayView bytes) : bytes_(bytes) {}
    std::optional<QByteArrayView> next()
    {
        const qsizetype n = bytes_.size();
        if (pos_ >= n)
            return std::nullopt;
        // The next CR and the next LF are kept from line to line, so a page
        // with only one kind of line end is not searched to its end each time.
        nextCr_ = nextAtOrAfter('\r', nextCr_);
        nextLf_ = nextAtOrAfter('\n', nextLf_);
        const qsizetype e = std::min(nextCr_, nextLf_);
        const QByteArrayView line = bytes_.sliced(pos_, e - pos_);
        if (e < n && bytes_[e] == '\r' && e + 1 < n && bytes_[e + 1] == '\n')
            pos_ = e + 2;
        else
            pos_ = std::min(e + 1, n);
        return line;
    }
    // Where the next line starts.
    qsizetype pos() const { return pos_; }

private:
    // Position of the first byte c at or after pos_ (the end when none),
    // searched again only when the one kept lies before pos_.
    qsizetype nextAtOrAfter(char c, qsizetype kept) const
    {
        if (kept >= pos_)
            return kept;
        const void* hit = std::memchr(bytes_.data() + pos_, c, size_t(bytes_.size() - pos_));
        return hit ? qsizetype(static_cast<const char*>(hit) - bytes_.data()) : bytes_.size();
    }

    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    qsizetype nextCr_ = -1;
    qsizetype nextLf_ = -1;
};


// Blanks (0x20) off both ends of a byte run.
QByteArrayView trimBlankBytes(QByteArrayView b)
{
    while (!b.isEmpty() && b.front() == ' ')
        b = b.sliced(1);
    while (!b.isEmpty() && b.back() == ' ')
        b.chop(1);
    return b;
}

// Whether the upper-cased text holds `upperNeedle` at p.
bool matchesUpperAt(QStringView text, qsizetype p, QLatin1StringView upperNeedle)
{
    if (p + upperNeedle.size() > text.size())
        return false;
    for (qsizetype k = 0; k < upperNeedle.size(); ++k) {
        if (upperChar(text[p + k]) != QLatin1Char(upperNeedle[k]))
            return false;
    }
    return true;
}

// The first position where the upper-cased text holds `upperNeedle`, which
// starts with "<"; the same as searching an upper-cased copy, without one.
qsizetype indexOfUpper(QStringView text, QLatin1StringView upperNeedle)
{
    for (qsizetype p = text.indexOf(QLatin1Char('<')); p >= 0; p = text.indexOf(QLatin1Char('<'), p + 1)) {
        if (matchesUpperAt(text, p, upperNeedle))
            return p;
    }
    return -1;
}

// What one header line holds, found in one pass over its "<". Tags are
// matched upper-cased; no byte other than an ASCII letter upper-cases to one
// (in Windows-1252, and UTF-8 letters are never single bytes).
struct LineMarks {
    qsizetype titleOpen = -1;  // first "<TITLE>"
    qsizetype titleClose = -1; // first "</TITLE>"
    bool endsHeader = false;   // holds "</HEAD>" or "<BODY>"
};

bool bytesUpperAt(QByteArrayView line, qsizetype p, QByteArrayView upperNeedle)
{
    if (p + upperNeedle.size() > line.size())
        return false;
    for (qsizetype k = 0; k < upperNeedle.size(); ++k) {
        char c = line[p + k];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != upperNeedle[k])
            return false;
    }
    return true;
}

LineMarks scanLine(QByteArrayView line)
{
    LineMarks marks;
    for (qsizetype p = line.indexOf('<'); p >= 0; p = line.indexOf('<', p + 1)) {
        if (marks.titleOpen < 0 && bytesUpperAt(line, p, "<TITLE>"))
            marks.titleOpen = p;
        else if (marks.titleClose < 0 && bytesUpperAt(line, p, "</TITLE>"))
            marks.titleClose = p;
        else if (!marks.endsHeader && (bytesUpperAt(line, p, "</HEAD>") || bytesUpperAt(line, p, "<BODY>")))
            marks.endsHeader = true;
    }
    return marks;
}

} // namespace

QString ExtraireContenuMeta(QStringView tag, QStringView tagUpper)
{
    const QLatin1StringView content("CONTENT=\"");
    const qsizetype c = tagUpper.indexOf(content);
    if (c < 0)
        return {};
    const qsizetype start = c + content.size();
    const qsizetype q = tagUpper.indexOf(QLatin1Char('"'), start);
    if (q <= start)
        return {};
    return cleanValue(tag.sliced(start, q - start));
}

namespace {


// The title that opens on `line` (its marks), into `rawTitle`: up to its
// close on that line, or trimmed pieces of the lines that follow joined by
// blanks up to the line that closes it. True when a following line it read
// ends the header.
bool readTitleLines(QByteArrayView line, const LineMarks& marks, LineReader& lines, QByteArray& rawTitle)
{
    const qsizetype valueStart = marks.titleOpen + 7; // past "<TITLE>"
    if (marks.titleClose >= valueStart) {
        rawTitle = trimBlankBytes(line.sliced(valueStart, marks.titleClose - valueStart)).toByteArray();
        return false;
    }
    rawTitle = trimBlankBytes(line.sliced(valueStart)).toByteArray();
    while (const std::optional<QByteArrayView> more = lines.next()) {
        const LineMarks moreMarks = scanLine(*more);
        rawTitle += ' ';
        if (moreMarks.titleClose >= 0) {
            rawTitle += trimBlankBytes(more->first(moreMarks.titleClose));
            return moreMarks.endsHeader;
        }
        rawTitle += trimBlankBytes(*more);
        if (moreMarks.endsHeader)
            return true;
    }
    return false;
}

// The header's lines: where they end and the title's bytes as they stand.
struct HeaderLines {
    qsizetype end = 0;
    QByteArray rawTitle;
};

// Reads the lines up to the one holding </HEAD> or <BODY>, the title among them.
HeaderLines readHeaderLines(QByteArrayView bytes)
{
    HeaderLines header;
    LineReader lines(bytes);
    while (const std::optional<QByteArrayView> line = lines.next()) {
        const LineMarks marks = scanLine(*line);
        if (marks.titleOpen >= 0 && readTitleLines(*line, marks, lines, header.rawTitle))
            break;
        // (The line that opened a title may also have ended the head.)
        if (marks.endsHeader)
            break;
    }
    header.end = lines.pos();
    return header;
}

// The title's text: decoded, tabs and line ends as blanks, blank pairs
// halved, trimmed, entities decoded.
QString titleText(QByteArrayView rawTitle, const PageCharset& charset)
{
    QString t = decodePage(rawTitle, charset);
    for (QChar& c : t) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return DecoderEntitesHTML(trimBlanks(halveBlankPairs(t)));
}

// The finders of one row's NAME values, and the CONTENT span that last gave
// its element.
struct RowFinders {
    std::vector<ForwardFinder> names;
    qsizetype lastStart = -1;
    qsizetype lastEnd = -1;
};

std::vector<RowFinders> rowFinders(QStringView upper)
{
    std::vector<RowFinders> rows;
    rows.reserve(std::size(kRows));
    for (const MetaRow& r : kRows) {
        RowFinders f;
        for (const char* e : r.exact) {
            if (e)
                f.names.emplace_back(upper, QStringLiteral("NAME=\"") + QLatin1StringView(e) + QLatin1Char('"'));
        }
        if (r.prefix)
            f.names.emplace_back(upper, QStringLiteral("NAME=\"") + QLatin1StringView(r.prefix));
        rows.push_back(std::move(f));
    }
    return rows;
}

// The finders of the user's own META names shown, with their slots.
std::vector<std::pair<int, ForwardFinder>> customFinders(QStringView upper, const ReaderContext& ctx)
{
    std::vector<std::pair<int, ForwardFinder>> slots;
    for (int i = 0; i < 14; ++i) {
        if (ctx.AffichePerso[size_t(i)]) {
            slots.emplace_back(i, ForwardFinder(upper, QStringLiteral("NAME=\"") + upperSameLength(ctx.NomPerso[size_t(i)])
                                                           + QLatin1Char('"')));
        }
    }
    return slots;
}

// The META tags of the header's text into the group's values and XmlHTML.
// The walk goes forward through the header once; each needle keeps its next
// occurrence, so nested or unclosed tags cost no second pass over the text.
void readMetaTags(QString header, GroupeHTML& g, const ReaderContext& ctx)
{
    prepareHeader(header);
    // Nothing before the first "<META" matters to the walk: only the rest is
    // upper-cased.
    const qsizetype firstMeta = indexOfUpper(header, QLatin1StringView("<META"));
    const QStringView text = firstMeta >= 0 ? QStringView(header).sliced(firstMeta) : QStringView();
    const QString upper = upperSameLength(text);

    std::vector<RowFinders> rows = rowFinders(upper);
    std::vector<std::pair<int, ForwardFinder>> slots = customFinders(upper, ctx);
    ForwardFinder metaFinder(upper, QStringLiteral("<META"));
    ForwardFinder endFinder(upper, QStringLiteral(">"));
    ForwardFinder contentFinder(upper, QStringLiteral("CONTENT=\""));
    ForwardFinder quoteFinder(upper, QStringLiteral("\""));
    qsizetype cachedStart = -1;
    qsizetype cachedEnd = -1;
    QString cachedValue;

    qsizetype pos = 0;
    for (;;) {
        const qsizetype s = metaFinder.find(pos);
        if (s < 0)
            break;
        const qsizetype e = endFinder.find(s + 5);
        if (e < 0)
            break;
        const auto inTag = [&](ForwardFinder& f) {
            const qsizetype at = f.find(s);
            return at >= 0 && at + f.length() <= e;
        };
        // ExtraireContenuMeta over the tag s..e, remembering the last value.
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        const auto value = [&]() -> QString {
            const qsizetype c = contentFinder.find(s);
            if (c < 0 || c + contentFinder.length() > e)
                return {};
            valueStart = c + contentFinder.length();
            const qsizetype q = quoteFinder.find(valueStart);
            if (q < 0 || q > e || q == valueStart)
                return {};
            valueEnd = q;
            if (valueStart != cachedStart || valueEnd != cachedEnd) {
                cachedStart = valueStart;
                cachedEnd = valueEnd;
                cachedValue = cleanValue(text.sliced(valueStart, valueEnd - valueStart));
            }
            return cachedValue;
        };

        bool matched = false;
        for (size_t r = 0; r < rows.size() && !matched; ++r) {
            for (ForwardFinder& f : rows[r].names) {
                if (!inTag(f))
                    continue;
                matched = true;
                const QString v = value();
                g.ValeursHTML.*(kRows[r].member) = v;
                // A "<META" nested inside another tag shares its CONTENT: the
                // element is written once for it.
                if (!v.isEmpty() && (valueStart != rows[r].lastStart || valueEnd != rows[r].lastEnd)) {
                    rows[r].lastStart = valueStart;
                    rows[r].lastEnd = valueEnd;
                    const QLatin1StringView element(kRows[r].element);
                    g.XmlHTML += QLatin1Char('<') + element + QLatin1Char('>') + EchapperXML(v) + QStringLiteral("</")
                                 + element + QLatin1Char('>');
                }
                break;
            }
        }
        if (!matched) {
            for (auto& [slot, finder] : slots) {
                if (inTag(finder))
                    g.ValeurPerso[size_t(slot)] = value();
            }
        }
        pos = s + 5;
    }
}

// An empty element for each META row the header gave no value.
void addEmptyMetaElements(GroupeHTML& g)
{
    for (const MetaRow& r : kRows) {
        const QLatin1StringView element(r.element);
        if (!g.XmlHTML.contains(QLatin1Char('<') + element + QLatin1Char('>')))
            g.XmlHTML += QLatin1Char('<') + element + QStringLiteral("/>");
    }
}

// The page as the log names it: its file's name as it is shown, each control
// character written as \xNN so that the name cannot break the log's line;
// "A web page" for bytes in memory.
QString pageInLog(const QString& fichier)
{
    if (fichier.isEmpty())
        return QStringLiteral("A web page");
    QString shown = QStringLiteral("The web page ");
    for (const QChar c : nativepath::shown(fichier)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Says in the log, once for the page whatever it declared, which labels it
// declares that no decoder here reads: each one that names no encoding, or
// that cannot be read here.
void tellPassedOver(const LabelsPassedOver& passedOver, const ReaderContext& ctx)
{
    if (passedOver.empty())
        return;
    QStringList labels;
    for (const LabelPassedOver& l : passedOver) {
        QString label = QLatin1Char('"') + QString::fromLatin1(l.shown) + QLatin1Char('"');
        if (!l.encoding)
            label += QStringLiteral(", which names no encoding");
        else
            label += QStringLiteral(" (%1), which cannot be read here").arg(QLatin1StringView(l.encoding->name));
        labels << label;
    }
    const bool one = labels.size() == 1;
    qCWarning(lcWebPages, "%ls declares the %s %ls: %s passed over", qUtf16Printable(pageInLog(ctx.fichierLu)),
              one ? "charset" : "charsets", qUtf16Printable(labels.join(QStringLiteral("; "))),
              one ? "the declaration is" : "the declarations are");
}

// Fills the HTML group from the bytes of a page's header (and what follows
// it): the title into TitrePage, the META values, and XmlHTML.
void readHeader(QByteArrayView bytes, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeHTML& g = m.Html;
    g.TitrePage.clear();
    g.XmlHTML.clear();

    QByteArray transcoded;
    LabelsPassedOver passedOver;
    std::optional<PageCharset> charset = startingCharset(bytes, transcoded, passedOver);
    tellPassedOver(passedOver, ctx);
    const HeaderLines lines = readHeaderLines(bytes);
    // Without a declaration, a header in UTF-8 holding non-ASCII bytes (most
    // pages written on Linux) reads as UTF-8, any other as Windows-1252.
    const QByteArrayView headerBytes = bytes.first(lines.end);
    if (!charset)
        charset = PageCharset{isNonAsciiUtf8(headerBytes) ? PageCharset::Utf8 : PageCharset::Windows1252, {}};

    g.TitrePage = titleText(lines.rawTitle, *charset);
    if (!g.TitrePage.isEmpty())
        g.XmlHTML = QStringLiteral("<title>") + EchapperXML(g.TitrePage) + QStringLiteral("</title>");
    else if (ctx.OptXMLVides)
        g.XmlHTML = QStringLiteral("<title/>");

    readMetaTags(decodeJoinedLines(headerBytes, *charset), g, ctx);
    if (ctx.OptXMLVides)
        addEmptyMetaElements(g);
}

// Whether the bytes read so far hold a whole line with "</HEAD>" or "<BODY>"
// (any case): the header reader never goes past that line. Each call looks
// only at what arrived since the last one.
class HeaderEndWatch {
public:
    bool operator()(QByteArrayView bytes)
    {
        if (marker_ < 0) {
            // A marker may straddle two pieces.
            const qsizetype from = std::max<qsizetype>(0, scanned_ - 6);
            for (qsizetype p = bytes.indexOf('<', from); p >= 0; p = bytes.indexOf('<', p + 1)) {
                if (bytesUpperAt(bytes, p, "</HEAD>") || bytesUpperAt(bytes, p, "<BODY>")) {
                    marker_ = p;
                    scanned_ = p;
                    break;
                }
            }
            if (marker_ < 0) {
                scanned_ = bytes.size();
                return false;
            }
        }
        for (qsizetype i = scanned_; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' || bytes[i] == '\n')
                return true;
        }
        scanned_ = bytes.size();
        return false;
    }

private:
    qsizetype scanned_ = 0;
    qsizetype marker_ = -1;
};

// The leading bytes of a page, read in pieces of 64 KiB up to the piece
// that holds the end of its header, and at most `holdCap` bytes.
QByteArray leadingBytes(ByteSource& source, qsizetype holdCap)
{
    constexpr qsizetype kPiece = 64 * 1024;
    HeaderEndWatch headerEnd;
    QByteArray bytes;
    while (bytes.size() < holdCap) {
        const qsizetype before = bytes.size();
        // (No more than the source holds: its size bounds every read.)
        const qsizetype want =
            qsizetype(std::min<std::int64_t>({kPiece, holdCap - before, std::max<std::int64_t>(0, source.size() - before)}));
        bytes.resize(before + want);
        const std::int64_t n = source.readAt(before, bytes.data() + before, want);
        bytes.truncate(before + (n > 0 ? qsizetype(n) : 0));
        if (n <= 0 || headerEnd(bytes))
            break;
    }
    return bytes;
}

} // namespace

void LireMetaHTML(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    // Only the header lines are read; a source that yields nothing counts as
    // an empty page. A header longer than the text cap is cut there (on a
    // character boundary) and read as far as it goes.
    QByteArray bytes = leadingBytes(source, ctx.plafondTexte + 1);
    if (bytes.size() > ctx.plafondTexte) {
        // Cut short of the header's end: said so.
        const bool whole = HeaderEndWatch()(QByteArrayView(bytes).first(ctx.plafondTexte));
        bytes.truncate(whole ? ctx.plafondTexte : utf8Boundary(bytes, ctx.plafondTexte));
        if (!whole && ctx.onTextCut)
            ctx.onTextCut(QStringLiteral("web page header"));
    }
    readHeader(bytes, m, ctx);
}
