// Fuzzes the parsers of the desktop's association files: any bytes, decoded as
// the shell decodes them, read as a desktop entry, as its Exec line and as MIME
// association lists and caches. A command built for a path holds the path (or
// its file URL) and starts with a program; every application listed is named
// once.
#include "platform/desktop_entries.h"
#include "platform/native_path.h"

#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = nativepath::fromBytes("/home/u/caf\xe9 %f \"x\".txt");

    const desktopentries::DesktopEntry entry = desktopentries::parseDesktopEntry(text);
    for (const QString& exec : {entry.exec, text.section(QLatin1Char('\n'), 0, 0)}) {
        const QStringList command = desktopentries::execCommand(exec, path);
        if (command.isEmpty())
            continue;
        if (command.first().isEmpty())
            std::abort(); // no command starts without a program
        if (!command.contains(path) && !command.contains(nativepath::fileUrl(path)))
            std::abort(); // the file always reaches the program, whole
    }

    const QStringList apps = desktopentries::applicationsFor(QStringLiteral("text/plain"), {text, text}, {text});
    if (QSet<QString>(apps.begin(), apps.end()).size() != apps.size())
        std::abort();
    for (const QString& name : apps)
        if (name.isEmpty() || name != name.trimmed())
            std::abort();
    return 0;
}
