// An in-memory property component for tests: a map from path to the property
// sets of that "file". OpenFile takes a working copy, setters change it,
// SaveSummaryInfo stores it back, ReleaseFile drops it. Every call is logged,
// and any call named in `failing` fails, so tests can check how callers react.
#pragma once

#include <functional>

#include "platform/property_component.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

// The stored contents of one fake file; OpenFile copies them into the working copy, and a
// successful save copies the working copy back over them.
struct FakePropertyFile {
    bool summarySet = true;    // bit Sum_Info
    bool docSummarySet = true; // bit Doc_Info
    bool openable = true;      // false: OpenFile fails (locked, not a compound file)
    bool writable = true;      // false: OpenFile for writing fails

    QString application, title, subject, author, keywords, templateName, comments,
        lastAuthor, revisions, manager, company, category;
    std::int32_t pages = 0, paragraphs = 0, lines = 0, words = 0, characters = 0,
                 bytes = 0, notes = 0, slides = 0, security = 0, totalEditMinutes = 0;
    QDateTime created, lastSaved, lastPrinted; // UTC; invalid = absent
    QList<std::pair<QString, UserValue>> user;  // stored order
};

class FakePropertyComponent : public PropertyComponent {
public:
    QMap<QString, FakePropertyFile> files; // by path as passed to OpenFile
    QSet<QString> failing;                 // names of calls that fail, e.g. "GetTitle"
    QStringList calls;                     // "OpenFile <path> <flags>", "GetTitle", ...
    QStringList saved;                     // paths saved, in order
    // The size each save tells its progress in (nothing told when 0), in
    // four steps; `duringSave` is called after each.
    std::int64_t saveSize = 0;
    std::function<void()> duringSave;
    // What a save that goes through says besides (lastSaveNote()), by path.
    QMap<QString, refusal::Reason> saveNotes;
    int localOffsetSeconds = 3600;         // what ConvertToLocalTime adds

    // Clears the path and the open state but keeps the working copy and the change flags;
    // afterwards every call but OpenFile and ConvertToLocalTime fails in ok() because open_ is
    // false.
    void ReleaseFile() override
    {
        log("ReleaseFile");
        open_ = false;
        path_.clear();
    }
    // Logged with its path and flags before any check; open_ is cleared first, so a failed open
    // leaves nothing open, not even a file opened before it.
    bool OpenFile(const QString& path, std::uint32_t flags) override
    {
        calls << QStringLiteral("OpenFile %1 %2").arg(path).arg(flags);
        open_ = false;
        if (failing.contains(QStringLiteral("OpenFile")) || !files.contains(path))
            return false;
        const FakePropertyFile& f = files[path];
        // Any write flag makes the session writable; setters, saves and user-defined operations
        // refuse on a session that is not.
        writing_ = (flags & (STGM_WRITE | STGM_READWRITE)) != 0;
        if (!f.openable || (writing_ && !f.writable))
            return false;
        // Changes reach files only through SaveSummaryInfo, so a release without a save loses
        // them.
        work_ = f;
        path_ = path;
        open_ = true;
        changed_ = false;
        return true;
    }
    std::uint32_t ReadSummaryInfo() override
    {
        if (!ok("ReadSummaryInfo"))
            return 0;
        std::uint32_t bits = 0;
        if (work_.summarySet)
            bits |= Sum_Info;
        if (work_.docSummarySet)
            bits |= Doc_Info;
        // User_Info comes only with Doc_Info and at least one user entry: docSummarySet false with
        // two entries and summarySet true gives Sum_Info alone.
        if (work_.docSummarySet && !work_.user.isEmpty())
            bits |= User_Info;
        return bits;
    }
    bool SaveSummaryInfo() override
    {
        if (!ok("SaveSummaryInfo") || !writing_)
            return false;
        // With saveSize 1000 the progress is told 0, 250, 500, 750 and 1000 of 1000, five calls,
        // each followed by duringSave; with no progress callback or a size of 0 neither runs.
        for (int step = 0; progress_ && saveSize > 0 && step <= 4; ++step) {
            progress_(saveSize * step / 4, saveSize);
            if (duringSave)
                duringSave();
        }
        // The whole working copy replaces the stored file; wrote_ takes the pending change flag
        // and changed_ is reset, so a second save in a row reports no change.
        files[path_] = work_;
        saved << path_;
        wrote_ = changed_;
        changed_ = false;
        return true;
    }
    // Whether the last save had a change to write (a setter that changed a
    // value, or a user-defined operation that succeeded, since the file was
    // opened or last saved).
    bool lastSaveChangedFile() const override { return wrote_; }
    // A path with no entry in saveNotes gives a default-constructed Reason.
    refusal::Reason lastSaveNote() const override { return saveNotes.value(path_); }
    void setSaveProgress(SaveProgress progress) override { progress_ = std::move(progress); }

