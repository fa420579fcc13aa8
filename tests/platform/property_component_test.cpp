// What every caller of the property component relies on, checked against the
// real component over compound files and against the in-memory fake that
// other tests put in its place; then the fake's own failures on demand, the
// shared instance and the text forms of user-defined values.
#include "fakes/fake_property_component.h"
#include "ole_builder.h"
#include "platform/compound_property_component.h"
#include "test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

// The real component, over compound files written into a temporary folder
// from a description of their properties.
class RealComponent {
public:
    // Handed to the contract tests as the interface, so they see only what PropertyComponent
    // offers.
    PropertyComponent& component() { return component_; }

    // Builds a compound file from the description and writes it into the temporary folder; empty
    // texts, an invalid date and zero pages are left out of the file, not written as empty values,
    // and the getters' empty results are tested against that.
    QString add(const QString& name, const FakePropertyFile& f)
    {
        using namespace olebuilder;
        // Texts are stored as 8-bit strings through toLatin1, beside code page 1252 as property 1,
        // so descriptions should keep to characters Latin-1 holds.
        const auto text = [](const QString& s) { return lpstr(s.toLatin1()); };
        const auto date = [](const QDateTime& d) {
            // File times count 100-nanosecond ticks from 1601: the 1601-to-1970 offset in
            // milliseconds is added, then each millisecond is 10000 ticks; the 1970 epoch itself
            // gives 11644473600000 × 10000.
            return fileTime(std::uint64_t(d.toMSecsSinceEpoch() + 11644473600000LL) * 10000);
        };
        // Property 1 of every section built here is the code page, so each section starts with it.
        QList<Property> summary{{1, i2(1252)}};
        const std::pair<std::uint32_t, const QString*> summaryTexts[] = {
            {2, &f.title},     {3, &f.subject},    {4, &f.author},     {5, &f.keywords},
            {6, &f.comments},  {7, &f.templateName}, {8, &f.lastAuthor}, {9, &f.revisions},
            {18, &f.application},
        };
        // Each pair ties a summary property id to the description field that fills it.
        for (const auto& [id, value] : summaryTexts) {
            if (!value->isEmpty())
                summary << Property{id, text(*value)};
        }
        if (f.created.isValid())
            summary << Property{12, date(f.created)};
        if (f.pages != 0)
            summary << Property{14, i4(f.pages)};
        // Every file gets a WordDocument stream; each property stream is added only when the
        // description asks for its set, which is how files lacking a set are made.
        QList<Stream> streams{{QStringLiteral("WordDocument"), body(5000, 1)}};
        if (f.summarySet)
            streams << Stream{kSummaryStream, propertySet({{fmtidSummary(), section(summary)}})};
        if (f.docSummarySet) {
            QList<Property> doc{{1, i2(1252)}};
            if (!f.category.isEmpty())
                doc << Property{2, text(f.category)};
            if (!f.manager.isEmpty())
                doc << Property{14, text(f.manager)};
            if (!f.company.isEmpty())
                doc << Property{15, text(f.company)};
            QList<std::pair<QByteArray, QByteArray>> sections{{fmtidDocSummary(), section(doc)}};
            // The user-defined section joins the same stream as a second section, and only when
            // the description has at least one user property.
            if (!f.user.isEmpty()) {
                QList<std::pair<std::uint32_t, QByteArray>> names;
                QList<Property> users{{1, i2(1252)}};
                // Ids 0 and 1 are taken by the dictionary and the code page, so users are numbered
                // from 2 in the order listed; three users get ids 2, 3 and 4.
                std::uint32_t id = 2;
                for (const auto& [userName, value] : f.user) {
                    names.append({id, userName.toLatin1()});
                    switch (value.type) {
                    case UserValue::Type::Text: users << Property{id, text(value.text)}; break;
                    case UserValue::Type::Integer: users << Property{id, i4(std::int32_t(value.integer))}; break;
                    case UserValue::Type::Boolean:
                        // A boolean is stored as type 11 and two padding bytes, then 0xFFFF for
                        // true or 0 for false and two more padding bytes, eight bytes in all.
                        users << Property{id, le16(11) + le16(0) + le16(value.boolean ? 0xFFFF : 0) + le16(0)};
                        break;
                    // Types this builder has no stored form for, such as reals or dates, fail the
                    // test instead of writing a file that differs from its description.
                    default: ADD_FAILURE() << "no stored form here for type " << int(value.type);
                    }
                    ++id;
                }
                // The dictionary names each id by its Latin-1 name and is put first in the section
                // as property 0.
                users.prepend(Property{0, dictionary(names)});
                sections.append({fmtidUser(), section(users)});
            }
            streams << Stream{kDocSummaryStream, propertySet(sections)};
        }
        const QString path = dir_.filePath(name);
        // A failed write is reported but the path is still returned, so the test goes on and fails
        // when opening it.
        EXPECT_TRUE(testsupport::writeFile(path, compoundFile(streams)));
        return path;
    }
    // Named inside the temporary folder but never written, so opening it fails.
    QString missing() const { return dir_.filePath(QStringLiteral("absent.doc")); }

private:
    QTemporaryDir dir_;
    CompoundPropertyComponent component_;
};

