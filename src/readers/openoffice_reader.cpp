#include "readers/openoffice_reader.h"

#include "platform/xml_escape.h"
#include "readers/byte_window.h"
#include "readers/text_decoders.h"
#include "readers/text_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using Member = QString ValeursOpenOfficeType::*;

struct Element {
    const char* tag; // without the angle brackets
    Member member;
    const char* exportName;
    bool dates; // goes to XmlOpenOfficeDates
};

constexpr Element kElements[] = {
    {"meta:generator", &ValeursOpenOfficeType::Generator, "application", false},
    {"dc:title", &ValeursOpenOfficeType::Title, "title", false},
    {"dc:description", &ValeursOpenOfficeType::Description, "comments", false},
    {"dc:subject", &ValeursOpenOfficeType::Subject, "subject", false},
    {"meta:keyword", &ValeursOpenOfficeType::Keywords, "keywords", false},
    {"meta:initial-creator", &ValeursOpenOfficeType::InitialCreator, "author", false},
    {"dc:creator", &ValeursOpenOfficeType::Creator, "lastauthor", false},
    {"meta:printed-by", &ValeursOpenOfficeType::PrintedBy, "printed-by", false},
    {"meta:creation-date", &ValeursOpenOfficeType::CreationDate, "creation", true},
    {"dc:date", &ValeursOpenOfficeType::Date, "lastsave", true},
    {"meta:print-date", &ValeursOpenOfficeType::PrintDate, "lastprint", true},
    {"meta:template", &ValeursOpenOfficeType::Template, "template", false},
    {"dc:language", &ValeursOpenOfficeType::Language, "language", false},
    {"meta:editing-cycles", &ValeursOpenOfficeType::EditingCycles, "revisions", false},
    {"meta:editing-duration", &ValeursOpenOfficeType::EditingDuration, "totaledit", true},
};

struct Statistic {
    const char* attribute;
    Member member;
    const char* exportName;
};

constexpr Statistic kStatistics[] = {
    {"meta:page-count", &ValeursOpenOfficeType::PageCount, "pages"},
    {"meta:table-count", &ValeursOpenOfficeType::TableCount, "tables"},
    {"meta:draw-count", &ValeursOpenOfficeType::DrawCount, "draws"},
    {"meta:ole-object-count", &ValeursOpenOfficeType::OleObjectCount, "ole-objects"},
    {"meta:paragraph-count", &ValeursOpenOfficeType::ParagraphCount, "paragraphs"},
    {"meta:word-count", &ValeursOpenOfficeType::WordCount, "words"},
    {"meta:character-count", &ValeursOpenOfficeType::CharacterCount, "chars"},
    {"meta:row-count", &ValeursOpenOfficeType::RowCount, "rows"},
    {"meta:cell-count", &ValeursOpenOfficeType::CellCount, "cells"},
    {"meta:object-count", &ValeursOpenOfficeType::ObjectCount, "objects"},
};

const QString kLineEnd = QStringLiteral("\r\n");

// The element is written straight into the tagged text, which grows once for
// it: a value may be megabytes long.
void appendElement(QString& tagged, QLatin1StringView name, QStringView value)
{
    tagged.reserve(tagged.size() + 2 * name.size() + 7 + value.size());
    tagged.append(QLatin1Char('<')).append(name).append(QLatin1Char('>'));
    appendEscapedXml(tagged, value);
    tagged.append(QLatin1StringView("</")).append(name).append(QLatin1Char('>')).append(kLineEnd);
}

void appendEmptyElement(QString& tagged, QLatin1StringView name)
{
    tagged += QLatin1Char('<') + name + QStringLiteral("/>") + kLineEnd;
}

// What a notice calls the value that follows the tag at p (whose ">" is at
// gt): the element it is the text of, or the block for text between elements.
QString valueField(ByteWindow& data, qsizetype p, qsizetype gt)
{
    const QByteArrayView tag = data.span(p + 1, std::min<qsizetype>(gt - p - 1, kFenetreMinimale));
    qsizetype n = 0;
    while (n < tag.size() && tag[n] != ' ' && tag[n] != '\t' && tag[n] != '\r' && tag[n] != '\n' && tag[n] != '/')
        ++n;
    const QByteArray name = tag.first(n).toByteArray();
    if (name.isEmpty() || name == "office:meta" || name.startsWith('!') || name.startsWith('?'))
        return QStringLiteral("<office:meta> block");
    return QStringLiteral("<%1> in the <office:meta> block").arg(QString::fromUtf8(name));
}

// Appends the n bytes from p (fewer at the end of the data) to `out`, a
// window at a time, without a copy of their own.
void appendBytes(ByteWindow& data, QByteArray& out, qsizetype p, qsizetype n)
{
    while (n > 0) {
        const QByteArrayView v = data.from(p, n);
        if (v.isEmpty())
            return;
        out.append(v);
        p += v.size();
        n -= v.size();
    }
}

