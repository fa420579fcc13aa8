// Text and background colours of the settings dialogs' controls, set through
// their palettes for every state the dialogs use.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The text of a label, check box or button, enabled or not focused.
inline void colorerTexte(QWidget* w, const QColor& couleur)
{
    QPalette p = w->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(g, QPalette::WindowText, couleur);
        p.setColor(g, QPalette::ButtonText, couleur);
        p.setColor(g, QPalette::Text, couleur);
    }
    w->setPalette(p);
}

// The background of a text box, enabled or not.
inline void colorerFond(QWidget* w, const QColor& couleur)
{
    QPalette p = w->palette();
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, couleur);
    w->setPalette(p);
}
