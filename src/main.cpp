// Vardolin: the main window, or the batch mode when options are given.
#include "config/messages_reglages.h"
#include "mainwindow/frm_vardolin_docs_office.h"
#include "mainwindow/installation_lanceurs.h"
#include "platform/console_interaction.h"
#include "platform/interaction.h"
#include "platform/shell.h"
#include "platform/widgets/desktop_shell.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The batch mode shows no window: without a display it runs on the offscreen platform.
    if (argc > 1 && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vardolin"));
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // With options no window is shown, so no message may wait in a box either.
    const bool sansFenetre = !arguments.join(u' ').trimmed().isEmpty();
    WidgetInteraction boites;
    ConsoleInteraction console;
    ScopedInteraction boitesInstallees(sansFenetre ? static_cast<Interaction&>(console) : boites);
    SystemDesktopShell bureau;
    ScopedDesktopShell bureauInstalle(bureau);

    frmVardolinDocsOffice::Sources sources;
    sources.lanceurs = lanceursProgramme();
    frmVardolinDocsOffice fenetre(nullptr, std::move(sources));
    if (const std::optional<int> fin = fenetre.Form_Initialize(arguments))
        return *fin;
    fenetre.show();
    const int fin = QApplication::exec();
    // What the shut-down could not store is said once the window has closed.
    direReglagesEnAttente();
    return fin;
}