// The bytes of a block [start, end) longer than the text cap. A value (the
// text from a tag's ">" to the next "<") longer than the cap is cut there, on
// a character boundary, and the block goes on after it, so the elements
// after it keep their values; the rest of the block is kept up to the cap,
// and the whole to twice the cap (a second long value is cut to what is left
// of that). Past those, the block is cut and read as far as it goes. Each cut
// is told, naming the value's element or the block.
QByteArray longBlock(ByteWindow& data, qsizetype start, qsizetype end, const ReaderContext& ctx)
{
    const qsizetype cap = ctx.plafondTexte;
    const auto told = [&ctx](const QString& field) {
        if (ctx.onTextCut)
            ctx.onTextCut(field);
    };
    QByteArray out;
    out.reserve(std::min(end - start, cap + 8));
    // Appends the first `room` bytes (or fewer, on a character boundary) from p.
    const auto appendFirstBytes = [&data, &out](qsizetype p, qsizetype room) {
        const qsizetype before = out.size();
        appendBytes(data, out, p, room + 1);
        out.truncate(before + utf8Boundary(QByteArrayView(out).sliced(before), room));
    };
    qsizetype kept = 0;     // bytes kept of the block besides the values cut
    qsizetype from = start; // the first byte of the block neither kept nor left out
    for (qsizetype p = start; p < end;) {
        qsizetype next = data.findByte('<', p + 1, end);
        if (next < 0)
            next = end;
        const qsizetype gt = next - p > cap ? data.findByte('>', p + 1, next) : -1;
        if (gt >= 0 && next - (gt + 1) > cap) {
            const qsizetype value = gt + 1;
            if (value - from > cap - kept)
                break;
            appendBytes(data, out, from, value - from);
            kept += value - from;
            const qsizetype room = std::min(cap, 2 * cap - qsizetype(out.size()));
            if (room <= 0) {
                told(QStringLiteral("<office:meta> block"));
                return out;
            }
            appendFirstBytes(value, room);
            told(valueField(data, p, gt));
            from = next;
        } else if (next - from > cap - kept) {
            break;
        }
        p = next;
    }
    if (end - from <= cap - kept) {
        appendBytes(data, out, from, end - from);
        return out;
    }
    appendFirstBytes(from, cap - kept);
    told(QStringLiteral("<office:meta> block"));
    return out;
}

} // namespace

