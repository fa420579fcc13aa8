// Vardolin: the main window, or the batch mode when options are given.
#include "batch/mode_batch.h"
#include "config/messages_reglages.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "platform/console_interaction.h"
#include "platform/display_start.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/shell.h"
#include "platform/widgets/desktop_shell.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>

#include <optional>

int main(int argc, char** argv)
{
    // The arguments decide, before the toolkit starts, whether a window is
    // shown at all. Their bytes are the names of files, whatever the locale:
    // a byte that is no UTF-8 stays that byte in the paths built from them.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << nativepath::fromBytes(QByteArray(argv[i]));
    const bool sansFenetre = batchModeRequested(arguments);

    // The batch mode shows no window: it runs on the offscreen platform,
    // whatever display the environment names (one that is gone would end the
    // program before anything is written) and whichever platform or platform
    // theme it asks for. Its arguments are its own, none is the toolkit's.
    char optionPlateforme[] = "-platform";
    char optionTheme[] = "-platformtheme";
    char horsEcran[] = "offscreen";
    char* argvBatch[] = {argv[0], optionPlateforme, horsEcran, optionTheme, horsEcran, nullptr};
    int argcBatch = 5;
    // The window on a display that is gone says so and ends with status 1.
    std::optional<NoDisplayExit> sansAffichage;
    std::optional<StartWithoutRuntimeFolder> sansDossierSession{std::in_place};
    if (!sansFenetre)
        sansAffichage.emplace();
    QApplication app(sansFenetre ? argcBatch : argc, sansFenetre ? argvBatch : argv);
    sansAffichage.reset();
    sansDossierSession.reset();
    QApplication::setApplicationName(QStringLiteral("vardolin"));
    // With options no window is shown, so no message may wait in a box either.
    WidgetInteraction boites;
    ConsoleInteraction console;
    ScopedInteraction boitesInstallees(sansFenetre ? static_cast<Interaction&>(console) : boites);
    SystemDesktopShell bureau;
    ScopedDesktopShell bureauInstalle(bureau);

    frmVardolinDocsOffice::Sources sources;
    sources.lanceurs = lanceursProgramme();
    frmVardolinDocsOffice fenetre(nullptr, std::move(sources));
    if (const std::optional<int> fin = fenetre.Form_Initialize(sansFenetre ? arguments : QStringList()))
        return *fin;
    fenetre.show();
    const int fin = QApplication::exec();
    // What the shut-down could not store is said once the window has closed.
    direReglagesEnAttente();
    return fin;
}
