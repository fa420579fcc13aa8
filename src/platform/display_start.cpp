#include "platform/display_start.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace {

QtMessageHandler previousHandler = nullptr;

QString named(const char* variable)
{
    const QString name = QString::fromLatin1(variable);
    if (!qEnvironmentVariableIsSet(variable))
        return name + QStringLiteral(" not set");
    return name + QStringLiteral(" \"") + qEnvironmentVariable(variable) + QLatin1Char('"');
}

// A message of the toolkit held while it starts: told once it has started,
// dropped when it could not (ours says what went wrong).
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
QList<HeldMessage> held;

// The runtime folder lent to the toolkit while it starts; empty when none.
QByteArray lentRuntimeFolder;
bool runtimeVariableWasSet = false;

void giveBackRuntimeFolder()
{
    if (lentRuntimeFolder.isEmpty())
        return;
    ::rmdir(lentRuntimeFolder.constData());
    lentRuntimeFolder.clear();
    if (runtimeVariableWasSet)
        qputenv("XDG_RUNTIME_DIR", QByteArray());
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QString cannotShow(const QString& fatal)
{
    // A platform that QT_QPA_PLATFORM names and that is not installed: the
    // toolkit's text lists the installed ones. (One the toolkit chose itself
    // from the session, such as Wayland for WAYLAND_DISPLAY, is a display
    // that cannot be opened.)
    static const QRegularExpression notFound(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    QStringList asked;
    for (const QString& entry : qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts))
        asked << entry.section(u':', 0, 0).trimmed();
    for (const HeldMessage& m : held) {
        const QRegularExpressionMatch found = notFound.match(m.text);
        if (!found.hasMatch() || !asked.contains(found.captured(1)))
            continue;
        static const QRegularExpression available(QStringLiteral("Available platform plugins are: ([^\n]*)"));
        const QRegularExpressionMatch list = available.match(fatal);
        QString installed = list.hasMatch() ? list.captured(1).trimmed() : QString();
        if (installed.endsWith(u'.'))
            installed.chop(1);
        return QStringLiteral("no platform plugin \"%1\" is installed (%2; installed: %3)")
            .arg(found.captured(1), named("QT_QPA_PLATFORM"), installed.isEmpty() ? QStringLiteral("none") : installed);
    }
    return QStringLiteral("no display could be opened (%1)").arg(namedDisplays());
}

void endWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        held.append({type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category),
                     context.line, message});
        return;
    }
    // The toolkit's own text blames its installation and lists what it
    // tried: one line says what is missing instead.
    const QByteArray line = (QStringLiteral("vardolin: the window cannot be shown: ") + cannotShow(message) + u'\n')
                                .toUtf8();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
    // Half built, the toolkit is left as it is: no clean-up runs but the
    // removal of the folder lent to it.
    giveBackRuntimeFolder();
    std::_Exit(1);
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
    // The toolkit started: what it said meanwhile goes where it would have gone.
    const QList<HeldMessage> told = std::exchange(held, {});
    for (const HeldMessage& m : told) {
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (previousHandler) {
            previousHandler(m.type, context, m.text);
        } else {
            const QByteArray text = (qFormatLogMessage(m.type, context, m.text) + u'\n').toLocal8Bit();
            std::fputs(text.constData(), stderr);
        }
    }
    previousHandler = nullptr;
}

StartWithoutRuntimeFolder::StartWithoutRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") || !lentRuntimeFolder.isEmpty())
        return;
    // mkdtemp makes it the user's own, mode 0700, as a runtime folder must be.
    QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/vardolin-start-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return;
    runtimeVariableWasSet = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    lentRuntimeFolder = folder;
    qputenv("XDG_RUNTIME_DIR", folder);
}

StartWithoutRuntimeFolder::~StartWithoutRuntimeFolder()
{
    giveBackRuntimeFolder();
}
