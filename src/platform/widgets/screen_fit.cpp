#include "platform/widgets/screen_fit.h"

#include <QScrollArea>

namespace screenfit {

QScrollArea* scrollingBody(QWidget* parent, const QString& name, QWidget* body)
{
    auto* zone = new QScrollArea(parent);
    zone->setObjectName(name);
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setWidget(body);
    return zone;
}

QSize roomForDialog(const QSize& screen)
{
    // What a window manager's frame and title bar take around a dialog.
    const QSize frame(16, 48);
    return screen - frame;
}

} // namespace screenfit
