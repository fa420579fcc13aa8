#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The temporary folder stands for a second, NTFS volume.
class TwoVolumes final : public volumes::VolumeSource {
public:
    explicit TwoVolumes(QString second) : second_(std::move(second)) {}
    QList<volumes::Volume> mountedVolumes() const override { return {first(), secondVolume()}; }
    volumes::Volume volumeOf(const QString& path) const override
    {
        return path.startsWith(second_) ? secondVolume() : first();
    }
    bool keepsExtendedAttributes(const QString& folder) const override { return folder.startsWith(second_); }

private:
    static volumes::Volume first() { return {"/", "", "ext4", "/dev/a"}; }
    volumes::Volume secondVolume() const { return {second_, "KEY", "NTFS", "/dev/b"}; }
    QString second_;
};

} // namespace

TEST(FolderBrowser, FollowsTheFolderAcrossVolumesAndRemembersEachDrivesFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
    TwoVolumes source(dir.path());
    FolderBrowser browser(nullptr, &source);
    browser.show();
    QSignalSpy changed(&browser, &FolderBrowser::pathChanged);

    ASSERT_TRUE(browser.setPath(dir.filePath("a/b")));
    EXPECT_EQ(browser.path(), dir.filePath("a/b"));
    EXPECT_EQ(browser.drives()->drive(), dir.path());
    EXPECT_EQ(browser.fileSystemName(), "NTFS");
    EXPECT_EQ(browser.fileSystemLabel()->text(), "NTFS");
    EXPECT_TRUE(browser.keepsExtendedAttributes());
    EXPECT_EQ(changed.count(), 1);

    QSignalSpy volumeChanged(&browser, &FolderBrowser::volumeChanged);
    ASSERT_TRUE(browser.setPath(dir.filePath("a")));
    EXPECT_EQ(volumeChanged.count(), 0);
    EXPECT_EQ(browser.fileSystemName(), "NTFS");

    // Choosing the first drive opens its root; choosing the second again goes back
    // to the folder last opened there.
    browser.drives()->setCurrentIndex(browser.drives()->findText("/", Qt::MatchStartsWith));
    EXPECT_EQ(browser.path(), "/");
    EXPECT_EQ(browser.fileSystemName(), "ext4");
    EXPECT_FALSE(browser.keepsExtendedAttributes());
    for (int i = 0; i < browser.drives()->count(); ++i)
        if (browser.drives()->itemText(i).startsWith(dir.path()))
            browser.drives()->setCurrentIndex(i);
    EXPECT_EQ(browser.path(), dir.filePath("a"));
    EXPECT_EQ(browser.fileSystemName(), "NTFS");
}

TEST(FolderBrowser, AFolderThatCannotBeReadChangesNothing)
{
    QTemporaryDir dir;
    TwoVolumes source("/nowhere");
    FolderBrowser browser(nullptr, &source);
    ASSERT_TRUE(browser.setPath(dir.path()));
    QSignalSpy changed(&browser, &FolderBrowser::pathChanged);
    EXPECT_FALSE(browser.setPath(dir.filePath("missing")));
    EXPECT_EQ(browser.path(), dir.path());
    EXPECT_EQ(changed.count(), 0);
}
