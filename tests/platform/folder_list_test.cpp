/*
 * Drives the FolderList and DriveList widgets through key presses, signal spies and direct calls.
 * FolderList tests use real temporary folders. DriveList reads volumes from FakeVolumes, a fixed
 * table, so its results do not depend on the machine's mounts.
 */
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_list.h"
#include "test_support.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers volume questions from fixed data: two mounted volumes, plus a tmpfs volume under
// /mnt/ram that volumeOf knows but mountedVolumes does not list.
class FakeVolumes final : public volumes::VolumeSource {
public:
    QList<volumes::Volume> mountedVolumes() const override
    {
        return {{"/", "", "ext4", "/dev/a"}, {"/media/usb", "KEY", "NTFS", "/dev/b"}};
    }
    volumes::Volume volumeOf(const QString& path) const override
    {
        // Longer mount points are checked before '/', which prefixes every absolute path; a
        // relative path falls through to an empty Volume.
        if (path.startsWith("/media/usb"))
            return {"/media/usb", "KEY", "NTFS", "/dev/b"};
        if (path.startsWith("/mnt/ram"))
            return {"/mnt/ram", "", "tmpfs", "tmpfs"};
        if (path.startsWith("/"))
            return {"/", "", "ext4", "/dev/a"};
        return {};
    }
    bool keepsExtendedAttributes(const QString&) const override { return true; }
};

} // namespace

TEST(FolderList, ShowsParentsThenSubFoldersAndOpensOnlyOnRequest)
{
    QTemporaryDir dir;
    QDir d(dir.path());
    for (const char* n : {"beta", "Alpha", ".hidden", "gamma"})
        ASSERT_TRUE(d.mkdir(n));
    ASSERT_TRUE(testsupport::writeFile(dir.filePath("file.pdf"), "x"));

    FolderList list;
    QSignalSpy changed(&list, &FolderList::pathChanged);
    // The trailing slash is dropped, so path() equals the folder without it.
    ASSERT_TRUE(list.setPath(dir.path() + "/"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.path(), dir.path());
    const QStringList entries = list.entries();
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.first(), "/");
    // The list ends with the current folder and its subfolders sorted without regard to case;
    // '.hidden' and the file are absent, since only these four entries close the list.
    EXPECT_EQ(entries.mid(entries.size() - 4),
              (QStringList{dir.path(), dir.filePath("Alpha"), dir.filePath("beta"), dir.filePath("gamma")}));
    // The highlight starts on the current folder.
    EXPECT_EQ(list.highlightedPath(), dir.path());

    // Moving the highlight opens nothing.
    ASSERT_TRUE(list.highlight(dir.filePath("beta")));
    EXPECT_EQ(list.highlightedPath(), dir.filePath("beta"));
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_EQ(changed.count(), 1);

    // Enter opens the highlighted folder.
    list.show();
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.path(), dir.filePath("beta"));
    EXPECT_EQ(changed.count(), 2);

    // Setting the same folder again is no change; a missing one is refused.
    EXPECT_TRUE(list.setPath(dir.filePath("beta")));
    EXPECT_EQ(changed.count(), 2);
    // A missing path and a regular file both return false and leave the path and the signal count
    // untouched.
    EXPECT_FALSE(list.setPath(dir.filePath("missing")));
    EXPECT_FALSE(list.setPath(dir.filePath("file.pdf")));
    EXPECT_EQ(list.path(), dir.filePath("beta"));
    EXPECT_EQ(changed.count(), 2);
}

TEST(FolderList, ReportsShiftAndCtrlPressAndRelease)
{
    QTemporaryDir dir;
    FolderList list;
    ASSERT_TRUE(list.setPath(dir.path()));
    QSignalSpy down(&list, &FolderList::keyDown);
    QSignalSpy up(&list, &FolderList::keyUp);
    QTest::keyPress(&list, Qt::Key_Control);
    QTest::keyRelease(&list, Qt::Key_Control);
    ASSERT_EQ(down.count(), 1);
    ASSERT_EQ(up.count(), 1);
    // Each signal carries the key code as its first argument.
    EXPECT_EQ(down.first().first().toInt(), int(Qt::Key_Control));
    EXPECT_EQ(up.first().first().toInt(), int(Qt::Key_Control));
}

TEST(FolderList, EnterOpensTheFolderWithoutPressingTheDialogsDefaultButton)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    QDialog dialogue;
    auto* liste = new FolderList(&dialogue);
    auto* bouton = new QPushButton(QStringLiteral("Add"), &dialogue);
    // Return would click this default button if the list let the key through to the dialog.
    bouton->setDefault(true);
    auto* mise = new QVBoxLayout(&dialogue);
    mise->addWidget(liste);
    mise->addWidget(bouton);
    QSignalSpy clics(bouton, &QPushButton::clicked);
    ASSERT_TRUE(liste->setPath(dir.path()));
    dialogue.show();
    liste->setFocus();
    // The trimmed comparison finds the 'sub' item whatever blanks surround its text.
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->text().trimmed() == QStringLiteral("sub"))
            liste->setCurrentItem(liste->item(i));
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_EQ(liste->path(), dir.filePath("sub"));
    // No click and a still-visible dialog show that the list consumed Return after opening 'sub'.
    EXPECT_EQ(clics.count(), 0);
    EXPECT_TRUE(dialogue.isVisible());
}

TEST(DriveList, ChangesOnlyWhenTheDriveDoes)
{
    FakeVolumes volumesTemoin;
    DriveList drives(nullptr, &volumesTemoin);
    // There is one item per mounted volume, and the second shows its mount point with the label in
    // brackets.
    EXPECT_EQ(drives.count(), 2);
    EXPECT_EQ(drives.itemText(1), "/media/usb [KEY]");
    QSignalSpy changed(&drives, &DriveList::driveChanged);
    ASSERT_TRUE(drives.setDrive("/home/user/docs"));
    // Any path maps to the volume that holds it; this first call changes the drive and emits once.
    EXPECT_EQ(drives.drive(), "/");
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(drives.setDrive("/etc"));
    EXPECT_EQ(changed.count(), 1); // same volume
    ASSERT_TRUE(drives.setDrive("/media/usb/photos"));
    EXPECT_EQ(drives.drive(), "/media/usb");
    EXPECT_EQ(changed.count(), 2);
    // A volume that is not listed as a drive is shown while it is used.
    ASSERT_TRUE(drives.setDrive("/mnt/ram/x"));
    EXPECT_EQ(drives.drive(), "/mnt/ram");
    EXPECT_EQ(drives.count(), 3);
    EXPECT_EQ(changed.count(), 3);
    // A relative path maps to no volume, so the call fails and the drive stays as it was.
    EXPECT_FALSE(drives.setDrive("relative"));
    EXPECT_EQ(drives.drive(), "/mnt/ram");
    // The user's choice.
    drives.setCurrentIndex(1);
    // Index 1 still names /media/usb, so the added volume did not land ahead of it; a change made
    // through the combo box emits driveChanged just as setDrive does.
    EXPECT_EQ(drives.drive(), "/media/usb");
    EXPECT_EQ(changed.count(), 4);
}
