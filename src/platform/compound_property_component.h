// The property component over compound files: the summary and
// document-summary property sets of one open file at a time (the file itself,
// its lock and its safe save are a CompoundFileSession), their getters and
// setters, and the user-defined properties with their dictionary.
#pragma once

#include "platform/compound_file_session.h"
#include "platform/property_component.h"

#include <functional>
#include <memory>

// A PropertyComponent over compound files. Its only data member is the pointer to State, so every
// getter, setter and run hook reaches the open file and the results of the last call through that
// one object.
class CompoundPropertyComponent final : public PropertyComponent {
public:
    // The system calls of the save (compound_file_session.h).
    using SaveCalls = CompoundFileSession::SaveCalls;

    CompoundPropertyComponent();
    // Declared here and defined where State is complete, because destroying a
    // std::unique_ptr<State> needs the full type.
    ~CompoundPropertyComponent() override;
    // Copying is deleted: the object owns its State alone through the unique_ptr.
    CompoundPropertyComponent(const CompoundPropertyComponent&) = delete;
    CompoundPropertyComponent& operator=(const CompoundPropertyComponent&) = delete;

    // Opening, reading, saving and releasing the file are overrides of PropertyComponent, reached
    // by callers through the base type.
    void ReleaseFile() override;
    bool OpenFile(const QString& path, std::uint32_t flags) override;
    std::uint32_t ReadSummaryInfo() override;
    bool SaveSummaryInfo() override;

    // Each getter returns a std::optional, so "no value" stays apart from an empty string or a
    // zero.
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

    // Dates come back as QDateTime; ConvertToLocalTime takes one and returns another.
    std::optional<QDateTime> GetCreateDate() override;
    std::optional<QDateTime> GetLastSaveDate() override;
    std::optional<QDateTime> GetLastPrintDate() override;
    QDateTime ConvertToLocalTime(const QDateTime& utc) override;

    // Each setter reports through a bool whether it took the value.
    bool SetTitle(const QString& value) override;
    bool SetSubject(const QString& value) override;
    bool SetAuthor(const QString& value) override;
    bool SetKeywords(const QString& value) override;
    bool SetComments(const QString& value) override;
    bool SetManager(const QString& value) override;
    bool SetCompany(const QString& value) override;
    bool SetCategory(const QString& value) override;
    // Revisions is set as a number here but read back as a QString by GetRevisions.
    bool SetRevisions(std::int32_t value) override;

    // User-defined properties are addressed by a 32-bit id; only UserAdd takes a name without an
    // id.
    std::optional<std::int32_t> UserCount() override;
    std::optional<QString> UserDirectory(std::int32_t id) override;
    std::optional<UserValue> UserGet(std::int32_t id) override;
    bool UserSet(std::int32_t id, const QString& name, const UserValue& value) override;
    bool UserAdd(const QString& name, const UserValue& value) override;
    bool UserDelete(std::int32_t id) override;

    // These const accessors report on calls made earlier and change nothing.
    QString lastError() const override;
    refusal::Reason lastReason() const override;
    bool lastFileHoldsNoPropertySets() const override;
    bool lastSaveChangedFile() const override;
    refusal::Reason lastSaveNote() const override;

    void setSaveProgress(SaveProgress progress) override;
    void beginRun(const QStringList& paths) override;
    void endRun() override;

    // Makes the saves go through `calls` (not owned; nullptr: the system's).
    void setSaveCalls(SaveCalls* calls);

private:
    // State is defined only in the implementation file, so its contents can change without
    // changing this header.
    struct State;
    std::unique_ptr<State> d;
};

