// Property-set streams: what is not changed comes back byte for byte, and
// what is written follows the layout rules (4-byte alignment, dictionary
// forms per code page).
#include "platform/property_set.h"
#include "ole_builder.h"
#include "test_support.h"

#include <QDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray stream(const QString& name)
{
    return testsupport::readFile(testsupport::fixturePath("ole/streams/" + name));
}

} // namespace

TEST(PropertySet, UnchangedStreamsSerialiseToTheirOwnBytes)
{
    const QStringList names = QDir(testsupport::fixturePath("ole/streams")).entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = stream(name);
        auto set = oleps::parse(bytes);
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(oleps::serialize(*set), bytes);
        // Setting a property to the value it has changes nothing either.
        oleps::Section& first = set->sections.first();
        if (const oleps::Property* p = first.find(1)) {
            oleps::setProperty(first, 1, p->raw);
            EXPECT_FALSE(first.changed);
        }
    }
}

TEST(PropertySet, ChangedSectionsAreRealignedAndOthersKeptWhole)
{
    auto set = oleps::parse(stream("cp1200-with-links.doc.DocumentSummaryInformation.bin"));
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->sections.size(), 2);
    const QByteArray userBefore = set->sections[1].raw;
    oleps::Section& first = set->sections[0];
    const auto raw = oleps::lpstrProperty(QStringLiteral("Société ABC"), first.codePage());
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->size() % 4, 0);
    oleps::setProperty(first, 15, *raw);
    const QByteArray written = oleps::serialize(*set);
    EXPECT_EQ(written.size() % 4, 0);
    const auto again = oleps::parse(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->sections[1].raw, userBefore);
    EXPECT_EQ(oleps::textValue(*again->sections[0].find(15), 1200), QString("Société ABC"));
    // Every property starts on a 4-byte boundary of the stream.
    const QByteArray section0 = again->sections[0].raw;
    const auto count = qFromLittleEndian<quint32>(section0.constData() + 4);
    for (quint32 i = 0; i < count; ++i)
        EXPECT_EQ(qFromLittleEndian<quint32>(section0.constData() + 8 + 8 * i + 4) % 4, 0u);
}

TEST(PropertySet, DictionaryFormsFollowTheCodePage)
{
    struct Case {
        std::uint16_t codePage;
        QByteArray expected; // count, then id, length, name
    };
    const Case cases[] = {
        // 8-bit code pages: length in bytes with the NUL, no padding per entry.
        {1252, QByteArray::fromHex("01000000" "07000000" "03000000" "e96100" "00")},
        {65001, QByteArray::fromHex("01000000" "07000000" "04000000" "c3a96100")},
        // UTF-16: length in characters with the NUL, each name padded to 4 bytes.
        {1200, QByteArray::fromHex("01000000" "07000000" "03000000" "e9006100" "00000000")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.codePage);
        const auto bytes = oleps::dictionaryBytes({oleps::DictionaryEntry{7, QStringLiteral("éa"), {}}}, k.codePage);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->toHex(), k.expected.toHex());
        oleps::Section s;
        s.properties = {{1, QByteArray::fromHex("02000000") + QByteArray(1, char(k.codePage & 0xFF))
                                + QByteArray(1, char(k.codePage >> 8)) + QByteArray(2, '\0')},
                        {0, *bytes}};
        const auto dict = oleps::dictionary(s);
        ASSERT_TRUE(dict.has_value());
        ASSERT_EQ(dict->size(), 1);
        EXPECT_EQ(dict->first().name, QString("éa"));
        EXPECT_EQ(dict->first().id, 7u);
    }
    EXPECT_FALSE(oleps::dictionaryBytes({oleps::DictionaryEntry{7, QStringLiteral("Ω"), {}}}, 1252).has_value());
}

