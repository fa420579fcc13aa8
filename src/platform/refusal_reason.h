// Why the property component or the compound file it holds refused or failed
// a call, kept as a code with its details (a stream name, a path, a number,
// the system's own words) so that the windows can word it in the user's
// language. englishText() words it in the program's own English, for logs,
// tests and callers that have no other words.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace refusal {

enum class Code {
    None,   // no reason
    Text,   // a text shown as it stands: the system's words, a path, a number
    Name,   // a name the file gives (a stream's): shown with its control characters escaped
    Joined, // its parts one after the other, "; " between them

    // Opening the file.
    NoSuchFile,
    CannotOpen,             // %1: the system's words
    NotCompound,
    DamagedCompound,        // %1: what is wrong with it
    NotRegularFile,
    ReadOnly,
    HardLinks,
    NoWritePermission,
    NoFolderPermission,
    LockedByAnotherProgram,
    NotOpenForWriting,
    WorkingFile,            // the program's own temporary file, not a document

    // Saving it.
    FileGone,               // %1: the system's words
    ChangedMeanwhile,
    OpenForWriting,
    ChangedWhileSaved,      // %1: the path its version is kept at
    NewVersionKept,         // %1: the path the new version is kept at
    InterruptedSaveKept,    // %1: the path what an interrupted save left is kept at
    CannotCreateTemporary,  // %1: the system's words
    CannotWriteTemporary,   // %1: the system's words
    DamagedStream,          // %1: the stream's name, %2: why it cannot be read
    StreamRunsPastEnd,
    CannotRewriteSet,       // %1: why
    TemporaryReadsBackWrong,
    CannotReplace,          // %1: the system's words
    SavedButOpenedMeanwhile,
    SavedButNotReopened,    // %1: why it cannot be opened again
    CannotReadTemporary,    // %1: the system's words
    NewFileUnreadable,      // %1: why
    NewHeaderDiffers,
    NewDirectoryDiffers,
    NewDirectoryEntryDiffers, // %1: the entry's number
    RewrittenSetUnreadable,
    StreamWouldChange,      // %1: the stream's name

    // The property sets.
    NoFileOpen,
    StreamTooLarge,
    StreamUnreadable,       // %1: why
    SetOfAnotherKind,
    SummarySet,
    DocumentSummarySet,
    SetMalformed,           // %1: which set, %2: what is wrong with it
    NoSuchSet,              // %1: which set
    UnknownCodePage,        // %1: the code page
    CodePageCannotStore,    // %1: what, %2: the code page
    TheName,
    TextTooLong,
    MalformedDictionary,
    NoUserProperty,         // %1: its number
    NameNotAscii,
    ValueWithoutType,
    ValueTooLong,
    UserPropertyNeedsName,
    NoFreeIdentifier,
    SetDoesNotParseBack,
    SetChangedSections,
    SectionDoesNotReadBack,
    SetLostProperties,
    PropertyDoesNotReadBack,

    Last = PropertyDoesNotReadBack
};

struct Reason {
    Code code = Code::None;
    QString text;              // Code::Text, Code::Name
    std::vector<Reason> parts; // what goes in the code's %1, %2...; Joined: the parts

    Reason() = default;
    Reason(Code c, std::vector<Reason> p = {}) : code(c), parts(std::move(p)) {}

    bool isEmpty() const { return code == Code::None; }
};

// A text shown as it stands (no reason when it is empty).
Reason text(const QString& words);
// A name the file gives, such as a stream's, which may hold any character:
// worded with each control character as \x and two hex digits (a backslash
// doubled), so that "\x01CompObj" is shown, not a box.
Reason name(const QString& name);
// `first` and then `second`, "; " between them; either may be empty.
Reason joined(Reason first, Reason second);

// The English words of `code`, with %1, %2... where its parts go; empty for
// None, Text, Name and Joined.
QString englishWords(Code code);

// `reason` in words, each code worded by `words`: the parts go in their
// places in one pass, so a part's own text (a path holding "%1") is never
// read as a place.
QString compose(const Reason& reason, const std::function<QString(Code)>& words);
// `reason` in the program's own English.
QString englishText(const Reason& reason);

} // namespace refusal
