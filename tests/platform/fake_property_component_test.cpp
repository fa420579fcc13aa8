// The fake stands in for the real component in other tests: check that it
// keeps the contract callers rely on (working copy until the save, failures
// on demand, the shared instance can be replaced and restored).
#include "fakes/fake_property_component.h"
#include "platform/compound_property_component.h"

#include <gtest/gtest.h>

// Three opens in turn: read-only, writable without a save, and writable with a save.
TEST(FakePropertyComponent, ChangesReachTheFileOnlyThroughTheSave)
{
    FakePropertyComponent fake;
    FakePropertyFile f;
    f.title = "Old";
    f.user = {{"Client", UserValue::fromText("A")}};
    fake.files["/d/a.doc"] = f;
    // Until scope ends, ProprietesOLE() returns the fake, which the assertion below confirms.
    ScopedFakeProprietesOLE scope(fake);
    PropertyComponent& c = ProprietesOLE();
    ASSERT_EQ(&c, &fake);

    ASSERT_TRUE(c.OpenFile("/d/a.doc", PropertyComponent::OpenRead));
    EXPECT_EQ(c.ReadSummaryInfo(), 7u);
    // Refused because the file was opened with OpenRead.
    EXPECT_FALSE(c.SetTitle("New")); // opened for reading only
    c.ReleaseFile();

    ASSERT_TRUE(c.OpenFile("/d/a.doc", PropertyComponent::OpenReadWrite));
    EXPECT_TRUE(c.SetTitle("New"));
    EXPECT_TRUE(c.UserAdd("Due", UserValue::fromBoolean(true)));
    c.ReleaseFile();
    // Releasing without a save discards both the new title and the "Due" property.
    EXPECT_EQ(fake.files["/d/a.doc"].title, "Old");

    ASSERT_TRUE(c.OpenFile("/d/a.doc", PropertyComponent::OpenReadWrite));
    EXPECT_TRUE(c.SetTitle("New"));
    // Removes the first user property, "Client", which is now the only one because "Due" was
    // discarded, so the list ends empty.
    EXPECT_TRUE(c.UserDelete(0));
    EXPECT_TRUE(c.SaveSummaryInfo());
    EXPECT_EQ(fake.files["/d/a.doc"].title, "New");
    EXPECT_TRUE(fake.files["/d/a.doc"].user.isEmpty());
}

TEST(FakePropertyComponent, NamedCallsFailOnDemand)
{
    FakePropertyComponent fake;
    fake.files["/d/a.doc"] = FakePropertyFile{};
    // failing lists calls by name: GetTitle returns an empty optional, while GetAuthor still
    // returns a value, the empty string.
    fake.failing = {"GetTitle"};
    ASSERT_TRUE(fake.OpenFile("/d/a.doc", PropertyComponent::OpenRead));
    EXPECT_FALSE(fake.GetTitle().has_value());
    EXPECT_EQ(fake.GetAuthor(), QString());
    // A failed open also leaves no file open, so even GetAuthor, which is not in the failing list,
    // has no value afterwards.
    EXPECT_FALSE(fake.OpenFile("/d/missing.doc", PropertyComponent::OpenRead));
    EXPECT_FALSE(fake.GetAuthor().has_value()); // nothing open any more
}

TEST(FakePropertyComponent, ScopeRestoresTheSharedInstance)
{
    PropertyComponent* before = &ProprietesOLE();
    // By default the shared instance is a CompoundPropertyComponent, and repeated calls return
    // that same object.
    EXPECT_NE(dynamic_cast<CompoundPropertyComponent*>(before), nullptr); // the real one by default
    EXPECT_EQ(&ProprietesOLE(), before);                                  // and always the same one
    {
        FakePropertyComponent fake;
        ScopedFakeProprietesOLE scope(fake);
        EXPECT_EQ(&ProprietesOLE(), &fake);
    }
    // Leaving the scope puts back the exact instance from before.
    EXPECT_EQ(&ProprietesOLE(), before);
}

TEST(UserValue, TextFormsOfStoredTypes)
{
    const QLocale c(QLocale::C);
    // C uses a decimal point and French a comma, which the 3.25 cases show.
    const QLocale fr(QLocale::French, QLocale::France);
    struct Case { UserValue v; QLocale loc; QString text; };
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
    const UserValue midnight = UserValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC));
    // At midnight only the date is shown, in the locale's short format; with a time, the time
    // appears too.
    EXPECT_EQ(midnight.toText(fr), fr.toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    const UserValue withTime = UserValue::fromDate(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::UTC));
    EXPECT_TRUE(withTime.toText(fr).contains("14:07:09")) << withTime.toText(fr).toStdString();
}