TEST(PropertySet, ValuesOfEachStoredType)
{
    struct Case {
        QByteArray raw;
        UserValue value;
    };
    const Case cases[] = {
        {QByteArray::fromHex("1e000000050000004361666500"), UserValue::fromText("Cafe")},
        {QByteArray::fromHex("1e0000000300000096410000"), UserValue::fromText("\u2013A")}, // 1252 byte 0x96
        {QByteArray::fromHex("1f000000030000004100e9000000"), UserValue::fromText("Aé")},
        {QByteArray::fromHex("03000000feffffff"), UserValue::fromInteger(-2)},
        {QByteArray::fromHex("02000000ffff0000"), UserValue::fromInteger(-1)},
        {QByteArray::fromHex("13000000ffffffff"), UserValue::fromInteger(4294967295LL)},
        {QByteArray::fromHex("0b000000ffff0000"), UserValue::fromBoolean(true)},
        {QByteArray::fromHex("0b00000000000000"), UserValue::fromBoolean(false)},
        {QByteArray::fromHex("050000000000000000000440"), UserValue::fromReal(2.5)},
        {QByteArray::fromHex("0600000050c3000000000000"), UserValue::fromReal(5.0)}, // currency, 1/10000
        // Automation dates: days since 1899-12-30; the fraction is the time
        // of day even before that day (-1.25 is 29 December, 06:00).
        {QByteArray::fromHex("070000000000000010c0e240"), UserValue::fromDate(QDateTime(QDate(2005, 2, 17), QTime(12, 0), Qt::UTC))},
        {QByteArray::fromHex("07000000000000000000f4bf"), UserValue::fromDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC))},
        {QByteArray::fromHex("41000000020000000102"), UserValue()}, // a blob is not decoded
        {QByteArray::fromHex("1e000000ffffff7f41"), UserValue::fromText("")}, // length past the end
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.raw.toHex().toStdString());
        const UserValue v = oleps::userValue(oleps::Property{2, k.raw}, 1252);
        if (k.raw.startsWith(QByteArray::fromHex("1e000000ffffff7f"))) {
            EXPECT_FALSE(oleps::textValue(oleps::Property{2, k.raw}, 1252).has_value());
            EXPECT_EQ(v.type, UserValue::Type::Empty);
            continue;
        }
        EXPECT_TRUE(v == k.value) << int(v.type) << " " << v.toText(QLocale::c()).toStdString();
    }
}

TEST(PropertySet, FileTimesConvertBothWays)
{
    EXPECT_FALSE(oleps::fileTimeToDate(0).isValid());
    EXPECT_EQ(oleps::dateToFileTime(QDateTime()), 0u);
    const QDateTime d(QDate(2003, 11, 28), QTime(16, 4, 9), Qt::UTC);
    EXPECT_EQ(oleps::fileTimeToDate(oleps::dateToFileTime(d)), d);
    EXPECT_EQ(oleps::dateToFileTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0, 1), Qt::UTC)), 10000000u);
}