// The fake, holding the same descriptions in memory.
class FakeComponent {
public:
    PropertyComponent& component() { return component_; }
    QString add(const QString& name, const FakePropertyFile& f)
    {
        // Paths are only keys into the fake's map; no file is made, and adding the same name again
        // replaces the earlier description.
        const QString path = QStringLiteral("/documents/") + name;
        component_.files[path] = f;
        return path;
    }
    // Never added to the map, so opening it fails.
    QString missing() const { return QStringLiteral("/documents/absent.doc"); }

private:
    FakePropertyComponent component_;
};

// Each test below runs once per type in Components, through the same component, add and missing
// calls.
template <typename Components>
class PropertyComponentContract : public ::testing::Test {
protected:
    // A document with both property sets and three user-defined properties.
    QString document()
    {
        FakePropertyFile f;
        f.title = QStringLiteral("Réunion");
        f.author = QStringLiteral("Zoé");
        f.comments = QStringLiteral("Premier jet");
        f.company = QStringLiteral("ACME");
        f.pages = 12;
        f.created = QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC);
        // Three users of three types in this order; the tests rely on Client, Budget and Signé
        // being at indexes 0, 1 and 2.
        f.user = {{QStringLiteral("Client"), UserValue::fromText(QStringLiteral("Initech"))},
                  {QStringLiteral("Budget"), UserValue::fromInteger(1200)},
                  {QStringLiteral("Signé"), UserValue::fromBoolean(true)}};
        return components.add(QStringLiteral("a.doc"), f);
    }
    void expectUsers(const QList<std::pair<QString, UserValue>>& want)
    {
        PropertyComponent& c = components.component();
        // Asserting the count first keeps the loop from reading indexes the component does not
        // have.
        ASSERT_EQ(c.UserCount(), std::int32_t(want.size()));
        for (int i = 0; i < want.size(); ++i) {
            EXPECT_EQ(c.UserDirectory(i), want[i].first) << i;
            const auto v = c.UserGet(i);
            ASSERT_TRUE(v.has_value()) << i;
            // UserValue is compared with == and shown through toText when the comparison fails.
            EXPECT_TRUE(*v == want[i].second) << want[i].first.toStdString() << ": "
                                              << v->toText(QLocale::c()).toStdString();
        }
    }

    Components components;
};

using Components = ::testing::Types<RealComponent, FakeComponent>;
// Gives each instantiation the suffix Compound or Fake in test names instead of a number.
class ComponentNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, RealComponent> ? "Compound" : "Fake";
    }
};
TYPED_TEST_SUITE(PropertyComponentContract, Components, ComponentNames);

