// The property component over compound files: one open file at a time, its
// summary and document-summary property sets, and the safe save.
#pragma once

#include "platform/property_component.h"

#include <functional>
#include <memory>

class CompoundPropertyComponent final : public PropertyComponent {
public:
    // The system calls of the save once its temporary file exists: writing
    // it, reading it back, putting it in the original's place. Each gives
    // false (or other bytes) on failure, with errno set; the save then leaves
    // the original as it was and removes the temporary file.
    class SaveCalls {
    public:
        virtual ~SaveCalls() = default;
        // Writes every byte to the file and flushes it to the disk.
        virtual bool writeAndSync(int fd, const QByteArray& bytes);
        // The file's first `size` bytes, as the disk gives them back.
        virtual QByteArray readBack(int fd, qsizetype size);
        // Renames `from` over `to`.
        virtual bool replace(const QByteArray& from, const QByteArray& to);
        // Called just before the last look at the original, the moment at
        // which another program's save would slip in before the rename.
        virtual void beforeLastLook() {}
    };

    CompoundPropertyComponent();
    ~CompoundPropertyComponent() override;
    CompoundPropertyComponent(const CompoundPropertyComponent&) = delete;
    CompoundPropertyComponent& operator=(const CompoundPropertyComponent&) = delete;

    void ReleaseFile() override;
    bool OpenFile(const QString& path, std::uint32_t flags) override;
    std::uint32_t ReadSummaryInfo() override;
    bool SaveSummaryInfo() override;

    std::optional<QString> GetApplication() override;
    std::optional<QString> GetTitle() override;
    std::optional<QString> GetSubject() override;
    std::optional<QString> GetAuthor() override;
    std::optional<QString> GetKeywords() override;
    std::optional<QString> GetTemplate() override;
    std::optional<QString> GetComments() override;
    std::optional<QString> GetLastAuthor() override;
    std::optional<QString> GetRevisions() override;
    std::optional<QString> GetManager() override;
    std::optional<QString> GetCompany() override;
    std::optional<QString> GetCategory() override;

    std::optional<std::int32_t> GetNumberOfPages() override;
    std::optional<std::int32_t> GetNumberOfParagraphs() override;
    std::optional<std::int32_t> GetNumberOfLines() override;
    std::optional<std::int32_t> GetNumberOfWords() override;
    std::optional<std::int32_t> GetNumberOfCharacters() override;
    std::optional<std::int32_t> GetNumberOfBytes() override;
    std::optional<std::int32_t> GetNumberOfNotes() override;
    std::optional<std::int32_t> GetNumberOfSlides() override;
    std::optional<std::int32_t> GetSecurity() override;
    std::optional<std::int32_t> GetTotalEditTime() override;

    std::optional<QDateTime> GetCreateDate() override;
    std::optional<QDateTime> GetLastSaveDate() override;
    std::optional<QDateTime> GetLastPrintDate() override;
    QDateTime ConvertToLocalTime(const QDateTime& utc) override;

    bool SetTitle(const QString& value) override;
    bool SetSubject(const QString& value) override;
    bool SetAuthor(const QString& value) override;
    bool SetKeywords(const QString& value) override;
    bool SetComments(const QString& value) override;
    bool SetManager(const QString& value) override;
    bool SetCompany(const QString& value) override;
    bool SetCategory(const QString& value) override;
    bool SetRevisions(std::int32_t value) override;

    std::optional<std::int32_t> UserCount() override;
    std::optional<QString> UserDirectory(std::int32_t id) override;
    std::optional<UserValue> UserGet(std::int32_t id) override;
    bool UserSet(std::int32_t id, const QString& name, const UserValue& value) override;
    bool UserAdd(const QString& name, const UserValue& value) override;
    bool UserDelete(std::int32_t id) override;

    QString lastError() const override;
    bool lastFileHoldsNoPropertySets() const override;
    bool lastSaveChangedFile() const override;

    // Makes the saves go through `calls` (not owned; nullptr: the system's).
    void setSaveCalls(SaveCalls* calls);

private:
    struct State;
    std::unique_ptr<State> d;
};

