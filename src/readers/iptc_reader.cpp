#include "readers/iptc_reader.h"

#include "platform/windows1252.h"
#include "platform/xml_escape.h"
#include "platform/byte_cursor.h"
#include "readers/byte_search.h"
#include "readers/byte_window.h"
#include "readers/text_decoders.h"

#include <vector>

namespace {

using Member = QString ValeursIPTCType::*;

struct Dataset {
    int number;
    Member member;
    const char* element;
    bool repeatable;
};

// Record 2 datasets that have a member, in dataset order.
constexpr Dataset kDatasets[] = {
    {5, &ValeursIPTCType::ObjectName, "objectname", false},
    {7, &ValeursIPTCType::EditStatus, "editstatus", false},
    {10, &ValeursIPTCType::Priority, "priority", false},
    {15, &ValeursIPTCType::Category, "category", false},
    {20, &ValeursIPTCType::SupplementalCategory, "supplementalcategory", true},
    {22, &ValeursIPTCType::FixtureIdentifier, "fixtureidentifier", false},
    {25, &ValeursIPTCType::Keywords, "keyword", true},
    {30, &ValeursIPTCType::ReleaseDate, "releasedate", false},
    {35, &ValeursIPTCType::ReleaseTime, "releasetime", false},
    {40, &ValeursIPTCType::SpecialInstructions, "specialinstructions", false},
    {45, &ValeursIPTCType::ReferenceService, "referenceservice", true},
    {47, &ValeursIPTCType::ReferenceDate, "referencedate", true},
    {50, &ValeursIPTCType::ReferenceNumber, "referencenumber", true},
    {55, &ValeursIPTCType::CreatedDate, "createddate", false},
    {60, &ValeursIPTCType::CreatedTime, "createdtime", false},
    {65, &ValeursIPTCType::OriginatingProgram, "originatingprogram", false},
    {70, &ValeursIPTCType::ProgramVersion, "programversion", false},
    {75, &ValeursIPTCType::ObjectCycle, "objectcycle", false},
    {80, &ValeursIPTCType::Byline, "byline", true},
    {85, &ValeursIPTCType::BylineTitle, "bylinetitle", true},
    {90, &ValeursIPTCType::City, "city", false},
    {95, &ValeursIPTCType::ProvinceState, "province-state", false},
    {100, &ValeursIPTCType::CountryCode, "countrycode", false},
    {101, &ValeursIPTCType::Country, "country", false},
    {103, &ValeursIPTCType::OriginalTransmissionReference, "originaltransmissionreference", false},
    {105, &ValeursIPTCType::Headline, "headline", false},
    {110, &ValeursIPTCType::Credit, "credit", false},
    {115, &ValeursIPTCType::Source, "source", false},
    {116, &ValeursIPTCType::Copyright, "copyright", false},
    {118, &ValeursIPTCType::Contact, "contact", false},
    {120, &ValeursIPTCType::Caption, "caption", false},
    {121, &ValeursIPTCType::LocalCaption, "localcaption", false},
    {122, &ValeursIPTCType::CaptionWriter, "captionwriter", true},
    {130, &ValeursIPTCType::ImageType, "imagetype", false},
};

// Order of the empty elements (credit before headline).
constexpr const char* kEmptyElementOrder[] = {
    "objectname", "editstatus", "priority", "category", "supplementalcategory",
    "fixtureidentifier", "keyword", "releasedate", "releasetime", "specialinstructions",
    "referenceservice", "referencedate", "referencenumber", "createddate", "createdtime",
    "originatingprogram", "programversion", "objectcycle", "byline", "bylinetitle", "city",
    "province-state", "countrycode", "country", "originaltransmissionreference", "credit",
    "headline", "source", "copyright", "contact", "caption", "localcaption",
    "captionwriter", "imagetype",
};

const Dataset* datasetFor(int number)
{
    for (const Dataset& d : kDatasets) {
        if (d.number == number)
            return &d;
    }
    return nullptr;
}

QString elementName(int number)
{
    if (const Dataset* d = datasetFor(number))
        return QLatin1StringView(d->element);
    if (number >= 200 && number <= 219)
        return QStringLiteral("customfield%1").arg(number - 199);
    if (number == 230)
        return QStringLiteral("imagenotes");
    return QStringLiteral("segment%1").arg(number);
}

const QByteArrayView kResourceMarker("8BIM\x04\x04", 6);

// Offset of the first IPTC resource block, or -1.
qsizetype findResourceBlock(ByteWindow& data)
{
    const bool jpeg = data.size() >= 2 && static_cast<unsigned char>(data.at(0)) == 0xFF
                      && static_cast<unsigned char>(data.at(1)) == 0xD8;
    if (!jpeg)
        return data.find(kResourceMarker, 4);

    // JPEG: the block must start within an APP13 segment, at offsets i+4 to
    // i+L where L is the segment length. The next marker at or after i+4 is
    // kept between segments, so the whole search reads each byte a bounded
    // number of times even when segments overlap or repeat.
    const QByteArrayView app13("\xFF\xED", 2);
    qsizetype nextMarker = -2; // not searched yet
    qsizetype i = data.find(app13, 0);
    while (i >= 0) {
        if (i + 3 >= data.size())
            return -1;
        const qsizetype length = qsizetype(static_cast<unsigned char>(data.at(i + 2))) << 8
                                 | static_cast<unsigned char>(data.at(i + 3));
        if (nextMarker == -2 || (nextMarker >= 0 && nextMarker < i + 4))
            nextMarker = data.find(kResourceMarker, i + 4);
        if (nextMarker < 0)
            return -1;
        if (nextMarker <= i + length)
            return nextMarker;
        i = data.find(app13, i + 1);
    }
    return -1;
}

struct RawDataset {
    int number;
    QByteArrayView value;
};

} // namespace

