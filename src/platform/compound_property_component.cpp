#include "platform/compound_property_component.h"

#include "platform/byte_cursor.h"
#include "platform/compound_file.h"
#include "platform/native_path.h"
#include "platform/property_set.h"
#include "platform/working_files.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

using refusal::Code;
using refusal::Reason;

// Summary information (MS-OLEPS 2.25.1) property identifiers.
constexpr std::uint32_t PIDSI_TITLE = 2;
constexpr std::uint32_t PIDSI_SUBJECT = 3;
constexpr std::uint32_t PIDSI_AUTHOR = 4;
constexpr std::uint32_t PIDSI_KEYWORDS = 5;
constexpr std::uint32_t PIDSI_COMMENTS = 6;
constexpr std::uint32_t PIDSI_TEMPLATE = 7;
constexpr std::uint32_t PIDSI_LASTAUTHOR = 8;
constexpr std::uint32_t PIDSI_REVNUMBER = 9;
constexpr std::uint32_t PIDSI_EDITTIME = 10;
constexpr std::uint32_t PIDSI_LASTPRINTED = 11;
constexpr std::uint32_t PIDSI_CREATE_DTM = 12;
constexpr std::uint32_t PIDSI_LASTSAVE_DTM = 13;
constexpr std::uint32_t PIDSI_PAGECOUNT = 14;
constexpr std::uint32_t PIDSI_WORDCOUNT = 15;
constexpr std::uint32_t PIDSI_CHARCOUNT = 16;
constexpr std::uint32_t PIDSI_APPNAME = 18;
constexpr std::uint32_t PIDSI_DOC_SECURITY = 19;

// Document summary information (MS-OLEPS 2.25.2).
constexpr std::uint32_t PIDDSI_CATEGORY = 2;
constexpr std::uint32_t PIDDSI_BYTECOUNT = 4;
constexpr std::uint32_t PIDDSI_LINECOUNT = 5;
constexpr std::uint32_t PIDDSI_PARACOUNT = 6;
constexpr std::uint32_t PIDDSI_SLIDECOUNT = 7;
constexpr std::uint32_t PIDDSI_NOTECOUNT = 8;
constexpr std::uint32_t PIDDSI_MANAGER = 14;
constexpr std::uint32_t PIDDSI_COMPANY = 15;

const QString kSummaryStream = QChar(5) + QStringLiteral("SummaryInformation");
const QString kDocSummaryStream = QChar(5) + QStringLiteral("DocumentSummaryInformation");

constexpr std::uint64_t kFileTimePerMinute = 600000000ull;
// Property sets are read back only up to 64 MiB; one value stays well below.
constexpr qsizetype kMaxValueBytes = qsizetype(16) << 20;

std::int32_t clamp32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

struct CompoundPropertyComponent::State {
    CompoundFileSession session;
    Reason error;
    bool saveWrote = false; // the last save replaced the file
    Reason saveNote;        // what the last save that went through says besides
    // Why nothing is open after a save that replaced the file (none when it
    // is, or when nothing was saved).
    Reason lostAfterSave;

    int summaryIndex = -1;
    int docIndex = -1;
    std::optional<oleps::PropertySet> summary;
    std::optional<oleps::PropertySet> doc;
    // Why a property stream the file holds could not be read (none when it
    // was read or is absent).
    Reason summaryProblem;
    Reason docProblem;
    // The last file opened, or failed to open, simply holds no property set:
    // it is not a compound file, or has neither property stream.
    bool noPropertySets = false;

    bool isOpen() const { return session.isOpen(); }
    bool isWritable() const { return session.isWritable(); }

    bool failWith(Reason reason)
    {
        error = std::move(reason);
        return false;
    }

    // Whether a file is open; when none is, the failure says why.
    bool requireOpen()
    {
        if (isOpen())
            return true;
        return failWith(lostAfterSave.isEmpty() ? Reason(Code::NoFileOpen) : lostAfterSave);
    }

