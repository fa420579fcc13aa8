#include "readers/html_reader.h"

#include "platform/windows1252.h"
#include "platform/xml_escape.h"
#include "readers/reader_file.h"
#include "readers/text_decoders.h"

#include <optional>
#include <vector>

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

// Upper case that keeps the length, so positions in the copy match the text.
QString upperSameLength(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            d[i] = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
        } else if (c.isSurrogate()) {
            d[i] = c;
        } else {
            const char32_t u = QChar::toUpper(char32_t(c.unicode()));
            d[i] = u <= 0xFFFF ? QChar(char16_t(u)) : c;
        }
    }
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

// Whether the page declares UTF-8 before its body: <meta charset="utf-8"> or
// a Content-Type META whose content says charset=utf-8.
bool declaresUtf8(QByteArrayView bytes)
{
    const QByteArray lower = bytes.toByteArray().toLower(); // ASCII letters only
    qsizetype limit = lower.size();
    for (const char* end : {"</head", "<body"}) {
        const qsizetype at = lower.indexOf(end);
        if (at >= 0 && at < limit)
            limit = at;
    }
    qsizetype p = 0;
    while ((p = lower.indexOf("<meta", p)) >= 0 && p < limit) {
        const qsizetype g = lower.indexOf('>', p + 5);
        if (g < 0)
            break;
        const QByteArrayView tag = QByteArrayView(lower).sliced(p, g - p);
        qsizetype c = tag.indexOf(QByteArrayView("charset="));
        while (c >= 0) {
            qsizetype v = c + 8;
            while (v < tag.size() && (tag[v] == '"' || tag[v] == '\'' || tag[v] == ' '))
                ++v;
            const QByteArrayView rest = tag.sliced(v);
            if (rest.startsWith(QByteArrayView("utf-8")) || rest.startsWith(QByteArrayView("utf8")))
                return true;
            c = tag.indexOf(QByteArrayView("charset="), c + 8);
        }
        p = g + 1;
    }
    return false;
}

QString decodePage(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        return QString::fromUtf8(bytes.sliced(3));
    if (declaresUtf8(bytes))
        return QString::fromUtf8(bytes);
    return windows1252::decode(bytes);
}

// Lines ending at CR, CR LF or LF; text after the last line end is a line
// when it is not empty.
class LineReader {
public:
    explicit LineReader(QStringView text) : text_(text) {}
    std::optional<QStringView> next()
    {
        const qsizetype n = text_.size();
        if (pos_ >= n)
            return std::nullopt;
        qsizetype e = pos_;
        while (e < n && text_[e] != QLatin1Char('\r') && text_[e] != QLatin1Char('\n'))
            ++e;
        const QStringView line = text_.sliced(pos_, e - pos_);
        if (e < n && text_[e] == QLatin1Char('\r') && e + 1 < n && text_[e + 1] == QLatin1Char('\n'))
            pos_ = e + 2;
        else
            pos_ = e + 1;
        return line;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

bool endsHeader(QStringView upper)
{
    return upper.contains(QLatin1StringView("</HEAD>")) || upper.contains(QLatin1StringView("<BODY>"));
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

void LireMetaHTML(QByteArrayView bytes, QString& title, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeHTML& g = m.Html;
    title.clear();
    g.XmlHTML.clear();

    const QString page = decodePage(bytes);
    const QLatin1StringView titleOpen("<TITLE>");
    const QLatin1StringView titleClose("</TITLE>");

    // Header lines, up to the one holding </HEAD> or <BODY>.
    QString header;
    QString rawTitle;
    LineReader lines(page);
    while (const std::optional<QStringView> line = lines.next()) {
        header += *line;
        const QString upper = upperSameLength(*line);
        const qsizetype t1 = upper.indexOf(titleOpen);
        if (t1 >= 0) {
            const qsizetype t2 = upper.indexOf(titleClose);
            const qsizetype valueStart = t1 + titleOpen.size();
            if (t2 >= valueStart) {
                rawTitle = trimBlanks(line->sliced(valueStart, t2 - valueStart)).toString();
            } else {
                // A title over several lines: trimmed pieces joined by blanks.
                rawTitle = trimBlanks(line->sliced(valueStart)).toString();
                while (const std::optional<QStringView> more = lines.next()) {
                    header += *more;
                    const QString moreUpper = upperSameLength(*more);
                    const qsizetype close = moreUpper.indexOf(titleClose);
                    if (close >= 0) {
                        rawTitle += QLatin1Char(' ');
                        rawTitle += trimBlanks(more->first(close));
                        if (endsHeader(moreUpper))
                            goto headerRead;
                        break;
                    }
                    rawTitle += QLatin1Char(' ');
                    rawTitle += trimBlanks(*more);
                    if (endsHeader(moreUpper))
                        goto headerRead;
                }
            }
        }
        if (endsHeader(upper))
            break;
    }
headerRead:

    // The title.
    {
        QString t = rawTitle;
        for (QChar& c : t) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        title = DecoderEntitesHTML(trimBlanks(halveBlankPairs(t)));
        if (!title.isEmpty())
            g.XmlHTML = QStringLiteral("<title>") + EchapperXML(title) + QStringLiteral("</title>");
        else if (ctx.OptXMLVides)
            g.XmlHTML = QStringLiteral("<title/>");
    }

    // The META tags. The walk goes forward through the header once; each
    // needle keeps its next occurrence, so nested or unclosed tags cost no
    // second pass over the text.
    QString text = halveBlankPairs(header);
    text.replace(QLatin1StringView(" = "), QLatin1StringView("="));
    const QString upper = upperSameLength(text);

    struct RowFinders {
        std::vector<ForwardFinder> names;
        qsizetype lastStart = -1; // CONTENT span that last gave an element
        qsizetype lastEnd = -1;
    };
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
    std::vector<std::pair<int, ForwardFinder>> slots;
    for (int i = 0; i < 14; ++i) {
        if (ctx.AffichePerso[size_t(i)]) {
            slots.emplace_back(i, ForwardFinder(upper, QStringLiteral("NAME=\"") + upperSameLength(ctx.NomPerso[size_t(i)])
                                                           + QLatin1Char('"')));
        }
    }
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
                cachedValue = cleanValue(QStringView(text).sliced(valueStart, valueEnd - valueStart));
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

    if (ctx.OptXMLVides) {
        for (const MetaRow& r : kRows) {
            const QLatin1StringView element(r.element);
            if (!g.XmlHTML.contains(QLatin1Char('<') + element + QLatin1Char('>')))
                g.XmlHTML += QLatin1Char('<') + element + QStringLiteral("/>");
        }
    }
}

void LireMetaHTML(const QString& path, QString& title, MetadonneesFichier& m, const ReaderContext& ctx)
{
    // A page that cannot be read counts as an empty page.
    const std::optional<QByteArray> bytes = loadReaderFile(path, ctx);
    LireMetaHTML(bytes ? QByteArrayView(*bytes) : QByteArrayView(), title, m, ctx);
}
