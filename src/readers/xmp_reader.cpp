#include "readers/xmp_reader.h"

#include "readers/byte_window.h"
#include "readers/text_decoders.h"
#include "readers/text_search.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using Member = QString ValeursXMPType::*;

enum class FormKind {
    Element,          // the element's value
    Attribute,        // attr='value'; once the attribute occurs it alone decides
    ElementList,      // the element's rdf:li items joined with "; " (a list in
                      // which the element wins even when empty)
    ElementXDefault,  // the element's x-default item, else the element's whole value
    ItemXDefault,     // the whole value, replaced by its x-default item when there is one
    ItemFirst,        // the whole value, replaced by its first item when there is one
    SubjectList,      // the element's rdf:li items, the flag set for each
};

struct Form {
    FormKind kind;
    const char* text; // opening tag, or attribute name with "='"
};

struct Property {
    Member slot;
    Form forms[3];
    int formCount;
};

const Property kProperties[] = {
    {&ValeursXMPType::AuthorsPosition, {{FormKind::Element, "<photoshop:AuthorsPosition>"}}, 1},
    {&ValeursXMPType::CaptionWriter, {{FormKind::Element, "<photoshop:CaptionWriter>"}}, 1},
    {&ValeursXMPType::Headline, {{FormKind::Element, "<photoshop:Headline>"}}, 1},
    {&ValeursXMPType::Instructions, {{FormKind::Element, "<photoshop:Instructions>"}}, 1},
    {&ValeursXMPType::Credit, {{FormKind::Element, "<photoshop:Credit>"}}, 1},
    {&ValeursXMPType::Source, {{FormKind::Element, "<photoshop:Source>"}}, 1},
    {&ValeursXMPType::City, {{FormKind::Element, "<photoshop:City>"}}, 1},
    {&ValeursXMPType::State, {{FormKind::Element, "<photoshop:State>"}}, 1},
    {&ValeursXMPType::Country, {{FormKind::Element, "<photoshop:Country>"}}, 1},
    {&ValeursXMPType::CreateDate,
     {{FormKind::Element, "<xap:CreateDate>"}, {FormKind::Element, "<photoshop:DateCreated>"}}, 2},
    {&ValeursXMPType::TransmissionReference, {{FormKind::Element, "<photoshop:TransmissionReference>"}}, 1},
    {&ValeursXMPType::Author,
     {{FormKind::Element, "<xap:Author>"}, {FormKind::Attribute, "pdf:Author='"}, {FormKind::Element, "<pdf:Author>"}}, 3},
    {&ValeursXMPType::BaseURL, {{FormKind::Attribute, "pdf:BaseURL='"}, {FormKind::Element, "<pdf:BaseURL>"}}, 2},
    {&ValeursXMPType::PDFCreationDate,
     {{FormKind::Attribute, "pdf:CreationDate='"}, {FormKind::Element, "<pdf:CreationDate>"}}, 2},
    {&ValeursXMPType::PDFCreator, {{FormKind::Attribute, "pdf:Creator='"}, {FormKind::Element, "<pdf:Creator>"}}, 2},
    {&ValeursXMPType::Keywords,
     {{FormKind::ElementList, "<xap:Keywords>"}, {FormKind::Attribute, "pdf:Keywords='"}, {FormKind::Element, "<pdf:Keywords>"}},
     3},
    {&ValeursXMPType::ModifyDate,
     {{FormKind::Element, "<xap:ModifyDate>"}, {FormKind::Attribute, "pdf:ModDate='"}, {FormKind::Element, "<pdf:ModDate>"}},
     3},
    {&ValeursXMPType::PDFVersion, {{FormKind::Attribute, "pdf:PDFVersion='"}, {FormKind::Element, "<pdf:PDFVersion>"}}, 2},
    {&ValeursXMPType::Producer, {{FormKind::Attribute, "pdf:Producer='"}, {FormKind::Element, "<pdf:Producer>"}}, 2},
    {&ValeursXMPType::Description,
     {{FormKind::ElementXDefault, "<xap:Description>"}, {FormKind::Attribute, "pdf:Subject='"}, {FormKind::Element, "<pdf:Subject>"}},
     3},
    {&ValeursXMPType::Title,
     {{FormKind::ElementXDefault, "<xap:Title>"}, {FormKind::Attribute, "pdf:Title='"}, {FormKind::Element, "<pdf:Title>"}}, 3},
    {&ValeursXMPType::CreatorTool,
     {{FormKind::Element, "<xap:CreatorTool>"}, {FormKind::Attribute, "pdf:CreatorTool='"}, {FormKind::Element, "<pdf:CreatorTool>"}},
     3},
    {&ValeursXMPType::DcTitle, {{FormKind::Attribute, "dc:title='"}, {FormKind::ItemXDefault, "<dc:title>"}}, 2},
    {&ValeursXMPType::DcCreator, {{FormKind::Attribute, "dc:creator='"}, {FormKind::ItemFirst, "<dc:creator>"}}, 2},
    {&ValeursXMPType::DcDescription,
     {{FormKind::Attribute, "dc:description='"}, {FormKind::ItemXDefault, "<dc:description>"}}, 2},
    {&ValeursXMPType::Rights,
     {{FormKind::Element, "<xapRights:Copyright>"}, {FormKind::Attribute, "dc:rights='"}, {FormKind::ItemXDefault, "<dc:rights>"}},
     3},
    {&ValeursXMPType::DcSubject, {{FormKind::Attribute, "dc:subject='"}, {FormKind::SubjectList, "<dc:subject>"}}, 2},
};

