// Everything that asks the person at the desktop something or tells them something:
// message boxes, questions, the input box, the colour and folder pickers, file
// choosers, popup menus and the beep. Windows and layers call interaction(); the
// program installs the widget implementation, tests install one that answers
// from a queue and records every call, so no test runs a modal loop.
#pragma once

#include "platform/installed_instance.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class Interaction {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
    enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

    struct MenuItem {
        QString text;
        bool enabled = true;
        bool checked = false;
        bool separator = false;
        bool mnemonic = false; // true: "&" marks the shortcut letter; false: shown as is
        bool bold = false;     // the default item, drawn in bold
    };

    virtual ~Interaction() = default;

    // A message box; the answer is the button pressed (closing the box counts as
    // Cancel, or as No for Yes/No, or as Ok for Ok alone). Every text is plain text.
    virtual Answer messageBox(const QString& title, const QString& text, Icon icon,
                              Buttons buttons) = 0;
    // The same with details: a longer plain text the person can open under the
    // message, read whole and copy. Where a box cannot hold them apart, they
    // follow the text.
    virtual Answer messageBoxWithDetails(const QString& title, const QString& text, const QString& details,
                                         Icon icon, Buttons buttons)
    {
        return messageBox(title, details.isEmpty() ? text : text + QStringLiteral("\n\n") + details, icon,
                          buttons);
    }
    // A message told without taking input: it neither waits for an answer nor
    // takes the keyboard or the next click from the window the person works
    // in (something found out long after it was asked for). Where nothing
    // else can hold it, a message box. A notice of the same text still shown
    // is not shown twice; one whose text is `replacing` (a notice this one
    // goes further than) takes this text in its place.
    virtual void notice(const QString& title, const QString& text, Icon icon, const QString& replacing = {})
    {
        static_cast<void>(replacing);
        messageBox(title, text, icon, Buttons::Ok);
    }
    // An input box: the answer, or no value when cancelled.
    virtual std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                            const QString& proposed) = 0;
    // The colour dialog, started from a stored colour (0x00BBGGRR, or 0x80000000|n for
    // a system colour); the chosen colour as 0x00BBGGRR, or no value when cancelled.
    virtual std::optional<qint32> chooseColour(qint32 initial) = 0;
    // The folder picker; the chosen absolute folder, or no value when cancelled.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) = 0;
    // A file chooser for an existing file; filter as "XSL files (*.xsl *.xslt)".
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                                  const QString& filter) = 0;
    // A popup menu at a global screen position; the chosen item's index, or -1.
    virtual int popupMenu(const QList<MenuItem>& items, QPoint globalPosition) = 0;
    virtual void beep() = 0;

    // Conveniences over messageBox.
    void inform(const QString& title, const QString& text, Icon icon = Icon::Information)
    {
        messageBox(title, text, icon, Buttons::Ok);
    }
    bool askYesNo(const QString& title, const QString& text)
    {
        return messageBox(title, text, Icon::Question, Buttons::YesNo) == Answer::Yes;
    }
};

// The program-wide instance. Before any is installed, a silent one answers every
// message box with its safe default (Cancel, No, Ok) and every picker with nothing.
Interaction& interaction();
// Installs an instance (not owned; nullptr puts the silent one back); returns the
// previous one.
Interaction* setInteraction(Interaction* instance);

// Installs an instance for the life of a scope.
using ScopedInteraction = ScopedInstall<Interaction, setInteraction>;

// The answer a closed box gives for a set of buttons: the safe choice.
Interaction::Answer safeAnswer(Interaction::Buttons buttons);
