// The folder list: the opened folder with its parent folders above it and its
// sub-folders below, read synchronously, so that the scan sees the new folder
// as soon as the path is set. One entry is highlighted (moved by the arrow keys
// and a click); a double-click or Enter opens it. The highlighted folder and
// the opened folder are told apart, as Refresh needs.
#pragma once

#include <QListWidget>
#include <QString>

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // The opened folder ("Path"); empty before one is set.
    QString path() const { return path_; }
    // Opens a folder; emits pathChanged when it differs from the opened one.
    // False, and nothing changes, when the folder cannot be read.
    bool setPath(const QString& folder);
    // The highlighted folder; the opened one when nothing else is highlighted.
    QString highlightedPath() const;
    // Highlights an entry without opening it; false when no entry shows it.
    bool highlight(const QString& folder);
    // Reads the opened folder's sub-folders again.
    void refreshEntries();
    // Every folder shown, top to bottom.
    QStringList entries() const;

    // Background colour of the list (the automatic-update box colours it).
    void setBackground(const QColor& colour);

Q_SIGNALS:
    // The opened folder changed (the folder list's Change event).
    void pathChanged();
    // Key events of the list, with the key code (Qt::Key_Shift, Qt::Key_Control...).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void fill();
    void openItem(QListWidgetItem* item);

    QString path_;
};