const QLatin1StringView kItemOpen("<rdf:li>");
const QLatin1StringView kItemClose("</rdf:li>");
const QLatin1StringView kXDefaultOpen("<rdf:li xml:lang='x-default'>");

// The text between the first opening tag and the first closing tag, both
// searched from the start; nothing when either is missing or the closing tag
// begins before the value would start.
template <typename Tag>
std::optional<QStringView> between(QStringView text, Tag open, Tag close)
{
    const qsizetype o = text.indexOf(open);
    if (o < 0)
        return std::nullopt;
    const qsizetype c = text.indexOf(close);
    const qsizetype start = o + open.size();
    if (c < start)
        return std::nullopt;
    return text.sliced(start, c - start);
}

// First positions in the packet of every tag and attribute the property
// table names, found in two forward passes (over its "<" and over its "='")
// instead of one search through the packet per form.
class FirstOccurrences {
public:
    explicit FirstOccurrences(QStringView text) : text_(text)
    {
        std::vector<QString> tags;
        std::vector<QString> attributes;
        for (const Property& p : kProperties) {
            for (int i = 0; i < p.formCount; ++i) {
                const QLatin1StringView name(p.forms[i].text);
                if (p.forms[i].kind == FormKind::Attribute) {
                    attributes.push_back(name.toString());
                } else {
                    tags.push_back(name.toString());
                    tags.push_back(QStringLiteral("</") + name.sliced(1));
                }
            }
        }
        const std::vector<qsizetype> tagFirst = firstTagPositions(text, tags);
        for (size_t i = 0; i < tags.size(); ++i)
            tags_.push_back({tags[i], tagFirst[i]});
        const std::vector<qsizetype> attributeFirst = firstPositionsEndingWith(text, attributes, u"='");
        for (size_t i = 0; i < attributes.size(); ++i)
            attributes_.push_back({attributes[i], attributeFirst[i]});
        lastQuote_ = text.lastIndexOf(QLatin1Char('\''));
    }

    // First position of a tag of the table ("<pdf:Author>", "</pdf:Author>").
    qsizetype tag(QStringView t) const { return find(tags_, t); }
    // First position of an attribute of the table with its "='".
    qsizetype attribute(QLatin1StringView a) const { return find(attributes_, a); }
    // The next apostrophe at or after `from`, or -1.
    qsizetype quoteFrom(qsizetype from) const
    {
        return from > lastQuote_ ? -1 : text_.indexOf(QLatin1Char('\''), from);
    }

private:
    struct Needle {
        QString text;
        qsizetype first;
    };
    template <typename T>
    static qsizetype find(const std::vector<Needle>& needles, T text)
    {
        for (const Needle& n : needles) {
            if (n.text == text)
                return n.first;
        }
        return -1;
    }

    QStringView text_;
    std::vector<Needle> tags_;
    std::vector<Needle> attributes_;
    qsizetype lastQuote_ = -1;
};

// The element form: the text between the first opening tag and the first
// closing tag; nothing when either is missing or the closing tag begins
// before the value would start.
std::optional<QStringView> elementValue(QStringView text, const FirstOccurrences& occ, QLatin1StringView openTag)
{
    const qsizetype o = occ.tag(QString(openTag));
    if (o < 0)
        return std::nullopt;
    const qsizetype c = occ.tag(QString(QStringLiteral("</") + openTag.sliced(1)));
    const qsizetype start = o + openTag.size();
    if (c < start)
        return std::nullopt;
    return text.sliced(start, c - start);
}

// Appends each "<rdf:li>" item of the buffer to the slot; the buffer keeps
// what follows the last item taken. Each part of the buffer is read once.
int walkList(QString& buffer, QString& slot)
{
    int items = 0;
    qsizetype pos = 0;
    qsizetype open = -2;
    qsizetype close = -2;
    for (;;) {
        if (open != -1 && open < pos)
            open = buffer.indexOf(kItemOpen, pos);
        if (close != -1 && close < pos)
            close = buffer.indexOf(kItemClose, pos);
        if (open < 0 || close < 0 || close < open + kItemOpen.size())
            break;
        if (!slot.isEmpty())
            slot += QStringLiteral("; ");
        slot += QStringView(buffer).sliced(open + kItemOpen.size(), close - open - kItemOpen.size());
        ++items;
        pos = close + kItemClose.size();
    }
    buffer.remove(0, pos);
    return items;
}

