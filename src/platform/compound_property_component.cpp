#include "platform/compound_property_component.h"

struct CompoundPropertyComponent::State {
    SaveStage failAt = SaveStage::None;
};

CompoundPropertyComponent::CompoundPropertyComponent() : d(std::make_unique<State>()) {}
CompoundPropertyComponent::~CompoundPropertyComponent() = default;

void CompoundPropertyComponent::ReleaseFile() {}
bool CompoundPropertyComponent::OpenFile(const QString&, std::uint32_t) { return false; }
std::uint32_t CompoundPropertyComponent::ReadSummaryInfo() { return 0; }
bool CompoundPropertyComponent::SaveSummaryInfo() { return false; }

#define FAILING_GETTER(type, name) \
    std::optional<type> CompoundPropertyComponent::name() { return std::nullopt; }
FAILING_GETTER(QString, GetApplication)
FAILING_GETTER(QString, GetTitle)
FAILING_GETTER(QString, GetSubject)
FAILING_GETTER(QString, GetAuthor)
FAILING_GETTER(QString, GetKeywords)
FAILING_GETTER(QString, GetTemplate)
FAILING_GETTER(QString, GetComments)
FAILING_GETTER(QString, GetLastAuthor)
FAILING_GETTER(QString, GetRevisions)
FAILING_GETTER(QString, GetManager)
FAILING_GETTER(QString, GetCompany)
FAILING_GETTER(QString, GetCategory)
FAILING_GETTER(std::int32_t, GetNumberOfPages)
FAILING_GETTER(std::int32_t, GetNumberOfParagraphs)
FAILING_GETTER(std::int32_t, GetNumberOfLines)
FAILING_GETTER(std::int32_t, GetNumberOfWords)
FAILING_GETTER(std::int32_t, GetNumberOfCharacters)
FAILING_GETTER(std::int32_t, GetNumberOfBytes)
FAILING_GETTER(std::int32_t, GetNumberOfNotes)
FAILING_GETTER(std::int32_t, GetNumberOfSlides)
FAILING_GETTER(std::int32_t, GetSecurity)
FAILING_GETTER(std::int32_t, GetTotalEditTime)
FAILING_GETTER(QDateTime, GetCreateDate)
FAILING_GETTER(QDateTime, GetLastSaveDate)
FAILING_GETTER(QDateTime, GetLastPrintDate)
FAILING_GETTER(std::int32_t, UserCount)
#undef FAILING_GETTER

QDateTime CompoundPropertyComponent::ConvertToLocalTime(const QDateTime& utc)
{
    return utc.isValid() ? utc.toLocalTime() : QDateTime();
}

bool CompoundPropertyComponent::SetTitle(const QString&) { return false; }
bool CompoundPropertyComponent::SetSubject(const QString&) { return false; }
bool CompoundPropertyComponent::SetAuthor(const QString&) { return false; }
bool CompoundPropertyComponent::SetKeywords(const QString&) { return false; }
bool CompoundPropertyComponent::SetComments(const QString&) { return false; }
bool CompoundPropertyComponent::SetManager(const QString&) { return false; }
bool CompoundPropertyComponent::SetCompany(const QString&) { return false; }
bool CompoundPropertyComponent::SetCategory(const QString&) { return false; }
bool CompoundPropertyComponent::SetRevisions(std::int32_t) { return false; }
std::optional<QString> CompoundPropertyComponent::UserDirectory(std::int32_t) { return std::nullopt; }
std::optional<UserValue> CompoundPropertyComponent::UserGet(std::int32_t) { return std::nullopt; }
bool CompoundPropertyComponent::UserSet(std::int32_t, const QString&, const UserValue&) { return false; }
bool CompoundPropertyComponent::UserAdd(const QString&, const UserValue&) { return false; }
bool CompoundPropertyComponent::UserDelete(std::int32_t) { return false; }
QString CompoundPropertyComponent::lastError() const { return QStringLiteral("not available"); }
void CompoundPropertyComponent::injectSaveFailure(SaveStage stage) { d->failAt = stage; }

std::unique_ptr<PropertyComponent> createCompoundPropertyComponent()
{
    return std::make_unique<CompoundPropertyComponent>();
}