    void forgetSets()
    {
        summary.reset();
        doc.reset();
        readOnlyUsers.reset();
        userSectionMadeHere = false;
        summaryIndex = docIndex = -1;
        summaryProblem = {};
        docProblem = {};
    }

    void close()
    {
        session.close();
        forgetSets();
        lostAfterSave = {};
    }

    // The property sets of the file the session holds.
    void loadSets()
    {
        forgetSets();
        const cfb::CompoundFile& file = session.file();
        summaryIndex = file.findInRoot(kSummaryStream);
        docIndex = file.findInRoot(kDocSummaryStream);
        summary = readSet(summaryIndex, oleps::fmtidSummaryInformation(), &summaryProblem);
        doc = readSet(docIndex, oleps::fmtidDocSummaryInformation(), &docProblem);
    }

    std::optional<oleps::PropertySet> readSet(int index, const QByteArray& fmtid, Reason* problem)
    {
        // Property sets are small; a stream claiming more is not read whole.
        constexpr std::uint64_t kMaxPropertyStream = std::uint64_t(64) << 20;
        const cfb::CompoundFile& file = session.file();
        if (index < 0 || file.entries()[index].type != cfb::EntryType::Stream)
            return std::nullopt;
        if (file.entries()[index].size > kMaxPropertyStream) {
            *problem = Reason(Code::StreamTooLarge);
            return std::nullopt;
        }
        QString why;
        const auto bytes = file.readStream(index, &why);
        if (!bytes) {
            *problem = Reason(Code::StreamUnreadable, {refusal::text(why)});
            return std::nullopt;
        }
        auto set = oleps::parse(*bytes, &why);
        if (!set) {
            *problem = refusal::text(why);
            return std::nullopt;
        }
        if (!oleps::isFormat(set->sections.first().fmtid, fmtid)) {
            *problem = Reason(Code::SetOfAnotherKind);
            return std::nullopt;
        }
        // A section that cannot be read is told as before; the set's other
        // sections are read all the same.
        *problem = refusal::text(set->unreadProblem());
        return set;
    }

    const oleps::Property* property(const std::optional<oleps::PropertySet>& set, std::uint32_t id,
                                    std::uint16_t* codePage) const
    {
        if (!set)
            return nullptr;
        const oleps::Section& s = set->sections.first();
        *codePage = s.codePage();
        return s.find(id);
    }

    std::optional<QString> text(bool docSet, std::uint32_t id)
    {
        if (!requireOpen())
            return std::nullopt;
        std::uint16_t cp = 0;
        const oleps::Property* p = property(docSet ? doc : summary, id, &cp);
        if (!p)
            return QString();
        return oleps::textValue(*p, cp).value_or(QString());
    }

    std::optional<std::int32_t> number(bool docSet, std::uint32_t id)
    {
        if (!requireOpen())
            return std::nullopt;
        std::uint16_t cp = 0;
        const oleps::Property* p = property(docSet ? doc : summary, id, &cp);
        if (!p)
            return 0;
        return clamp32(oleps::integerValue(*p).value_or(0));
    }

    std::optional<QDateTime> date(std::uint32_t id)
    {
        if (!requireOpen())
            return std::nullopt;
        std::uint16_t cp = 0;
        const oleps::Property* p = property(summary, id, &cp);
        if (!p)
            return QDateTime();
        return oleps::fileTimeToDate(oleps::fileTimeValue(*p).value_or(0));
    }

    // Why set `docSet` cannot be read, or none when it can (or is absent).
    Reason problemOf(bool docSet) const
    {
        const std::optional<oleps::PropertySet>& set = docSet ? doc : summary;
        if (set)
            return refusal::text(set->problem());
        return docSet ? docProblem : summaryProblem;
    }

    static Reason setName(bool docSet)
    {
        return Reason(docSet ? Code::DocumentSummarySet : Code::SummarySet);
    }

