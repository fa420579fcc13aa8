// The property component: reads and saves the OLE property sets of one file at
// a time ("\005SummaryInformation", "\005DocumentSummaryInformation" and the
// user-defined properties in the second section of the latter), in compound
// files (MS-CFB container, MS-OLEPS property sets).
//
// The scan, the XML export and the batch modification code against this
// interface and are given the instance they use; tests give them
// tests/fakes/fake_property_component.h.
//
// Every call may fail: a getter gives std::nullopt, a setter or an operation
// false. A getter of a property the file lacks is not a failure: it gives the
// empty text, 0 or the zero date (an invalid QDateTime).
#pragma once

#include "platform/refusal_reason.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// A value of a user-defined property, as it is stored: text, a whole number,
// a real number, a date (UTC) or a Boolean. Empty stands for a property whose
// value has a type this program does not decode (it is kept as it is on save).
struct UserValue {
    enum class Type { Empty, Text, Integer, Real, Date, Boolean };

    Type type = Type::Empty;
    QString text;
    std::int64_t integer = 0;
    double real = 0.0;
    QDateTime date; // UTC
    bool boolean = false;

    static UserValue fromText(const QString& s)
    {
        UserValue v;
        v.type = Type::Text;
        v.text = s;
        return v;
    }
    static UserValue fromInteger(std::int64_t n)
    {
        UserValue v;
        v.type = Type::Integer;
        v.integer = n;
        return v;
    }
    static UserValue fromReal(double d)
    {
        UserValue v;
        v.type = Type::Real;
        v.real = d;
        return v;
    }
    static UserValue fromDate(const QDateTime& utc)
    {
        UserValue v;
        v.type = Type::Date;
        v.date = utc.toUTC();
        return v;
    }
    static UserValue fromBoolean(bool b)
    {
        UserValue v;
        v.type = Type::Boolean;
        v.boolean = b;
        return v;
    }

    // The value as text, as a variant converts to a string in the user's
    // locale: numbers in decimal (the locale's decimal separator, up to 15
    // significant digits), dates in the short date form followed by the time
    // (the date alone when the time is midnight), Booleans "True" / "False",
    // Empty as "". Defined in property_component.cpp.
    QString toText(const QLocale& locale = QLocale()) const;

    friend bool operator==(const UserValue& a, const UserValue& b)
    {
        if (a.type != b.type)
            return false;
        switch (a.type) {
        case Type::Empty: return true;
        case Type::Text: return a.text == b.text;
        case Type::Integer: return a.integer == b.integer;
        case Type::Real: return a.real == b.real;
        case Type::Date: return a.date == b.date;
        case Type::Boolean: return a.boolean == b.boolean;
        }
        return false;
    }
};

class PropertyComponent {
public:
    // Open flags as the callers pass them (storage open-mode bits). Only read
    // versus read-write matters; the sharing and transacted bits are accepted
    // and mean nothing here.
    static constexpr std::uint32_t STGM_READ = 0x0;
    static constexpr std::uint32_t STGM_WRITE = 0x1;
    static constexpr std::uint32_t STGM_READWRITE = 0x2;
    static constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
    static constexpr std::uint32_t STGM_TRANSACTED = 0x10000;
    static constexpr std::uint32_t OpenRead = 0x10;      // readers (&H10)
    static constexpr std::uint32_t OpenReadWrite = 0x12; // the modification run (&H12)

    // Bits of ReadSummaryInfo().
    static constexpr std::uint32_t Sum_Info = 1;  // summary set read
    static constexpr std::uint32_t Doc_Info = 2;  // document-summary set read
    static constexpr std::uint32_t User_Info = 4; // user-defined properties present

    virtual ~PropertyComponent() = default;

    // Drops the open file without saving; does nothing when none is open.
    virtual void ReleaseFile() = 0;
    // Opens a file's property sets for reading, or for reading and writing
    // when flags hold STGM_WRITE or STGM_READWRITE. A file already open is
    // released first. False when the file cannot be opened (or, for writing,
    // may not be written: read-only, hard-linked, locked by another program).
    virtual bool OpenFile(const QString& path, std::uint32_t flags) = 0;
    // Reads the property sets of the open file: the bits Sum_Info, Doc_Info,
    // User_Info of what was read; 0 when none, or on failure.
    virtual std::uint32_t ReadSummaryInfo() = 0;
    // Writes every change made since ReadSummaryInfo into the file (safely:
    // the original stays as it was unless the whole new file is complete).
    // A save with nothing changed writes nothing and succeeds.
    virtual bool SaveSummaryInfo() = 0;

    // Text getters; "" when the file lacks the property.
    virtual std::optional<QString> GetApplication() = 0;
    virtual std::optional<QString> GetTitle() = 0;
    virtual std::optional<QString> GetSubject() = 0;
    virtual std::optional<QString> GetAuthor() = 0;
    virtual std::optional<QString> GetKeywords() = 0;
    virtual std::optional<QString> GetTemplate() = 0;
    virtual std::optional<QString> GetComments() = 0;
    virtual std::optional<QString> GetLastAuthor() = 0;
    virtual std::optional<QString> GetRevisions() = 0;
    virtual std::optional<QString> GetManager() = 0;
    virtual std::optional<QString> GetCompany() = 0;
    virtual std::optional<QString> GetCategory() = 0;

