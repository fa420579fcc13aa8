/*
 * Draws a label as a link and turns a left-button release into clicked(); the pointer follows the
 * enabled state from construction and on each enable change.
 */
#include "xmlexport/dialogs/lien_label.h"

#include <QMouseEvent>

LienLabel::LienLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    // Blue and underlined while usable; grey and plain otherwise.
    setStyleSheet(QStringLiteral("LienLabel { color: #0000ff; text-decoration: underline; }"
                                 " LienLabel:disabled { color: #a0a0a0; text-decoration: none; }"));
    pointeur();
}

void LienLabel::pointeur()
{
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LienLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the label before release emits nothing; other buttons go to QLabel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LienLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // Without this, a disabled link would keep the hand pointer.
    if (event->type() == QEvent::EnabledChange)
        pointeur();
}