TYPED_TEST(PropertyComponentContract, ReadsWhatTheFileHoldsAndEmptyValuesForWhatItLacks)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    // The result is a bit mask of the sets the file holds; this document has all three.
    EXPECT_EQ(c.ReadSummaryInfo(), PropertyComponent::Sum_Info | PropertyComponent::Doc_Info
                                       | PropertyComponent::User_Info);
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Réunion"));
    EXPECT_EQ(c.GetAuthor(), QStringLiteral("Zoé"));
    EXPECT_EQ(c.GetComments(), QStringLiteral("Premier jet"));
    EXPECT_EQ(c.GetCompany(), QStringLiteral("ACME"));
    EXPECT_EQ(c.GetNumberOfPages(), 12);
    // The creation date comes back in UTC, equal to the one written.
    EXPECT_EQ(c.GetCreateDate(), QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
    // A property the file lacks is no failure: the empty text, 0, the zero date.
    EXPECT_EQ(c.GetSubject(), QString());
    EXPECT_EQ(c.GetManager(), QString());
    EXPECT_EQ(c.GetNumberOfSlides(), 0);
    // The call itself succeeds, so there is a value, but the date in it is invalid.
    const auto printed = c.GetLastPrintDate();
    ASSERT_TRUE(printed.has_value());
    EXPECT_FALSE(printed->isValid());
    // An invalid date stays invalid when converted rather than becoming some local time.
    EXPECT_FALSE(c.ConvertToLocalTime(QDateTime()).isValid());
    this->expectUsers({{"Client", UserValue::fromText("Initech")},
                       {"Budget", UserValue::fromInteger(1200)},
                       {"Signé", UserValue::fromBoolean(true)}});
    // Index 3 is one past the three users and -1 is below the first: both give no value.
    EXPECT_FALSE(c.UserGet(3).has_value());
    EXPECT_FALSE(c.UserDirectory(-1).has_value());
}

TYPED_TEST(PropertyComponentContract, TellsWhichPropertySetsAFileHolds)
{
    FakePropertyFile summaryOnly;
    // Turning off docSummarySet leaves out the second stream, so only Sum_Info is set;
    // withoutUsers keeps that stream but has no users, so User_Info is absent.
    summaryOnly.docSummarySet = false;
    summaryOnly.title = QStringLiteral("Seul");
    FakePropertyFile withoutUsers;
    withoutUsers.company = QStringLiteral("ACME");
    const struct {
        const char* name;
        FakePropertyFile file;
        std::uint32_t bits;
    } cases[] = {
        {"summary-only.doc", summaryOnly, PropertyComponent::Sum_Info},
        {"no-users.doc", withoutUsers, PropertyComponent::Sum_Info | PropertyComponent::Doc_Info},
    };
    PropertyComponent& c = this->components.component();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = this->components.add(QString::fromLatin1(k.name), k.file);
        ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
        EXPECT_EQ(c.ReadSummaryInfo(), k.bits);
        // Each case is released before the next one is opened.
        c.ReleaseFile();
    }
}

