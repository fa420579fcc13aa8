/*
 * Registers function-local static interaction and shell objects, so repeated calls reinstall the
 * same two instances.
 */
#include "platform/widgets/desktop_layers.h"

#include "platform/widgets/desktop_shell.h"
#include "platform/widgets/widget_interaction.h"

void installDesktopLayers()
{
    static WidgetInteraction interactionInstance;
    static SystemDesktopShell shellInstance;
    setInteraction(&interactionInstance);
    setDesktopShell(&shellInstance);
}