    // Each getter logs its name and answers nothing when no file is open or its name is in
    // failing; otherwise the working copy's value, empty text included.
    std::optional<QString> GetApplication() override { return text("GetApplication", work_.application); }
    std::optional<QString> GetTitle() override { return text("GetTitle", work_.title); }
    std::optional<QString> GetSubject() override { return text("GetSubject", work_.subject); }
    std::optional<QString> GetAuthor() override { return text("GetAuthor", work_.author); }
    std::optional<QString> GetKeywords() override { return text("GetKeywords", work_.keywords); }
    std::optional<QString> GetTemplate() override { return text("GetTemplate", work_.templateName); }
    std::optional<QString> GetComments() override { return text("GetComments", work_.comments); }
    std::optional<QString> GetLastAuthor() override { return text("GetLastAuthor", work_.lastAuthor); }
    std::optional<QString> GetRevisions() override { return text("GetRevisions", work_.revisions); }
    std::optional<QString> GetManager() override { return text("GetManager", work_.manager); }
    std::optional<QString> GetCompany() override { return text("GetCompany", work_.company); }
    std::optional<QString> GetCategory() override { return text("GetCategory", work_.category); }

    // Zero is answered as a number like any other, not as absent.
    std::optional<std::int32_t> GetNumberOfPages() override { return number("GetNumberOfPages", work_.pages); }
    std::optional<std::int32_t> GetNumberOfParagraphs() override { return number("GetNumberOfParagraphs", work_.paragraphs); }
    std::optional<std::int32_t> GetNumberOfLines() override { return number("GetNumberOfLines", work_.lines); }
    std::optional<std::int32_t> GetNumberOfWords() override { return number("GetNumberOfWords", work_.words); }
    std::optional<std::int32_t> GetNumberOfCharacters() override { return number("GetNumberOfCharacters", work_.characters); }
    std::optional<std::int32_t> GetNumberOfBytes() override { return number("GetNumberOfBytes", work_.bytes); }
    std::optional<std::int32_t> GetNumberOfNotes() override { return number("GetNumberOfNotes", work_.notes); }
    std::optional<std::int32_t> GetNumberOfSlides() override { return number("GetNumberOfSlides", work_.slides); }
    std::optional<std::int32_t> GetSecurity() override { return number("GetSecurity", work_.security); }
    std::optional<std::int32_t> GetTotalEditTime() override { return number("GetTotalEditTime", work_.totalEditMinutes); }

    // An invalid stored date gives an engaged optional holding an invalid QDateTime, so a caller
    // tells an absent date from a failed call.
    std::optional<QDateTime> GetCreateDate() override { return date("GetCreateDate", work_.created); }
    std::optional<QDateTime> GetLastSaveDate() override { return date("GetLastSaveDate", work_.lastSaved); }
    std::optional<QDateTime> GetLastPrintDate() override { return date("GetLastPrintDate", work_.lastPrinted); }
    // Logged but never failing, even with no file open: 12:00 UTC with the default 3600 seconds
    // becomes 13:00 marked local; an invalid input gives an invalid result.
    QDateTime ConvertToLocalTime(const QDateTime& utc) override
    {
        log("ConvertToLocalTime");
        if (!utc.isValid())
            return {};
        QDateTime local = utc.toUTC().addSecs(localOffsetSeconds);
        local.setTimeSpec(Qt::LocalTime);
        return local;
    }

