/*
 * Maps the Interaction calls onto Qt dialogs and in-window notice bars, each opened over owner():
 * the window a live ScopedBoxOwner named, or else the active window. Message boxes turn the
 * abstract icon and button sets into QMessageBox values and turn the pressed button back into an
 * Answer. notice stacks a NoticeBar along the bottom of the owner's top-level window, skipping
 * repeats and replacing by text. When there is no visible window, it shows a free-standing
 * non-modal box instead. Pickers return std::nullopt when cancelled.
 */
#include "platform/widgets/widget_interaction.h"

#include "platform/widgets/vb_units.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace {

// The window a ScopedBoxOwner names, while one lives.
QPointer<QWidget>& namedOwner()
{
    // A guarded pointer: it reads as null once the named window is destroyed, so owner() then
    // falls back to the active window.
    static QPointer<QWidget> owner;
    return owner;
}

QWidget* owner()
{
    if (QWidget* named = namedOwner())
        return named;
    // This may be null when no window of the application is active, and the dialogs then open
    // without a parent.
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(Interaction::Icon icon)
{
    switch (icon) {
    case Interaction::Icon::Information:
        return QMessageBox::Information;
    case Interaction::Icon::Warning:
        return QMessageBox::Warning;
    case Interaction::Icon::Critical:
        return QMessageBox::Critical;
    case Interaction::Icon::Question:
        return QMessageBox::Question;
    case Interaction::Icon::None:
        break;
    }
    // None, and any value outside the enum, give no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons boxButtons(Interaction::Buttons buttons)
{
    switch (buttons) {
    case Interaction::Buttons::Ok:
        return QMessageBox::Ok;
    case Interaction::Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Interaction::Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Interaction::Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Interaction::Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Interaction::Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // A value outside the enum gets a single Ok button.
    return QMessageBox::Ok;
}

} // namespace

// The previous owner is saved, so nested scopes restore each other in reverse order as they end.
ScopedBoxOwner::ScopedBoxOwner(QWidget* owner) : previous_(namedOwner())
{
    namedOwner() = owner;
}

ScopedBoxOwner::~ScopedBoxOwner()
{
    namedOwner() = previous_;
}

Interaction::Answer WidgetInteraction::messageBox(const QString& title, const QString& text,
                                                  Icon icon, Buttons buttons)
{
    return messageBoxWithDetails(title, text, {}, icon, buttons);
}

Interaction::Answer WidgetInteraction::messageBoxWithDetails(const QString& title, const QString& text,
                                                             const QString& details, Icon icon, Buttons buttons)
{
    // The box lives on the stack, and exec blocks until a button or a close ends it.
    QMessageBox box(boxIcon(icon), title, text, boxButtons(buttons), owner());
    box.setTextFormat(Qt::PlainText);
    // The details go into the box's expandable section; an empty string adds no section.
    if (!details.isEmpty())
        box.setDetailedText(details); // shown as plain text, selectable
    // A short message would make the box narrower than its title: the title
    // bar would cut it ("Vardol... 1.0.0").
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(title, box.font()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // Any result not listed here goes to safeAnswer for the requested button set.
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return safeAnswer(buttons);
    }
}

namespace {
// Between a notice and the window's edges, and between two notices.
constexpr int kNoticeMargin = 6;
} // namespace

// The bar is parented to the window, so it sits among the window's children, which is where place
// and noticeBarsTop look for the other notices.
NoticeBar::NoticeBar(QWidget& window, const QString& title, const QString& text, const QIcon& icon)
    : QFrame(&window)
{
    setObjectName(QStringLiteral("NoticeBar"));
    // Closing the bar, by its button or any other way, deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The bar is drawn in tooltip colours, and the text label below takes the matching foreground.
    setBackgroundRole(QPalette::ToolTipBase);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(title);
    auto* layout = new QHBoxLayout(this);
    if (!icon.isNull()) {
        auto* image = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        image->setPixmap(icon.pixmap(side, side));
        // The icon is aligned to the top, so a wrapped text does not push it down to the middle.
        layout->addWidget(image, 0, Qt::AlignTop);
    }
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    // Wrapping lets heightForWidth grow with the text, which place relies on.
    text_->setWordWrap(true);
    text_->setText(text);
    text_->setForegroundRole(QPalette::ToolTipText);
    layout->addWidget(text_, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("NoticeBarClose"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close_ = close;
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(close, 0, Qt::AlignTop);
    // The bar watches the window's resizes, so it keeps its width and its place at the bottom.
    window.installEventFilter(this);
    // It is placed and raised at once, so it sits above the window's other children from its first
    // paint.
    place();
    raise();
}

QString NoticeBar::text() const
{
    return text_->text();
}

void NoticeBar::setText(const QString& text)
{
    // A new text can change this bar's height, so every notice is placed again; each one reads the
    // positions of the notices before it in the children list.
    text_->setText(text);
    // Each notice in the order they came: every one stands above the one before.
    for (QObject* child : parentWidget()->children())
        if (auto* notice = qobject_cast<NoticeBar*>(child))
            notice->place();
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the parent's resizes move the bar; the event is passed on and never consumed.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::place()
{
    QWidget* window = parentWidget();
    const int margin = kNoticeMargin;
    // The bar spans the window between the margins and is at least 1 pixel wide.
    const int width = std::max(1, window->width() - 2 * margin);
    // The height is what the wrapped text needs at that width, or the size hint when the layout
    // gives none, capped at half the window's height: a 400×300 window gives width 388 and a cap
    // of 150.
    const int height = std::min(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(),
                                std::max(1, window->height() / 2));
    // Above the notices that were there before it.
    int bottom = window->height() - margin;
    // The loop walks the children up to this bar and lowers bottom to just above each earlier
    // visible notice. In a 300-high window, bottom starts at 294; an earlier bar at y 250 makes it
    // 244, and a 40-pixel bar then goes at y 204.
    for (QObject* child : window->children()) {
        auto* other = qobject_cast<NoticeBar*>(child);
        if (other == this)
            break;
        if (other && other->isVisible())
            bottom = std::min(bottom, other->y() - margin);
    }
    // The top is clamped at 0, so when the stack outgrows the window this bar overlaps the others
    // rather than leaving the window.
    setGeometry(margin, std::max(0, bottom - height), width, height);
}

int noticeBarsTop(const QWidget& window)
{
    // top starts at the window's height, which is the answer when no notice is visible, and drops
    // to the highest visible notice's top less the margin: a notice at y 204 gives 198. The result
    // is never below 0.
    int top = window.height();
    for (QObject* child : window.children()) {
        auto* notice = qobject_cast<NoticeBar*>(child);
        if (notice && notice->isVisible())
            top = std::min(top, notice->y() - kNoticeMargin);
    }
    return std::max(0, top);
}

void WidgetInteraction::notice(const QString& title, const QString& text, Icon icon, const QString& replacing)
{
    const QMessageBox::Icon kind = boxIcon(icon);
    // Notices go into the owner's top-level window, not into the owner widget itself.
    QWidget* window = owner() ? owner()->window() : nullptr;
    // A window that is missing or hidden cannot show a bar, so the free-standing box below is
    // used.
    if (window && window->isVisible()) {
        NoticeBar* earlier = nullptr;
        for (QObject* child : window->children()) {
            auto* shown = qobject_cast<NoticeBar*>(child);
            if (!shown || !shown->isVisible())
                continue;
            // Told already, and still there to read.
            if (shown->text() == text)
                return;
            // Only visible bars count. When several show the replaced text, the last one found is
            // the one updated; when none does, a new bar is made.
            if (!replacing.isEmpty() && shown->text() == replacing)
                earlier = shown;
        }
        if (earlier) {
            earlier->setText(text);
            return;
        }
        QIcon image;
        if (kind != QMessageBox::NoIcon) {
            // A throwaway box supplies the style's standard pixmap for that kind of icon.
            QMessageBox probe(kind, QString(), QString());
            image = QIcon(probe.iconPixmap());
        }
        (new NoticeBar(*window, title, text, image))->show();
        return;
    }
    // No window to hold it: a box of its own, not modal, not activated when shown.
    auto* box = new QMessageBox(kind, title, text, QMessageBox::Ok);
    // The box has no parent and deletes itself when closed; show returns at once instead of
    // waiting for Ok.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    box->show();
}

std::optional<QString> WidgetInteraction::inputBox(const QString& title, const QString& prompt,
                                                   const QString& proposed)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, proposed, &ok);
    // ok is false only when the dialog is cancelled; an accepted empty text comes back as an empty
    // string, not as nullopt.
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<qint32> WidgetInteraction::chooseColour(qint32 initial)
{
    // A system colour is resolved through the application palette first, and the result is always
    // a plain 0x00BBGGRR value, so the system-colour flag is not kept.
    const QColor chosen = QColorDialog::getColor(vbunits::toQColor(initial), owner());
    // The dialog returns an invalid colour when it is cancelled.
    if (!chosen.isValid())
        return std::nullopt;
    return vbunits::fromQColor(chosen);
}

std::optional<QString> WidgetInteraction::chooseFolder(const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(owner(), title, start);
    // An empty path means the dialog was cancelled.
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

std::optional<QString> WidgetInteraction::chooseOpenFile(const QString& title,
                                                         const QString& start,
                                                         const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(owner(), title, start, filter);
    if (file.isEmpty())
        return std::nullopt;
    return file;
}

int widthForTitle(const QString& title, const QFont& font)
{
    // Title bars draw in bold, beside the window's icon and three buttons:
    // room for about seven lines' height of them.
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // For example, a title 200 pixels wide in bold with a 16-pixel line height needs 200 + 7 × 16
    // = 312 pixels.
    return metrics.horizontalAdvance(title) + 7 * metrics.height();
}

QString menuItemCaption(const Interaction::MenuItem& item)
{
    // An item with a mnemonic keeps its text untouched, so a single "&" marks its access key.
    if (item.mnemonic)
        return item.text;
    QString text = item.text;
    for (QChar& ch : text) {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    }
    // Doubling makes the menu show one literal "&": "Save & Quit" becomes "Save && Quit".
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

int WidgetInteraction::popupMenu(const QList<MenuItem>& items, QPoint globalPosition)
{
    QMenu menu(owner());
    // Separators are stored too, so an action's index in this list equals its item's index in
    // items.
    QList<QAction*> actions;
    for (const MenuItem& item : items) {
        if (item.separator) {
            actions << menu.addSeparator();
            continue;
        }
        QAction* a = menu.addAction(menuItemCaption(item));
        a->setEnabled(item.enabled);
        if (item.bold) {
            QFont font = a->font();
            font.setBold(true);
            a->setFont(font);
            // A bold item also becomes the menu's default action.
            menu.setDefaultAction(a);
        }
        if (item.checked) {
            // Only checked items are made checkable; an unchecked item shows no check mark at all.
            a->setCheckable(true);
            a->setChecked(true);
        }
        actions << a;
    }
    QAction* chosen = menu.exec(globalPosition);
    // The result is the chosen item's index in items, or -1 when the menu is dismissed.
    return chosen ? int(actions.indexOf(chosen)) : -1;
}

void WidgetInteraction::beep()
{
    QApplication::beep();
}
