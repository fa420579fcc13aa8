// The drive list: the mounted volumes, each shown as its mount point with its
// label in brackets. Choosing one, or setting the drive from code, emits
// driveChanged once the drive differs from the one shown.
#pragma once

#include "platform/volumes.h"

#include <QComboBox>

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr, const volumes::VolumeSource* source = nullptr);

    // Reads the mounted volumes again, keeping the drive shown.
    void refreshDrives();
    // The mount point of the drive shown.
    QString drive() const;
    // Shows the drive that holds `path` (added when it was not listed);
    // false when no volume holds it.
    bool setDrive(const QString& path);

Q_SIGNALS:
    // The drive shown changed (the drive list's Change event).
    void driveChanged();

private:
    void onIndexChanged(int index);

    const volumes::VolumeSource* source_;
    QString drive_;
    bool filling_ = false;
};