void LireMetaIPTC(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx)
{
    GroupeIPTC& g = m.Iptc;
    g.datasetsFound = false;
    std::vector<RawDataset> datasets;
    bool utf8 = false;

    ByteWindow window(source, ctx.tailleLecture);
    const qsizetype found = findResourceBlock(window);
    // The block and what its datasets can reach: the resource header and
    // padded name and size (at most 266 bytes), the walked 64 KiB, and the last
    // dataset's header and value (at most 5 + 65,535 bytes) past them.
    const QByteArray blockBytes = found >= 0 ? window.copy(found, (6 + 256 + 4) + 0xFFFF + (5 + 0xFFFF)) : QByteArray();
    const QByteArrayView data(blockBytes);
    if (found >= 0) {
        // Photoshop image resource: "8BIM", ID, Pascal name padded to an even
        // length, 4-byte size, data. Only the size's low 16 bits are walked.
        ByteCursor c(data, 6);
        const auto nameLength = c.peekU8();
        qsizetype start = -1;
        qsizetype length = 0;
        if (nameLength) {
            const qsizetype padded = ((1 + qsizetype(*nameLength)) + 1) / 2 * 2;
            if (c.skip(padded)) {
                if (const auto size = c.takeU32BE()) {
                    length = qsizetype(*size & 0xFFFF);
                    start = c.pos();
                }
            }
        }
        // IPTC IIM datasets: 1C, record, dataset, 2-byte length, data.
        qsizetype a = start;
        const qsizetype end = start + length;
        while (start >= 0 && a < end) {
            ByteCursor d(data, a);
            const auto tag = d.takeU8();
            const auto record = d.takeU8();
            if (!tag || !record)
                break;
            if (*tag != 0x1C || (*record != 0x02 && *record != 0x01)) {
                ++a;
                continue;
            }
            const auto number = d.takeU8();
            const auto len = d.takeU16BE();
            if (!number || !len)
                break;
            const auto value = d.take(*len);
            if (*record == 0x01) {
                // Record 1 is only looked at for 1:90, the coded character
                // set; ESC % G declares UTF-8. Its data are skipped whole.
                if (!value) {
                    ++a;
                    continue;
                }
                if (*number == 90 && value->startsWith(QByteArrayView("\x1B%G")))
                    utf8 = true;
                a = d.pos();
                continue;
            }
            if (*len == 0)
                break; // an empty dataset ends the walk
            if (!value)
                break; // cut by the end of the data
            if (*number != 0)
                datasets.push_back({*number, *value});
            // Past the whole dataset: bytes 1C 02 inside a value are data.
            a = d.pos();
        }
    }


    for (const RawDataset& raw : datasets) {
        QByteArrayView bytes = raw.value;
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes = bytes.first(nul);
        const QString v = utf8 ? QString::fromUtf8(bytes)
                               : ConvertirAccentsMac(windows1252::decode(bytes), ctx.OptAccentsMac);
        if (const Dataset* ds = datasetFor(raw.number)) {
            QString& member = g.ValeursIPTC.*(ds->member);
            if (ds->repeatable && !member.isEmpty())
                member += QStringLiteral("; ") + v;
            else
                member = v;
        }
        const QString element = elementName(raw.number);
        g.XmlIPTC += QLatin1Char('<') + element + QLatin1Char('>') + EchapperXML(v)
                     + QStringLiteral("</") + element + QLatin1Char('>');
        g.datasetsFound = true;
    }

    if (ctx.OptXMLVides) {
        for (const char* e : kEmptyElementOrder) {
            const QString element = QLatin1StringView(e);
            if (!g.XmlIPTC.contains(QLatin1Char('<') + element + QLatin1Char('>')))
                g.XmlIPTC += QLatin1Char('<') + element + QStringLiteral("/>");
        }
    }
}