void takeProperty(QStringView text, const FirstOccurrences& occ, const Property& p, GroupeXMP& g)
{
    QString& slot = g.ValeursXMP.*(p.slot);
    for (int i = 0; i < p.formCount; ++i) {
        const Form& f = p.forms[i];
        const QLatin1StringView name(f.text);
        if (f.kind == FormKind::Attribute) {
            const qsizetype at = occ.attribute(name);
            if (at < 0)
                continue;
            const qsizetype start = at + name.size();
            const qsizetype end = occ.quoteFrom(start);
            if (end >= 0) {
                slot = text.sliced(start, end - start).toString();
                g.XMPTrouve = true;
            }
            return;
        }
        const std::optional<QStringView> value = elementValue(text, occ, name);
        if (!value)
            continue;
        switch (f.kind) {
        case FormKind::Element:
            slot = value->toString();
            g.XMPTrouve = true;
            break;
        case FormKind::ElementList:
            g.TamponXMP = value->toString();
            if (!g.TamponXMP.isEmpty()) {
                walkList(g.TamponXMP, slot);
                g.XMPTrouve = true;
            }
            break;
        case FormKind::ElementXDefault:
        case FormKind::ItemXDefault:
        case FormKind::ItemFirst: {
            slot = value->toString();
            if (!value->isEmpty()) {
                const std::optional<QStringView> item =
                    f.kind == FormKind::ItemFirst ? between(*value, kItemOpen, kItemClose)
                                                  : between(*value, kXDefaultOpen, kItemClose);
                if (item) {
                    slot = item->toString();
                    g.XMPTrouve = true;
                }
            }
            break;
        }
        case FormKind::SubjectList:
            g.TamponXMP = value->toString();
            if (walkList(g.TamponXMP, slot) > 0)
                g.XMPTrouve = true;
            break;
        case FormKind::Attribute:
            break;
        }
        return;
    }
}

} // namespace

namespace {

bool isCleanedControl(char16_t u)
{
    switch (u) {
    case 0: case 1: case 2: case 3: case 12: case 21: case 27: case 28: case 0x2013:
        return true;
    default:
        return false;
    }
}

// NettoyerControles without a copy when nothing changes (a packet may be
// as large as its file).
QString cleanControls(const QString& text)
{
    const auto dirty = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return isCleanedControl(c.unicode()); });
    if (dirty == text.cend())
        return text;
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() == 0x2013)
            c = QLatin1Char('-');
        else if (isCleanedControl(c.unicode()))
            c = QLatin1Char(' ');
    }
    return out;
}

// The length of the text without its trailing run of LF, CR and blanks.
qsizetype lengthWithoutTrailingBlanks(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0) {
        const QChar c = text[n - 1];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char(' '))
            break;
        --n;
    }
    return n;
}

} // namespace

QString SupprimerBlancsFinaux(QStringView text)
{
    return text.first(lengthWithoutTrailingBlanks(text)).toString();
}

QString NettoyerControles(QStringView text)
{
    return cleanControls(text.toString());
}

void LireMetaXMP(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeXMP& g = m.Xmp;
    ByteWindow data(source, ctx.tailleLecture);
    // Packet wrapper: <?xpacket begin='...'?> packet <?xpacket end='...'?>.
    // Only the apostrophe form of the begin attribute is recognised. A packet
    // longer than the text cap is cut there (on a character boundary) and
    // read as far as it goes; one without its end is not read.
    const QByteArrayView endTag("<?xpacket end='");
    const qsizetype begin = data.find(QByteArrayView("<?xpacket begin='"), 0);
    const qsizetype beginEnd = begin >= 0 ? data.find(QByteArrayView("'?>"), begin + 17) : -1;
    const qsizetype start = beginEnd + 3;
    const qsizetype end = beginEnd >= 0
                              ? data.find(endTag, start, start + std::min(data.size() - start, ctx.plafondTexte + endTag.size()))
                              : -1;
    const qsizetype endEnd = end >= 0 ? data.find(QByteArrayView("'?>"), end + 15) : -1;
    bool cut = false;
    if (beginEnd >= 0 && end < 0 && data.size() - start > ctx.plafondTexte) {
        const qsizetype later = data.find(endTag, start + ctx.plafondTexte);
        cut = later >= 0 && data.find(QByteArrayView("'?>"), later + 15) >= 0;
    }
    if (endEnd < 0 && !cut) {
        g.PaquetXMP.clear();
        return;
    }
    QByteArray bytes = data.copy(start, cut ? ctx.plafondTexte + 1 : end - start);
    if (cut) {
        bytes.truncate(utf8Boundary(bytes, ctx.plafondTexte));
        if (ctx.onTextCut)
            ctx.onTextCut(QStringLiteral("XMP packet"));
    }
    QString text = DecoderUTF8(bytes, QString());
    bytes = QByteArray();
    text.truncate(lengthWithoutTrailingBlanks(text)); // SupprimerBlancsFinaux, in place
    g.PaquetXMP = cleanControls(text);
    if (text.isEmpty())
        return;
    const FirstOccurrences occ(text);
    for (const Property& p : kProperties)
        takeProperty(text, occ, p, g);
}
