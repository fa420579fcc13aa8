// Controls the dialogs build alike: widgets made under their object names,
// labels that show their text as it stands, buttons that Enter leaves alone
// unless they are the default one, and a tab order through a list of controls.
#pragma once

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QString>

#include <initializer_list>

namespace dialogcontrols {

// A widget of kind W made in `parent` under the object name `name`.
template <class W>
W* named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

enum class Wrap { No, Yes };

// A label showing its text as it stands (file data, language texts): plain
// text, never markup; with Wrap::Yes long texts go on to further lines.
QLabel* plainLabel(QWidget* parent, const QString& name, Wrap wrap = Wrap::No);

// A push button that Enter does not press when it has the focus: Enter goes to
// the dialog's default button.
QPushButton* button(QWidget* parent, const QString& name);

// The dialog's default button: Enter presses it wherever the focus is (short
// of a button of its own).
QPushButton* defaultButton(QWidget* parent, const QString& name);

// Tab goes from each control to the next one in the order given.
void chainTabOrder(const QList<QWidget*>& controls);
inline void chainTabOrder(std::initializer_list<QWidget*> controls)
{
    chainTabOrder(QList<QWidget*>(controls));
}

} // namespace dialogcontrols
