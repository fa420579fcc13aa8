/*
 * Keeps a list widget showing the opened folder's chain of ancestors from the root down, then its
 * visible sub-folders, each row carrying its full path under a user data role. setPath checks that
 * the folder can be listed, stores it and rebuilds the rows through fill, which refreshEntries
 * also calls. openItem sends double clicks and activations back into setPath. Key presses and
 * releases are passed on as signals before the list handles them.
 */
#include "platform/widgets/folder_list.h"

#include "platform/folder_enumeration.h"
#include "platform/native_path.h"

#include <QDir>
#include <QKeyEvent>
#include <QPalette>

namespace {

// Each row's full path is stored under this role; the shown text is indented and may differ, so
// every lookup reads the role.
constexpr int kPathRole = Qt::UserRole;

// The path as text, made absolute and clean; bytes that are not UTF-8 stay
// as they are (platform/native_path.h).
QString normalised(const QString& folder)
{
    // A relative path is joined to the process's current folder, so "docs" under "/home/a" becomes
    // "/home/a/docs"; cleanPath then folds "." and ".." away, so "/home/a/../b" becomes "/home/b".
    const QString absolute = QDir::isAbsolutePath(folder) ? folder : folderenum::joinPath(QDir::currentPath(), folder);
    QString p = QDir::cleanPath(absolute);
    // A cleaned path that comes out empty falls back to the root.
    return p.isEmpty() ? QStringLiteral("/") : p;
}

// "/", "/home", "/home/a" for "/home/a".
QStringList ancestorsAndSelf(const QString& folder)
{
    // The root always comes first, so "/" alone yields just {"/"}.
    QStringList chain{QStringLiteral("/")};
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    QString p;
    for (const QString& part : parts) {
        p += u'/' + part;
        chain.append(p);
    }
    return chain;
}

} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openItem);
    connect(this, &QListWidget::itemActivated, this, &FolderList::openItem);
}

bool FolderList::setPath(const QString& folder)
{
    const QString target = normalised(folder);
    // A rejected folder returns before path_ is touched, so the list keeps showing the previous
    // folder.
    if (!nativepath::isDirectory(target) || !folderenum::canList(target))
        return false;
    // Setting the same folder again still refills the rows and rereads its sub-folders, but emits
    // no pathChanged.
    const bool changed = target != path_;
    path_ = target;
    fill();
    if (changed)
        Q_EMIT pathChanged();
    return true;
}

QString FolderList::highlightedPath() const
{
    const QListWidgetItem* item = currentItem();
    return item ? item->data(kPathRole).toString() : path_;
}

bool FolderList::highlight(const QString& folder)
{
    const QString target = normalised(folder);
    // The target is normalised the same way the stored paths were, so "/home/a/" matches the row
    // "/home/a"; the first matching row wins.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kPathRole).toString() == target) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void FolderList::refreshEntries()
{
    // Before any setPath there is nothing to list.
    if (!path_.isEmpty())
        fill();
}

QStringList FolderList::entries() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(item(i)->data(kPathRole).toString());
    return list;
}

void FolderList::setBackground(const QColor& colour)
{
    QPalette p = palette();
    // Base is the role that item views paint behind their rows.
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void FolderList::fill()
{
    // Holds back the list's own signals while the rows are cleared and rebuilt; pathChanged is
    // emitted by setPath only after this scope ends.
    const QSignalBlocker blocker(this);
    clear();
    const QStringList chain = ancestorsAndSelf(path_);
    int depth = 0;
    for (const QString& folder : chain) {
        // Rows are indented two spaces per level: for "/home/a", "/" is at 0, "home" at 2, "a" at
        // 4 and its sub-folders at 6.
        const QString name = folder == u"/" ? folder : folder.section(u'/', -1);
        auto* entry = new QListWidgetItem(QString(depth * 2, u' ') + nativepath::shown(name), this);
        entry->setData(kPathRole, folder);
        entry->setToolTip(nativepath::shown(folder));
        ++depth;
    }
    // The last ancestor row is the opened folder itself; the chain always holds the root, so this
    // row exists.
    const int opened = count() - 1;
    for (const folderenum::FolderEntry& e : folderenum::listSubfolders(path_).entries) {
        // Hidden folders stay out of the way. A name that is not UTF-8 is shown
        // with U+FFFD and opened by its bytes.
        if (!e.isDirectory || e.isHidden)
            continue;
        // The path is built from pathName, the form used to open the folder, while e.name is only
        // shown.
        const QString folder = folderenum::joinPath(path_, e.pathName);
        auto* entry = new QListWidgetItem(QString(depth * 2, u' ') + e.name, this);
        entry->setData(kPathRole, folder);
        entry->setToolTip(nativepath::shown(folder));
    }
    // The opened folder starts highlighted and in bold, which tells it apart from any row
    // highlighted later.
    setCurrentRow(opened);
    QFont bold = font();
    bold.setBold(true);
    item(opened)->setFont(bold);
}

void FolderList::openItem(QListWidgetItem* item)
{
    if (item)
        setPath(item->data(kPathRole).toString());
}

void FolderList::keyPressEvent(QKeyEvent* event)
{
    // Listeners get the key before the list acts on it, whether or not the list then uses it.
    Q_EMIT keyDown(event->key(), event->modifiers());
    QListWidget::keyPressEvent(event);
    // Enter opens the highlighted folder and goes no further: in a dialog it
    // would also press the default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem())
        event->accept();
}

void FolderList::keyReleaseEvent(QKeyEvent* event)
{
    Q_EMIT keyUp(event->key(), event->modifiers());
    QListWidget::keyReleaseEvent(event);
}
