// Dialogs that fit a small screen: their controls in a scroll area over a
// body, so the buttons below stay in sight; and the room a screen leaves a
// dialog once the window manager's frame is counted.
#pragma once

#include <QSize>
#include <QString>

class QScrollArea;
class QWidget;

namespace screenfit {

// A scroll area without a frame, made in `parent` under the object name
// `name`, showing `body` at the area's own width.
QScrollArea* scrollingBody(QWidget* parent, const QString& name, QWidget* body);

// The room a dialog has on a screen whose free area is `screen`: the window
// manager's frame and title bar left out.
QSize roomForDialog(const QSize& screen);

} // namespace screenfit
