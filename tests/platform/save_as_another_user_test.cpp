// A document property save by a user who may write a file but may not give a
// new file its owner (another user's file in a folder open to all): the save
// cannot keep the owner, and finds that out before it copies anything, so
// that the refusal comes at once, whatever the file's size, and leaves the
// file as it was.
#include "ole_builder.h"
#include "platform/compound_property_component.h"
#include "platform/native_path.h"
#include "test_support.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using PC = PropertyComponent;

// A folder in the system's temporary folder that every user may reach and
// write in, removed with what it holds when it goes.
class OpenFolder {
public:
    OpenFolder()
    {
        QByteArray model = "/tmp/vardolin-open-XXXXXX";
        if (::mkdtemp(model.data()) != nullptr && ::chmod(model.constData(), 0777) == 0)
            path_ = model;
    }
    ~OpenFolder()
    {
        if (path_.isEmpty())
            return;
        for (const QByteArray& n : testsupport::namesIn(path_))
            ::unlink((path_ + '/' + n).constData());
        ::rmdir(path_.constData());
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    const QByteArray& path() const { return path_; }

private:
    QByteArray path_;
};

} // namespace

TEST(SaveAsAnotherUser, AnOwnerThatCannotBeKeptIsRefusedBeforeTheCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as the superuser to act as another user";
    OpenFolder folder;
    ASSERT_FALSE(folder.path().isEmpty());
    using namespace olebuilder;
    const QByteArray summary = propertySet({{fmtidSummary(), section({{1, i2(1252)}, {2, lpstr("Titre")}})}});
    const QByteArray bytes = compoundFile({{kSummaryStream, summary}});
    const QByteArray name = folder.path() + "/caf\xe9.doc";
    ASSERT_TRUE(testsupport::writeBytePath(name, bytes));
    // The superuser's file, which every user may write.
    ASSERT_EQ(::chmod(name.constData(), 0666), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(10);
        CompoundPropertyComponent c;
        std::int64_t mostDone = 0;
        c.setSaveProgress([&](std::int64_t done, std::int64_t) { mostDone = std::max(mostDone, done); });
        if (!c.OpenFile(nativepath::fromBytes(name), PC::OpenReadWrite) || (c.ReadSummaryInfo() & PC::Sum_Info) == 0
            || !c.SetTitle(QStringLiteral("Autre")))
            ::_exit(11);
        if (c.SaveSummaryInfo())
            ::_exit(12);
        if (!c.lastError().startsWith(QStringLiteral("cannot replace the file: cannot keep the file's owner: ")))
            ::_exit(13);
        ::_exit(mostDone == 0 ? 0 : 14);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: cannot change user, 11: cannot open, 12: saved, 13: another reason, "
                                         "14: the copy had begun";
    EXPECT_EQ(testsupport::readBytePath(name), bytes);
    EXPECT_EQ(testsupport::namesIn(folder.path()), QList<QByteArray>{"caf\xe9.doc"});
}
