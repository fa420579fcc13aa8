/*
 * Combines a drive list, a label naming the file system and a folder list in one column. Choosing
 * a drive opens the folder last opened on that drive, or its root if that folder is gone. Each
 * folder change records the folder under its volume root, rereads the volume if the root differs,
 * and emits pathChanged. Each reread of the volume emits volumeChanged.
 */
#include "platform/widgets/folder_browser.h"

#include "platform/native_path.h"
#include "platform/widgets/drive_list.h"
#include "platform/widgets/folder_list.h"

#include <QLabel>
#include <QVBoxLayout>

FolderBrowser::FolderBrowser(QWidget* parent, const volumes::VolumeSource* source)
    : QWidget(parent)
    , source_(source ? source : &volumes::systemVolumes())
    , drives_(new DriveList(this, source_))
    , folders_(new FolderList(this))
    , fileSystem_(new QLabel(this))
{
    drives_->setObjectName(QStringLiteral("Lecteurs"));
    folders_->setObjectName(QStringLiteral("Chemins"));
    fileSystem_->setObjectName(QStringLiteral("lblFSName"));
    fileSystem_->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(drives_);
    layout->addWidget(fileSystem_);
    layout->addWidget(folders_, 1);
    connect(drives_, &DriveList::driveChanged, this, &FolderBrowser::onDriveChanged);
    connect(folders_, &FolderList::pathChanged, this, &FolderBrowser::onFolderChanged);
}

QString FolderBrowser::path() const
{
    return folders_->path();
}

QString FolderBrowser::highlightedPath() const
{
    return folders_->highlightedPath();
}

bool FolderBrowser::setPath(const QString& folder)
{
    // An empty or missing folder returns false and leaves the drive list, the volume and the
    // folder list untouched.
    if (folder.isEmpty() || !nativepath::isDirectory(folder))
        return false;
    // While moving_ is set, onDriveChanged returns at once, so a driveChanged raised here cannot
    // replace the asked folder with that drive's remembered one.
    moving_ = true;
    drives_->setDrive(folder);
    moving_ = false;
    readVolume(folder, false);
    if (!folders_->setPath(folder))
        return false;
    return true;
}

bool FolderBrowser::setPathOrItsDrive(const QString& folder)
{
    if (setPath(folder))
        return true;
    // The folder is gone: its drive shows that drive's folder (the one last
    // opened there, else its root), as choosing the drive would.
    const QString above = nativepath::existingFolderAbove(folder);
    if (!above.isEmpty())
        drives_->setDrive(above);
    // The drive list may have shown that drive already: its folder is opened all the same.
    if (folders_->path().isEmpty() && !drives_->drive().isEmpty())
        onDriveChanged();
    return false;
}

void FolderBrowser::onDriveChanged()
{
    if (moving_)
        return;
    const QString drive = drives_->drive();
    // With no remembered folder the default is the drive itself: drive "D:" opens "D:".
    QString folder = lastFolderOfDrive_.value(drive, drive);
    if (!nativepath::isDirectory(folder))
        folder = drive;
    // always is true, so the label and keepsAttributes_ are refreshed even when the volume root is
    // the same.
    readVolume(folder, true);
    // A drive that cannot be read leaves the folder list where it was.
    folders_->setPath(folder);
}

void FolderBrowser::onFolderChanged()
{
    const QString folder = folders_->path();
    readVolume(folder, false);
    // A folder whose volume has no root path is not remembered.
    if (!volume_.rootPath.isEmpty())
        lastFolderOfDrive_.insert(volume_.rootPath, folder);
    Q_EMIT pathChanged(folder);
}

void FolderBrowser::readVolume(const QString& folder, bool always)
{
    const volumes::Volume v = source_->volumeOf(folder);
    // The volume is reread only when forced, when none is known yet, or when the root changed.
    if (!always && !volume_.rootPath.isEmpty() && v.rootPath == volume_.rootPath)
        return;
    volume_ = v;
    keepsAttributes_ = !folder.isEmpty() && source_->keepsExtendedAttributes(folder);
    fileSystem_->setText(volume_.fileSystem);
    Q_EMIT volumeChanged();
}
