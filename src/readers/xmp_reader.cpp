#include "readers/xmp_reader.h"

#include "readers/byte_search.h"
#include "readers/reader_file.h"
#include "readers/text_decoders.h"

#include <optional>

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

std::optional<QStringView> elementValue(QStringView text, QLatin1StringView openTag)
{
    const QString open = openTag.toString();
    const QString close = QStringLiteral("</") + openTag.sliced(1);
    return between(QStringView(text), QStringView(open), QStringView(close));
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

void takeProperty(QStringView text, const Property& p, GroupeXMP& g)
{
    QString& slot = g.ValeursXMP.*(p.slot);
    for (int i = 0; i < p.formCount; ++i) {
        const Form& f = p.forms[i];
        const QLatin1StringView name(f.text);
        if (f.kind == FormKind::Attribute) {
            const qsizetype at = text.indexOf(name);
            if (at < 0)
                continue;
            const qsizetype start = at + name.size();
            const qsizetype end = text.indexOf(QLatin1Char('\''), start);
            if (end >= 0) {
                slot = text.sliced(start, end - start).toString();
                g.XMPTrouve = true;
            }
            return;
        }
        const std::optional<QStringView> value = elementValue(text, name);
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

QString SupprimerBlancsFinaux(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0) {
        const QChar c = text[n - 1];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char(' '))
            break;
        --n;
    }
    return text.first(n).toString();
}

QString NettoyerControles(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0: case 1: case 2: case 3: case 12: case 21: case 27: case 28:
            c = QLatin1Char(' ');
            break;
        case 0x2013:
            c = QLatin1Char('-');
            break;
        default:
            break;
        }
    }
    return out;
}

void LireMetaXMP(QByteArrayView data, MetadonneesFichier& m, const ReaderContext&)
{
    GroupeXMP& g = m.Xmp;
    // Packet wrapper: <?xpacket begin='...'?> packet <?xpacket end='...'?>.
    // Only the apostrophe form of the begin attribute is recognised.
    const qsizetype begin = findBytes(data, QByteArrayView("<?xpacket begin='"));
    const qsizetype beginEnd = begin >= 0 ? findBytes(data, QByteArrayView("'?>"), begin + 17) : -1;
    const qsizetype end = beginEnd >= 0 ? findBytes(data, QByteArrayView("<?xpacket end='"), beginEnd + 3) : -1;
    const qsizetype endEnd = end >= 0 ? findBytes(data, QByteArrayView("'?>"), end + 15) : -1;
    if (endEnd < 0) {
        g.PaquetXMP.clear();
        return;
    }
    const qsizetype start = beginEnd + 3;
    const QString text = SupprimerBlancsFinaux(DecoderUTF8(data.sliced(start, end - start), QString()));
    g.PaquetXMP = NettoyerControles(text);
    if (text.isEmpty())
        return;
    for (const Property& p : kProperties)
        takeProperty(text, p, g);
}

void LireMetaXMP(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx)
{
    if (const std::optional<QByteArray> bytes = loadReaderFile(path, ctx))
        LireMetaXMP(QByteArrayView(*bytes), m, ctx);
}