TYPED_TEST(PropertyComponentContract, ChangesReachTheFileOnlyThroughTheSave)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();

    // Changes dropped with the file are lost.
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite));
    ASSERT_EQ(c.ReadSummaryInfo() & PropertyComponent::Sum_Info, PropertyComponent::Sum_Info);
    EXPECT_TRUE(c.SetTitle(QStringLiteral("Changé")));
    EXPECT_TRUE(c.UserAdd(QStringLiteral("Due"), UserValue::fromBoolean(false)));
    // Released without SaveSummaryInfo: the new title and the added user are dropped.
    c.ReleaseFile();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Réunion"));
    EXPECT_EQ(c.UserCount(), 3);

    // Saved ones are there when the file is opened again.
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite));
    c.ReadSummaryInfo();
    EXPECT_TRUE(c.SetTitle(QStringLiteral("Changé")));
    EXPECT_TRUE(c.SetCompany(QStringLiteral("Initrode")));
    EXPECT_TRUE(c.SetRevisions(5));
    // Only this save puts the three changes into the file.
    EXPECT_TRUE(c.SaveSummaryInfo());
    c.ReleaseFile();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Changé"));
    EXPECT_EQ(c.GetCompany(), QStringLiteral("Initrode"));
    // Revisions are set as a number and read back as text.
    EXPECT_EQ(c.GetRevisions(), QStringLiteral("5"));
    EXPECT_EQ(c.GetAuthor(), QStringLiteral("Zoé"));
    // Properties and users left untouched keep their values through the save.
    this->expectUsers({{"Client", UserValue::fromText("Initech")},
                       {"Budget", UserValue::fromInteger(1200)},
                       {"Signé", UserValue::fromBoolean(true)}});
}

TYPED_TEST(PropertyComponentContract, UserPropertiesKeepTheirStoredOrder)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite));
    c.ReadSummaryInfo();
    // An added property comes last, a deleted one moves the later ones down,
    // a set one changes name and value in its place.
    EXPECT_TRUE(c.UserAdd(QStringLiteral("Projet"), UserValue::fromText(QStringLiteral("Orion"))));
    EXPECT_TRUE(c.UserDelete(0));
    EXPECT_TRUE(c.UserSet(1, QStringLiteral("Validé"), UserValue::fromBoolean(false)));
    EXPECT_FALSE(c.UserSet(3, QStringLiteral("x"), UserValue::fromInteger(1)));
    EXPECT_FALSE(c.UserDelete(3));
    const QList<std::pair<QString, UserValue>> want{{"Budget", UserValue::fromInteger(1200)},
                                                    {"Validé", UserValue::fromBoolean(false)},
                                                    {"Projet", UserValue::fromText("Orion")}};
    this->expectUsers(want);
    EXPECT_TRUE(c.SaveSummaryInfo());
    c.ReleaseFile();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    // After the save the file still has all three sets, the user set holding the three changed
    // entries.
    EXPECT_EQ(c.ReadSummaryInfo(), PropertyComponent::Sum_Info | PropertyComponent::Doc_Info
                                       | PropertyComponent::User_Info);
    this->expectUsers(want);
}

TYPED_TEST(PropertyComponentContract, NothingIsWrittenWithoutAFileOpenForWriting)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();
    // Opened with OpenRead, so every change and the save below return false.
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_FALSE(c.SetTitle(QStringLiteral("Changé")));
    EXPECT_FALSE(c.UserAdd(QStringLiteral("Due"), UserValue::fromInteger(1)));
    EXPECT_FALSE(c.UserSet(0, QStringLiteral("Client"), UserValue::fromText(QStringLiteral("x"))));
    EXPECT_FALSE(c.UserDelete(0));
    EXPECT_FALSE(c.SaveSummaryInfo());
    c.ReleaseFile();
    c.ReleaseFile(); // nothing open: nothing to do
    // With no file open, getters give no value at all, not empty text.
    EXPECT_FALSE(c.GetTitle().has_value());
    EXPECT_FALSE(c.UserCount().has_value());
    EXPECT_FALSE(c.SetTitle(QStringLiteral("Changé")));
    EXPECT_FALSE(c.SaveSummaryInfo());
    // The file still holds its original title and three users.
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Réunion"));
    EXPECT_EQ(c.UserCount(), 3);
}

TYPED_TEST(PropertyComponentContract, AFailedOpenLeavesNoFileOpen)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite));
    c.ReadSummaryInfo();
    EXPECT_TRUE(c.SetTitle(QStringLiteral("Changé")));
    // The failed open also closes the file opened before, dropping its unsaved title change.
    EXPECT_FALSE(c.OpenFile(this->components.missing(), PropertyComponent::OpenRead));
    EXPECT_FALSE(c.GetTitle().has_value());
    // With nothing open the change cannot be saved, which the reopen below confirms.
    EXPECT_FALSE(c.SaveSummaryInfo());
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Réunion"));
}

