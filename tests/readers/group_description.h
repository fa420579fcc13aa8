// Whole groups of the per-file record as "Member=value" lines, so a table test
// compares every member at once and a failure shows which ones differ.
#pragma once

#include "readers/metadonnees_fichier.h"

#include "test_support.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <ostream>
#include <utility>

namespace groupdesc {

// Pairs a member's name, as text, with a pointer to that member. The pointer type accepts only
// QString members, so naming a member of another type fails to compile.
#define VARDOLIN_FIELD(type, name) std::pair<const char*, QString type::*>{#name, &type::name}

// Only members with a value make a line, so a group whose members are all empty describes as an
// empty string, and a member set on one side alone shows as one extra line.
inline QString lines(std::initializer_list<std::pair<const char*, QString>> fields)
{
    QStringList out;
    for (const auto& [name, value] : fields) {
        if (!value.isEmpty())
            out << QLatin1StringView(name) + QLatin1Char('=') + value;
    }
    return out.join(QLatin1Char('\n'));
}

// The pack expands each field into its name and the value read through v.*pointer, keeping the
// order the fields are given in.
template <typename T, typename... F>
QString describeFields(const T& v, F... fields)
{
    return lines({std::pair<const char*, QString>{fields.first, v.*(fields.second)}...});
}

inline QString describe(const ValeursIPTCType& v)
{
    using T = ValeursIPTCType;
    // Lines follow the order listed; a member not named here never appears, so a difference in it
    // goes unseen.
    return describeFields(v, VARDOLIN_FIELD(T, ObjectName), VARDOLIN_FIELD(T, EditStatus), VARDOLIN_FIELD(T, Priority),
        VARDOLIN_FIELD(T, Category), VARDOLIN_FIELD(T, SupplementalCategory), VARDOLIN_FIELD(T, FixtureIdentifier),
        VARDOLIN_FIELD(T, Keywords), VARDOLIN_FIELD(T, ReleaseDate), VARDOLIN_FIELD(T, ReleaseTime),
        VARDOLIN_FIELD(T, SpecialInstructions), VARDOLIN_FIELD(T, ReferenceService), VARDOLIN_FIELD(T, ReferenceDate),
        VARDOLIN_FIELD(T, ReferenceNumber), VARDOLIN_FIELD(T, CreatedDate), VARDOLIN_FIELD(T, CreatedTime),
        VARDOLIN_FIELD(T, OriginatingProgram), VARDOLIN_FIELD(T, ProgramVersion), VARDOLIN_FIELD(T, ObjectCycle),
        VARDOLIN_FIELD(T, Byline), VARDOLIN_FIELD(T, BylineTitle), VARDOLIN_FIELD(T, City),
        VARDOLIN_FIELD(T, ProvinceState), VARDOLIN_FIELD(T, CountryCode), VARDOLIN_FIELD(T, Country),
        VARDOLIN_FIELD(T, OriginalTransmissionReference), VARDOLIN_FIELD(T, Headline), VARDOLIN_FIELD(T, Credit),
        VARDOLIN_FIELD(T, Source), VARDOLIN_FIELD(T, Copyright), VARDOLIN_FIELD(T, Caption),
        VARDOLIN_FIELD(T, Contact), VARDOLIN_FIELD(T, LocalCaption), VARDOLIN_FIELD(T, CaptionWriter),
        VARDOLIN_FIELD(T, ImageType));
}

inline QString describe(const ValeursOpenOfficeType& v)
{
    using T = ValeursOpenOfficeType;
    // The OpenOffice group, built the same way; leaving out a member here hides it from every
    // comparison.
    return describeFields(v, VARDOLIN_FIELD(T, Generator), VARDOLIN_FIELD(T, Title), VARDOLIN_FIELD(T, Description),
        VARDOLIN_FIELD(T, Subject), VARDOLIN_FIELD(T, Keywords), VARDOLIN_FIELD(T, InitialCreator),
        VARDOLIN_FIELD(T, Creator), VARDOLIN_FIELD(T, PrintedBy), VARDOLIN_FIELD(T, CreationDate),
        VARDOLIN_FIELD(T, Date), VARDOLIN_FIELD(T, PrintDate), VARDOLIN_FIELD(T, Template),
        VARDOLIN_FIELD(T, Language), VARDOLIN_FIELD(T, EditingCycles), VARDOLIN_FIELD(T, EditingDuration),
        VARDOLIN_FIELD(T, PageCount), VARDOLIN_FIELD(T, TableCount), VARDOLIN_FIELD(T, DrawCount),
        VARDOLIN_FIELD(T, OleObjectCount), VARDOLIN_FIELD(T, ParagraphCount), VARDOLIN_FIELD(T, WordCount),
        VARDOLIN_FIELD(T, CharacterCount), VARDOLIN_FIELD(T, RowCount), VARDOLIN_FIELD(T, CellCount),
        VARDOLIN_FIELD(T, ObjectCount));
}

inline QString describe(const ValeursHTMLType& v)
{
    using T = ValeursHTMLType;
    // The HTML group, one line per non-empty member in the order listed.
    return describeFields(v, VARDOLIN_FIELD(T, Generator), VARDOLIN_FIELD(T, Category), VARDOLIN_FIELD(T, Title),
        VARDOLIN_FIELD(T, Creator), VARDOLIN_FIELD(T, Keywords), VARDOLIN_FIELD(T, Description),
        VARDOLIN_FIELD(T, Publisher), VARDOLIN_FIELD(T, Contributor), VARDOLIN_FIELD(T, Date),
        VARDOLIN_FIELD(T, Type), VARDOLIN_FIELD(T, Format), VARDOLIN_FIELD(T, Identifier),
        VARDOLIN_FIELD(T, Source), VARDOLIN_FIELD(T, Language), VARDOLIN_FIELD(T, Relation),
        VARDOLIN_FIELD(T, Coverage), VARDOLIN_FIELD(T, Rights));
}

inline QString describe(const ValeursXMPType& v)
{
    using T = ValeursXMPType;
    // The XMP group; the PDF and Dc members are separate members and each gets its own line.
    return describeFields(v, VARDOLIN_FIELD(T, AuthorsPosition), VARDOLIN_FIELD(T, CaptionWriter),
        VARDOLIN_FIELD(T, Headline), VARDOLIN_FIELD(T, Instructions), VARDOLIN_FIELD(T, Credit),
        VARDOLIN_FIELD(T, Source), VARDOLIN_FIELD(T, City), VARDOLIN_FIELD(T, State), VARDOLIN_FIELD(T, Country),
        VARDOLIN_FIELD(T, CreateDate), VARDOLIN_FIELD(T, TransmissionReference), VARDOLIN_FIELD(T, Author),
        VARDOLIN_FIELD(T, BaseURL), VARDOLIN_FIELD(T, PDFCreationDate), VARDOLIN_FIELD(T, PDFCreator),
        VARDOLIN_FIELD(T, Keywords), VARDOLIN_FIELD(T, ModifyDate), VARDOLIN_FIELD(T, PDFVersion),
        VARDOLIN_FIELD(T, Producer), VARDOLIN_FIELD(T, Description), VARDOLIN_FIELD(T, Title),
        VARDOLIN_FIELD(T, CreatorTool), VARDOLIN_FIELD(T, DcTitle), VARDOLIN_FIELD(T, DcCreator),
        VARDOLIN_FIELD(T, DcDescription), VARDOLIN_FIELD(T, Rights), VARDOLIN_FIELD(T, DcSubject));
}

#undef VARDOLIN_FIELD

} // namespace groupdesc
