#include "platform/widgets/widget_interaction.h"

#include "platform/widgets/vb_units.h"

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

namespace {

// The window a ScopedBoxOwner names, while one lives.
QPointer<QWidget>& namedOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

QWidget* owner()
{
    if (QWidget* named = namedOwner())
        return named;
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
    return QMessageBox::Ok;
}

} // namespace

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
    QMessageBox box(boxIcon(icon), title, text, boxButtons(buttons), owner());
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details); // shown as plain text, selectable
    // A short message would make the box narrower than its title: the title
    // bar would cut it ("Vardol... 1.0.0").
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(title, box.font()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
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

std::optional<QString> WidgetInteraction::inputBox(const QString& title, const QString& prompt,
                                                   const QString& proposed)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(owner(), title, prompt, QLineEdit::Normal, proposed, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

std::optional<qint32> WidgetInteraction::chooseColour(qint32 initial)
{
    const QColor chosen = QColorDialog::getColor(vbunits::toQColor(initial), owner());
    if (!chosen.isValid())
        return std::nullopt;
    return vbunits::fromQColor(chosen);
}

std::optional<QString> WidgetInteraction::chooseFolder(const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(owner(), title, start);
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
    return metrics.horizontalAdvance(title) + 7 * metrics.height();
}

QString menuItemCaption(const Interaction::MenuItem& item)
{
    if (item.mnemonic)
        return item.text;
    QString text = item.text;
    for (QChar& ch : text) {
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    }
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

int WidgetInteraction::popupMenu(const QList<MenuItem>& items, QPoint globalPosition)
{
    QMenu menu(owner());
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
            menu.setDefaultAction(a);
        }
        if (item.checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        actions << a;
    }
    QAction* chosen = menu.exec(globalPosition);
    return chosen ? int(actions.indexOf(chosen)) : -1;
}

void WidgetInteraction::beep()
{
    QApplication::beep();
}
