/*
 * Maps each refusal code to the Modify entry that words it, through one fixed table that is
 * searched in order. A compile-time check ties every number to the size of the Modify table, so a
 * table too short for an entry stops the build.
 */
#include "config/numeros_refus.h"

#include "config/tables_textes.h"

#include <array>
#include <utility>

namespace {

using refusal::Code;

// The numbers are those of the language files: a code keeps its number.
constexpr std::array<std::pair<Code, int>, 58> kNumeros = {{
    {Code::NoSuchFile, 51},
    {Code::CannotOpen, 52},
    {Code::NotCompound, 53},
    {Code::DamagedCompound, 54},
    {Code::NotRegularFile, 55},
    {Code::ReadOnly, 56},
    {Code::HardLinks, 57},
    {Code::NoWritePermission, 58},
    {Code::NoFolderPermission, 59},
    {Code::LockedByAnotherProgram, 60},
    {Code::NotOpenForWriting, 61},
    {Code::FileGone, 62},
    {Code::ChangedMeanwhile, 63},
    {Code::OpenForWriting, 64},
    {Code::ChangedWhileSaved, 65},
    {Code::NewVersionKept, 66},
    {Code::CannotCreateTemporary, 67},
    {Code::CannotWriteTemporary, 68},
    {Code::DamagedStream, 69},
    {Code::StreamRunsPastEnd, 70},
    {Code::CannotRewriteSet, 71},
    {Code::TemporaryReadsBackWrong, 72},
    {Code::CannotReplace, 73},
    {Code::SavedButOpenedMeanwhile, 74},
    {Code::SavedButNotReopened, 75},
    {Code::CannotReadTemporary, 76},
    {Code::NewFileUnreadable, 77},
    {Code::NewHeaderDiffers, 78},
    {Code::NewDirectoryDiffers, 79},
    {Code::NewDirectoryEntryDiffers, 80},
    {Code::RewrittenSetUnreadable, 81},
    {Code::StreamWouldChange, 82},
    {Code::NoFileOpen, 83},
    {Code::StreamTooLarge, 84},
    {Code::StreamUnreadable, 85},
    {Code::SetOfAnotherKind, 86},
    {Code::SummarySet, 87},
    {Code::DocumentSummarySet, 88},
    {Code::SetMalformed, 89},
    {Code::NoSuchSet, 90},
    {Code::UnknownCodePage, 91},
    {Code::CodePageCannotStore, 92},
    {Code::TheName, 93},
    {Code::TextTooLong, 94},
    {Code::MalformedDictionary, 95},
    {Code::NoUserProperty, 96},
    {Code::NameNotAscii, 97},
    {Code::ValueWithoutType, 98},
    {Code::ValueTooLong, 99},
    {Code::UserPropertyNeedsName, 100},
    {Code::NoFreeIdentifier, 101},
    {Code::SetDoesNotParseBack, 102},
    {Code::SetChangedSections, 103},
    {Code::SectionDoesNotReadBack, 104},
    {Code::SetLostProperties, 105},
    {Code::PropertyDoesNotReadBack, 106},
    {Code::InterruptedSaveKept, 107},
    {Code::WorkingFile, 108},
}};

// Being constexpr lets the static_assert below run it at compile time; it fails on any number
// below 1 or above descriptionTable(TableTextes::Modify).taille.
constexpr bool numerosDansLaTable()
{
    for (const auto& [code, numero] : kNumeros) {
        if (numero < 1 || numero > descriptionTable(TableTextes::Modify).taille)
            return false;
    }
    return true;
}
static_assert(numerosDansLaTable(), "every refusal has its entry in the Modify table");

} // namespace

int numeroTexteRefus(refusal::Code code)
{
    // A linear search over the 58 pairs; the first match wins, so a code listed twice would get
    // its first number.
    for (const auto& [c, numero] : kNumeros) {
        if (c == code)
            return numero;
    }
    // Codes that are not in the table give 0, which the header keeps for None, Text and Joined; 0
    // is below every number the check above allows, so it never names an entry.
    return 0;
}
