#include "xmlexport/dialogs/lien_label.h"

#include <QKeyEvent>
#include <QMouseEvent>

LienLabel::LienLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    colorer();
}

void LienLabel::colorer()
{
    QPalette p = palette();
    // Blue while usable; the disabled colour of the style otherwise.
    p.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 255));
    p.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 255));
    setPalette(p);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void LienLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void LienLabel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}
