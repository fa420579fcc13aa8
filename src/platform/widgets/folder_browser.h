// A folder browser for the dialogs: the drive list above the folder list, and a
// label with the file-system name of the shown drive. Choosing a drive opens the
// folder last opened on it (else its root); opening a folder on another drive
// moves the drive list with it. The volume facts are the browser's own: they are
// read again whenever the folder moves to another volume, and never touch the
// main window's.
#pragma once

#include "platform/volumes.h"

#include <QHash>
#include <QWidget>

class DriveList;
class FolderList;
class QLabel;

class FolderBrowser : public QWidget {
    Q_OBJECT
public:
    explicit FolderBrowser(QWidget* parent = nullptr, const volumes::VolumeSource* source = nullptr);

    // The opened folder; empty before one is opened.
    QString path() const;
    // The highlighted folder, the opened one when nothing else is highlighted.
    QString highlightedPath() const;
    // Opens a folder, moving the drive list to its volume; false, and nothing
    // changes, when the folder cannot be read.
    bool setPath(const QString& folder);
    // The same; a folder that is gone moves the drive list to the drive that
    // held it, which opens that drive's folder. False when the folder itself
    // could not be opened.
    bool setPathOrItsDrive(const QString& folder);

    // The shown volume's facts.
    QString fileSystemName() const { return volume_.fileSystem; }
    bool keepsExtendedAttributes() const { return keepsAttributes_; }

    // The parts, for dialogs that lay them out apart or rename them.
    DriveList* drives() const { return drives_; }
    FolderList* folders() const { return folders_; }
    QLabel* fileSystemLabel() const { return fileSystem_; }

Q_SIGNALS:
    // The opened folder changed (a drive change, a double click, setPath).
    void pathChanged(const QString& folder);
    // The drive shown changed; its facts are already read.
    void volumeChanged();

private:
    void onDriveChanged();
    void onFolderChanged();
    void readVolume(const QString& folder, bool always);

    const volumes::VolumeSource* source_;
    DriveList* drives_;
    FolderList* folders_;
    QLabel* fileSystem_;
    volumes::Volume volume_;
    bool keepsAttributes_ = false;
    QHash<QString, QString> lastFolderOfDrive_;
    bool moving_ = false;
};
