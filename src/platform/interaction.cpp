#include "platform/interaction.h"

namespace {

class SilentInteraction : public Interaction {
public:
    Answer messageBox(const QString&, const QString&, Icon, Buttons buttons) override
    {
        return safeAnswer(buttons);
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<qint32> chooseColour(qint32) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    int popupMenu(const QList<MenuItem>&, QPoint) override { return -1; }
    void beep() override {}
};

SilentInteraction silent;
Interaction* current = &silent;

template <typename T>
std::optional<T> takeFront(std::deque<std::optional<T>>& queue, int& unanswered)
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

} // namespace

Interaction& interaction()
{
    return *current;
}

Interaction* setInteraction(Interaction* instance)
{
    Interaction* previous = current == &silent ? nullptr : current;
    current = instance ? instance : &silent;
    return previous;
}

Interaction::Answer safeAnswer(Interaction::Buttons buttons)
{
    switch (buttons) {
    case Interaction::Buttons::Ok:
        return Interaction::Answer::Ok;
    case Interaction::Buttons::YesNo:
        return Interaction::Answer::No;
    case Interaction::Buttons::AbortRetryIgnore:
        return Interaction::Answer::Abort;
    case Interaction::Buttons::OkCancel:
    case Interaction::Buttons::YesNoCancel:
    case Interaction::Buttons::RetryCancel:
        return Interaction::Answer::Cancel;
    }
    return Interaction::Answer::Cancel;
}

QList<ScriptedInteraction::Call> ScriptedInteraction::callsOf(Kind kind) const
{
    QList<Call> out;
    for (const Call& c : calls) {
        if (c.kind == kind)
            out << c;
    }
    return out;
}

QStringList ScriptedInteraction::messages() const
{
    QStringList out;
    for (const Call& c : calls) {
        if (c.kind == Kind::MessageBox)
            out << c.text;
    }
    return out;
}

Interaction::Answer ScriptedInteraction::messageBox(const QString& title, const QString& text,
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

Interaction::Answer ScriptedInteraction::messageBoxWithDetails(const QString& title, const QString& text,
                                                               const QString& details, Icon icon, Buttons buttons)
{
    const Answer a = messageBox(title, text, icon, buttons);
    calls.last().details = details;
    return a;
}

std::optional<QString> ScriptedInteraction::inputBox(const QString& title, const QString& prompt,
                                                     const QString& proposed)
{
    calls << Call{Kind::InputBox, title, prompt, proposed};
    return takeFront(inputs, unanswered);
}

std::optional<qint32> ScriptedInteraction::chooseColour(qint32 initial)
{
    Call c{Kind::Colour};
    c.colour = initial;
    calls << c;
    return takeFront(colours, unanswered);
}

std::optional<QString> ScriptedInteraction::chooseFolder(const QString& title, const QString& start)
{
    calls << Call{Kind::Folder, title, start};
    return takeFront(folders, unanswered);
}

std::optional<QString> ScriptedInteraction::chooseOpenFile(const QString& title,
                                                           const QString& start,
                                                           const QString& filter)
{
    calls << Call{Kind::OpenFile, title, start, filter};
    return takeFront(files, unanswered);
}

int ScriptedInteraction::popupMenu(const QList<MenuItem>& items, QPoint globalPosition)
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

void ScriptedInteraction::beep()
{
    calls << Call{Kind::Beep};
}
