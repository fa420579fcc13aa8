#include "mainwindow/mode_batch.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    // With arguments the program runs as a batch tool and never shows a
    // window: without a display it runs on the offscreen platform.
    const bool batchMode = argc > 1;
    if (batchMode && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (batchMode)
        return runBatchMode(QApplication::arguments().mid(1));
    QLabel label(QStringLiteral("Vardolin"));
    label.show();
    return app.exec();
}