    oleps::Section* writableSection(bool docSet)
    {
        if (!requireOpen())
            return nullptr;
        if (!isWritable()) {
            failWith(Reason(Code::NotOpenForWriting));
            return nullptr;
        }
        // A set read in spite of a defect is only read: writing it back
        // would have to guess what its writer meant.
        if (Reason problem = problemOf(docSet); !problem.isEmpty()) {
            failWith(Reason(Code::SetMalformed, {setName(docSet), std::move(problem)}));
            return nullptr;
        }
        std::optional<oleps::PropertySet>& set = docSet ? doc : summary;
        if (!set) {
            failWith(Reason(Code::NoSuchSet, {setName(docSet)}));
            return nullptr;
        }
        return &set->sections.first();
    }

    // Why a name in a section's code page fails (names have no wide form
    // outside code page 1200): the code page is one nothing here can
    // convert, or the name holds characters it lacks.
    static Reason codePageRefusal(const oleps::Section& s, Reason what)
    {
        const Reason codePage = refusal::text(QString::number(s.codePage()));
        if (!oleps::codePageKnown(s.codePage()))
            return Reason(Code::UnknownCodePage, {codePage});
        return Reason(Code::CodePageCannotStore, {std::move(what), codePage});
    }

    static bool isAscii(const QString& text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    bool setText(bool docSet, std::uint32_t id, const QString& value)
    {
        oleps::Section* s = writableSection(docSet);
        if (!s)
            return false;
        const QByteArray raw = oleps::textProperty(*s, id, value);
        if (raw.size() > kMaxValueBytes)
            return failWith(Reason(Code::TextTooLong));
        oleps::setProperty(*s, id, raw);
        return true;
    }

    // User-defined properties: the named properties of the second section of
    // the document summary set, in the order of its table.
    struct UserEntry {
        std::uint32_t id;
        QString name;
    };

    oleps::Section* userSection()
    {
        static const QByteArray fmtid = oleps::fmtidUserDefinedProperties();
        return doc ? doc->section(fmtid) : nullptr;
    }

    // The table as read, kept while the file is open for reading only
    // (nothing can change it then); every user-property call asks for it.
    std::optional<QList<UserEntry>> readOnlyUsers;

    // The user-defined section was made by this handle and not saved yet:
    // its code page is still this handle's choice.
    bool userSectionMadeHere = false;

    // Makes room for `name` in a user-defined section this handle made: when
    // the code page chosen for its first names cannot hold it, the section
    // takes Unicode, its names and narrow texts written again in it.
    void widenMadeSectionFor(oleps::Section& s, const QString& name) const
    {
        const std::uint16_t was = s.codePage();
        if (!userSectionMadeHere || was == oleps::CP_WINUNICODE || oleps::encodeText(name, was))
            return;
        auto dict = oleps::dictionary(s);
        if (!dict)
            return;
        for (oleps::DictionaryEntry& e : *dict)
            e.raw.clear();
        const auto names = oleps::dictionaryBytes(*dict, oleps::CP_WINUNICODE);
        if (!names)
            return;
        for (oleps::Property& p : s.properties) {
            if (p.id == oleps::PID_DICTIONARY || p.id == oleps::PID_CODEPAGE
                || ByteCursor(p.raw).peekU16LE() != oleps::VT_LPSTR)
                continue;
            if (const auto text = oleps::textValue(p, was))
                p.raw = oleps::lpwstrProperty(*text);
        }
        oleps::setProperty(s, oleps::PID_CODEPAGE, QByteArray::fromHex("02000000b0040000")); // VT_I2 1200
        oleps::setProperty(s, oleps::PID_DICTIONARY, *names);
    }

    std::optional<QList<UserEntry>> userEntries()
    {
        if (!requireOpen())
            return std::nullopt;
        if (!isWritable() && readOnlyUsers)
            return readOnlyUsers;
        QList<UserEntry> out;
        const oleps::Section* s = userSection();
        if (!s)
            return out;
        const auto dict = oleps::dictionary(*s);
        if (!dict) {
            failWith(Reason(Code::MalformedDictionary));
            return std::nullopt;
        }
        for (const oleps::Property& p : s->properties) {
            if (p.id == oleps::PID_DICTIONARY || p.id == oleps::PID_CODEPAGE || p.id >= oleps::PID_LOCALE)
                continue;
            for (const oleps::DictionaryEntry& e : *dict) {
                if (e.id == p.id) {
                    out.append(UserEntry{p.id, e.name});
                    break;
                }
            }
        }
        if (!isWritable())
            readOnlyUsers = out;
        return out;
    }

    std::optional<UserEntry> userEntry(std::int32_t id)
    {
        const auto entries = userEntries();
        if (!entries)
            return std::nullopt;
        if (id < 0 || id >= entries->size()) {
            failWith(Reason(Code::NoUserProperty, {refusal::text(QString::number(id))}));
            return std::nullopt;
        }
        return entries->at(id);
    }

    // The dictionary of section `s` with `change` applied, written back.
    template <typename Change>
    bool changeDictionary(oleps::Section& s, Change change)
    {
        auto dict = oleps::dictionary(s);
        if (!dict)
            return failWith(Reason(Code::MalformedDictionary));
        change(*dict);
        // Names are single bytes in the section's code page (there is no wide
        // form of a name outside code page 1200): a section that names no
        // code page takes plain ASCII names only.
        for (const oleps::DictionaryEntry& e : *dict) {
            if (e.raw.isEmpty() && !s.declaresCodePage() && !isAscii(e.name))
                return failWith(Reason(Code::NameNotAscii));
        }
        const auto bytes = oleps::dictionaryBytes(*dict, s.codePage());
        if (!bytes)
            return failWith(codePageRefusal(s, Reason(Code::TheName)));
        oleps::setProperty(s, oleps::PID_DICTIONARY, *bytes);
        return true;
    }

    std::optional<QByteArray> userBytes(const oleps::Section& s, std::uint32_t id, const UserValue& value)
    {
        std::optional<QByteArray> raw;
        if (value.type == UserValue::Type::Text)
            raw = oleps::textProperty(s, id, value.text);
        else
            raw = oleps::userValueProperty(value, s.codePage());
        if (!raw) {
            failWith(Reason(Code::ValueWithoutType));
        } else if (raw->size() > kMaxValueBytes) {
            failWith(Reason(Code::ValueTooLong));
            raw.reset();
        }
        return raw;
    }

    bool save();
    Reason rewrittenSetProblem(int index, const QByteArray& content) const;
};

CompoundPropertyComponent::CompoundPropertyComponent() : d(std::make_unique<State>()) {}

CompoundPropertyComponent::~CompoundPropertyComponent()
{
    d->close();
}

void CompoundPropertyComponent::ReleaseFile()
{
    d->close();
}

bool CompoundPropertyComponent::OpenFile(const QString& path, std::uint32_t flags)
{
    d->close();
    d->error = {};
    d->noPropertySets = false;
    const bool writing = (flags & (STGM_WRITE | STGM_READWRITE)) != 0;
    // The program's own working files beside a document (what a killed save
    // left at its temporary name may hold another program's write) are
    // never saved into, by their name or through a link to one.
    if (writing
        && (workingfiles::isWorkingFilePath(nativepath::toBytes(path))
            || workingfiles::isWorkingFilePath(nativepath::toBytes(nativepath::canonical(path)))))
        return d->failWith(Reason(Code::WorkingFile));
    const bool opened = writing ? d->session.openForWriting(path) : d->session.openForReading(path);
    if (!opened) {
        d->noPropertySets = d->session.notCompound();
        return d->failWith(d->session.reason());
    }
    d->loadSets();
    return true;
}

std::uint32_t CompoundPropertyComponent::ReadSummaryInfo()
{
    if (!d->requireOpen())
        return 0;
    std::uint32_t bits = 0;
    if (d->summary)
        bits |= Sum_Info;
    if (d->doc)
        bits |= Doc_Info;
    d->error = {};
    const auto users = d->userEntries();
    if (users && !users->isEmpty())
        bits |= User_Info;
    // A property stream the file holds but that cannot be read is told
    // here (one read in spite of a defect is told when it is written to).
    Reason problems;
    for (const bool docSet : {false, true}) {
        const Reason& problem = docSet ? d->docProblem : d->summaryProblem;
        if (!problem.isEmpty())
            problems = refusal::joined(problems, Reason(Code::SetMalformed, {State::setName(docSet), problem}));
    }
    d->error = problems;
    d->noPropertySets = bits == 0 && problems.isEmpty();
    return bits;
}

bool CompoundPropertyComponent::lastFileHoldsNoPropertySets() const
{
    return d->noPropertySets;
}

std::optional<QString> CompoundPropertyComponent::GetApplication() { return d->text(false, PIDSI_APPNAME); }
std::optional<QString> CompoundPropertyComponent::GetTitle() { return d->text(false, PIDSI_TITLE); }
std::optional<QString> CompoundPropertyComponent::GetSubject() { return d->text(false, PIDSI_SUBJECT); }
std::optional<QString> CompoundPropertyComponent::GetAuthor() { return d->text(false, PIDSI_AUTHOR); }
std::optional<QString> CompoundPropertyComponent::GetKeywords() { return d->text(false, PIDSI_KEYWORDS); }
std::optional<QString> CompoundPropertyComponent::GetTemplate() { return d->text(false, PIDSI_TEMPLATE); }
std::optional<QString> CompoundPropertyComponent::GetComments() { return d->text(false, PIDSI_COMMENTS); }
std::optional<QString> CompoundPropertyComponent::GetLastAuthor() { return d->text(false, PIDSI_LASTAUTHOR); }
std::optional<QString> CompoundPropertyComponent::GetRevisions() { return d->text(false, PIDSI_REVNUMBER); }
std::optional<QString> CompoundPropertyComponent::GetManager() { return d->text(true, PIDDSI_MANAGER); }
std::optional<QString> CompoundPropertyComponent::GetCompany() { return d->text(true, PIDDSI_COMPANY); }
std::optional<QString> CompoundPropertyComponent::GetCategory() { return d->text(true, PIDDSI_CATEGORY); }

std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfPages() { return d->number(false, PIDSI_PAGECOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfParagraphs() { return d->number(true, PIDDSI_PARACOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfLines() { return d->number(true, PIDDSI_LINECOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfWords() { return d->number(false, PIDSI_WORDCOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfCharacters() { return d->number(false, PIDSI_CHARCOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfBytes() { return d->number(true, PIDDSI_BYTECOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfNotes() { return d->number(true, PIDDSI_NOTECOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetNumberOfSlides() { return d->number(true, PIDDSI_SLIDECOUNT); }
std::optional<std::int32_t> CompoundPropertyComponent::GetSecurity() { return d->number(false, PIDSI_DOC_SECURITY); }

std::optional<std::int32_t> CompoundPropertyComponent::GetTotalEditTime()
{
    if (!d->requireOpen())
        return std::nullopt;
    std::uint16_t cp = 0;
    const oleps::Property* p = d->property(d->summary, PIDSI_EDITTIME, &cp);
    if (!p)
        return 0;
    // A FILETIME holding a duration in 100-ns units.
    const std::uint64_t t = oleps::fileTimeValue(*p).value_or(0);
    return clamp32(std::int64_t(std::min<std::uint64_t>(t / kFileTimePerMinute, std::uint64_t(INT32_MAX))));
}

std::optional<QDateTime> CompoundPropertyComponent::GetCreateDate() { return d->date(PIDSI_CREATE_DTM); }
std::optional<QDateTime> CompoundPropertyComponent::GetLastSaveDate() { return d->date(PIDSI_LASTSAVE_DTM); }
std::optional<QDateTime> CompoundPropertyComponent::GetLastPrintDate() { return d->date(PIDSI_LASTPRINTED); }

QDateTime CompoundPropertyComponent::ConvertToLocalTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toUTC().toLocalTime() : QDateTime();
}

bool CompoundPropertyComponent::SetTitle(const QString& v) { return d->setText(false, PIDSI_TITLE, v); }
bool CompoundPropertyComponent::SetSubject(const QString& v) { return d->setText(false, PIDSI_SUBJECT, v); }
bool CompoundPropertyComponent::SetAuthor(const QString& v) { return d->setText(false, PIDSI_AUTHOR, v); }
bool CompoundPropertyComponent::SetKeywords(const QString& v) { return d->setText(false, PIDSI_KEYWORDS, v); }
bool CompoundPropertyComponent::SetComments(const QString& v) { return d->setText(false, PIDSI_COMMENTS, v); }
bool CompoundPropertyComponent::SetManager(const QString& v) { return d->setText(true, PIDDSI_MANAGER, v); }
bool CompoundPropertyComponent::SetCompany(const QString& v) { return d->setText(true, PIDDSI_COMPANY, v); }
bool CompoundPropertyComponent::SetCategory(const QString& v) { return d->setText(true, PIDDSI_CATEGORY, v); }
bool CompoundPropertyComponent::SetRevisions(std::int32_t v)
{
    return d->setText(false, PIDSI_REVNUMBER, QString::number(v));
}

std::optional<std::int32_t> CompoundPropertyComponent::UserCount()
{
    const auto entries = d->userEntries();
    if (!entries)
        return std::nullopt;
    return std::int32_t(entries->size());
}

std::optional<QString> CompoundPropertyComponent::UserDirectory(std::int32_t id)
{
    const auto e = d->userEntry(id);
    if (!e)
        return std::nullopt;
    return e->name;
}

std::optional<UserValue> CompoundPropertyComponent::UserGet(std::int32_t id)
{
    const auto e = d->userEntry(id);
    if (!e)
        return std::nullopt;
    const oleps::Section* s = d->userSection();
    return oleps::userValue(*s->find(e->id), s->codePage());
}

bool CompoundPropertyComponent::UserSet(std::int32_t id, const QString& name, const UserValue& value)
{
    if (!d->writableSection(true))
        return false;
    const auto e = d->userEntry(id);
    if (!e)
        return false;
    if (name.isEmpty())
        return d->failWith(Reason(Code::UserPropertyNeedsName));
    oleps::Section work = *d->userSection();
    if (name != e->name)
        d->widenMadeSectionFor(work, name);
    const auto raw = d->userBytes(work, e->id, value);
    if (!raw)
        return false;
    if (name != e->name) {
        const std::uint32_t pid = e->id;
        const bool ok = d->changeDictionary(work, [&](QList<oleps::DictionaryEntry>& dict) {
            for (oleps::DictionaryEntry& entry : dict) {
                if (entry.id == pid) {
                    entry.name = name;
                    entry.raw.clear();
                }
            }
        });
        if (!ok)
            return false;
    }
    oleps::setProperty(work, e->id, *raw);
    *d->userSection() = work;
    return true;
}

bool CompoundPropertyComponent::UserAdd(const QString& name, const UserValue& value)
{
    if (!d->writableSection(true))
        return false;
    if (name.isEmpty())
        return d->failWith(Reason(Code::UserPropertyNeedsName));
    if (!d->userEntries())
        return false;
    oleps::Section work;
    const bool created = d->userSection() == nullptr;
    if (created) {
        // A section made here holds nothing but this property, so its code
        // page is chosen for it: the document's (that of the first section)
        // when it can store the name, else Unicode. A text value that code
        // page lacks is stored wide in it: readers that read no Unicode
        // names still read every name.
        work.fmtid = oleps::fmtidUserDefinedProperties();
        const oleps::Section& first = d->doc->sections.first();
        const std::uint16_t documentCodePage = first.codePage();
        QByteArray codePage = QByteArray::fromHex("02000000b0040000"); // VT_I2 1200
        if (oleps::encodeText(name, documentCodePage))
            codePage = first.declaresCodePage() ? first.find(oleps::PID_CODEPAGE)->raw
                                                : QByteArray::fromHex("02000000e4040000"); // VT_I2 1252
        work.properties.append(oleps::Property{oleps::PID_CODEPAGE, codePage});
        work.changed = true;
    } else {
        work = *d->userSection();
        d->widenMadeSectionFor(work, name);
    }
    // Above every identifier in use, the dictionary's too: a name left in it
    // without its property would otherwise be taken for the new property's.
    std::uint32_t highest = 1;
    const auto inUse = [&](std::uint32_t id) {
        if (id >= 2 && id < oleps::PID_LOCALE)
            highest = std::max(highest, id & ~oleps::PID_LINK_BIT);
    };
    for (const oleps::Property& p : work.properties)
        inUse(p.id);
    if (const auto names = oleps::dictionary(work)) {
        for (const oleps::DictionaryEntry& e : *names)
            inUse(e.id);
    }
    if (highest >= oleps::PID_LINK_BIT - 1)
        return d->failWith(Reason(Code::NoFreeIdentifier));
    const std::uint32_t pid = highest + 1;
    const auto raw = d->userBytes(work, pid, value);
    if (!raw)
        return false;
    if (!d->changeDictionary(work, [&](QList<oleps::DictionaryEntry>& dict) {
            dict.append(oleps::DictionaryEntry{pid, name, {}});
        }))
        return false;
    oleps::setProperty(work, pid, *raw);
    if (created) {
        d->doc->sections.append(work);
        d->doc->changed = true;
        d->userSectionMadeHere = true;
    } else {
        *d->userSection() = work;
    }
    return true;
}

bool CompoundPropertyComponent::UserDelete(std::int32_t id)
{
    if (!d->writableSection(true))
        return false;
    const auto e = d->userEntry(id);
    if (!e)
        return false;
    oleps::Section work = *d->userSection();
    const std::uint32_t pid = e->id;
    const std::uint32_t link = pid | oleps::PID_LINK_BIT;
    bool linkNamed = false;
    if (!d->changeDictionary(work, [&](QList<oleps::DictionaryEntry>& dict) {
            dict.removeIf([&](const oleps::DictionaryEntry& x) { return x.id == pid; });
            for (const auto& x : dict)
                linkNamed = linkNamed || x.id == link;
        }))
        return false;
    oleps::removeProperty(work, pid);
    // The hidden property holding the link source of the deleted one goes too.
    if (link != pid && !linkNamed)
        oleps::removeProperty(work, link);
    *d->userSection() = work;
    return true;
}

QString CompoundPropertyComponent::lastError() const
{
    return refusal::englishText(d->error);
}

refusal::Reason CompoundPropertyComponent::lastReason() const
{
    return d->error;
}

void CompoundPropertyComponent::setSaveCalls(SaveCalls* calls)
{
    d->session.setSaveCalls(calls);
}

void CompoundPropertyComponent::setSaveProgress(SaveProgress progress)
{
    d->session.setProgress(std::move(progress));
}

void CompoundPropertyComponent::beginRun(const QStringList& paths)
{
    // Where no lease can be had, the run's files are looked for among the
    // processes once for the run rather than once a save.
    std::vector<std::string> names;
    names.reserve(std::size_t(paths.size()));
    for (const QString& path : paths)
        names.push_back(nativepath::toBytes(path).toStdString());
    d->session.setWriterCensus(std::make_shared<readlease::WriterCensus>(std::move(names)));
}

void CompoundPropertyComponent::endRun()
{
    d->session.setWriterCensus(nullptr);
}

bool CompoundPropertyComponent::SaveSummaryInfo()
{
    d->saveWrote = false;
    d->saveNote = {};
    if (!d->requireOpen())
        return false;
    if (!d->isWritable())
        return d->failWith(Reason(Code::NotOpenForWriting));
    return d->save();
}

bool CompoundPropertyComponent::lastSaveChangedFile() const
{
    return d->saveWrote;
}

refusal::Reason CompoundPropertyComponent::lastSaveNote() const
{
    return d->saveNote;
}

// ---- The save -------------------------------------------------------------

Reason CompoundPropertyComponent::State::rewrittenSetProblem(int index, const QByteArray& content) const
{
    const auto set = oleps::parse(content);
    const std::optional<oleps::PropertySet>& intended = index == summaryIndex ? summary : doc;
    if (!set || !set->problem().isEmpty() || set->sections.size() != intended->sections.size())
        return Reason(Code::SetDoesNotParseBack);
    for (qsizetype k = 0; k < set->sections.size(); ++k) {
        const oleps::Section& read = set->sections[k];
        const oleps::Section& wanted = intended->sections[k];
        if (read.fmtid != wanted.fmtid)
            return Reason(Code::SetChangedSections);
        // A section copied as it was comes back byte for byte, however its
        // writer laid out its properties (but for its padding to 4 bytes,
        // which its size counts).
        if (!wanted.changed) {
            if (read.raw != oleps::sectionBytes(wanted))
                return Reason(Code::SectionDoesNotReadBack);
            continue;
        }
        // A rewritten one holds the intended properties, each padded to 4
        // bytes.
        const auto& got = read.properties;
        const auto& want = wanted.properties;
        if (got.size() != want.size())
            return Reason(Code::SetLostProperties);
        for (qsizetype j = 0; j < got.size(); ++j) {
            QByteArray padded = want[j].raw;
            while (padded.size() % 4 != 0)
                padded.append('\0');
            if (got[j].id != want[j].id || got[j].raw != padded)
                return Reason(Code::PropertyDoesNotReadBack);
        }
    }
    return {};
}

bool CompoundPropertyComponent::State::save()
{
    // Only the property streams that differ from what was read are written.
    QMap<int, QByteArray> patched;
    if (summary) {
        const QByteArray bytes = oleps::serialize(*summary);
        if (bytes != summary->raw)
            patched.insert(summaryIndex, bytes);
    }
    if (doc) {
        const QByteArray bytes = oleps::serialize(*doc);
        if (bytes != doc->raw)
            patched.insert(docIndex, bytes);
    }
    if (patched.isEmpty()) {
        // Nothing to write: what an interrupted save left beside the
        // document is still settled, and said.
        session.save(patched, {});
        saveNote = session.lastSaveNote();
        return true;
    }
    const bool saved = session.save(patched, [this](int index, const QByteArray& content) {
        return rewrittenSetProblem(index, content);
    });
    saveWrote = session.lastSaveReplaced();
    if (saved)
        saveNote = session.lastSaveNote();
    if (!saved) {
        if (!session.isOpen())
            forgetSets();
        return failWith(session.reason());
    }
    if (!session.isOpen()) {
        // The new file is in place, but could not be held open again: every
        // later call says so.
        forgetSets();
        lostAfterSave = session.reason();
        error = lostAfterSave;
        return true;
    }
    // Go on with the new file, as if it had just been opened.
    loadSets();
    return true;
}

std::unique_ptr<PropertyComponent> createCompoundPropertyComponent()
{
    return std::make_unique<CompoundPropertyComponent>();
}
