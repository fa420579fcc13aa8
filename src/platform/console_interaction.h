// The Interaction layer of a run without windows (the batch mode): every message
// goes to standard error as one line "title: text", every question gets its safe
// answer and every picker nothing, so no run ever waits for a person.
#pragma once

#include "platform/interaction.h"

#include <functional>

class ConsoleInteraction : public Interaction {
public:
    // Where the lines go; standard error by default.
    std::function<void(const QString& ligne)> sortie;

    ConsoleInteraction();

    Answer messageBox(const QString& title, const QString& text, Icon icon, Buttons buttons) override;
    std::optional<QString> inputBox(const QString& title, const QString& prompt, const QString& proposed) override;
    std::optional<qint32> chooseColour(qint32 initial) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> chooseOpenFile(const QString& title, const QString& start,
                                          const QString& filter) override;
    int popupMenu(const QList<MenuItem>& items, QPoint globalPosition) override;
    void beep() override;
};
