// The Interaction layer on real widgets: QMessageBox, QInputDialog, QColorDialog,
// QFileDialog, QMenu and the system beep. Texts are shown as plain text, never as
// markup, since they may hold file names and metadata.
#pragma once

#include "platform/interaction.h"

#include <QAbstractButton>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QWidget>

// Boxes and pickers open over the active window. While an object of this
// class lives they open over `owner` instead (when it is still there): the
// window that asked for something earlier and is told of it now, whichever
// window is active by then.
class ScopedBoxOwner {
public:
    explicit ScopedBoxOwner(QWidget* owner);
    ~ScopedBoxOwner();
    ScopedBoxOwner(const ScopedBoxOwner&) = delete;
    ScopedBoxOwner& operator=(const ScopedBoxOwner&) = delete;

private:
    QPointer<QWidget> previous_;
};

// A notice inside a window, along its bottom edge, above the notices already
// there: an icon, the text (plain) and a button that closes it. Being part of
// the window, it never takes the window's activation, and nothing in it takes
// the keyboard.
class NoticeBar : public QFrame {
    Q_OBJECT
public:
    NoticeBar(QWidget& window, const QString& title, const QString& text, const QIcon& icon);
    QString text() const;
    // Another text in its place; the notices above it make room.
    void setText(const QString& text);
    QAbstractButton* closeButton() const { return close_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QLabel* text_ = nullptr;
    QAbstractButton* close_ = nullptr;
};

// Where the notices shown along a window's bottom edge begin, in the window's
// coordinates, their margin above them included; the window's height when it
// shows none. A window that places its controls itself keeps them above it.
int noticeBarsTop(const QWidget& window);

class WidgetInteraction : public Interaction {
public:
    Answer messageBox(const QString& title, const QString& text, Icon icon,
                      Buttons buttons) override;
    Answer messageBoxWithDetails(const QString& title, const QString& text, const QString& details, Icon icon,
                                 Buttons buttons) override;
    // A NoticeBar inside the owner window (a window of its own, not modal,
    // when there is none); it closes with its button.
    void notice(const QString& title, const QString& text, Icon icon, const QString& replacing = {}) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override;
    std::optional<qint32> chooseColour(qint32 initial) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                          const QString& filter) override;
    int popupMenu(const QList<MenuItem>& items, QPoint globalPosition) override;
    void beep() override;
};

// The least width of a box whose title is `title`, so that a title bar shows
// the title whole beside the window's icon and buttons.
int widthForTitle(const QString& title, const QFont& font);

// The text a popup menu item shows. An item without a mnemonic shows its text
// as is: "&" stays a character, and a tab or line break (which a menu would take
// as the start of a shortcut column or a new line) becomes a blank.
QString menuItemCaption(const Interaction::MenuItem& item);