// Sections whose sizes other writers got wrong are read as far as the stream
// holds them; the set says so, and what was sound reads as before.
TEST(PropertySet, SectionsWithSizesSlightlyOffAreReadAndMarked)
{
    using namespace olebuilder;
    const QList<Property> props{{1, i2(1252)}, {2, lpstr("Titre")}, {4, lpstr("Auteur")}, {9, lpstr("7")}};
    const QByteArray sound = propertySet({{fmtidSummary(), section(props)}});
    // Positions in `sound`: the section at 48, its table from 56, values from 88.
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> change;
        QList<std::uint32_t> ids;
        QString problem;
    };
    const Case cases[] = {
        {"sound", [](QByteArray&) {}, {1, 2, 4, 9}, ""},
        // The last section of the stream, its last value whole in it: sound
        // (it is written back with its true size).
        {"size larger than the stream", [](QByteArray& b) { put32(b, 48, get32(b, 48) + 4); }, {1, 2, 4, 9}, ""},
        {"size short of the last properties", [](QByteArray& b) { put32(b, 48, 72); }, {1, 2, 4, 9},
         "a property lies past its section's size"},
        {"size short of its own table", [](QByteArray& b) { put32(b, 48, 16); }, {1, 2, 4, 9},
         "a section is smaller than its own table"},
        {"a property past the stream", [](QByteArray& b) { put32(b, 56 + 8 * 2 + 4, 4000); }, {1, 2, 9},
         "a property lies outside its section"},
        {"a property inside the table", [](QByteArray& b) { put32(b, 56 + 4, 12); }, {2, 4, 9},
         "a property lies outside its section"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QByteArray bytes = sound;
        k.change(bytes);
        QString error;
        const auto set = oleps::parse(bytes, &error);
        ASSERT_TRUE(set.has_value()) << error.toStdString();
        EXPECT_EQ(set->problem(), k.problem);
        QList<std::uint32_t> ids;
        for (const oleps::Property& p : set->sections[0].properties)
            ids << p.id;
        EXPECT_EQ(ids, k.ids);
        const oleps::Section& s = set->sections[0];
        if (k.ids.contains(4)) {
            EXPECT_EQ(oleps::textValue(*s.find(4), s.codePage()), QString("Auteur"));
        }
        EXPECT_EQ(oleps::textValue(*s.find(9), s.codePage()), QString("7"));
        EXPECT_EQ(oleps::serialize(*set), bytes); // unchanged: the stream as it was
    }
    // Still refused: a table the stream cannot hold, a section past the stream.
    QByteArray table = sound;
    put32(table, 52, 100);
    EXPECT_FALSE(oleps::parse(table).has_value());
    QByteArray offset = sound;
    put32(offset, 44, 4000);
    EXPECT_FALSE(oleps::parse(offset).has_value());
}

TEST(PropertySet, FormatIdentifiersMatchInEitherByteOrder)
{
    using namespace olebuilder;
    EXPECT_TRUE(oleps::isFormat(fmtidSummary(), oleps::fmtidSummaryInformation()));
    EXPECT_TRUE(oleps::isFormat(byteSwapped(fmtidSummary()), oleps::fmtidSummaryInformation()));
    EXPECT_FALSE(oleps::isFormat(fmtidDocSummary(), oleps::fmtidSummaryInformation()));
    EXPECT_FALSE(oleps::isFormat(byteSwapped(fmtidDocSummary()), oleps::fmtidUserDefinedProperties()));
    EXPECT_FALSE(oleps::isFormat(fmtidSummary().left(15), oleps::fmtidSummaryInformation()));
    oleps::PropertySet set;
    set.sections << oleps::Section{byteSwapped(fmtidUser()), {}, {}, false, {}};
    EXPECT_EQ(set.section(oleps::fmtidUserDefinedProperties()), &set.sections[0]);
    EXPECT_EQ(set.section(oleps::fmtidDocSummaryInformation()), nullptr);
}

