#include "platform/display_start.h"

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;

void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    // The toolkit's own text blames its installation; the display is what is missing.
    const QByteArray line = QStringLiteral("vardolin: the window cannot be shown: no display could be opened (%1)\n")
                                .arg(namedDisplays())
                                .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Half built, the toolkit is left as it is: no clean-up runs.
    std::_Exit(1);
}

QString named(const char* variable)
{
    const QString name = QString::fromLatin1(variable);
    if (!qEnvironmentVariableIsSet(variable))
        return name + QStringLiteral(" not set");
    return name + QStringLiteral(" \"") + qEnvironmentVariable(variable) + QLatin1Char('"');
}

} // namespace

QString namedDisplays()
{
    return named("DISPLAY") + QStringLiteral(", ") + named("WAYLAND_DISPLAY");
}

NoDisplayExit::NoDisplayExit()
{
    previousHandler = qInstallMessageHandler(endWithoutDisplay);
}

NoDisplayExit::~NoDisplayExit()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}