void LireMetaOpenOffice(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeOpenOffice& g = m.OpenOffice;
    g.XmlOpenOffice.clear();
    g.XmlOpenOfficeDates.clear();
    ByteWindow data(source, ctx.tailleLecture);
    // A ZIP archive starts with "PK".
    if (!data.startsWith(QByteArrayView("PK")))
        return;
    const QByteArrayView open("<office:meta>");
    const QByteArrayView close("</office:meta>");
    const qsizetype start = data.find(open, 0);
    if (start < 0)
        return;
    // A block without a closing tag is not read; one longer than the text cap
    // is taken with its long values cut.
    const qsizetype stop = data.find(close, start + open.size(), start + std::min(data.size() - start, ctx.plafondTexte));
    QByteArray bytes;
    if (stop >= 0) {
        bytes = data.copy(start, stop + close.size() - start);
    } else {
        const qsizetype closeAt = data.find(close, start + open.size());
        if (closeAt < 0)
            return;
        bytes = longBlock(data, start, closeAt + close.size(), ctx);
    }
    QString block = DecoderEntitesXML(DecoderUTF8(bytes, QString()));
    bytes = QByteArray();

    // The values are taken out of the block first and the tagged texts written
    // once it is gone, so a long value is held at most twice at a time.
    struct Written {
        QString* tagged;
        const char* element;
        const QString* value; // null: the empty element
    };
    std::vector<Written> written;

    // First occurrences of every tag and statistic name, each found in one
    // pass over the block.
    std::vector<QString> tags;
    for (const Element& e : kElements) {
        tags.push_back(QLatin1Char('<') + QLatin1StringView(e.tag) + QLatin1Char('>'));
        tags.push_back(QStringLiteral("</") + QLatin1StringView(e.tag) + QLatin1Char('>'));
    }
    const std::vector<qsizetype> tagFirst = firstTagPositions(block, tags);
    std::vector<QString> statistics;
    for (const Statistic& s : kStatistics)
        statistics.push_back(QLatin1StringView(s.attribute));
    const std::vector<qsizetype> statisticFirst = firstPositionsEndingWith(block, statistics, u"-count");
    const qsizetype lastEqualsQuote = block.lastIndexOf(QLatin1StringView("=\""));
    const qsizetype lastQuote = block.lastIndexOf(QLatin1Char('"'));

    ValeursOpenOfficeType& v = g.ValeursOpenOffice;
    for (size_t i = 0; i < std::size(kElements); ++i) {
        const Element& e = kElements[i];
        QString& tagged = e.dates ? g.XmlOpenOfficeDates : g.XmlOpenOffice;
        const qsizetype openSize = qsizetype(std::strlen(e.tag)) + 2;
        const qsizetype o = tagFirst[2 * i];
        const qsizetype c = tagFirst[2 * i + 1];
        if (o >= 0 && c >= o + openSize) {
            v.*(e.member) = block.mid(o + openSize, c - o - openSize);
            written.push_back({&tagged, e.exportName, &(v.*(e.member))});
        } else if (ctx.OptXMLVides) {
            written.push_back({&tagged, e.exportName, nullptr});
        }
    }

    for (size_t i = 0; i < std::size(kStatistics); ++i) {
        const Statistic& s = kStatistics[i];
        // The value is the next double-quoted attribute value after the name,
        // whatever attribute it belongs to.
        const qsizetype at = statisticFirst[i];
        const qsizetype eq = at >= 0 && at + 1 <= lastEqualsQuote ? block.indexOf(QLatin1StringView("=\""), at + 1) : -1;
        const qsizetype quote = eq >= 0 && eq + 2 <= lastQuote ? block.indexOf(QLatin1Char('"'), eq + 2) : -1;
        if (quote >= 0) {
            v.*(s.member) = block.mid(eq + 2, quote - eq - 2);
            written.push_back({&g.XmlOpenOffice, s.exportName, &(v.*(s.member))});
        } else if (ctx.OptXMLVides) {
            written.push_back({&g.XmlOpenOffice, s.exportName, nullptr});
        }
    }

    // The first four user-defined fields: <meta:user-defined meta:name="n">value</meta:user-defined>.
    const QLatin1StringView fieldTag("<meta:user-defined");
    const QLatin1StringView fieldClose("</meta:user-defined>");
    const QLatin1StringView nameAttribute("meta:name=\"");
    std::vector<size_t> userFields; // those with a name, written as userprop elements
    qsizetype from = 0;
    for (int count = 0; count < 4; ++count) {
        const qsizetype at = block.indexOf(fieldTag, from);
        if (at < 0)
            break;
        const qsizetype afterTag = at + fieldTag.size();
        const qsizetype tagEnd = block.indexOf(QLatin1Char('>'), afterTag);
        // The name is taken from this field's own start tag only.
        const qsizetype nameAt = block.indexOf(nameAttribute, afterTag);
        if (nameAt >= 0 && (tagEnd < 0 || nameAt < tagEnd)) {
            const qsizetype nameStart = nameAt + nameAttribute.size();
            const qsizetype nameEnd = block.indexOf(QLatin1Char('"'), nameStart);
            if (nameEnd >= 0)
                g.NomsUtilisateurOpenOffice[size_t(count)] = block.mid(nameStart, nameEnd - nameStart);
        }
        if (tagEnd >= 0) {
            if (block[tagEnd - 1] == QLatin1Char('/')) {
                // <meta:user-defined meta:name="x"/>: written empty.
                g.ValeursUtilisateurOpenOffice[size_t(count)].clear();
            } else {
                // A field without its closing tag takes nothing from the next field.
                const qsizetype closeAt = block.indexOf(fieldClose, tagEnd + 1);
                const qsizetype nextField = block.indexOf(fieldTag, afterTag);
                if (closeAt >= 0 && (nextField < 0 || closeAt < nextField))
                    g.ValeursUtilisateurOpenOffice[size_t(count)] = block.mid(tagEnd + 1, closeAt - tagEnd - 1);
            }
        }
        if (!g.NomsUtilisateurOpenOffice[size_t(count)].isEmpty())
            userFields.push_back(size_t(count));
        from = afterTag;
    }

    block = QString();
    // Each tagged text grows once for all its elements (more only for what
    // escaping adds).
    qsizetype room[2] = {g.XmlOpenOffice.size(), g.XmlOpenOfficeDates.size()};
    for (const Written& w : written)
        room[w.tagged == &g.XmlOpenOfficeDates] += 2 * qsizetype(std::strlen(w.element)) + 7 + (w.value ? w.value->size() : 0);
    for (const size_t k : userFields)
        room[0] += 64 + g.NomsUtilisateurOpenOffice[k].size() + g.ValeursUtilisateurOpenOffice[k].size();
    g.XmlOpenOffice.reserve(room[0]);
    g.XmlOpenOfficeDates.reserve(room[1]);
    for (const Written& w : written) {
        if (w.value)
            appendElement(*w.tagged, QLatin1StringView(w.element), *w.value);
        else
            appendEmptyElement(*w.tagged, QLatin1StringView(w.element));
    }
    for (const size_t k : userFields) {
        QString& x = g.XmlOpenOffice;
        x.append(QLatin1StringView("<userprop>")).append(kLineEnd);
        appendElement(x, QLatin1StringView("nameprop"), g.NomsUtilisateurOpenOffice[k]);
        appendElement(x, QLatin1StringView("valueprop"), g.ValeursUtilisateurOpenOffice[k]);
        x.append(QLatin1StringView("</userprop>")).append(kLineEnd);
    }
}
