#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_browser.h"
#include "platform/widgets/folder_list.h"
#include "platform/native_path.h"
#include "test_support.h"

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

// A browser, shown, over a temporary folder that stands for the second volume
// and holds the given folders.
struct BrowserOnSecondVolume {
    explicit BrowserOnSecondVolume(const char* folders)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(folders)));
        browser.show();
    }
    QTemporaryDir dir;
    TwoVolumes source{dir.path()};
    FolderBrowser browser{nullptr, &source};
};

} // namespace

TEST(FolderBrowser, FollowsTheFolderAcrossVolumesAndRemembersEachDrivesFolder)
{
    BrowserOnSecondVolume on("a/b");
    const QTemporaryDir& dir = on.dir;
    FolderBrowser& browser = on.browser;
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

// A start folder that is gone leaves neither list empty: the drive list shows
// the drive that held it and the folder list that drive's folder.
TEST(FolderBrowser, AFolderThatIsGoneShowsItsDrive)
{
    BrowserOnSecondVolume on("a");
    const QTemporaryDir& dir = on.dir;
    FolderBrowser& browser = on.browser;
    EXPECT_FALSE(browser.setPathOrItsDrive(dir.filePath("a/gone/deeper")));
    EXPECT_EQ(browser.drives()->drive(), dir.path());
    EXPECT_EQ(browser.path(), dir.path());
    EXPECT_FALSE(browser.folders()->entries().isEmpty());
    EXPECT_TRUE(browser.setPathOrItsDrive(dir.filePath("a")));
    EXPECT_EQ(browser.path(), dir.filePath("a"));
}

// Folders whose names are not UTF-8 are listed, shown with U+FFFD, and opened
// by their bytes with a double click, as any other folder; none is taken for
// the folder its shown name would name.
TEST(FolderBrowser, FoldersNamedWithBytesThatAreNotUtf8AreListedAndOpened)
{
    testsupport::ByteTree tree;
    ASSERT_TRUE(testsupport::makeDifficultNamesTree(tree.root()));
    // A folder whose real name is the shown text of the other one.
    ASSERT_TRUE(QDir(tree.path()).mkdir(QString::fromUtf8("Ann\xef\xbf\xbd" "e")));
    TwoVolumes source("/nowhere");
    FolderBrowser browser(nullptr, &source);
    browser.resize(300, 400);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    ASSERT_TRUE(browser.setPath(tree.path()));
    FolderList* list = browser.folders();
    const QString shown = QString::fromUtf8("Ann\xef\xbf\xbd" "e");
    QList<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == shown)
            rows << i;
    ASSERT_EQ(rows.size(), 2);
    QStringList opened;
    for (int row : rows) {
        ASSERT_TRUE(browser.setPath(tree.path()));
        QListWidgetItem* item = list->item(row);
        list->scrollToItem(item);
        const QPoint centre = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
        opened << browser.path();
    }
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(nativepath::toBytes(opened[0]), tree.root() + "/" + testsupport::kNonUtf8Folder);
    EXPECT_EQ(nativepath::toBytes(opened[1]), tree.root() + "/Ann\xef\xbf\xbd" "e");
    // The opened folder lists its own sub-folder.
    ASSERT_TRUE(browser.setPath(tree.path(testsupport::kNonUtf8Folder)));
    EXPECT_EQ(list->entries().last(), tree.path(testsupport::kNonUtf8Folder + "/sub"));
    EXPECT_EQ(list->item(list->count() - 1)->toolTip(), nativepath::shown(tree.path(testsupport::kNonUtf8Folder + "/sub")));
}