    bool SetTitle(const QString& v) override { return set("SetTitle", work_.title, v); }
    bool SetSubject(const QString& v) override { return set("SetSubject", work_.subject, v); }
    bool SetAuthor(const QString& v) override { return set("SetAuthor", work_.author, v); }
    bool SetKeywords(const QString& v) override { return set("SetKeywords", work_.keywords, v); }
    bool SetComments(const QString& v) override { return set("SetComments", work_.comments, v); }
    bool SetManager(const QString& v) override { return set("SetManager", work_.manager, v); }
    bool SetCompany(const QString& v) override { return set("SetCompany", work_.company, v); }
    bool SetCategory(const QString& v) override { return set("SetCategory", work_.category, v); }
    // Stored as text, so SetRevisions(3) writes "3" and counts as a change only when the stored
    // text was not already "3".
    bool SetRevisions(std::int32_t v) override
    {
        return set("SetRevisions", work_.revisions, QString::number(v));
    }

    std::optional<std::int32_t> UserCount() override
    {
        if (!ok("UserCount"))
            return std::nullopt;
        return static_cast<std::int32_t>(work_.user.size());
    }
    std::optional<QString> UserDirectory(std::int32_t id) override
    {
        // ok() runs first, so the call is logged even when the index is out of range; indexes
        // follow stored order, 0 being the first entry.
        if (!ok("UserDirectory") || id < 0 || id >= work_.user.size())
            return std::nullopt;
        return work_.user[id].first;
    }
    std::optional<UserValue> UserGet(std::int32_t id) override
    {
        if (!ok("UserGet") || id < 0 || id >= work_.user.size())
            return std::nullopt;
        return work_.user[id].second;
    }
    bool UserSet(std::int32_t id, const QString& name, const UserValue& value) override
    {
        // Unlike the text setters, a successful UserSet marks a change even when the new name and
        // value equal the old ones; UserAdd and UserDelete do the same.
        if (!ok("UserSet") || !writing_ || id < 0 || id >= work_.user.size())
            return false;
        work_.user[id] = {name, value};
        changed_ = true;
        return true;
    }
    bool UserAdd(const QString& name, const UserValue& value) override
    {
        if (!ok("UserAdd") || !writing_)
            return false;
        work_.user.append({name, value});
        changed_ = true;
        return true;
    }
    bool UserDelete(std::int32_t id) override
    {
        if (!ok("UserDelete") || !writing_ || id < 0 || id >= work_.user.size())
            return false;
        // Later entries move down one index, so deleting index 0 twice removes the first two
        // entries.
        work_.user.removeAt(id);
        changed_ = true;
        return true;
    }

    bool isOpen() const { return open_; }

private:
    SaveProgress progress_;
    void log(const char* name) { calls << QString::fromLatin1(name); }
    // Every call passes through here, so calls records it whether or not it succeeds.
    bool ok(const char* name)
    {
        log(name);
        return open_ && !failing.contains(QString::fromLatin1(name));
    }
    std::optional<QString> text(const char* name, const QString& v)
    {
        if (!ok(name))
            return std::nullopt;
        return v;
    }
    std::optional<std::int32_t> number(const char* name, std::int32_t v)
    {
        if (!ok(name))
            return std::nullopt;
        return v;
    }
    std::optional<QDateTime> date(const char* name, const QDateTime& v)
    {
        if (!ok(name))
            return std::nullopt;
        return v.isValid() ? v.toUTC() : QDateTime();
    }
    // A setter that writes the value already stored still returns true but leaves changed_ as it
    // was; once any setter has changed a value, changed_ stays set until the next save or open.
    bool set(const char* name, QString& field, const QString& v)
    {
        if (!ok(name) || !writing_)
            return false;
        changed_ = changed_ || field != v;
        field = v;
        return true;
    }

    // The working copy of the open file; path_ is its key in files and the key a save writes back
    // under.
    FakePropertyFile work_;
    QString path_;
    bool open_ = false;
    bool writing_ = false;
    bool changed_ = false;
    bool wrote_ = false;
};