TYPED_TEST(PropertyComponentContract, ASaveWithNothingChangedSucceedsAndChangesNothing)
{
    const QString path = this->document();
    PropertyComponent& c = this->components.component();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenReadWrite));
    c.ReadSummaryInfo();
    EXPECT_TRUE(c.SaveSummaryInfo());
    c.ReleaseFile();
    ASSERT_TRUE(c.OpenFile(path, PropertyComponent::OpenRead));
    c.ReadSummaryInfo();
    EXPECT_EQ(c.GetTitle(), QStringLiteral("Réunion"));
    EXPECT_EQ(c.UserCount(), 3);
}

} // namespace

TEST(FakePropertyComponent, NamedCallsFailOnDemand)
{
    FakePropertyComponent fake;
    // A default FakePropertyFile gives empty texts.
    fake.files["/d/a.doc"] = FakePropertyFile{};
    // Each call named in failing returns no value while a file is open; unnamed calls behave as
    // usual, so GetAuthor still gives empty text.
    fake.failing = {"GetTitle"};
    ASSERT_TRUE(fake.OpenFile("/d/a.doc", PropertyComponent::OpenRead));
    EXPECT_FALSE(fake.GetTitle().has_value());
    EXPECT_EQ(fake.GetAuthor(), QString());
    // A failed open closes the file already open, as the contract tests require of both
    // components.
    EXPECT_FALSE(fake.OpenFile("/d/missing.doc", PropertyComponent::OpenRead));
    EXPECT_FALSE(fake.GetAuthor().has_value()); // nothing open any more
}

// Each user of the real component holds one of its own: no state of one
// (its open file, its last error) reaches another.
TEST(PropertyComponent, EachCreatedComponentIsTheRealOneAndItsOwn)
{
    const std::unique_ptr<PropertyComponent> a = createCompoundPropertyComponent();
    const std::unique_ptr<PropertyComponent> b = createCompoundPropertyComponent();
    // Each call makes a new CompoundPropertyComponent, owned by its unique_ptr.
    EXPECT_NE(dynamic_cast<CompoundPropertyComponent*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<CompoundPropertyComponent*>(b.get()), nullptr);
    EXPECT_NE(a.get(), b.get());
    // The failed open sets a's last error; b, never used, still has none.
    EXPECT_FALSE(a->OpenFile(QStringLiteral("/nonexistent/vardolin/a.doc"), PropertyComponent::OpenRead));
    EXPECT_FALSE(a->lastError().isEmpty());
    EXPECT_TRUE(b->lastError().isEmpty());
}

TEST(UserValue, TextFormsOfStoredTypes)
{
    const QLocale c(QLocale::C);
    const QLocale fr(QLocale::French, QLocale::France);
    struct Case { UserValue v; QLocale loc; QString text; };
    // Booleans read True and False in every locale; only a real's decimal separator follows the
    // locale; an empty UserValue gives empty text, and texts keep their spaces.
    const Case cases[] = {
        {UserValue::fromText(" x "), c, " x "},
        {UserValue::fromInteger(-42), c, "-42"},
        {UserValue::fromReal(3.25), c, "3.25"},
        {UserValue::fromReal(3.25), fr, "3,25"},
        {UserValue::fromBoolean(true), c, "True"},
        {UserValue::fromBoolean(false), fr, "False"},
        {UserValue(), c, ""},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.v.toText(k.loc), k.text);
    // A date at midnight shows only the locale's short date; one with a time of day shows the time
    // as well.
    const UserValue midnight = UserValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(midnight.toText(fr), fr.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    const UserValue withTime = UserValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
    EXPECT_TRUE(withTime.toText(fr).contains("14:07:09")) << withTime.toText(fr).toStdString();
}