// A text goes in the section's code page where that code page holds it, else
// wide; either way the section keeps its code page and every other property.
TEST(PropertySet, TextsTheCodePageLacksAreStoredWide)
{
    using namespace olebuilder;
    const QString mixed = QStringLiteral("Bericht – Grüße");
    struct Case {
        QString what;
        QList<Property> stored;
        QString text;
        std::uint16_t type; // VT_LPSTR or VT_LPWSTR
    };
    QList<Case> cases;
    for (const HeldText& k : kHeldTexts()) {
        const QList<Property> stored{
            {1, i2(std::int16_t(k.codePage))}, {2, lpstr("Old")}, {4, lpstr(k.bytes)}, {9, lpstr("3")}};
        cases << Case{QStringLiteral("%1, lacking").arg(k.codePage), stored, mixed, oleps::VT_LPWSTR}
              << Case{QStringLiteral("%1, held").arg(k.codePage), stored, k.text, oleps::VT_LPSTR};
    }
    const QList<Property> western{{1, i2(1252)}, {2, lpstr("Old")}, {4, lpstr("Zo\xe9")}};
    cases << Case{"1252, held", western, mixed, oleps::VT_LPSTR}
          << Case{"1252, lacking", western, QStringLiteral("Ωmega – Δ"), oleps::VT_LPWSTR}
          << Case{"UTF-8", {{1, i2(std::int16_t(65001))}, {4, lpstr("Zo\xc3\xa9")}}, mixed, oleps::VT_LPSTR}
          << Case{"UTF-16", {{1, i2(1200)}}, mixed, oleps::VT_LPSTR}
          << Case{"a property already wide stays wide", {{1, i2(1252)}, {2, lpwstr("Old")}}, "Plain", oleps::VT_LPWSTR}
          << Case{"no code page, plain ASCII", {{4, lpstr("Author")}}, "Plain", oleps::VT_LPSTR}
          << Case{"no code page, other text", {{4, lpstr("Author")}}, mixed, oleps::VT_LPWSTR}
          << Case{"code page 0", {{1, i2(0)}, {4, lpstr("Author")}}, "Plain", oleps::VT_LPWSTR}
          << Case{"a code page nothing here converts", {{1, i2(12345)}, {4, lpstr("Author")}}, mixed, oleps::VT_LPWSTR};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what.toStdString());
        auto set = oleps::parse(propertySet({{fmtidSummary(), section(k.stored)}}));
        ASSERT_TRUE(set.has_value());
        const oleps::Section before = set->sections[0];
        const QByteArray raw = oleps::textProperty(set->sections[0], 2, k.text);
        EXPECT_EQ(qFromLittleEndian<quint16>(raw.constData()), k.type);
        oleps::setProperty(set->sections[0], 2, raw);
        const auto again = oleps::parse(oleps::serialize(*set));
        ASSERT_TRUE(again.has_value());
        ASSERT_TRUE(again->problem().isEmpty()) << again->problem().toStdString();
        const oleps::Section& s = again->sections[0];
        EXPECT_EQ(s.codePage(), before.codePage());
        EXPECT_EQ(oleps::textValue(*s.find(2), s.codePage()), k.text);
        for (const oleps::Property& p : before.properties) {
            if (p.id == 2)
                continue;
            ASSERT_NE(s.find(p.id), nullptr) << p.id;
            EXPECT_EQ(s.find(p.id)->raw.toHex(), p.raw.toHex()) << p.id;
        }
    }
}

