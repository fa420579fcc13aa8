/*
 * Fills a combo box with the volumes a VolumeSource reports, storing each volume's root path as
 * its item data, and keeps drive_ as the root last taken. refreshDrives rebuilds the items with
 * filling_ set, so the index changes it causes never reach onIndexChanged. A choice made by the
 * user and setDrive both go through drive_, and driveChanged is emitted only when drive_ takes a
 * new value.
 */
#include "platform/widgets/drive_list.h"

namespace {

QString entryText(const volumes::Volume& v)
{
    // A volume at /mnt/d labelled Data shows as "/mnt/d [Data]"; an unlabelled one shows its root
    // path alone.
    return v.label.isEmpty() ? v.rootPath : v.rootPath + QStringLiteral(" [") + v.label + u']';
}

} // namespace

DriveList::DriveList(QWidget* parent, const volumes::VolumeSource* source)
    : QComboBox(parent), source_(source ? source : &volumes::systemVolumes())
{
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::onIndexChanged);
    refreshDrives();
}

void DriveList::refreshDrives()
{
    filling_ = true;
    clear();
    for (const volumes::Volume& v : source_->mountedVolumes())
        addItem(entryText(v), v.rootPath);
    int index = findData(drive_);
    // A drive no longer mounted stays listed under its bare root path, so the drive shown survives
    // the refresh; with no drive yet, index stays -1 and nothing is selected.
    if (index < 0 && !drive_.isEmpty()) {
        addItem(drive_, drive_);
        index = count() - 1;
    }
    setCurrentIndex(index);
    filling_ = false;
}

QString DriveList::drive() const
{
    return drive_;
}

bool DriveList::setDrive(const QString& path)
{
    const volumes::Volume v = source_->volumeOf(path);
    if (v.rootPath.isEmpty())
        return false;
    int index = findData(v.rootPath);
    if (index < 0) {
        // A volume the list does not show as a drive (a tmpfs, say): shown while it is used.
        addItem(entryText(v), v.rootPath);
        index = count() - 1;
    }
    // Same item and same drive: nothing changes and no signal is sent.
    if (index == currentIndex() && drive_ == v.rootPath)
        return true;
    setCurrentIndex(index); // emits through onIndexChanged
    if (drive_ != v.rootPath) { // same index, drive not yet taken
        drive_ = v.rootPath;
        Q_EMIT driveChanged();
    }
    return true;
}

void DriveList::onIndexChanged(int index)
{
    // Skips the index changes made while refreshing and the -1 a cleared list reports.
    if (filling_ || index < 0)
        return;
    const QString root = itemData(index).toString();
    if (root == drive_)
        return;
    drive_ = root;
    Q_EMIT driveChanged();
}
