// An Interaction for tests: it answers from queues and records every call, so
// no test runs a modal loop.
#pragma once

#include "platform/interaction.h"

#include <deque>

// Answers from queues and records every call. A box with an OK button alone needs no
// answer queued (it takes one only when Ok stands first in the queue). When a queue is
// empty the answer is the safe default (see interaction()) and the call counts in
// unanswered.
class ScriptedInteraction : public Interaction {
public:
    enum class Kind { MessageBox, InputBox, Colour, Folder, OpenFile, PopupMenu, Beep };
    struct Call {
        Kind kind;
        QString title;
        QString text;      // message, prompt, or start folder
        QString proposed;  // input box proposal, file filter
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        qint32 colour = 0;
        QList<MenuItem> items;
        QPoint position;
        QString details; // a message box's details
    };

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<qint32>> colours;
    std::deque<std::optional<QString>> folders;
    std::deque<std::optional<QString>> files;
    std::deque<int> menuChoices;

    QList<Call> calls;
    int unanswered = 0;

    // The calls of one kind, in order.
    QList<Call> callsOf(Kind kind) const;
    // The texts of every message box shown, in order.
    QStringList messages() const;

    Answer messageBox(const QString& title, const QString& text, Icon icon,
                      Buttons buttons) override;
    Answer messageBoxWithDetails(const QString& title, const QString& text, const QString& details, Icon icon,
                                 Buttons buttons) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                    const QString& proposed) override;
    std::optional<qint32> chooseColour(qint32 initial) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                          const QString& filter) override;
    int popupMenu(const QList<MenuItem>& items, QPoint globalPosition) override;
    void beep() override;
};

namespace scriptedinteraction {

template <typename T>
inline std::optional<T> takeFront(std::deque<std::optional<T>>& queue, int& unanswered)
{
    if (queue.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const bool answered = queue.front().has_value();
    T value = answered ? *queue.front() : T();
    queue.pop_front();
    if (!answered)
        return std::nullopt;
    return value;
}

} // namespace scriptedinteraction

inline QList<ScriptedInteraction::Call> ScriptedInteraction::callsOf(Kind kind) const
{
    QList<Call> out;
    for (const Call& c : calls) {
        if (c.kind == kind)
            out << c;
    }
    return out;
}

inline QStringList ScriptedInteraction::messages() const
{
    QStringList out;
    for (const Call& c : calls) {
        if (c.kind == Kind::MessageBox)
            out << c.text;
    }
    return out;
}

inline Interaction::Answer ScriptedInteraction::messageBox(const QString& title, const QString& text,
                                                    Icon icon, Buttons buttons)
{
    Call c{Kind::MessageBox, title, text, {}, icon, buttons};
    calls << c;
    if (buttons == Buttons::Ok && (answers.empty() || answers.front() != Answer::Ok))
        return Answer::Ok; // a notice needs no scripted answer
    if (answers.empty()) {
        ++unanswered;
        return safeAnswer(buttons);
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

inline Interaction::Answer ScriptedInteraction::messageBoxWithDetails(const QString& title, const QString& text,
                                                               const QString& details, Icon icon, Buttons buttons)
{
    const Answer a = messageBox(title, text, icon, buttons);
    calls.last().details = details;
    return a;
}

inline std::optional<QString> ScriptedInteraction::inputBox(const QString& title, const QString& prompt,
                                                     const QString& proposed)
{
    calls << Call{Kind::InputBox, title, prompt, proposed};
    return scriptedinteraction::takeFront(inputs, unanswered);
}

inline std::optional<qint32> ScriptedInteraction::chooseColour(qint32 initial)
{
    Call c{Kind::Colour};
    c.colour = initial;
    calls << c;
    return scriptedinteraction::takeFront(colours, unanswered);
}

inline std::optional<QString> ScriptedInteraction::chooseFolder(const QString& title, const QString& start)
{
    calls << Call{Kind::Folder, title, start};
    return scriptedinteraction::takeFront(folders, unanswered);
}

inline std::optional<QString> ScriptedInteraction::chooseOpenFile(const QString& title,
                                                           const QString& start,
                                                           const QString& filter)
{
    calls << Call{Kind::OpenFile, title, start, filter};
    return scriptedinteraction::takeFront(files, unanswered);
}

inline int ScriptedInteraction::popupMenu(const QList<MenuItem>& items, QPoint globalPosition)
{
    Call c{Kind::PopupMenu};
    c.items = items;
    c.position = globalPosition;
    calls << c;
    if (menuChoices.empty()) {
        ++unanswered;
        return -1;
    }
    const int choice = menuChoices.front();
    menuChoices.pop_front();
    return choice;
}

inline void ScriptedInteraction::beep()
{
    calls << Call{Kind::Beep};
}