// Each section starts where the one before it ends by its size field, on a
// 4-byte boundary, also when a section copied as stored ends off one.
TEST(PropertySet, SectionsFollowOneAnotherByTheirSizes)
{
    using namespace olebuilder;
    const QByteArray odd = unpaddedDocSummarySection();
    ASSERT_EQ(odd.size() % 4, 1);
    const QByteArray user = userSection1252();
    struct Case {
        const char* what;
        QList<std::pair<QByteArray, QByteArray>> stored;
        std::function<void(oleps::PropertySet&)> change;
    };
    const Case cases[] = {
        {"the second section changed",
         {{fmtidDocSummary(), odd}, {fmtidUser(), user}},
         [](oleps::PropertySet& set) { oleps::setProperty(set.sections[1], 2, *oleps::lpstrProperty("Globex", 1252)); }},
        {"a second section added",
         {{fmtidDocSummary(), odd}},
         [](oleps::PropertySet& set) {
             oleps::Section added;
             added.fmtid = oleps::fmtidUserDefinedProperties();
             added.properties = {{1, i2(1252)}, {2, lpstr("Globex")}};
             added.changed = true;
             set.sections.append(added);
             set.changed = true;
         }},
        {"the first section changed, the last one copied",
         {{fmtidUser(), user}, {fmtidDocSummary(), odd}},
         [](oleps::PropertySet& set) { oleps::setProperty(set.sections[0], 2, *oleps::lpstrProperty("Globex", 1252)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto set = oleps::parse(propertySet(k.stored));
        ASSERT_TRUE(set.has_value());
        const oleps::PropertySet before = *set;
        k.change(*set);
        const QByteArray written = oleps::serialize(*set);
        // Walked as a reader walks them.
        const std::uint32_t count = get32(written, 24);
        ASSERT_EQ(count, std::uint32_t(set->sections.size()));
        std::uint32_t expected = 28 + 20 * count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t offset = get32(written, 28 + 20 * i + 16);
            EXPECT_EQ(offset, expected) << i;
            EXPECT_EQ(offset % 4, 0u) << i;
            expected = offset + get32(written, offset);
        }
        EXPECT_EQ(expected, std::uint32_t(written.size()));
        const auto again = oleps::parse(written);
        ASSERT_TRUE(again.has_value());
        ASSERT_TRUE(again->problem().isEmpty()) << again->problem().toStdString();
        for (qsizetype i = 0; i < before.sections.size(); ++i) {
            const oleps::Section& was = before.sections[i];
            if (set->sections[i].changed) {
                EXPECT_EQ(oleps::textValue(*again->sections[i].find(2), 1252), QString("Globex"));
                continue;
            }
            // A copied section: as stored after its size field, then zeros.
            const QByteArray now = again->sections[i].raw;
            EXPECT_EQ(now.size(), pad4(was.raw).size());
            EXPECT_EQ(now.mid(4).toHex(), pad4(was.raw).mid(4).toHex());
            EXPECT_EQ(oleps::sectionBytes(set->sections[i]), now);
            for (const oleps::Property& p : was.properties)
                EXPECT_EQ(oleps::textValue(*again->sections[i].find(p.id), 1252), oleps::textValue(p, 1252)) << p.id;
        }
        if (set->changed) { // the added section
            EXPECT_EQ(oleps::textValue(*again->sections.last().find(2), 1252), QString("Globex"));
        }
    }
}

// A damaged section leaves only its own properties unread: the set's other
// sections are read all the same, and the set, which notes the damage, is
// written back only as it was.
TEST(PropertySet, EachSectionIsReadOnItsOwn)
{
    using namespace olebuilder;
    for (const DamagedUserSection& k : docSummaryWithDamagedUserSection()) {
        SCOPED_TRACE(k.what);
        QString error;
        const auto set = oleps::parse(k.set, &error);
        ASSERT_TRUE(set.has_value()) << error.toStdString();
        ASSERT_EQ(set->sections.size(), 2);
        const oleps::Section& first = set->sections[0];
        EXPECT_TRUE(first.problem.isEmpty());
        EXPECT_EQ(oleps::textValue(*first.find(15), first.codePage()), QString("ACME"));
        EXPECT_EQ(oleps::integerValue(*first.find(5)), 12);
        EXPECT_EQ(oleps::integerValue(*first.find(6)), 3);
        const oleps::Section& user = set->sections[1];
        EXPECT_TRUE(oleps::isFormat(user.fmtid, oleps::fmtidUserDefinedProperties()));
        EXPECT_EQ(user.unread, k.unread);
        EXPECT_EQ(user.problem, k.problem);
        EXPECT_EQ(set->problem(), k.problem);
        EXPECT_EQ(set->unreadProblem(), k.unread ? k.problem : QString());
        if (k.unread) {
            EXPECT_TRUE(user.properties.isEmpty());
        } else {
            ASSERT_NE(user.find(2), nullptr);
            EXPECT_EQ(oleps::textValue(*user.find(2), user.codePage()), QString("Initech"));
        }
        EXPECT_EQ(oleps::serialize(*set), k.set);
    }
    // The same damage to the first section leaves the second one read.
    const QByteArray user = userSection1252();
    QByteArray firstDamaged = propertySet({{fmtidUser(), user}, {fmtidDocSummary(), unpaddedDocSummarySection()}});
    put32(firstDamaged, 28 + 16, 0x7FFFFFF0);
    const auto set = oleps::parse(firstDamaged);
    ASSERT_TRUE(set.has_value());
    EXPECT_TRUE(set->sections[0].unread);
    EXPECT_EQ(set->unreadProblem(), QString("section offset out of range"));
    EXPECT_EQ(oleps::textValue(*set->sections[1].find(15), 1252), QString("ACME"));
    // A set none of whose sections can be read is not read, and says why.
    QByteArray neither = firstDamaged;
    put32(neither, 28 + 20 + 16, std::uint32_t(neither.size()));
    QString error;
    EXPECT_FALSE(oleps::parse(neither, &error).has_value());
    EXPECT_EQ(error, QString("section offset out of range"));
}

// A document summary set whose section count is far past what the stream
// holds (0xFFFFFFFF, or one more entry than fits) is read as the sections
// whose entries fit before the first section: both sections and their
// values. The list's problem makes the set one that is read, never written.
TEST(PropertySet, ACountPastTheStreamReadsTheSectionsThatFit)
{
    using namespace olebuilder;
    const QByteArray first = section({{1, i2(1252)}, {15, lpstr("ACME")}, {5, i4(12)}, {6, i4(3)}});
    const QByteArray sound = propertySet({{fmtidDocSummary(), first}, {fmtidUser(), userSection1252()}});
    for (const std::uint32_t count : {0xFFFFFFFFu, std::uint32_t((sound.size() - 28) / 20 + 1)}) {
        SCOPED_TRACE(count);
        QByteArray damaged = sound;
        put32(damaged, 24, count);
        QString error;
        const auto set = oleps::parse(damaged, &error);
        ASSERT_TRUE(set.has_value()) << error.toStdString();
        ASSERT_EQ(set->sections.size(), 2);
        const oleps::Section& doc = set->sections[0];
        EXPECT_TRUE(doc.problem.isEmpty());
        EXPECT_EQ(oleps::textValue(*doc.find(15), doc.codePage()), QString("ACME"));
        EXPECT_EQ(oleps::integerValue(*doc.find(5)), 12);
        EXPECT_EQ(oleps::integerValue(*doc.find(6)), 3);
        const oleps::Section& user = set->sections[1];
        ASSERT_NE(user.find(2), nullptr);
        EXPECT_EQ(oleps::textValue(*user.find(2), user.codePage()), QString("Initech"));
        EXPECT_EQ(set->problem(), QString("more sections counted than the stream holds"));
        EXPECT_TRUE(set->unreadProblem().isEmpty());
        EXPECT_EQ(oleps::serialize(*set), damaged);
    }
}


// A set is written back only where the rewrite keeps every byte of its
// stream: bytes other than zeros that no counted section holds make it one
// that is read, never written, with the reason; zeros there are padding.
TEST(PropertySet, BytesNoCountedSectionHoldsKeepTheSetFromBeingWritten)
{
    using namespace olebuilder;
    const QByteArray first = section({{1, i2(1252)}, {15, lpstr("ACME")}});
    const QByteArray user = section({{0, dictionary({{2, "MyCustom"}, {3, "Second"}})}, {1, i2(1252)},
                                     {2, lpstr("One")}, {3, lpstr("Two")}});
    const QByteArray sound = propertySet({{fmtidDocSummary(), first}, {fmtidUser(), user}});
    const QByteArray one = propertySet({{fmtidDocSummary(), first}});
    // `one` with `gap` between its list and its section.
    const auto shifted = [&](const QByteArray& gap) {
        QByteArray b = one.left(48) + gap + one.mid(48);
        put32(b, 44, 48 + std::uint32_t(gap.size()));
        return b;
    };
    const QString pastCount = "the stream lists more sections than it counts";
    const QString outside = "the stream holds bytes outside its sections";
    struct Case {
        const char* what;
        QByteArray bytes;
        qsizetype sections;
        QString problem;
    };
    QByteArray uncounted = sound;
    put32(uncounted, 24, 1);
    QByteArray secondEntryZeroed = uncounted;
    secondEntryZeroed.replace(48, 20, QByteArray(20, '\0'));
    const Case cases[] = {
        {"the count leaves out a listed section", uncounted, 1, pastCount},
        {"the count and the entry leave out a section", secondEntryZeroed, 1, outside},
        {"bytes after the last section", sound + "left by a writer", 2, outside},
        {"one byte after the last section", sound + QByteArray(1, '\1'), 2, outside},
        {"bytes before the first section", shifted("0123"), 1, outside},
        {"bytes between two sections",
         [&] {
             QByteArray b = sound;
             b.insert(68 + first.size(), QByteArray("gap!"));
             put32(b, 64, get32(b, 64) + 4);
             return b;
         }(),
         2, outside},
        {"zeros after the last section", sound + QByteArray(512, '\0'), 2, ""},
        {"zeros before the first section", shifted(QByteArray(20, '\0')), 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QString error;
        auto set = oleps::parse(k.bytes, &error);
        ASSERT_TRUE(set.has_value()) << error.toStdString();
        ASSERT_EQ(set->sections.size(), k.sections);
        EXPECT_EQ(set->problem(), k.problem);
        EXPECT_TRUE(set->unreadProblem().isEmpty());
        const oleps::Section& doc = set->sections[0];
        EXPECT_EQ(oleps::textValue(*doc.find(15), doc.codePage()), QString("ACME"));
        EXPECT_EQ(oleps::serialize(*set), k.bytes);
        if (!k.problem.isEmpty())
            continue;
        // A sound one is rewritten with every section's bytes.
        oleps::setProperty(set->sections[0], 15, *oleps::lpstrProperty("Globex Corporation", 1252));
        const auto again = oleps::parse(oleps::serialize(*set));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->problem(), QString());
        ASSERT_EQ(again->sections.size(), k.sections);
        EXPECT_EQ(oleps::textValue(*again->sections[0].find(15), 1252), QString("Globex Corporation"));
        if (k.sections == 2) {
            EXPECT_EQ(again->sections[1].raw, user);
        }
    }
}

// A list whose count leaves no room for its entries before the first
// section they name is told as such, whether the entries would run past the
// stream or only into the section.
TEST(PropertySet, ACountOfSectionsTheListHasNoRoomForSaysSo)
{
    using namespace olebuilder;
    const QByteArray sound = propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}});
    ASSERT_GE((sound.size() - 28) / 20, 3);
    for (const std::uint32_t count : {2u, 3u}) {
        SCOPED_TRACE(count);
        QByteArray bytes = sound;
        put32(bytes, 24, count);
        const auto set = oleps::parse(bytes);
        ASSERT_TRUE(set.has_value());
        ASSERT_EQ(set->sections.size(), 1);
        EXPECT_EQ(set->problem(), QString("more sections counted than the stream holds"));
        EXPECT_TRUE(set->sections[0].problem.isEmpty());
        EXPECT_EQ(oleps::textValue(*set->sections[0].find(2), 1252), QString("Titre"));
        EXPECT_EQ(oleps::serialize(*set), bytes);
    }
}