    // 32-bit getters; 0 when the file lacks the property.
    virtual std::optional<std::int32_t> GetNumberOfPages() = 0;
    virtual std::optional<std::int32_t> GetNumberOfParagraphs() = 0;
    virtual std::optional<std::int32_t> GetNumberOfLines() = 0;
    virtual std::optional<std::int32_t> GetNumberOfWords() = 0;
    virtual std::optional<std::int32_t> GetNumberOfCharacters() = 0;
    virtual std::optional<std::int32_t> GetNumberOfBytes() = 0;
    virtual std::optional<std::int32_t> GetNumberOfNotes() = 0;
    virtual std::optional<std::int32_t> GetNumberOfSlides() = 0;
    virtual std::optional<std::int32_t> GetSecurity() = 0;
    // Total editing time in whole minutes.
    virtual std::optional<std::int32_t> GetTotalEditTime() = 0;

    // Dates in UTC (Qt::UTC); the zero date, an invalid QDateTime, when the
    // file lacks the date or stores FILETIME 0.
    virtual std::optional<QDateTime> GetCreateDate() = 0;
    virtual std::optional<QDateTime> GetLastSaveDate() = 0;
    virtual std::optional<QDateTime> GetLastPrintDate() = 0;
    // A UTC date in the computer's local time; the zero date stays the zero date.
    virtual QDateTime ConvertToLocalTime(const QDateTime& utc) = 0;

    // Summary setters; false when no file is open for writing.
    virtual bool SetTitle(const QString& value) = 0;
    virtual bool SetSubject(const QString& value) = 0;
    virtual bool SetAuthor(const QString& value) = 0;
    virtual bool SetKeywords(const QString& value) = 0;
    virtual bool SetComments(const QString& value) = 0;
    virtual bool SetManager(const QString& value) = 0;
    virtual bool SetCompany(const QString& value) = 0;
    virtual bool SetCategory(const QString& value) = 0;
    virtual bool SetRevisions(std::int32_t value) = 0;

    // User-defined properties, IDs 0 to UserCount() - 1 in stored order.
    virtual std::optional<std::int32_t> UserCount() = 0;
    virtual std::optional<QString> UserDirectory(std::int32_t id) = 0;
    virtual std::optional<UserValue> UserGet(std::int32_t id) = 0;
    // Replaces the name and value of property id.
    virtual bool UserSet(std::int32_t id, const QString& name, const UserValue& value) = 0;
    // Appends a property (its ID becomes UserCount() - 1).
    virtual bool UserAdd(const QString& name, const UserValue& value) = 0;
    // Removes property id; the IDs after it move down by one.
    virtual bool UserDelete(std::int32_t id) = 0;

    // Why the last failing call failed, for logs, tests and the modification
    // run's report ("" when unknown). After ReadSummaryInfo: why a property
    // set the file holds could not be read ("" when none).
    virtual QString lastError() const { return {}; }
    // The same reason as a code with its details, for words in the user's
    // language; by default lastError() as it stands.
    virtual refusal::Reason lastReason() const { return refusal::text(lastError()); }
    // After OpenFile failed, or ReadSummaryInfo found no property set: true
    // when the file simply holds none (a file of another kind, a compound
    // file without property streams), false when it may hold some that cannot
    // be read (a damaged compound file, a malformed property stream, a file
    // that could not be read at all).
    virtual bool lastFileHoldsNoPropertySets() const { return true; }
    // After a SaveSummaryInfo that succeeded: whether it wrote the file; false
    // when nothing differed from what was read, so the file stayed as it was.
    virtual bool lastSaveChangedFile() const { return true; }
    // What the last save that went through has to say besides, in the end
    // message (none when nothing): a file that an earlier save, interrupted,
    // left beside the document and that may hold another program's changes,
    // kept under a name that says so.
    virtual refusal::Reason lastSaveNote() const { return {}; }

    // Told, during a save, how far it is (`done` of `total` units of work):
    // a save of a large file takes a while, and the caller can show it and
    // keep its window answering. Nothing by default.
    using SaveProgress = std::function<void(std::int64_t done, std::int64_t total)>;
    virtual void setSaveProgress(SaveProgress progress) { (void)progress; }

    // A run is about to open the files `paths` for writing and save them, one
    // after another: the component may prepare for them all at once (the
    // compound component looks for their writers once for the run), until
    // endRun(). Nothing by default.
    virtual void beginRun(const QStringList& paths) { (void)paths; }
    virtual void endRun() {}
};

// A new instance of the component over compound files (the real one). The
// program has no shared one: each user holds its own (the main window's state,
// a batch run's environment, an export run's context, a scan's examiner made
// without one).
std::unique_ptr<PropertyComponent> createCompoundPropertyComponent();
