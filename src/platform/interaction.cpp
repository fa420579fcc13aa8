/*
 * Holds the silent default Interaction and the one program-wide slot that interaction() and
 * setInteraction() read and change. safeAnswer maps each set of buttons to the answer a closed box
 * gives, and the silent instance answers with it.
 */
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
// constinit makes the slot statically initialised, so interaction() called during other static
// initialisation already finds the silent instance.
constinit InstalledInstance<Interaction> installed{silent};

} // namespace

Interaction& interaction()
{
    return installed.get();
}

Interaction* setInteraction(Interaction* instance)
{
    return installed.install(instance);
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
    // Reached only for a value outside the enumerators; Cancel is the choice that agrees to
    // nothing.
    return Interaction::Answer::Cancel;
}