// A section whose size claims more than its stream holds is written back
// with its true size where it is the last in the stream and its last value
// lies whole inside it: every byte it holds is kept, nothing is invented.
TEST(PropertySet, ALastSectionClaimingMoreThanItsStreamIsWrittenWithItsTrueSize)
{
    using namespace olebuilder;
    const QByteArray first = section({{1, i2(1252)}, {15, lpstr("ACME")}});
    const auto withUser = [&](const QList<Property>& props, std::uint32_t more) {
        QByteArray b = propertySet({{fmtidDocSummary(), first}, {fmtidUser(), section(props)}});
        const std::uint32_t at = get32(b, 64);
        put32(b, at, get32(b, at) + more);
        return b;
    };
    const QList<Property> users{{0, dictionary({{2, "Client"}, {3, "Nombre"}})}, {1, i2(1252)},
                                {2, lpstr("Initech")}, {3, i4(42)}};
    QByteArray cutText = propertySet({{fmtidDocSummary(), first},
                                      {fmtidUser(), section({{1, i2(1252)}, {2, lpstr("Initech")}})}});
    put32(cutText, cutText.size() - 12, 40); // the text's length, past the stream's end
    put32(cutText, get32(cutText, 64), get32(cutText, get32(cutText, 64)) + 4);
    const QByteArray vector = le16(0x101E) + le16(0) + le32(1) + le32(4) + QByteArray("abc", 4);
    struct Case {
        const char* what;
        QByteArray bytes;
        QString problem;
    };
    const Case cases[] = {
        {"4 bytes more", withUser(users, 4), ""},
        {"far more", withUser(users, 0x7FFFFFF0), ""},
        {"4 bytes more, the last value a text", withUser({{1, i2(1252)}, {2, lpstr("Initech")}}, 4), ""},
        {"its last text cut by the stream's end", cutText, "a section is larger than its stream"},
        {"its last value of a type whose length is not told",
         withUser({{1, i2(1252)}, {2, lpstr("Initech")}, {4, vector}}, 4), "a section is larger than its stream"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto set = oleps::parse(k.bytes);
        ASSERT_TRUE(set.has_value());
        ASSERT_EQ(set->sections.size(), 2);
        EXPECT_EQ(set->problem(), k.problem);
        EXPECT_EQ(oleps::serialize(*set), k.bytes);
        if (!k.problem.isEmpty())
            continue;
        const QByteArray userBytes = set->sections[1].raw;
        // The first section changes; the user section is copied with its
        // true size, byte for byte after it.
        oleps::setProperty(set->sections[0], 15, *oleps::lpstrProperty("Globex Corporation", 1252));
        const QByteArray written = oleps::serialize(*set);
        const auto again = oleps::parse(written);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->problem(), QString());
        const oleps::Section& u = again->sections[1];
        EXPECT_EQ(get32(u.raw, 0), std::uint32_t(u.raw.size()));
        EXPECT_EQ(u.raw.mid(4), userBytes.mid(4));
        EXPECT_EQ(get32(written, 64) + u.raw.size(), written.size());
        EXPECT_EQ(oleps::textValue(*u.find(2), 1252), QString("Initech"));
        // Changed itself, it is laid out again from its properties.
        oleps::setProperty(set->sections[1], 2, *oleps::lpstrProperty("Globex", 1252));
        const auto rebuilt = oleps::parse(oleps::serialize(*set));
        ASSERT_TRUE(rebuilt.has_value());
        EXPECT_EQ(rebuilt->problem(), QString());
        EXPECT_EQ(oleps::textValue(*rebuilt->sections[1].find(2), 1252), QString("Globex"));
    }
}

