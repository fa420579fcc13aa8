#include "platform/refusal_reason.h"

#include <gtest/gtest.h>

using refusal::Code;
using refusal::Reason;

// The English words as the component has always given them: a code's parts
// in their places, a part's own "%1" left as it stands, parts within parts,
// and reasons one after the other.
TEST(RefusalReason, EnglishTextPutsThePartsInTheirPlaces)
{
    const Reason tropLong(Code::ValueTooLong);
    struct Cas { const char* quoi; Reason raison; const char* attendu; };
    const Cas cas[] = {
        {"none", Reason(), ""},
        {"a text as it stands", refusal::text(QStringLiteral("disk %1 full")), "disk %1 full"},
        {"no part", Reason(Code::ReadOnly), "the file is read-only"},
        {"the system's words", Reason(Code::CannotOpen, {refusal::text(QStringLiteral("Permission denied"))}),
         "cannot open the file: Permission denied"},
        {"two parts, the first holding a place of its own",
         Reason(Code::DamagedStream, {refusal::text(QStringLiteral("a%2b")), Reason(Code::StreamRunsPastEnd)}),
         "damaged compound file: stream a%2b cannot be read (it runs past the end of the file)"},
        {"a stream's name with control characters, escaped",
         Reason(Code::StreamWouldChange, {refusal::name(QString(QChar(1)) + "CompObj" + QChar(0x1F) + QChar(0x7F)
                                                        + QChar(0x85) + "a\\b%1 \u00e9\u6587")}),
         "stream \\x01CompObj\\x1f\\x7f\\x85a\\\\b%1 \u00e9\u6587 would change"},
        {"a reason within a reason",
         Reason(Code::SavedButNotReopened, {Reason(Code::LockedByAnotherProgram)}),
         "the file was saved, but cannot be opened again: the file is locked by another program"},
        {"a set's name and its defect",
         Reason(Code::SetMalformed, {Reason(Code::DocumentSummarySet), refusal::text(QStringLiteral("too short"))}),
         "the document summary property set is malformed (too short)"},
        {"a part missing leaves its place",
         Reason(Code::CodePageCannotStore, {Reason(Code::TheName)}),
         "the name holds characters that code page %2 of the document cannot store"},
        {"one after the other",
         refusal::joined(Reason(Code::ChangedMeanwhile),
                         Reason(Code::NewVersionKept, {refusal::text(QStringLiteral("/tmp/x%1"))})),
         "the file was changed by another program since it was opened; what another program wrote meanwhile "
         "into the new version is kept as /tmp/x%1"},
        {"three one after the other",
         refusal::joined(refusal::joined(Reason(Code::TextTooLong), Reason()), refusal::joined(Reason(), tropLong)),
         "the text is too long for a property; the value is too long for a property"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(refusal::englishText(c.raison), QString::fromUtf8(c.attendu)) << c.quoi;
}

TEST(RefusalReason, OtherWordsReplaceEveryCodesOwn)
{
    const Reason raison(Code::SetMalformed, {Reason(Code::SummarySet), refusal::text(QStringLiteral("%1"))});
    const QString texte = refusal::compose(raison, [](Code code) {
        return code == Code::SetMalformed ? QStringLiteral("[%2] in %1 set") : QStringLiteral("S");
    });
    EXPECT_EQ(texte, QStringLiteral("[%1] in S set"));
}

TEST(RefusalReason, EveryCodeHasWordsAndEachPlaceOnce)
{
    for (int n = int(Code::NoSuchFile); n <= int(Code::Last); ++n) {
        const QString mots = refusal::englishWords(Code(n));
        EXPECT_FALSE(mots.isEmpty()) << n;
        for (const char* place : {"%1", "%2", "%3"})
            EXPECT_LE(mots.count(QLatin1String(place)), 1) << n;
    }
    EXPECT_TRUE(refusal::englishWords(Code::Text).isEmpty());
    EXPECT_TRUE(refusal::englishWords(Code::Name).isEmpty());
    EXPECT_FALSE(refusal::name(QString()).isEmpty()); // a name is a name even when empty
    EXPECT_TRUE(refusal::text(QString()).isEmpty());
}