// The bytes a writer left between a section's table and its first value are
// kept when the section is laid out again, after the new table.
TEST(PropertySet, BytesBetweenATableAndItsValuesAreKeptInARebuiltSection)
{
    using namespace olebuilder;
    QByteArray s = section({{1, i2(1252)}, {2, lpstr("Titre")}});
    const QByteArray slack("room for two entries", 20);
    s = s.left(24) + slack + s.mid(24);
    put32(s, 0, get32(s, 0) + 20);
    put32(s, 12, get32(s, 12) + 20);
    put32(s, 20, get32(s, 20) + 20);
    auto set = oleps::parse(propertySet({{fmtidSummary(), s}}));
    ASSERT_TRUE(set.has_value());
    ASSERT_EQ(set->problem(), QString());
    oleps::Section& first = set->sections[0];
    EXPECT_EQ(first.beforeValues, slack);
    oleps::setProperty(first, 4, *oleps::lpstrProperty("Auteur", 1252));
    const QByteArray written = oleps::serialize(*set);
    const auto again = oleps::parse(written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->problem(), QString());
    const oleps::Section& back = again->sections[0];
    EXPECT_EQ(back.raw.mid(8 + 8 * 3, 20), slack);
    EXPECT_EQ(back.beforeValues, slack);
    EXPECT_EQ(oleps::textValue(*back.find(2), 1252), QString("Titre"));
    EXPECT_EQ(oleps::textValue(*back.find(4), 1252), QString("Auteur"));
}
